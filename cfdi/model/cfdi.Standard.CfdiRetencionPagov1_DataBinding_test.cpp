/*
 * Checks the Retenciones binding classes in two ways: their attribute lists against the schema
 * file, and their behaviour on small documents loaded from strings or built empty. Text goes
 * through LoadXMLDocumentFromString and then GetRetenciones, which yields the typed root from
 * which child elements are reached, while NewRetenciones supplies a root with nothing in it. The
 * tests share no document, so they do not depend on the order they run in.
 */
#include <gtest/gtest.h>

#include "cfdi/model/cfdi.Standard.CfdiRetencionPagov1_DataBinding.h"
#include "cfdi/model/cfdi.XsdTestSupport.h"

namespace kvr::cfdi::CfdiRetencionPagov1_DataBinding {
namespace {

using kvr::cfdi::testing::BindingAttributes;
using kvr::cfdi::testing::ReferenceDir;
using kvr::cfdi::testing::XsdAttributes;

// Both sides are ordered lists, so a name that is missing, extra or merely out of place fails the
// case.
TEST(RetencionesBinding, AttributesAndOrderFollowTheSchema) {
  const std::string xsd =
      ReferenceDir() + "/sat/resources/www.sat.gob.mx/esquemas/retencionpago/1/retencionpagov1.xsd";
  struct Case {
    std::string path;
    std::vector<std::string> binding;
  } cases[] = {
      {"Retenciones", BindingAttributes<TXMLRetenciones>()},
      {"Retenciones/Emisor", BindingAttributes<TXMLRetenciones_Emisor>()},
      {"Retenciones/Receptor", BindingAttributes<TXMLRetenciones_Receptor>()},
      {"Retenciones/Receptor/Nacional", BindingAttributes<TXMLRetenciones_Receptor_Nacional>()},
      {"Retenciones/Receptor/Extranjero", BindingAttributes<TXMLRetenciones_Receptor_Extranjero>()},
      {"Retenciones/Periodo", BindingAttributes<TXMLRetenciones_Periodo>()},
      {"Retenciones/Totales", BindingAttributes<TXMLRetenciones_Totales>()},
      {"Retenciones/Totales/ImpRetenidos",
       BindingAttributes<TXMLRetenciones_Totales_ImpRetenidos>()},
  };
  // The path goes into the failure message, since all the cases run through this single check.
  for (const auto& k : cases) EXPECT_EQ(k.binding, XsdAttributes(xsd, k.path)) << k.path;
}

TEST(RetencionesBinding, PrefixedAndDefaultNamespaceBindAlike) {
  for (
      const char* text :
      {R"(<retenciones:Retenciones xmlns:retenciones="http://www.sat.gob.mx/esquemas/retencionpago/1" Version="1.0"><retenciones:Periodo MesIni="1" MesFin="12" Ejerc="2019"/></retenciones:Retenciones>)",
       R"(<Retenciones xmlns="http://www.sat.gob.mx/esquemas/retencionpago/1" Version="1.0"><Periodo MesIni="1" MesFin="12" Ejerc="2019"/></Retenciones>)"}) {
    auto root = GetRetenciones(kvr::xml::LoadXMLDocumentFromString(text));
    EXPECT_EQ(root->Version(), "1.0");
    EXPECT_EQ(root->Periodo()->MesIni(), 1);
    EXPECT_EQ(root->Periodo()->MesFin(), 12);
    EXPECT_EQ(root->Periodo()->Ejerc(), 2019);
  }
  // A root with the right local name but another namespace is refused, so the name alone does not
  // decide the match.
  EXPECT_THROW(
      GetRetenciones(kvr::xml::LoadXMLDocumentFromString(R"(<Retenciones xmlns="urn:otro"/>)")),
      kvr::xml::EIntfCastError);
}

TEST(RetencionesBinding, EmptyOrAbsentPeriodFailsAsConversion) {
  auto root = NewRetenciones();
  // Compared before any child is asked for, because a plain read can add elements, as the foreign
  // receiver test shows.
  EXPECT_EQ(root->XML(),
            R"(<Retenciones xmlns="http://www.sat.gob.mx/esquemas/retencionpago/1"/>)");
  // The missing element does not come back as a null pointer; the failure arises when its absent
  // text is turned into a number.
  EXPECT_THROW(root->Periodo()->MesIni(), kvr::xml::EConvertError);
  root->Periodo()->SetAttribute("MesFin", "");
  EXPECT_THROW(root->Periodo()->MesFin(), kvr::xml::EConvertError);
  root->Periodo()->SetEjerc(2020);
  EXPECT_EQ(root->Periodo()->GetAttributeText("Ejerc"), "2020");
}

TEST(RetencionesBinding, ForeignReceiverStillAnswersNacional) {
  auto root = GetRetenciones(kvr::xml::LoadXMLDocumentFromString(
      R"(<retenciones:Retenciones xmlns:retenciones="http://www.sat.gob.mx/esquemas/retencionpago/1">)"
      R"(<retenciones:Receptor Nacionalidad="Extranjero"><retenciones:Extranjero NumRegIdTrib="9"/></retenciones:Receptor>)"
      R"(<retenciones:Totales montoTotOperacion="1"/></retenciones:Retenciones>)"));
  EXPECT_EQ(root->Receptor()->Extranjero()->NumRegIdTrib(), "9");
  // Reading Nacional on a receiver that has none yields empty text, and the next check finds the
  // element these reads left in the XML, with the document's own prefix.
  EXPECT_EQ(root->Receptor()->Nacional()->RFCRecep(), "");
  EXPECT_NE(root->XML().find("<retenciones:Nacional RFCRecep=\"\"/>"), std::string::npos);
  auto totales = root->Totales();
  EXPECT_EQ(totales->Count(), 0);
  totales->Add()->SetBaseRet("5");
  EXPECT_EQ(totales->ImpRetenidos(0)->BaseRet(), "5");
  EXPECT_EQ(totales->ImpRetenidos(0)->NodeName(), "retenciones:ImpRetenidos");
}

}  // namespace
}  // namespace kvr::cfdi::CfdiRetencionPagov1_DataBinding
