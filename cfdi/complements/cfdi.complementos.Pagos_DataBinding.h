// Binding of the payments complement 1.0 (the pago10:Pagos element): every
// value lives in the document; absent nodes are created on read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::Pagos_DataBinding {

using kvr::xml::IXMLDocument;

class TXMLPagos;
using IXMLPagos = std::shared_ptr<TXMLPagos>;
class TXMLPagos_Pago;
using IXMLPagos_Pago = std::shared_ptr<TXMLPagos_Pago>;
class TXMLPagos_Pago_DoctoRelacionadoList;
using IXMLPagos_Pago_DoctoRelacionadoList = std::shared_ptr<TXMLPagos_Pago_DoctoRelacionadoList>;
class TXMLPagos_Pago_DoctoRelacionado;
using IXMLPagos_Pago_DoctoRelacionado = std::shared_ptr<TXMLPagos_Pago_DoctoRelacionado>;
class TXMLPagos_Pago_ImpuestosList;
using IXMLPagos_Pago_ImpuestosList = std::shared_ptr<TXMLPagos_Pago_ImpuestosList>;
class TXMLPagos_Pago_Impuestos;
using IXMLPagos_Pago_Impuestos = std::shared_ptr<TXMLPagos_Pago_Impuestos>;
class TXMLPagos_Pago_Impuestos_Retenciones;
using IXMLPagos_Pago_Impuestos_Retenciones = std::shared_ptr<TXMLPagos_Pago_Impuestos_Retenciones>;
class TXMLPagos_Pago_Impuestos_Retenciones_Retencion;
using IXMLPagos_Pago_Impuestos_Retenciones_Retencion =
    std::shared_ptr<TXMLPagos_Pago_Impuestos_Retenciones_Retencion>;
class TXMLPagos_Pago_Impuestos_Traslados;
using IXMLPagos_Pago_Impuestos_Traslados = std::shared_ptr<TXMLPagos_Pago_Impuestos_Traslados>;
class TXMLPagos_Pago_Impuestos_Traslados_Traslado;
using IXMLPagos_Pago_Impuestos_Traslados_Traslado =
    std::shared_ptr<TXMLPagos_Pago_Impuestos_Traslados_Traslado>;

class TXMLPagos_Pago_Impuestos_Traslados_Traslado : public kvr::xml::TXMLNode {
 public:
  TXMLPagos_Pago_Impuestos_Traslados_Traslado(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Impuesto() { return GetAttributeText("Impuesto"); }
  void SetImpuesto(const std::string& v) { SetAttribute("Impuesto", v); }
  std::string TipoFactor() { return GetAttributeText("TipoFactor"); }
  void SetTipoFactor(const std::string& v) { SetAttribute("TipoFactor", v); }
  std::string TasaOCuota() { return GetAttributeText("TasaOCuota"); }
  void SetTasaOCuota(const std::string& v) { SetAttribute("TasaOCuota", v); }
  std::string Importe() { return GetAttributeText("Importe"); }
  void SetImporte(const std::string& v) { SetAttribute("Importe", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Impuesto", "TipoFactor", "TasaOCuota",
                                                     "Importe"};
    return names;
  }
};

class TXMLPagos_Pago_Impuestos_Traslados : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLPagos_Pago_Impuestos_Traslados(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "pago10:Traslado") {}
  IXMLPagos_Pago_Impuestos_Traslados_Traslado Traslado(int index) const {
    return ItemAs<TXMLPagos_Pago_Impuestos_Traslados_Traslado>(index);
  }

  IXMLPagos_Pago_Impuestos_Traslados_Traslado Add() {
    return AddAs<TXMLPagos_Pago_Impuestos_Traslados_Traslado>();
  }
  IXMLPagos_Pago_Impuestos_Traslados_Traslado Insert(int index) {
    return InsertAs<TXMLPagos_Pago_Impuestos_Traslados_Traslado>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Traslado", &kvr::xml::MakeNode<TXMLPagos_Pago_Impuestos_Traslados_Traslado>,
         std::nullopt},
    };
    return registrations;
  }
};

