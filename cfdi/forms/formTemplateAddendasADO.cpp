// The "ADO" tab: the buyer's type of addenda and its value.
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/web/Controls.h"

namespace kvr {

void TfrmTemplateAddendas::MakeTabADO() {
  auto& tab = BuyerTab(4, "tabADO", "ADO", &TfrmTemplateAddendas::WriteAddendaADO, "Ado");
  auto& group = Group(tab, "grpADO", "ADDENDA GRUPO ADO");
  Edit(group, "ediTipoDeAddenda", "Tipo de Addenda", 10);
  Edit(group, "ediValorAddenda", "Valor", 35);
}

// The values as typed: the text's reader trims them.
void TfrmTemplateAddendas::WriteAddendaADO(std::vector<std::string>& lines) {
  lines.clear();
  lines.push_back("[Addenda_ADO]");
  Line(lines, "TipoAddenda", "Tipo de Addenda", Text("ediTipoDeAddenda"));
  Line(lines, "Valor", "Valor", Text("ediValorAddenda"));
  lines.push_back("");
}

}  // namespace kvr
