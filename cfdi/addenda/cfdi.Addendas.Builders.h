// What the addenda engine and the buyers' builders share: the settings the
// builders read, the builder contract and the row each buyer puts in the
// engine's table.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.Standard.cfdv33_DataBinding.h"
#include "core/foundation/KVR.DateTime.h"

namespace kvr {
class TKVRMemIni;
}

namespace kvr::cfdi::addendas {

using cfdv33_DataBinding::IXMLComprobante;
using cfdv33_DataBinding::IXMLComprobante_Addenda;

// A build that cannot go on, in the system's words ("Error: ...").
struct EAddendaError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The buyers' namespace URIs name the buyers' own hosts, so they are
// settings: the section "Addendas" of the company's parameters.
inline constexpr std::string_view kAddendaSettingsSection = "Addendas";

struct TAddendaSettings {
  std::string CinepolisNamespace;         // "Cinepolis_Namespace"
  std::string FordNamespace;              // "Ford_Namespace"; its schema lies under it
  std::string DeloitteNamespace;          // "Deloitte_Namespace"
  std::string MabeNamespace;              // "Mabe_Namespace"
  std::string LowesNamespace;             // "Lowes_Namespace"
  std::string AmericanStandardNamespace;  // "AmericanStandard_Namespace"
  std::string ComfuNamespace;             // "COMFU_Namespace"
  std::string ComfuSchemaDocument;        // "COMFU_SchemaDocument": its schema under the namespace
  // Today, for what a builder dates; tests put a clock of their own.
  std::function<TKVRDateTime()> Today = [] { return TKVRDateTime::Now(); };
};

// The settings of the company's parameters, each key read as written.
TAddendaSettings ReadAddendaSettings(const TKVRMemIni& Parameters);
// The namespace a buyer's build needs: `value`, or EAddendaError
// "Error: falta configurar el espacio de nombres de la addenda " + buyer.
const std::string& RequiredNamespace(const std::string& value, std::string_view buyer);

// A buyer's builder: reads its own sections of the addenda text (`Ini`,
// the whole text after the legacy renames) and, where its format says so,
// the working CFDI (`Comprobante`, read only; what a read creates never
// reaches the result, which the engine took before the call). `Addenda` is
// the working CFDI's cfdi:Addenda, neither read nor changed. Answers the
// buyer's XML without a declaration.
using TAddendaBuilder = std::string (*)(const TKVRMemIni& Ini,
                                        const IXMLComprobante_Addenda& Addenda,
                                        const IXMLComprobante& Comprobante,
                                        const TAddendaSettings& Settings);

// A buyer's row of the engine's table.
struct TAddendaBuyer {
  int Bit = 0;                               // 0 to 20, the mask's position
  std::string_view Buyer;                    // as the messages name it
  std::string_view Section;                  // the section that tells the buyer is there
  std::vector<std::string_view> MarkerKeys;  // present when one of them reads non-empty
  TAddendaBuilder Builder = nullptr;
  // The CFDI comes back with the XML declaration in front.
  bool XmlDeclaration = true;
  // A step on cfdi:Addenda before the placeholder goes in (a buyer whose
  // XML takes a prefix declared there); null for none.
  void (*PrepareAddenda)(kvr::xml::TXMLNode& Addenda, const TAddendaSettings& Settings) = nullptr;
};

}  // namespace kvr::cfdi::addendas
