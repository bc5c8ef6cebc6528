// The "Home Depot" tab: order, buyer and supplier typed in, and a grid of
// the invoice's concepts that "Llenar Datos" fills from its source text and
// the user completes (the buyer's article number, pallet data, line tax).
// Grid rows and the CFDI's concepts meet by position only.
#include <vector>

#include "cfdi/addenda/cfdi.Addendas.Builders.h"
#include "cfdi/forms/KVRDatePicker.h"
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Utils.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// A number field as its key writes it: "0" when empty.
std::string NumberKey(const TField& f) { return f.IsNull() ? "0" : NumberToText(f.AsFloat()); }

// A number of the source text; null when it reads as none.
void SetNumber(TField& f, const std::string& text) {
  try {
    f.SetAsString(text);
  } catch (const EKVRDatasetError&) {
    f.Clear();
  }
}
}  // namespace

void TfrmTemplateAddendas::MakeTabHomeDepot() {
  auto& tab = BuyerTab(14, "TabHomeDepot", "Home Depot", &TfrmTemplateAddendas::WriteAddendaHomeDepot,
                       "Home Depot");
  auto& order = Group(tab, "grpHomeDepotPedido", "Pedido (Orden)");
  Edit(order, "ediHomeDepotPedidoNumero", "Número", 35);
  Edit(order, "ediHomeDepotPedidoNoAprobacion", "No. Aprobación ó Cita", 35);
  auto& buyer = Group(tab, "grpHomeDepotComprador", "Datos del Comprador");
  Edit(buyer, "ediHomeDepotCompradorGLN", "GLN", 13);
  auto& supplier = Group(tab, "grpHomeDepotProveedor", "Datos del Proveedor");
  Edit(supplier, "ediHomeDepotProveedorGLN", "GLN", 13);
  Edit(supplier, "ediHomeDepotProveedorNumero", "Número de Proveedor", 35);
  // Remembered, but no key carries them: the buyer's format has no place.
  auto& delivery = Group(tab, "grpHomeDepotEntrega", "Entrega");
  delivery.Visible = false;
  Edit(delivery, "ediHomeDepotEntregaGLN", "GLN");
  Edit(delivery, "ediHomeDepotEntregaLugar", "Lugar");
  Edit(delivery, "ediHomeDepotEntregaDirección", "Dirección");
  Edit(delivery, "ediHomeDepotEntregaCiudad", "Ciudad");
  Edit(delivery, "ediHomeDepotEntregaCodigoPostal", "Código Postal");
  auto& customs = Group(tab, "grpHomeDepotAduana", "Aduana");
  customs.Visible = false;
  Edit(customs, "ediHomeDepotAduanaGLN", "GLN");
  Edit(customs, "ediHomeDepotAduanaNumeroPedimento", "Número de Pedimento");
  Edit(customs, "ediHomeDepotAduanaNombre", "Nombre");
  Edit(customs, "ediHomeDepotAduanaCiudad", "Ciudad");
  Add<TIWLabel>("lblediHomeDepotAduanaFecha", &customs).Caption = "Fecha";
  Add<TKVRDatePicker>("ediHomeDepotAduanaFecha", &customs);
  auto& various = Group(tab, "grpHomeDepotVarios", "Varios");
  Edit(various, "ediHomeDepotTipoCambio", "Tipo de Cambio", 35);
  DropDown(various, "ediHomeDepotMoneda", "Moneda", {"MXN - Pesos", "USD - Dolar", "XEU - Euro"});
  DropDown(various, "ediHomeDepotCodigoArticulos", "Código de los artículos",
           {"Codigo EAN", "Codigo asignado por el comprador", "Codigo asignado por el proveedor"});

  auto& lines = Group(tab, "grpHomeDepotDetalle", "Detalle de artículos");
  // Opened by the fill only: a save before it writes the header alone.
  auto& grid = LinesGrid(lines, "gridHomeDepot", datasetHomeDepot, dsHomeDepot, homeDepotRows, 50,
                         {{"Linea", TFieldType::ftInteger, 0},
                          {"CodigoMaterial", TFieldType::ftString, 30},
                          {"SKUHomeDepot", TFieldType::ftInteger, 0},
                          {"Descripcion", TFieldType::ftString, 50},
                          {"Cantidad", TFieldType::ftFloat, 0},
                          {"Unidad", TFieldType::ftString, 10},
                          {"ValorUnitario", TFieldType::ftFloat, 0},
                          {"Importe", TFieldType::ftFloat, 0},
                          {"Tipo_Impuesto", TFieldType::ftString, 3},
                          {"Porcentaje_Impuesto", TFieldType::ftFloat, 0},
                          {"Importe_Impuesto", TFieldType::ftFloat, 0},
                          {"Cantidad_Paleta", TFieldType::ftFloat, 0},
                          {"Descripcion_Paleta", TFieldType::ftString, 20}});
  grid.Columns = {LineColumn("Linea", "Ln", false),
                  LineColumn("CodigoMaterial", "Código Material", false),
                  LineColumn("SKUHomeDepot", "SKU HomeDepot", true),
                  LineColumn("Descripcion", "Descripción", false),
                  LineAmountColumn("Cantidad", "Cantidad", false),
                  LineColumn("Unidad", "Unidad", false),
                  LineAmountColumn("ValorUnitario", "Precio Unitario", false),
                  LineAmountColumn("Importe", "Importe", false),
                  LineColumn("Tipo_Impuesto", "Tipo Impuesto", true),
                  LineColumn("Porcentaje_Impuesto", "% Impuesto", true),
                  LineAmountColumn("Importe_Impuesto", "Importe Impuesto", true),
                  LineColumn("Cantidad_Paleta", "Cant. Paleta", true),
                  LineColumn("Descripcion_Paleta", "Descripcion Paleta", true)};
  FillButton(lines, "btnHomeDepotFill", [this] { PrefillHomeDepot(); });
}

