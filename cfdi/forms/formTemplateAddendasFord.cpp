// The "Ford" tab: the distributor's GSDB code and up to five ASN numbers.
#include "cfdi/addenda/cfdi.Addendas.Text.h"
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/web/Controls.h"

namespace kvr {

void TfrmTemplateAddendas::MakeTabFord() {
  auto& tab = BuyerTab(12, "tabFord", "Ford", &TfrmTemplateAddendas::WriteAddendaFord, "Ford");
  auto& group = Group(tab, "grpFord", "FORD");
  Edit(group, "ediGSDB", "GSDB del Distribuidor", 5);
  for (int k = 1; k <= 5; ++k)
    Edit(group, "ediASN" + std::to_string(k), "ASN (Advanced Shipping Notice)", 11);
}

// Trimmed; the GSDB always, each ASN only when it holds something.
void TfrmTemplateAddendas::WriteAddendaFord(std::vector<std::string>& lines) {
  using cfdi::addendas::TrimAddendaValue;
  lines.clear();
  lines.push_back("[Addenda_Ford]");
  Line(lines, "GSDB", "GSDB del Distribuidor", TrimAddendaValue(Text("ediGSDB")));
  for (int k = 1; k <= 5; ++k)
    if (const std::string asn = TrimAddendaValue(Text("ediASN" + std::to_string(k))); !asn.empty())
      Line(lines, "ASN" + std::to_string(k), "ASN (Advanced Shipping Notice)", asn);
  lines.push_back("");
}

}  // namespace kvr
