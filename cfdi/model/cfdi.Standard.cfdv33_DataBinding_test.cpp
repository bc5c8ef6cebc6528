#include <gtest/gtest.h>

#include "cfdi/model/cfdi.Standard.cfdv33_DataBinding.h"
#include "cfdi/model/cfdi.XsdTestSupport.h"

namespace kvr::cfdi::cfdv33_DataBinding {
namespace {

using kvr::cfdi::testing::BindingAttributes;
using kvr::cfdi::testing::ReferenceDir;
using kvr::cfdi::testing::XsdAttributes;

const char* kReceipt =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3" Total="10">)"
    R"(<cfdi:Conceptos><cfdi:Concepto Descripcion="uno"/>)"
    R"(<cfdi:Concepto Descripcion="dos"><cfdi:Parte Cantidad="1"/>)"
    R"(<cfdi:Parte Cantidad="2"><cfdi:InformacionAduanera NumeroPedimento="a"/>)"
    R"(<cfdi:InformacionAduanera NumeroPedimento="b"/></cfdi:Parte></cfdi:Concepto></cfdi:Conceptos>)"
    R"(</cfdi:Comprobante>)";

TEST(Cfdv33Binding, AttributesAndOrderFollowTheSchema) {
  const std::string xsd =
      ReferenceDir() + "/sat/resources/www.sat.gob.mx/sitio_internet/cfd/3/cfdv33.xsd";
  const std::string c = "Comprobante/Conceptos/Concepto";
  struct Case {
    std::string path;
    std::vector<std::string> binding;
  } cases[] = {
      {"Comprobante", BindingAttributes<TXMLComprobante>()},
      {"Comprobante/CfdiRelacionados", BindingAttributes<TXMLComprobante_CfdiRelacionados>()},
      {"Comprobante/CfdiRelacionados/CfdiRelacionado",
       BindingAttributes<TXMLComprobante_CfdiRelacionados_CfdiRelacionado>()},
      {"Comprobante/Emisor", BindingAttributes<TXMLComprobante_Emisor>()},
      {"Comprobante/Receptor", BindingAttributes<TXMLComprobante_Receptor>()},
      {c, BindingAttributes<TXMLComprobante_Conceptos_Concepto>()},
      {c + "/Impuestos/Traslados/Traslado",
       BindingAttributes<TXMLComprobante_Conceptos_Concepto_Impuestos_Traslados_Traslado>()},
      {c + "/Impuestos/Retenciones/Retencion",
       BindingAttributes<TXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones_Retencion>()},
      {c + "/InformacionAduanera",
       BindingAttributes<TXMLComprobante_Conceptos_Concepto_InformacionAduanera>()},
      {c + "/CuentaPredial", BindingAttributes<TXMLComprobante_Conceptos_Concepto_CuentaPredial>()},
      {c + "/Parte", BindingAttributes<TXMLComprobante_Conceptos_Concepto_Parte>()},
      {c + "/Parte/InformacionAduanera",
       BindingAttributes<TXMLComprobante_Conceptos_Concepto_Parte_InformacionAduanera>()},
      {"Comprobante/Impuestos", BindingAttributes<TXMLComprobante_Impuestos>()},
      {"Comprobante/Impuestos/Retenciones/Retencion",
       BindingAttributes<TXMLComprobante_Impuestos_Retenciones_Retencion>()},
      {"Comprobante/Impuestos/Traslados/Traslado",
       BindingAttributes<TXMLComprobante_Impuestos_Traslados_Traslado>()},
  };
  std::size_t total = 0;
  for (const auto& k : cases) {
    EXPECT_EQ(k.binding, XsdAttributes(xsd, k.path)) << k.path;
    total += k.binding.size();
  }
  EXPECT_EQ(total, 65u);
}

TEST(Cfdv33Binding, AbsentAttributeAndChildAreCreatedEmpty) {
  auto doc = kvr::xml::LoadXMLDocumentFromString(kReceipt);
  auto root = GetComprobante33(doc);
  EXPECT_EQ(root->Serie(), "");
  EXPECT_NE(root->StartTagXML().find(" Serie=\"\""), std::string::npos);
  auto comp = root->Complemento();
  EXPECT_FALSE(comp->HasChildNodes());
  std::string xml = root->XML();
  EXPECT_NE(xml.find("<cfdi:Complemento/></cfdi:Comprobante>"), std::string::npos) << xml;
  EXPECT_EQ(root->Total(), "10");
}

TEST(Cfdv33Binding, CollectionsAndListsCountTheirOwnItems) {
  auto root = GetComprobante33(kvr::xml::LoadXMLDocumentFromString(kReceipt));
  auto conceptos = root->Conceptos();
  ASSERT_EQ(conceptos->Count(), 2);
  EXPECT_EQ(conceptos->Concepto(1)->Descripcion(), "dos");
  EXPECT_THROW(conceptos->Concepto(2), kvr::xml::EListError);
  auto partes = conceptos->Concepto(1)->Parte();
  ASSERT_EQ(partes->Count(), 2);
  EXPECT_EQ(partes->Items(1)->Count(), 2);
  EXPECT_EQ(partes->Items(1)->InformacionAduanera(1)->NumeroPedimento(), "b");
  EXPECT_EQ(conceptos->Concepto(1)->InformacionAduanera()->Count(), 0);

  auto first = conceptos->Concepto(0);
  EXPECT_EQ(first->Parte()->Count(), 0);
  auto parte = first->Parte()->Add();
  EXPECT_EQ(parte->NodeName(), "cfdi:Parte");
  EXPECT_EQ(first->Parte()->Count(), 1);

  auto traslados = first->Impuestos()->Traslados();
  EXPECT_EQ(traslados->Count(), 0);
  traslados->Add()->SetImporte("1");
  traslados->Add()->SetImporte("2");
  ASSERT_EQ(traslados->Count(), 2);
  EXPECT_EQ(traslados->Traslado(0)->Importe(), "1");
  EXPECT_EQ(traslados->Traslado(1)->Importe(), "2");
  traslados->Insert(0)->SetImporte("0");
  EXPECT_EQ(traslados->Traslado(0)->Importe(), "0");
  EXPECT_EQ(traslados->Traslado(2)->Importe(), "2");
  traslados->Delete(1);
  ASSERT_EQ(traslados->Count(), 2);
  EXPECT_EQ(traslados->Traslado(1)->Importe(), "2");
  EXPECT_THROW(traslados->Traslado(2), kvr::xml::EListError);
}

TEST(Cfdv33Binding, RootMustBeComprobanteInTheCfdi3Namespace) {
  auto cfd22 = kvr::xml::LoadXMLDocumentFromString(
      R"(<Comprobante xmlns="http://www.sat.gob.mx/cfd/2" version="2.2"/>)");
  EXPECT_THROW(GetComprobante33(cfd22), kvr::xml::EIntfCastError);
  auto other = kvr::xml::LoadXMLDocumentFromString(
      R"(<cfdi:Factura xmlns:cfdi="http://www.sat.gob.mx/cfd/3"/>)");
  EXPECT_THROW(GetComprobante33(other), kvr::xml::EIntfCastError);

  auto cfdi32 = kvr::xml::LoadXMLDocumentFromString(
      R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" version="3.2"><cfdi:Receptor rfc="X"/></cfdi:Comprobante>)");
  auto root = GetComprobante33(cfdi32);
  EXPECT_EQ(root->Receptor()->UsoCFDI(), "");
  EXPECT_NE(root->XML().find("UsoCFDI=\"\""), std::string::npos);
}

TEST(Cfdv33Binding, NewComprobanteHasDefaultNamespaceAndNoPrefix) {
  auto root = NewComprobante33();
  EXPECT_EQ(root->XML(), R"(<Comprobante xmlns="http://www.sat.gob.mx/cfd/3"/>)");
  EXPECT_EQ(root->OwnerDocument()->XML().rfind("<?xml version=\"1.0\"", 0), 0u);
  root->SetVersion("3.3");
  auto emisor = root->Emisor();
  emisor->SetRfc("AAA010101AAA");
  EXPECT_EQ(emisor->NodeName(), "Emisor");
  EXPECT_EQ(emisor->NamespaceURI(), TargetNamespace);
}

}  // namespace
}  // namespace kvr::cfdi::cfdv33_DataBinding