void TfrmTemplateAddendas::PrefillHomeDepot() {
  TKVRMemIni ini;
  StartFill(datasetHomeDepot, homeDepotRows, ini);
  for (int n = 1;; ++n) {
    const std::string section = "Concepto" + std::to_string(n);
    if (!ini.SectionExists(section)) break;
    auto read = [&](const char* key) { return ini.ReadString(section, key, ""); };
    datasetHomeDepot.Append();
    datasetHomeDepot.FieldByName("Linea").SetAsInteger(n);
    datasetHomeDepot.FieldByName("CodigoMaterial").SetAsString(read("NoIdentificacion"));
    datasetHomeDepot.FieldByName("Descripcion").SetAsString(read("Descripcion"));
    SetNumber(datasetHomeDepot.FieldByName("Cantidad"), read("Cantidad"));
    datasetHomeDepot.FieldByName("Unidad").SetAsString(read("Unidad"));
    SetNumber(datasetHomeDepot.FieldByName("ValorUnitario"), read("ValorUnitario"));
    auto& importe = datasetHomeDepot.FieldByName("Importe");
    SetNumber(importe, read("Importe"));
    datasetHomeDepot.FieldByName("Tipo_Impuesto").SetAsString("VAT");
    datasetHomeDepot.FieldByName("Porcentaje_Impuesto").SetAsFloat(16);
    datasetHomeDepot.FieldByName("Importe_Impuesto")
        .SetAsFloat((importe.IsNull() ? 0.0 : importe.AsFloat()) * 0.16);
    datasetHomeDepot.Post();
  }
  homeDepotRows.Reload();
}

void TfrmTemplateAddendas::WriteAddendaHomeDepot(std::vector<std::string>& lines) {
  lines.clear();
  lines.push_back("[Addenda_HomeDepot]");
  Line(lines, "Pedido-Numero", "Número", Text("ediHomeDepotPedidoNumero"));
  Line(lines, "Pedido-NoAprobacion", "No. Aprobación ó Cita", Text("ediHomeDepotPedidoNoAprobacion"));
  Line(lines, "Comprador-GLN", "GLN", Text("ediHomeDepotCompradorGLN"));
  Line(lines, "Proveedor-GLN", "GLN", Text("ediHomeDepotProveedorGLN"));
  Line(lines, "Proveedor-Numero", "Número de Proveedor", Text("ediHomeDepotProveedorNumero"));
  Line(lines, "Moneda", "Moneda", Chosen("ediHomeDepotMoneda").substr(0, 3));
  Line(lines, "TipoCambio", "Tipo de Cambio", Text("ediHomeDepotTipoCambio"));
  lines.push_back("");
  if (!datasetHomeDepot.Active()) return;
  int n = 0;
  for (datasetHomeDepot.First(); !datasetHomeDepot.Eof(); datasetHomeDepot.Next()) {
    auto field = [&](const char* name) -> TField& { return datasetHomeDepot.FieldByName(name); };
    lines.push_back("[Addenda_HomeDepot_Concepto" + std::to_string(++n) + "]");
    Line(lines, "SKU-HomeDepot", "SKU HomeDepot",
         field("SKUHomeDepot").IsNull() ? "0" : std::to_string(field("SKUHomeDepot").AsInteger()));
    Line(lines, "CodigoArticulos", "Código Material", field("CodigoMaterial").AsString());
    Line(lines, "Cantidad-Paleta", "Cant. Paleta", NumberKey(field("Cantidad_Paleta")));
    Line(lines, "Descripcion-Paleta", "Descripcion Paleta", field("Descripcion_Paleta").AsString());
    Line(lines, "Tipo-Impuesto", "Tipo Impuesto", field("Tipo_Impuesto").AsString());
    Line(lines, "Porcentaje-Impuesto", "% Impuesto", NumberKey(field("Porcentaje_Impuesto")));
    Line(lines, "Monto-Impuesto", "Importe Impuesto", NumberKey(field("Importe_Impuesto")));
    lines.push_back("");
  }
}

}  // namespace kvr