class TXMLPagos_Pago_Impuestos_Retenciones_Retencion : public kvr::xml::TXMLNode {
 public:
  TXMLPagos_Pago_Impuestos_Retenciones_Retencion(const IXMLDocument& doc,
                                                 pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Impuesto() { return GetAttributeText("Impuesto"); }
  void SetImpuesto(const std::string& v) { SetAttribute("Impuesto", v); }
  std::string Importe() { return GetAttributeText("Importe"); }
  void SetImporte(const std::string& v) { SetAttribute("Importe", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Impuesto", "Importe"};
    return names;
  }
};

class TXMLPagos_Pago_Impuestos_Retenciones : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLPagos_Pago_Impuestos_Retenciones(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "pago10:Retencion") {}
  IXMLPagos_Pago_Impuestos_Retenciones_Retencion Retencion(int index) const {
    return ItemAs<TXMLPagos_Pago_Impuestos_Retenciones_Retencion>(index);
  }

  IXMLPagos_Pago_Impuestos_Retenciones_Retencion Add() {
    return AddAs<TXMLPagos_Pago_Impuestos_Retenciones_Retencion>();
  }
  IXMLPagos_Pago_Impuestos_Retenciones_Retencion Insert(int index) {
    return InsertAs<TXMLPagos_Pago_Impuestos_Retenciones_Retencion>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Retencion", &kvr::xml::MakeNode<TXMLPagos_Pago_Impuestos_Retenciones_Retencion>,
         std::nullopt},
    };
    return registrations;
  }
};

class TXMLPagos_Pago_Impuestos : public kvr::xml::TXMLNode {
 public:
  TXMLPagos_Pago_Impuestos(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string TotalImpuestosRetenidos() { return GetAttributeText("TotalImpuestosRetenidos"); }
  void SetTotalImpuestosRetenidos(const std::string& v) {
    SetAttribute("TotalImpuestosRetenidos", v);
  }
  std::string TotalImpuestosTrasladados() { return GetAttributeText("TotalImpuestosTrasladados"); }
  void SetTotalImpuestosTrasladados(const std::string& v) {
    SetAttribute("TotalImpuestosTrasladados", v);
  }
  IXMLPagos_Pago_Impuestos_Retenciones Retenciones() {
    return ChildElement<TXMLPagos_Pago_Impuestos_Retenciones>("Retenciones");
  }
  IXMLPagos_Pago_Impuestos_Traslados Traslados() {
    return ChildElement<TXMLPagos_Pago_Impuestos_Traslados>("Traslados");
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"TotalImpuestosRetenidos",
                                                     "TotalImpuestosTrasladados"};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Retenciones", &kvr::xml::MakeNode<TXMLPagos_Pago_Impuestos_Retenciones>, std::nullopt},
        {"Traslados", &kvr::xml::MakeNode<TXMLPagos_Pago_Impuestos_Traslados>, std::nullopt},
    };
    return registrations;
  }
};

class TXMLPagos_Pago_ImpuestosList : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLPagos_Pago_ImpuestosList(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Impuestos") {}
  IXMLPagos_Pago_Impuestos Items(int index) const {
    return ItemAs<TXMLPagos_Pago_Impuestos>(index);
  }

  IXMLPagos_Pago_Impuestos Add() { return AddAs<TXMLPagos_Pago_Impuestos>(); }
  IXMLPagos_Pago_Impuestos Insert(int index) { return InsertAs<TXMLPagos_Pago_Impuestos>(index); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Impuestos", &kvr::xml::MakeNode<TXMLPagos_Pago_Impuestos>, std::nullopt},
    };
    return registrations;
  }
};

