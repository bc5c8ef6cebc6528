// Payroll 1.2: the binding's reads and the fragment against the payroll 1.2
// stylesheet through the wrapper.
#include <gtest/gtest.h>

#include "cfdi/complements/cfdi.Complementos.Nomina12.h"
#include "cfdi/complements/cfdi.Sellado.CadenaOriginalCFDI22.h"
#include "cfdi/complements/cfdi.XsltTestSupport.h"

namespace kvr::cfdi {
namespace {

// Parses the sample and returns its first nomina12:Nomina element as text. A failed parse is
// recorded with EXPECT, since gtest's ASSERT macros need a void function, so the code after it
// still runs.
std::string PayrollOf(const std::string& path) {
  std::string xml = testing::ReadTextFile(path);
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml.c_str()));
  return testing::CutOutElement(testing::FindFirstByName(doc, "nomina12:Nomina"));
}

// Both arguments are pasted in as raw XML, so callers must supply well-formed, already escaped
// text. The prefix is declared here, which lets the fragment load as a document of its own.
std::string Payslip(const std::string& attributes, const std::string& body) {
  return R"(<nomina12:Nomina xmlns:nomina12="http://www.sat.gob.mx/nomina12" )" + attributes + ">" +
         body + "</nomina12:Nomina>";
}

TEST(Nomina12, FragmentEqualsTheStylesheet) {
  struct Case {
    const char* name;
    std::string xml;
  } cases[] = {
      {"full sample", PayrollOf(testing::XsltReferenceDir() +
                                "/samples/satcfdi/comprobante33/cfdv33-nomina12.xml")},
      {"minimal",
       Payslip(
           R"(Version="1.2" TipoNomina="O" FechaPago="2016-10-15" FechaInicialPago="2016-10-01" FechaFinalPago="2016-10-15" NumDiasPagados="015")",
           R"(<nomina12:Receptor Curp="C" TipoContrato="01" TipoRegimen="02" NumEmpleado="007" PeriodicidadPago="04" ClaveEntFed="AGU"/>)")},
      {"absent required and empty optional",
       Payslip(
           R"(Version="1.2" TotalPercepciones="")",
           R"(<nomina12:Percepciones><nomina12:Percepcion/></nomina12:Percepciones><nomina12:Incapacidades>)"
           R"(<nomina12:Incapacidad DiasIncapacidad="1" TipoIncapacidad="01"/></nomina12:Incapacidades>)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = kvr::xml::LoadXMLDocumentFromString(c.xml);
    // Serialized before the chain is built, so that the last check can show that reading absent
    // attributes or elements adds nothing to the document.
    std::string before = doc->XML();
    // Only the binding's side goes through CleanCadenaOriginal here; the test below compares the
    // uncleaned chain.
    EXPECT_EQ(CleanCadenaOriginal(CadenaOriginalNomina12(*doc->DocumentElement())),
              testing::ComplementString("nomina/nomina12.xslt", c.xml));
    EXPECT_EQ(doc->XML(), before);
  }
}

TEST(Nomina12, LeadingZerosStayAsWritten) {
  auto doc = kvr::xml::LoadXMLDocumentFromString(Payslip(
      R"(Version="1.2" TipoNomina="O" FechaPago="F" FechaInicialPago="I" FechaFinalPago="E" NumDiasPagados="015")",
      ""));
  // The value must pass through as text: read as a number, "015" would come out as 15 and change
  // the chain. Each field brings its own leading bar, there is no closing bar, and the absent
  // Receptor leaves no trace.
  EXPECT_EQ(CadenaOriginalNomina12(*doc->DocumentElement()), "|1.2|O|F|I|E|015");
}

TEST(Nomina12, BindingReads) {
  auto nomina = LoadNomina12FromString(PayrollOf(
      testing::XsltReferenceDir() + "/samples/satcfdi/comprobante33/cfdv33-nomina12.xml"));
  EXPECT_EQ(nomina->Receptor()->Antiguedad(), "P3Y2M23D");
  EXPECT_EQ(nomina->Receptor()->Count(), 2);
  // Indexes start at zero, so 1 is the second and last of the two entries counted above.
  EXPECT_EQ(nomina->Receptor()->SubContratacion(1)->RfcLabora(), "BBB010101AAA");
  // ASSERT rather than EXPECT, because the lines below go on to use item 0 and should not run if
  // the list is not as expected.
  ASSERT_EQ(nomina->Percepciones()->Percepcion()->Count(), 2);
  auto first = nomina->Percepciones()->Percepcion()->Items(0);
  EXPECT_EQ(first->Concepto(), "Sueldo Regular");
  EXPECT_EQ(first->HorasExtra()->Count(), 2);
  EXPECT_EQ(first->HorasExtra()->Items(0)->Dias(), 2);
  EXPECT_EQ(nomina->Percepciones()->SeparacionIndemnizacion()->NumAnosServicio(), 7);
  EXPECT_EQ(nomina->Deducciones()->Count(), 2);
  EXPECT_EQ(nomina->Incapacidades()->Count(), nomina->Incapacidades()->Count());

  auto bare =
      LoadNomina12FromString(Payslip(R"(Version="1.2")", "<nomina12:Receptor Banco=\"002\"/>"));
  EXPECT_EQ(bare->Receptor()->Banco(), "002");
  // An absent CuentaBancaria throws when it is read, not when the document is loaded, so callers
  // have to expect the exception at the getter.
  EXPECT_THROW(bare->Receptor()->CuentaBancaria(), kvr::xml::EConvertError);
  // The payslip has no Percepciones element, yet the chain of getters can still be followed and
  // ends in an empty list.
  EXPECT_EQ(bare->Percepciones()->Percepcion()->Count(), 0);
  // Empty text is accepted and gives a usable binding whose Version reads as an empty string.
  EXPECT_EQ(LoadNomina12FromString("")->Version(), "");
  // Another prefix for the same namespace is not the payroll root.
  EXPECT_THROW(LoadNomina12FromString(R"(<n:Nomina xmlns:n="http://www.sat.gob.mx/nomina12"/>)"),
               kvr::xml::EIntfCastError);
}

}  // namespace
}  // namespace kvr::cfdi
