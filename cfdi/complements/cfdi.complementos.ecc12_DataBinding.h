// Binding of the fuel account statement 1.2 (EstadoDeCuentaCombustible
// under any prefix); every value lives in the document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::ecc12_DataBinding {

using kvr::xml::IXMLDocument;

class TXMLEstadoDeCuentaCombustible;
using IXMLEstadoDeCuentaCombustible = std::shared_ptr<TXMLEstadoDeCuentaCombustible>;
class TXMLEstadoDeCuentaCombustible_Conceptos;
using IXMLEstadoDeCuentaCombustible_Conceptos =
    std::shared_ptr<TXMLEstadoDeCuentaCombustible_Conceptos>;
class TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible;
using IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible =
    std::shared_ptr<TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible>;
class TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados;
using IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados =
    std::shared_ptr<
        TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados>;
class TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado;
using IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado =
    std::shared_ptr<
        TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado>;

class TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado
    : public kvr::xml::TXMLNode {
 public:
  TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado(
      const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Impuesto() { return GetAttributeText("Impuesto"); }
  void SetImpuesto(const std::string& v) { SetAttribute("Impuesto", v); }
  std::string TasaOCuota() { return GetAttributeText("TasaOCuota"); }
  void SetTasaOCuota(const std::string& v) { SetAttribute("TasaOCuota", v); }
  std::string Importe() { return GetAttributeText("Importe"); }
  void SetImporte(const std::string& v) { SetAttribute("Importe", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Impuesto", "TasaOCuota", "Importe"};
    return names;
  }
};

class TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados
    : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados(
      const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Traslado") {}
  IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado
  Traslado(int index) const {
    return ItemAs<
        TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado>(
        index);
  }

  IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado
  Add() {
    return AddAs<
        TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado>();
  }
  IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado
  Insert(int index) {
    return InsertAs<
        TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado>(
        index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Traslado",
         &kvr::xml::MakeNode<
             TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado>,
         std::nullopt},
    };
    return registrations;
  }
};

class TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible
    : public kvr::xml::TXMLNode {
 public:
  TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible(
      const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Identificador() { return GetAttributeText("Identificador"); }
  void SetIdentificador(const std::string& v) { SetAttribute("Identificador", v); }
  std::string Fecha() { return GetAttributeText("Fecha"); }
  void SetFecha(const std::string& v) { SetAttribute("Fecha", v); }
  std::string Rfc() { return GetAttributeText("Rfc"); }
  void SetRfc(const std::string& v) { SetAttribute("Rfc", v); }
  std::string ClaveEstacion() { return GetAttributeText("ClaveEstacion"); }
  void SetClaveEstacion(const std::string& v) { SetAttribute("ClaveEstacion", v); }
  std::string Cantidad() { return GetAttributeText("Cantidad"); }
  void SetCantidad(const std::string& v) { SetAttribute("Cantidad", v); }
  std::string TipoCombustible() { return GetAttributeText("TipoCombustible"); }
  void SetTipoCombustible(const std::string& v) { SetAttribute("TipoCombustible", v); }
  std::string Unidad() { return GetAttributeText("Unidad"); }
  void SetUnidad(const std::string& v) { SetAttribute("Unidad", v); }
  std::string NombreCombustible() { return GetAttributeText("NombreCombustible"); }
  void SetNombreCombustible(const std::string& v) { SetAttribute("NombreCombustible", v); }
  std::string FolioOperacion() { return GetAttributeText("FolioOperacion"); }
  void SetFolioOperacion(const std::string& v) { SetAttribute("FolioOperacion", v); }
  std::string ValorUnitario() { return GetAttributeText("ValorUnitario"); }
  void SetValorUnitario(const std::string& v) { SetAttribute("ValorUnitario", v); }
  std::string Importe() { return GetAttributeText("Importe"); }
  void SetImporte(const std::string& v) { SetAttribute("Importe", v); }
  IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados Traslados() {
    return ChildElement<
        TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados>(
        "Traslados");
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "Identificador",  "Fecha",           "Rfc",    "ClaveEstacion",
        "Cantidad",       "TipoCombustible", "Unidad", "NombreCombustible",
        "FolioOperacion", "ValorUnitario",   "Importe"};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Traslados",
         &kvr::xml::MakeNode<
             TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados>,
         std::nullopt},
    };
    return registrations;
  }
};

class TXMLEstadoDeCuentaCombustible_Conceptos : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLEstadoDeCuentaCombustible_Conceptos(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "ConceptoEstadoDeCuentaCombustible") {}
  IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible
  ConceptoEstadoDeCuentaCombustible(int index) const {
    return ItemAs<TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible>(index);
  }

  IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible Add() {
    return AddAs<TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible>();
  }
  IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible Insert(int index) {
    return InsertAs<TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible>(
        index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"ConceptoEstadoDeCuentaCombustible",
         &kvr::xml::MakeNode<
             TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible>,
         std::nullopt},
    };
    return registrations;
  }
};

class TXMLEstadoDeCuentaCombustible : public kvr::xml::TXMLNode {
 public:
  TXMLEstadoDeCuentaCombustible(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Version() { return GetAttributeText("Version"); }
  void SetVersion(const std::string& v) { SetAttribute("Version", v); }
  std::string TipoOperacion() { return GetAttributeText("TipoOperacion"); }
  void SetTipoOperacion(const std::string& v) { SetAttribute("TipoOperacion", v); }
  std::string NumeroDeCuenta() { return GetAttributeText("NumeroDeCuenta"); }
  void SetNumeroDeCuenta(const std::string& v) { SetAttribute("NumeroDeCuenta", v); }
  std::string SubTotal() { return GetAttributeText("SubTotal"); }
  void SetSubTotal(const std::string& v) { SetAttribute("SubTotal", v); }
  std::string Total() { return GetAttributeText("Total"); }
  void SetTotal(const std::string& v) { SetAttribute("Total", v); }
  IXMLEstadoDeCuentaCombustible_Conceptos Conceptos() {
    return ChildElement<TXMLEstadoDeCuentaCombustible_Conceptos>("Conceptos");
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Version", "TipoOperacion", "NumeroDeCuenta",
                                                     "SubTotal", "Total"};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Conceptos", &kvr::xml::MakeNode<TXMLEstadoDeCuentaCombustible_Conceptos>, std::nullopt},
    };
    return registrations;
  }
};

// The document element bound as "EstadoDeCuentaCombustible" (by qualified or local name,
// whatever its namespace); an empty document gets an empty root;
// EIntfCastError for another root.
IXMLEstadoDeCuentaCombustible GetEstadoDeCuentaCombustible12(const IXMLDocument& doc);

}  // namespace kvr::cfdi::ecc12_DataBinding
