/*
 * Checks the binding on small documents parsed from text: first a full result with attributes,
 * filled lists and absent parts, then a root in a foreign namespace.
 */
#include <gtest/gtest.h>

#include "cfdi/model/cfdi.Valida_DataBinding.h"

namespace kvr::cfdi::Valida_DataBinding {
namespace {

TEST(ValidacionBinding, ReadsTheResultOfTheBackEnd) {
  // TotalErrores is 7 beside a single Error, so a total taken from the list instead of the
  // attribute would fail the test.
  std::string text =
      std::string(R"(<Validacion xmlns=")") + std::string(TargetNamespace) +
      R"(" ErrorGeneral=""><Documento UUID="u" SelloEmisorValido="Si" SelloSATValido="No" TotalErrores="7">)"
      R"(<Errores><Error NombreNodo="Comprobante" Atributo="Total" Valor="1" Nota="n"/></Errores>)"
      R"(<Aprobados><DatoVerificado NombreNodo="a"/><DatoVerificado NombreNodo="b"/></Aprobados>)"
      R"(</Documento></Validacion>)";
  auto root = GetValidacion(kvr::xml::LoadXMLDocumentFromString(text));
  EXPECT_EQ(root->xmlns(), TargetNamespace);
  auto doc = root->Documento();
  EXPECT_EQ(doc->SelloEmisorValido(), "Si");
  EXPECT_EQ(doc->SelloSATValido(), "No");
  EXPECT_EQ(doc->TotalErrores(), 7);
  ASSERT_EQ(doc->Errores()->Count(), 1);
  auto e = doc->Errores()->Error(0);
  EXPECT_EQ(e->NombreNodo() + " (" + e->Atributo() + ")", "Comprobante (Total)");
  EXPECT_EQ(doc->Observaciones()->Count(), 0);
  EXPECT_EQ(doc->Aprobados()->Count(), 2);
  EXPECT_EQ(doc->Aprobados()->DatoVerificado(1)->NombreNodo(), "b");
  // The attribute is absent, so its text is empty and there is no integer to convert.
  EXPECT_THROW(doc->TotalObservaciones(), kvr::xml::EConvertError);
}

// The local name is right here; the namespace alone causes the refusal.
TEST(ValidacionBinding, OtherNamespaceIsRefused) {
  EXPECT_THROW(GetValidacion(kvr::xml::LoadXMLDocumentFromString(R"(<Validacion xmlns="urn:x"/>)")),
               kvr::xml::EIntfCastError);
}

}  // namespace
}  // namespace kvr::cfdi::Valida_DataBinding
