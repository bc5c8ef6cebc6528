// Binding of the interest complement of retention certificates (Intereses
// in the SAT namespace of that complement, under any prefix).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::Intereses_DataBinding {

using kvr::xml::IXMLDocument;

class TXMLIntereses;
using IXMLIntereses = std::shared_ptr<TXMLIntereses>;

class TXMLIntereses : public kvr::xml::TXMLNode {
 public:
  TXMLIntereses(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Version() { return GetAttributeText("Version"); }
  void SetVersion(const std::string& v) { SetAttribute("Version", v); }
  std::string SistFinanciero() { return GetAttributeText("SistFinanciero"); }
  void SetSistFinanciero(const std::string& v) { SetAttribute("SistFinanciero", v); }
  std::string RetiroAORESRetInt() { return GetAttributeText("RetiroAORESRetInt"); }
  void SetRetiroAORESRetInt(const std::string& v) { SetAttribute("RetiroAORESRetInt", v); }
  std::string OperFinancDerivad() { return GetAttributeText("OperFinancDerivad"); }
  void SetOperFinancDerivad(const std::string& v) { SetAttribute("OperFinancDerivad", v); }
  std::string MontIntNominal() { return GetAttributeText("MontIntNominal"); }
  void SetMontIntNominal(const std::string& v) { SetAttribute("MontIntNominal", v); }
  std::string MontIntReal() { return GetAttributeText("MontIntReal"); }
  void SetMontIntReal(const std::string& v) { SetAttribute("MontIntReal", v); }
  std::string Perdida() { return GetAttributeText("Perdida"); }
  void SetPerdida(const std::string& v) { SetAttribute("Perdida", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "Version",     "SistFinanciero", "RetiroAORESRetInt", "OperFinancDerivad", "MontIntNominal",
        "MontIntReal", "Perdida"};
    return names;
  }
};

// The document element bound as "Intereses" (by qualified or local name,
// whatever its namespace); an empty document gets an empty root;
// EIntfCastError for another root.
IXMLIntereses GetIntereses(const IXMLDocument& doc);

// The bound root over a new document made from the text; parse errors and
// another root raise.
IXMLIntereses LoadInteresesFromString(std::string_view text);

}  // namespace kvr::cfdi::Intereses_DataBinding