class TXMLPagos_Pago_DoctoRelacionado : public kvr::xml::TXMLNode {
 public:
  TXMLPagos_Pago_DoctoRelacionado(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string IdDocumento() { return GetAttributeText("IdDocumento"); }
  void SetIdDocumento(const std::string& v) { SetAttribute("IdDocumento", v); }
  std::string Serie() { return GetAttributeText("Serie"); }
  void SetSerie(const std::string& v) { SetAttribute("Serie", v); }
  std::string Folio() { return GetAttributeText("Folio"); }
  void SetFolio(const std::string& v) { SetAttribute("Folio", v); }
  std::string MonedaDR() { return GetAttributeText("MonedaDR"); }
  void SetMonedaDR(const std::string& v) { SetAttribute("MonedaDR", v); }
  std::string TipoCambioDR() { return GetAttributeText("TipoCambioDR"); }
  void SetTipoCambioDR(const std::string& v) { SetAttribute("TipoCambioDR", v); }
  std::string MetodoDePagoDR() { return GetAttributeText("MetodoDePagoDR"); }
  void SetMetodoDePagoDR(const std::string& v) { SetAttribute("MetodoDePagoDR", v); }
  int NumParcialidad() { return GetIntegerAttribute("NumParcialidad"); }
  void SetNumParcialidad(int v) { SetIntegerAttribute("NumParcialidad", v); }
  std::string ImpSaldoAnt() { return GetAttributeText("ImpSaldoAnt"); }
  void SetImpSaldoAnt(const std::string& v) { SetAttribute("ImpSaldoAnt", v); }
  std::string ImpPagado() { return GetAttributeText("ImpPagado"); }
  void SetImpPagado(const std::string& v) { SetAttribute("ImpPagado", v); }
  std::string ImpSaldoInsoluto() { return GetAttributeText("ImpSaldoInsoluto"); }
  void SetImpSaldoInsoluto(const std::string& v) { SetAttribute("ImpSaldoInsoluto", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "IdDocumento",    "Serie",          "Folio",       "MonedaDR",  "TipoCambioDR",
        "MetodoDePagoDR", "NumParcialidad", "ImpSaldoAnt", "ImpPagado", "ImpSaldoInsoluto"};
    return names;
  }
};

class TXMLPagos_Pago_DoctoRelacionadoList : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLPagos_Pago_DoctoRelacionadoList(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "DoctoRelacionado") {}
  IXMLPagos_Pago_DoctoRelacionado Items(int index) const {
    return ItemAs<TXMLPagos_Pago_DoctoRelacionado>(index);
  }

  IXMLPagos_Pago_DoctoRelacionado Add() { return AddAs<TXMLPagos_Pago_DoctoRelacionado>(); }
  IXMLPagos_Pago_DoctoRelacionado Insert(int index) {
    return InsertAs<TXMLPagos_Pago_DoctoRelacionado>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"DoctoRelacionado", &kvr::xml::MakeNode<TXMLPagos_Pago_DoctoRelacionado>, std::nullopt},
    };
    return registrations;
  }
};

