// The "Soriana Remisión" tab: the buyer's references of a delivery note
// (supplier, stores, packaging, packages, delivery date, appointment, entry
// note, order). Amounts and articles come from the CFDI itself.
#include <string>

#include "cfdi/forms/KVRDatePicker.h"
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

namespace {
// "yyyy-mm-dd ..." as "yyyy-mm-ddT00:00:00"; empty without a date.
std::string DeliveryDate(const std::string& dateTime) {
  // The first ten characters are the date and the chosen time is dropped: "2024-03-09 14:25:00"
  // becomes "2024-03-09T00:00:00". Shorter text is treated as no date, so the fixed time is never
  // attached to a fragment.
  return dateTime.size() < 10 ? std::string() : dateTime.substr(0, 10) + "T00:00:00";
}
}  // namespace

// Lays out the delivery note and order controls. WriteAddendaSorianaRemision reads them by the
// names given here, so both methods must change together when a control is renamed.
void TfrmTemplateAddendas::MakeTabSorianaRemision() {
  auto& tab = BuyerTab(21, "tabSorianaRemision", "Soriana Remisión",
                       &TfrmTemplateAddendas::WriteAddendaSorianaRemision, "SorianaRemision");
  auto& note = Group(tab, "grpSorianaRemRemision", "Remisión");
  Edit(note, "ediSorianaRemNumProv", "Número Proveedor");
  Edit(note, "ediSorianaRemNumTienda", "Número Tienda (Destino Final)");
  // The position of an entry, not its text, produces the written code. Entries must therefore stay
  // in code order from 1 without gaps, and inserting one before "2 - Bolsas" would change the code
  // written for bags.
  DropDown(note, "ediSorianaRemTipoEmpaque", "Tipo Empaque", {"1 - Cajas", "2 - Bolsas"});
  Edit(note, "ediSorianaRemNumTiendaEntrega", "Número Tienda Entrega");
  WholeNumberEdit(note, "ediSorianaRemCantBultos", "Cantidad de Bultos", false);
  // Must remain a TKVRDatePicker, because the writer casts to that type to obtain the date.
  EmptyDatePicker(note, "ediSorianaRemFechaEntrega", "Fecha Entrega Mercancía", false);
  Edit(note, "ediSorianaRemFolioCita", "Folio de Cita");
  Edit(note, "ediSorianaRemFolioNotaEntrada", "Folio Nota Entrada");
  auto& order = Group(tab, "grpSorianaRemPedido", "Pedido");
  Edit(order, "ediSorianaRemFolioPedido", "Folio del Pedido", 10);
  Edit(order, "ediSorianaRemPedidoProveedor", "Pedido Emitido por Proveedor", 35);
}

// All ten keys, as the controls hold them.
void TfrmTemplateAddendas::WriteAddendaSorianaRemision(std::vector<std::string>& lines) {
  // There is no grid on this tab, so a single section holds everything and the old contents of the
  // vector are discarded.
  lines.clear();
  lines.push_back("[Addenda_SorianaRemision]");
  // All ten keys start with this prefix; what follows it tells the Remision values from the Pedido
  // ones.
  const std::string p = "DSCargaRemisionProv_";
  Line(lines, p + "Remision_Proveedor", "Número Proveedor", Text("ediSorianaRemNumProv"));
  Line(lines, p + "Remision_Tienda", "Número Tienda (Destino Final)", Text("ediSorianaRemNumTienda"));
  // List positions start at 0 and the codes at 1, hence the added one: "2 - Bolsas" is at position
  // 1 and is written as 2.
  lines.push_back(p + "Remision_TipoBulto=" +
                  std::to_string(ChosenIndex("ediSorianaRemTipoEmpaque") + 1));
  Line(lines, p + "Remision_EntregaMercancia", "Número Tienda Entrega",
       Text("ediSorianaRemNumTiendaEntrega"));
  Line(lines, p + "Remision_CantidadBultos", "Cantidad de Bultos", Text("ediSorianaRemCantBultos"));
  auto* picker = dynamic_cast<TKVRDatePicker*>(FindComponent("ediSorianaRemFechaEntrega"));
  // The key is written even with no picker or no date chosen, with nothing after the equals sign,
  // so the set of keys is the same on each save.
  lines.push_back(p + "Remision_FechaEntregaMercancia=" +
                  (picker ? DeliveryDate(picker->DateTimeText()) : std::string()));
  Line(lines, p + "Remision_Cita", "Folio de Cita", Text("ediSorianaRemFolioCita"));
  Line(lines, p + "Remision_FolioNotaEntrada", "Folio Nota Entrada",
       Text("ediSorianaRemFolioNotaEntrada"));
  Line(lines, p + "Pedido_FolioPedido", "Folio del Pedido", Text("ediSorianaRemFolioPedido"));
  Line(lines, p + "Pedido_PedidoEmitidoProveedor", "Pedido Emitido por Proveedor",
       Text("ediSorianaRemPedidoProveedor"));
  // The empty entry closes the section, as in the other tabs' writers.
  lines.push_back("");
}

}  // namespace kvr
