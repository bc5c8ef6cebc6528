/*
 * Checks one binding that serves both 2.2 and 3.2 receipts: its attribute lists against the two
 * schemas, its root functions against each other's namespace, and its rules for writing amounts,
 * text and years and for counting list items. The schema test reads .xsd files below the reference
 * directory, while the others build their documents from literals or with NewComprobante22. No
 * test leaves state behind for another.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "cfdi/model/cfdi.Standard.cfdv22_32_DataBinding.h"
#include "cfdi/model/cfdi.XsdTestSupport.h"

namespace kvr::cfdi::cfdv22_32_DataBinding {
namespace {

using kvr::cfdi::testing::BindingAttributes;
using kvr::cfdi::testing::ReferenceDir;
using kvr::cfdi::testing::XsdAttributes;

// Takes the list by value, so the caller's copy stays whole. The kept names keep their order,
// which the later comparison relies on, and a name that is not in the list changes nothing.
std::vector<std::string> Without(std::vector<std::string> v,
                                 std::initializer_list<std::string> drop) {
  for (const auto& d : drop) v.erase(std::remove(v.begin(), v.end(), d), v.end());
  return v;
}

TEST(Cfdv22_32Binding, AttributesAndOrderFollowBothSchemas) {
  const std::string base = ReferenceDir() + "/sat/resources/www.sat.gob.mx/sitio_internet/cfd/";
  struct Case {
    std::string path;
    std::vector<std::string> binding;
  } cases[] = {
      {"Comprobante", BindingAttributes<TXMLComprobante>()},
      {"Comprobante/Emisor", BindingAttributes<TXMLEmisor>()},
      {"Comprobante/Emisor/RegimenFiscal", BindingAttributes<TXMLEmisor_RegimenFiscal>()},
      {"Comprobante/Receptor", BindingAttributes<TXMLReceptor>()},
      {"Comprobante/Conceptos/Concepto", BindingAttributes<TXMLConceptos_Concepto>()},
      {"Comprobante/Conceptos/Concepto/CuentaPredial",
       BindingAttributes<TXMLConceptos_Concepto_CuentaPredial>()},
      {"Comprobante/Conceptos/Concepto/Parte", BindingAttributes<TXMLConceptos_Concepto_Parte>()},
      {"Comprobante/Impuestos", BindingAttributes<TXMLImpuestos>()},
      {"Comprobante/Impuestos/Retenciones/Retencion",
       BindingAttributes<TXMLImpuestos_Retenciones_Retencion>()},
      {"Comprobante/Impuestos/Traslados/Traslado",
       BindingAttributes<TXMLImpuestos_Traslados_Traslado>()},
      {"type:t_Ubicacion", BindingAttributes<TXMLT_Ubicacion>()},
      {"type:t_UbicacionFiscal", BindingAttributes<TXMLT_UbicacionFiscal>()},
      {"type:t_InformacionAduanera", BindingAttributes<TXMLT_InformacionAduanera>()},
  };
  for (const auto& k : cases) {
    // Comparing vectors checks the order as well as the names, so a swapped pair fails just like a
    // missing attribute.
    EXPECT_EQ(k.binding, XsdAttributes(base + "2/cfdv22.xsd", k.path)) << "2.2 " << k.path;
    // The approval number and year exist only in CFD receipts.
    EXPECT_EQ(Without(k.binding, {"noAprobacion", "anoAprobacion"}),
              XsdAttributes(base + "3/cfdv32.xsd", k.path))
        << "3.2 " << k.path;
  }
}

// Both literals have the local name Comprobante, so it is the namespace that makes the wrong
// function throw.
TEST(Cfdv22_32Binding, RootFunctionsTellTheNamespacesApart) {
  const char* cfdi32 =
      R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" version="3.2"/>)";
  const char* cfd22 = R"(<Comprobante xmlns="http://www.sat.gob.mx/cfd/2" version="2.2"/>)";
  EXPECT_EQ(GetComprobante32(kvr::xml::LoadXMLDocumentFromString(cfdi32))->version(), "3.2");
  EXPECT_THROW(GetComprobante22(kvr::xml::LoadXMLDocumentFromString(cfdi32)),
               kvr::xml::EIntfCastError);
  EXPECT_EQ(GetComprobante22(kvr::xml::LoadXMLDocumentFromString(cfd22))->version(), "2.2");
  EXPECT_THROW(GetComprobante32(kvr::xml::LoadXMLDocumentFromString(cfd22)),
               kvr::xml::EIntfCastError);
  // A new root carries only its namespace; the version is not filled in.
  EXPECT_EQ(NewComprobante22()->XML(), R"(<Comprobante xmlns="http://www.sat.gob.mx/cfd/2"/>)");
}

// Values are rounded to two decimals, so 999.995 carries over to 1000.00 and -0.001 loses its
// sign. Text that does not parse, such as 1,500.00 with its comma, becomes 0.00. Fifteen whole
// digits still print in full; sixteen switch to an exponent with fifteen significant digits.
TEST(Cfdv22_32Binding, AmountWritesStoreTwoDecimals) {
  struct Case {
    const char* written;
    const char* stored;
  } cases[] = {
      {"1500", "1500.00"},
      {"1234.5", "1234.50"},
      {"-3.456", "-3.46"},
      {"abc", "0.00"},
      {"1,500.00", "0.00"},
      {"0.005", "0.01"},
      {"-0.001", "0.00"},
      {"  12.1 ", "12.10"},
      {"1e3", "1000.00"},
      {"999.995", "1000.00"},
      {".5", "0.50"},
      {"1234567890123456", "1.23456789012346E+15"},
      {"123456789012345", "123456789012345.00"},
  };
  for (const auto& k : cases) {
    auto root = NewComprobante22();
    root->Settotal(k.written);
    EXPECT_EQ(root->total(), k.stored) << k.written;
  }
  auto root = NewComprobante22();
  // An empty write is ignored, so the earlier 5.00 stays.
  root->Settotal("5");
  root->Settotal("");
  EXPECT_EQ(root->total(), "5.00");
  auto held = GetComprobante22(kvr::xml::LoadXMLDocumentFromString(
      R"(<Comprobante xmlns="http://www.sat.gob.mx/cfd/2" total="1500.5"/>)"));
  // Formatting happens on writing only: text loaded from a document comes back with its single
  // decimal.
  EXPECT_EQ(held->total(), "1500.5");
}

TEST(Cfdv22_32Binding, EmptyTextWritesKeepTheAttribute) {
  auto root = NewComprobante22();
  root->Setserie("A");
  root->Setserie("");
  EXPECT_EQ(root->serie(), "A");
  auto bare = NewComprobante22();
  bare->Setserie("");
  EXPECT_FALSE(bare->HasAttribute("serie"));
  auto regimen = bare->Emisor()->RegimenFiscal()->Add();
  // Regimen differs from serie: an empty write does create the attribute.
  regimen->SetRegimen("");
  EXPECT_TRUE(regimen->HasAttribute("Regimen"));

  // Zero stands for no year: writing it to a bare root adds nothing, and a missing attribute reads
  // as 0.
  bare->SetanoAprobacion(0);
  EXPECT_FALSE(bare->HasAttribute("anoAprobacion"));
  EXPECT_EQ(bare->anoAprobacion(), 0);
  bare->SetanoAprobacion(2011);
  EXPECT_EQ(bare->GetAttributeText("anoAprobacion"), "2011");
  // The untyped SetAttribute accepts any text, so the error comes only when the typed getter
  // converts it.
  bare->SetAttribute("anoAprobacion", "x");
  EXPECT_THROW(bare->anoAprobacion(), kvr::xml::EConvertError);
}

TEST(Cfdv22_32Binding, ListsOfTheIssuerAndTheConcept) {
  // The document pointer is a temporary, so the root has to keep the tree alive for the rest of
  // the test.
  auto root = GetComprobante32(kvr::xml::LoadXMLDocumentFromString(
      R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" version="3.2"><cfdi:Emisor>)"
      R"(<cfdi:RegimenFiscal Regimen="a"/><cfdi:RegimenFiscal Regimen="b"/><cfdi:RegimenFiscal Regimen="c"/>)"
      R"(</cfdi:Emisor><cfdi:Conceptos><cfdi:Concepto><cfdi:InformacionAduanera numero="1"/>)"
      R"(<cfdi:Parte/><cfdi:Parte><cfdi:InformacionAduanera/><cfdi:InformacionAduanera/></cfdi:Parte>)"
      R"(</cfdi:Concepto></cfdi:Conceptos></cfdi:Comprobante>)"));
  auto regimen = root->Emisor()->RegimenFiscal();
  ASSERT_EQ(regimen->Count(), 3);
  EXPECT_EQ(regimen->Items(0)->Regimen(), "a");
  // The list object fetched earlier sees the added item without being fetched again.
  regimen->Add();
  EXPECT_EQ(regimen->Count(), 4);
  auto concepto = root->Conceptos()->Concepto(0);
  EXPECT_EQ(concepto->Parte()->Count(), 2);
  EXPECT_EQ(concepto->Parte()->Items(1)->Count(), 2);
  // Only direct children count: the two InformacionAduanera inside the second Parte are left out.
  EXPECT_EQ(concepto->InformacionAduanera()->Count(), 1);
  // The literal has no Receptor, so the write must create the path and the next line must find the
  // same elements again.
  root->Receptor()->Domicilio()->Setcalle("x");
  EXPECT_EQ(root->Receptor()->Domicilio()->calle(), "x");
  EXPECT_EQ(TXMLT_Ubicacion::AttributeNames(), TXMLT_UbicacionFiscal::AttributeNames());
}

}  // namespace
}  // namespace kvr::cfdi::cfdv22_32_DataBinding