class TXMLPagos_Pago : public kvr::xml::TXMLNode {
 public:
  TXMLPagos_Pago(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node),
        FDoctoRelacionado(std::make_shared<TXMLPagos_Pago_DoctoRelacionadoList>(doc, node)),
        FImpuestos(std::make_shared<TXMLPagos_Pago_ImpuestosList>(doc, node)) {}
  std::string FechaPago() { return GetAttributeText("FechaPago"); }
  void SetFechaPago(const std::string& v) { SetAttribute("FechaPago", v); }
  std::string FormaDePagoP() { return GetAttributeText("FormaDePagoP"); }
  void SetFormaDePagoP(const std::string& v) { SetAttribute("FormaDePagoP", v); }
  std::string MonedaP() { return GetAttributeText("MonedaP"); }
  void SetMonedaP(const std::string& v) { SetAttribute("MonedaP", v); }
  std::string TipoCambioP() { return GetAttributeText("TipoCambioP"); }
  void SetTipoCambioP(const std::string& v) { SetAttribute("TipoCambioP", v); }
  std::string Monto() { return GetAttributeText("Monto"); }
  void SetMonto(const std::string& v) { SetAttribute("Monto", v); }
  std::string NumOperacion() { return GetAttributeText("NumOperacion"); }
  void SetNumOperacion(const std::string& v) { SetAttribute("NumOperacion", v); }
  std::string RfcEmisorCtaOrd() { return GetAttributeText("RfcEmisorCtaOrd"); }
  void SetRfcEmisorCtaOrd(const std::string& v) { SetAttribute("RfcEmisorCtaOrd", v); }
  std::string NomBancoOrdExt() { return GetAttributeText("NomBancoOrdExt"); }
  void SetNomBancoOrdExt(const std::string& v) { SetAttribute("NomBancoOrdExt", v); }
  std::string CtaOrdenante() { return GetAttributeText("CtaOrdenante"); }
  void SetCtaOrdenante(const std::string& v) { SetAttribute("CtaOrdenante", v); }
  std::string RfcEmisorCtaBen() { return GetAttributeText("RfcEmisorCtaBen"); }
  void SetRfcEmisorCtaBen(const std::string& v) { SetAttribute("RfcEmisorCtaBen", v); }
  std::string CtaBeneficiario() { return GetAttributeText("CtaBeneficiario"); }
  void SetCtaBeneficiario(const std::string& v) { SetAttribute("CtaBeneficiario", v); }
  std::string TipoCadPago() { return GetAttributeText("TipoCadPago"); }
  void SetTipoCadPago(const std::string& v) { SetAttribute("TipoCadPago", v); }
  std::string CertPago() { return GetAttributeText("CertPago"); }
  void SetCertPago(const std::string& v) { SetAttribute("CertPago", v); }
  std::string CadPago() { return GetAttributeText("CadPago"); }
  void SetCadPago(const std::string& v) { SetAttribute("CadPago", v); }
  std::string SelloPago() { return GetAttributeText("SelloPago"); }
  void SetSelloPago(const std::string& v) { SetAttribute("SelloPago", v); }
  IXMLPagos_Pago_DoctoRelacionadoList DoctoRelacionado() const { return FDoctoRelacionado; }
  IXMLPagos_Pago_ImpuestosList Impuestos() const { return FImpuestos; }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "FechaPago",       "FormaDePagoP",    "MonedaP",        "TipoCambioP",  "Monto",
        "NumOperacion",    "RfcEmisorCtaOrd", "NomBancoOrdExt", "CtaOrdenante", "RfcEmisorCtaBen",
        "CtaBeneficiario", "TipoCadPago",     "CertPago",       "CadPago",      "SelloPago"};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"DoctoRelacionado", &kvr::xml::MakeNode<TXMLPagos_Pago_DoctoRelacionado>, std::nullopt},
        {"Impuestos", &kvr::xml::MakeNode<TXMLPagos_Pago_Impuestos>, std::nullopt},
    };
    return registrations;
  }

 private:
  IXMLPagos_Pago_DoctoRelacionadoList FDoctoRelacionado;
  IXMLPagos_Pago_ImpuestosList FImpuestos;
};

class TXMLPagos : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLPagos(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "pago10:Pago") {}
  std::string Version() { return GetAttributeText("Version"); }
  void SetVersion(const std::string& v) { SetAttribute("Version", v); }
  IXMLPagos_Pago Pago(int index) const { return ItemAs<TXMLPagos_Pago>(index); }

  IXMLPagos_Pago Add() { return AddAs<TXMLPagos_Pago>(); }
  IXMLPagos_Pago Insert(int index) { return InsertAs<TXMLPagos_Pago>(index); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Version"};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Pago", &kvr::xml::MakeNode<TXMLPagos_Pago>, std::nullopt},
    };
    return registrations;
  }
};

// The document element bound as "pago10:Pagos" (by qualified or local name,
// whatever its namespace); an empty document gets an empty root;
// EIntfCastError for another root.
IXMLPagos GetPagos10(const IXMLDocument& doc);

}  // namespace kvr::cfdi::Pagos_DataBinding
