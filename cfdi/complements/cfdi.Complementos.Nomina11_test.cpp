// Payroll 1.1: the binding's reads and the fragment against the payroll 1.1
// stylesheet through the wrapper.
#include <gtest/gtest.h>

#include "cfdi/complements/cfdi.Complementos.Nomina11.h"
#include "cfdi/complements/cfdi.Complementos.Nomina11_DataBinding.h"
#include "cfdi/complements/cfdi.Complementos.ComplementFields.h"
#include <pugixml.hpp>
#include "cfdi/complements/cfdi.Sellado.CadenaOriginalCFDI22.h"
#include "cfdi/complements/cfdi.XsltTestSupport.h"

namespace kvr::cfdi {
namespace {

const char* kNs = R"(xmlns:nomina="http://www.sat.gob.mx/nomina")";

// Puts the attributes and body into one prefixed element that declares its own namespace, so the
// text parses alone as a document. Nothing is escaped: callers write entities themselves, as in
// "Vendedor &amp; chofer".
std::string Payslip(const std::string& attributes, const std::string& body) {
  return std::string("<nomina:Nomina ") + kNs + " " + attributes + ">" + body + "</nomina:Nomina>";
}

// The root attributes that the fragment requires, with no space at either end. Anything appended
// must start with a space, as the RegistroPatronal text below does, or two attributes would run
// together and the text would not parse.
const std::string kRoot =
    R"(Version="1.1" NumEmpleado="7" CURP="XEXX010101HNEXXXA4" TipoRegimen="02" FechaPago="2016-01-15" )"
    R"(FechaInicialPago="2016-01-01" FechaFinalPago="2016-01-15" NumDiasPagados="15" PeriodicidadPago="quincenal")";

// Runs each payroll through both the code and the stylesheet, so the expected strings are computed
// rather than typed in. The full case also carries an optional attribute that is present but
// empty, NumSeguridadSocial, and repeated items in two groups.
TEST(Nomina11, FragmentEqualsTheStylesheet) {
  struct Case {
    const char* name;
    std::string xml;
  } cases[] = {
      {"minimal",
       Payslip(
           kRoot,
           R"(<nomina:Percepciones TotalGravado="100" TotalExento="0">)"
           R"(<nomina:Percepcion TipoPercepcion="001" Clave="P1" Concepto="Sueldo" ImporteGravado="100" ImporteExento="0"/>)"
           "</nomina:Percepciones>")},
      {"full",
       Payslip(
           kRoot +
               R"( RegistroPatronal="B5510768108" NumSeguridadSocial="" Departamento="Ventas" CLABE="012345678901234567" )"
               R"(Banco="002" FechaInicioRelLaboral="2010-01-01" Antiguedad="300" Puesto="Vendedor &amp; chofer" TipoContrato="Base" )"
               R"(TipoJornada="Diurna" SalarioBaseCotApor="300.00" RiesgoPuesto="1" SalarioDiarioIntegrado="1234.50")",
           R"(<nomina:Percepciones TotalGravado="100" TotalExento="10">)"
           R"(<nomina:Percepcion TipoPercepcion="001" Clave="P1" Concepto="Sueldo" ImporteGravado="100" ImporteExento="0"/>)"
           R"(<nomina:Percepcion TipoPercepcion="010" Clave="P2" Concepto="Premio" ImporteGravado="0" ImporteExento="10"/>)"
           R"(</nomina:Percepciones><nomina:Deducciones TotalGravado="5" TotalExento="0">)"
           R"(<nomina:Deduccion TipoDeduccion="002" Clave="D1" Concepto="ISR" ImporteGravado="5" ImporteExento="0"/>)"
           R"(</nomina:Deducciones><nomina:Incapacidades><nomina:Incapacidad DiasIncapacidad="2" TipoIncapacidad="1" Descuento="50"/>)"
           R"(</nomina:Incapacidades><nomina:HorasExtras><nomina:HorasExtra Dias="1" TipoHoras="Dobles" HorasExtra="2" ImportePagado="80"/>)"
           R"(<nomina:HorasExtra Dias="2" TipoHoras="Triples" HorasExtra="1" ImportePagado="90"/></nomina:HorasExtras>)")},
      // Required attributes absent: empty fields, as the stylesheet writes them.
      {"absent required", Payslip(R"(Version="1.1" NumEmpleado="7")", R"(<nomina:Deducciones/>)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = kvr::xml::LoadXMLDocumentFromString(c.xml);
    std::string before = doc->XML();
    std::string fragment = CadenaOriginalNomina11(*doc->DocumentElement());
    EXPECT_EQ(CleanCadenaOriginal(fragment),
              testing::ComplementString("nomina/nomina11.xslt", c.xml));
    EXPECT_EQ(doc->XML(), before);  // read from a private copy
  }
}

// The fragment as the payroll's binding reads it on a payroll of its own
// (the payroll copied out as the document element, where it follows the
// complements' rules): what the fragment, read on the receipt's own tree,
// must come to.
std::string AsTheBindingReadsIt(const kvr::xml::TXMLNode& node) {
  using namespace Nomina11_DataBinding;
  // Reading an absent group through the binding creates it, so the work is done on a copy and the
  // receipt's tree keeps its content. The copy also makes the payroll the document element, which
  // is the node GetNomina11 binds.
  auto nomina = GetNomina11(kvr::xml::CopyToNewDocument(node));
  auto& n = *nomina;
  std::string s;
  {
    // Fields are appended in the fragment's order, with required and optional runs kept apart;
    // moving a name changes the string even when the values are the same. The block ends the life
    // of this table before the groups, which build tables of their own.
    const TAttributeTable a(pugi::xml_node(n.DOMNode()));
    Requerido(s, a, "Version");
    Opcional(s, a, "RegistroPatronal");
    for (auto f : {"NumEmpleado", "CURP", "TipoRegimen"}) Requerido(s, a, f);
    Opcional(s, a, "NumSeguridadSocial");
    for (auto f : {"FechaPago", "FechaInicialPago", "FechaFinalPago", "NumDiasPagados"})
      Requerido(s, a, f);
    for (auto f : {"Departamento", "CLABE", "Banco", "FechaInicioRelLaboral", "Antiguedad",
                   "Puesto", "TipoContrato", "TipoJornada"})
      Opcional(s, a, f);
    Requerido(s, a, "PeriodicidadPago");
    for (auto f : {"SalarioBaseCotApor", "RiesgoPuesto", "SalarioDiarioIntegrado"})
      Opcional(s, a, f);
  }
  // Looks at the tree directly, by local name and whatever the namespace, before an accessor is
  // called. Without this guard, n.Deducciones() on a payroll with no deductions would create the
  // group, and its two totals would add empty fields.
  auto has = [&](std::string_view local) {
    for (auto c = pugi::xml_node(n.DOMNode()).first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && kvr::xml::LocalNameOf(c.name()) == local) return true;
    return false;
  };
  // Appends one element's fields to s in list order, from a table built for that element. It has
  // no optional form because the groups' fields here are all required.
  auto required = [&](const kvr::xml::TXMLNode& e, std::initializer_list<std::string_view> fields) {
    const TAttributeTable a(pugi::xml_node(e.DOMNode()));
    for (auto f : fields) Requerido(s, a, f);
  };
  // Groups come out in this fixed order whatever their order in the receipt, and within a group
  // the totals precede the items. A group that matches by local name but that the binding does not
  // find is made empty by the accessor, so its totals appear as empty fields.
  if (has("Percepciones")) {
    auto p = n.Percepciones();
    required(*p, {"TotalGravado", "TotalExento"});
    for (int i = 0; i < p->Count(); ++i)
      required(*p->Percepcion(i),
               {"TipoPercepcion", "Clave", "Concepto", "ImporteGravado", "ImporteExento"});
  }
  if (has("Deducciones")) {
    auto d = n.Deducciones();
    required(*d, {"TotalGravado", "TotalExento"});
    for (int i = 0; i < d->Count(); ++i)
      required(*d->Deduccion(i),
               {"TipoDeduccion", "Clave", "Concepto", "ImporteGravado", "ImporteExento"});
  }
  // This group and the next have no totals of their own, so only their items add fields, and an
  // empty list adds nothing.
  if (has("Incapacidades")) {
    auto list = n.Incapacidades();
    for (int i = 0; i < list->Count(); ++i)
      required(*list->Incapacidad(i), {"DiasIncapacidad", "TipoIncapacidad", "Descuento"});
  }
  if (has("HorasExtras")) {
    auto list = n.HorasExtras();
    for (int i = 0; i < list->Count(); ++i)
      required(*list->HorasExtra(i), {"Dias", "TipoHoras", "HorasExtra", "ImportePagado"});
  }
  return s;
}

TEST(Nomina11, GroupsAndItemsAreThoseTheBindingFinds) {
  // Groups and items in other namespaces, other prefixes of the same one,
  // a namespace differing in case, an unprefixed payroll in the receipt's
  // default namespace, unprefixed groups in a prefixed payroll, and a group
  // the binding does not find (it makes it empty).
  const std::string ns = R"(xmlns:nomina="http://www.sat.gob.mx/nomina")";
  const std::string root = R"(Version="1.1" NumEmpleado="7")";
  const std::string item =
      R"(TipoPercepcion="1" Clave="K" Concepto="C &amp; D" ImporteGravado="1" ImporteExento="0")";
  const std::string totals = R"(TotalGravado="1" TotalExento="0")";
  // Ends at Clave= so that each use supplies its own quoted value; the letters D, E and F then
  // show in the fragment which of the three items were taken.
  const std::string deduction =
      R"(TipoDeduccion="1" Concepto="C" ImporteGravado="2" ImporteExento="3" Clave=)";
  const std::string cases[] = {
      "<nomina:Nomina " + ns + " " + root + "><nomina:Percepciones " + totals +
          "><nomina:Percepcion " + item + "/><n2:Percepcion xmlns:n2=\"http://www.sat.gob.mx/nomina\" " +
          item + "/><n3:Percepcion xmlns:n3=\"urn:other\" " + item +
          "/></nomina:Percepciones></nomina:Nomina>",
      "<nomina:Nomina " + ns + " " + root + "><x:Percepciones xmlns:x=\"urn:other\" " + totals +
          "><x:Percepcion " + item + "/></x:Percepciones></nomina:Nomina>",
      "<nomina:Nomina " + ns + " " + root +
          "><N:Deducciones xmlns:N=\"HTTP://WWW.SAT.GOB.MX/NOMINA\" TotalGravado=\"2\" "
          "TotalExento=\"3\"><N:Deduccion " + deduction + "\"D\"/><nomina:Deduccion " + deduction +
          "\"E\"/><Deduccion " + deduction + "\"F\"/></N:Deducciones></nomina:Nomina>",
      "<Comprobante xmlns=\"http://www.sat.gob.mx/cfd/3\"><Complemento><Nomina " + root +
          "><Percepciones " + totals + "><Percepcion " + item + "/><nomina:Percepcion " + ns + " " +
          item + "/></Percepciones><HorasExtras><HorasExtra Dias=\"4\" TipoHoras=\"Dobles\" "
          "HorasExtra=\"1\" ImportePagado=\"9\"/></HorasExtras></Nomina></Complemento></Comprobante>",
      "<nomina:Nomina " + ns + " " + root + "><Percepciones " + totals + "><Percepcion " + item +
          "/></Percepciones><nomina:Incapacidades><nomina:Incapacidad DiasIncapacidad=\"1\"/>"
          "<Incapacidad DiasIncapacidad=\"2\"/></nomina:Incapacidades></nomina:Nomina>",
  };
  for (const auto& xml : cases) {
    SCOPED_TRACE(xml);
    auto doc = kvr::xml::LoadXMLDocumentFromString(xml);
    // The payroll: the document element, or the child of its Complemento.
    pugi::xml_node n(doc->DocumentElement()->DOMNode());
    // In the receipt sample the tags follow one another with no text between, so two first_child
    // steps go from Comprobante through Complemento to Nomina.
    if (kvr::xml::LocalNameOf(n.name()) != "Nomina") n = n.first_child().first_child();
    const kvr::xml::TXMLNode node(doc, n.internal_object());
    const std::string before = doc->XML();
    const std::string fragment = CadenaOriginalNomina11(node);
    EXPECT_EQ(doc->XML(), before);  // the receipt is read, never changed
    EXPECT_EQ(fragment, AsTheBindingReadsIt(node));
  }
}

// The fragment takes attribute text, so TipoRegimen stays 02 here although the binding's getter
// gives the number 2. An empty body adds nothing after the last root field, and no closing bar is
// written.
TEST(Nomina11, LeadingZerosStayAsWritten) {
  auto doc = kvr::xml::LoadXMLDocumentFromString(Payslip(kRoot, ""));
  EXPECT_EQ(CadenaOriginalNomina11(*doc->DocumentElement()),
            "|1.1|7|XEXX010101HNEXXXA4|02|2016-01-15|2016-01-01|2016-01-15|15|quincenal");
}

TEST(Nomina11, BindingReads) {
  auto nomina = LoadNomina11FromString(
      Payslip(kRoot + R"( SalarioDiarioIntegrado="1234.50")",
              R"(<nomina:Percepciones><nomina:Percepcion Clave="A"/><nomina:Percepcion Clave="B"/>)"
              R"(<nomina:Percepcion Clave="C"/></nomina:Percepciones>)"));
  EXPECT_EQ(nomina->TipoRegimen(), 2);
  EXPECT_EQ(nomina->SalarioDiarioIntegrado(), "1234.50");
  EXPECT_EQ(nomina->Departamento(), "");
  // Absent values differ by getter: Departamento reads as an empty string, while these two convert
  // their value and throw when there is none.
  EXPECT_THROW(nomina->CLABE(), kvr::xml::EConvertError);
  EXPECT_THROW(nomina->Antiguedad(), kvr::xml::EConvertError);
  // ASSERT stops the test here on a wrong count, so Percepcion(0) is not asked of a list without
  // items.
  ASSERT_EQ(nomina->Percepciones()->Count(), 3);
  EXPECT_EQ(nomina->Percepciones()->Percepcion(0)->Clave(), "A");
  EXPECT_EQ(nomina->Deducciones()->Count(), 0);
  EXPECT_EQ(nomina->Deducciones()->TotalGravado(), "");

  // Three kinds of input to the loader: empty text gives an empty root, an unclosed tag fails in
  // the parser, and well-formed text with another root fails when it is bound.
  EXPECT_EQ(LoadNomina11FromString("")->Version(), "");
  EXPECT_THROW(LoadNomina11FromString("<nomina:Nomina"), kvr::xml::EXMLParseError);
  EXPECT_THROW(LoadNomina11FromString("<Otro/>"), kvr::xml::EIntfCastError);
}

}  // namespace
}  // namespace kvr::cfdi
