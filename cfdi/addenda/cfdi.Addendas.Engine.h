// The addenda engine: puts the buyers' addenda into a CFDI.
//
// BuildCfdiAddendas finds the buyers present in an addenda text (a buyer is
// there when a marker key of its section reads non-empty) and, for each in
// bit order, parses the CFDI, takes its cfdi:Addenda (made as the last child
// of the Comprobante when missing), puts a placeholder first in it, writes
// the Comprobante back (with the XML declaration unless the buyer's row says
// otherwise), calls the buyer's builder and puts its XML where the
// placeholder stands. Only cfdi:Addenda changes, which neither the CFDI's
// original string nor the stamp's covers: attribute values, namespace
// declarations, layout and the stamp come back as they were, so both seals
// stay valid. A buyer placed later stands ahead of those placed before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

inline constexpr std::string_view kAddendaXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The buyers built so far, in bit order.
const std::vector<TAddendaBuyer>& AddendaBuyers();

// The mask of the buyers present in the text (read on an INI of its own).
std::uint32_t DetectAddendaSections(std::string_view AddendaText,
                                    const std::vector<TAddendaBuyer>& Buyers = AddendaBuyers());
// The positions 0 to 20 set in the mask.
int CountAddendaSections(std::uint32_t Mask);

// The CFDI with the addenda of every buyer present; `CfdiXml` itself, byte
// for byte, when none is. Fails (EXMLParseError for a text that is not
// well-formed, EAddendaError otherwise) with no partial result: a root that
// is no CFDI 3.x Comprobante, a builder's error, a buyer's XML that does not
// fit in place (it must be well-formed there, with every prefix it uses
// declared, and the placeholder must stand in the text exactly once).
std::string BuildCfdiAddendas(const std::string& CfdiXml, const std::string& AddendaText,
                              const TAddendaSettings& Settings = {},
                              const std::vector<TAddendaBuyer>& Buyers = AddendaBuyers());

// The step of a buyer whose XML takes the prefix "if" from cfdi:Addenda:
// its schema location on cfdi:Addenda (the namespace, one blank, the schema
// document under it) and the prefix declared there.
void DeclareComfuSchema(kvr::xml::TXMLNode& Addenda, const TAddendaSettings& Settings);

}  // namespace kvr::cfdi::addendas
