// The "Nadro" tab: a grid of the invoice's concepts that "Llenar Datos"
// fills from its source text (each line's amount as the order total) and
// the user completes per line: order, term, incoming delivery, order total,
// EAN. No header, nothing remembered.
#include <vector>

#include "cfdi/addenda/cfdi.Addendas.Builders.h"
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Money.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

// Builds a tab whose single group holds the fill button and the grid. PrefillNadro and
// WriteAddendaNadro reach the fields declared here by name, so a renamed field must be changed in
// all three methods.
void TfrmTemplateAddendas::MakeTabNadro() {
  auto& tab = BuyerTab(17, "tabNadro", "Nadro", &TfrmTemplateAddendas::WriteAddendaNadro, "Nadro");
  auto& group = Group(tab, "grpNadro", "Nadro");
  FillButton(group, "btnFillNadro", [this] { PrefillNadro(); });
  // Cantidad is a text field, so the quantity is shown exactly as the source text has it. Importe
  // and TotalOC are numeric, which is why the fill parses the amount before storing it.
  auto& grid = LinesGrid(group, "gridNadro", datasetNadro, dsNadro, nadroRows, 50,
                         {{"Linea", TFieldType::ftInteger, 0},
                          {"ClaveProdServ", TFieldType::ftString, 10},
                          {"NoIdentificacion", TFieldType::ftString, 30},
                          {"Cantidad", TFieldType::ftString, 10},
                          {"Unidad", TFieldType::ftString, 10},
                          {"Descripcion", TFieldType::ftString, 50},
                          {"Importe", TFieldType::ftFloat, 0},
                          {"Orden", TFieldType::ftString, 20},
                          {"Plazo", TFieldType::ftString, 5},
                          {"EntregaEntrante", TFieldType::ftString, 20},
                          {"TotalOC", TFieldType::ftFloat, 0},
                          {"CODEAN", TFieldType::ftString, 20}});
  // The columns flagged true are the five that WriteAddendaNadro reads back. The other seven only
  // help the user recognise the line and do not reach the written text.
  grid.Columns = {LineColumn("Linea", "Linea", false),
                  LineColumn("ClaveProdServ", "ClaveProdServ", false),
                  LineColumn("NoIdentificacion", "NoIdentificacion", false),
                  LineColumn("Cantidad", "Cantidad", false),
                  LineColumn("Unidad", "Unidad", false),
                  LineColumn("Descripcion", "Descripcion", false),
                  LineAmountColumn("Importe", "Importe", false),
                  LineColumn("Orden", "Orden", true),
                  LineColumn("Plazo", "Plazo", true),
                  LineColumn("EntregaEntrante", "Entrega Entrante", true),
                  LineAmountColumn("TotalOC", "Total OC", true),
                  LineColumn("CODEAN", "Cod. EAN", true)};
}

// Makes one row per concept from the source text alone, with no database query, so unlike the Mabe
// and Nestlé fills it has no failed status to undo halfway through.
void TfrmTemplateAddendas::PrefillNadro() {
  TKVRMemIni ini;
  StartFill(datasetNadro, nadroRows, ini);
  for (int n = 1;; ++n) {
    const std::string section = "Concepto" + std::to_string(n);
    // Sections must be numbered from 1 without gaps, as the first missing one ends the loop.
    if (!ini.SectionExists(section)) break;
    auto read = [&](const char* key) { return ini.ReadString(section, key, ""); };
    // An amount that is no number is 0, in the line and as its order total.
    TKVRMoney4 importe;
    // Falling back to a default amount leaves both fields set rather than null. That matters for
    // TotalOC, because WriteAddendaNadro refuses a null total but accepts 0.
    if (!TKVRMoney4::TryParse(read("Importe"), importe)) importe = TKVRMoney4();
    datasetNadro.Append();
    datasetNadro.FieldByName("Linea").SetAsInteger(n);
    // These five keys are spelled the same in the source text and in the dataset, so one list
    // serves both sides. A field whose name differs from its key cannot join this loop.
    for (const char* key : {"ClaveProdServ", "NoIdentificacion", "Cantidad", "Unidad", "Descripcion"})
      datasetNadro.FieldByName(key).SetAsString(read(key));
    datasetNadro.FieldByName("Importe").SetAsFloat(importe.ToDouble());
    // The order total starts as a copy of the line amount: an Importe of 1500.5 puts 1500.5 in
    // both fields. Only TotalOC is then open to change, so the amount stays visible for
    // comparison.
    datasetNadro.FieldByName("TotalOC").SetAsFloat(importe.ToDouble());
    datasetNadro.Post();
  }
  nadroRows.Reload();
}

// Writes one numbered section per grid row and no header section. The tab has no header fields, so
// before a fill the result is an empty vector.
void TfrmTemplateAddendas::WriteAddendaNadro(std::vector<std::string>& lines) {
  lines.clear();
  // The dataset is opened by the fill, so an inactive one has no rows to walk.
  if (!datasetNadro.Active()) return;
  int n = 0;
  for (datasetNadro.First(); !datasetNadro.Eof(); datasetNadro.Next()) {
    auto field = [&](const char* name) -> TField& { return datasetNadro.FieldByName(name); };
    ++n;
    // An emptied total would end the buyer's lines there: refused, naming it.
    if (field("TotalOC").IsNull())
      throw cfdi::addendas::EAddendaError("Error: falta el Total OC de la línea " +
                                          std::to_string(n));
    lines.push_back("[Addenda_Nadro_Concepto" + std::to_string(n) + "]");
    Line(lines, "Orden", "Orden", field("Orden").AsString());
    Line(lines, "Plazo", "Plazo", field("Plazo").AsString());
    Line(lines, "EntregaEntrante", "Entrega Entrante", field("EntregaEntrante").AsString());
    // The float is turned back into the money type and formatted with an explicit count of
    // decimals, so the written total does not depend on how a raw floating-point value would
    // print.
    Line(lines, "TotalOC", "Total OC",
         TKVRMoney4::FromDouble(field("TotalOC").AsFloat()).ToString(2));
    Line(lines, "CodEAN", "Cod. EAN", field("CODEAN").AsString());
    lines.push_back("");
  }
}

}  // namespace kvr
