/*
 * Sets up the list form over the `process` table and holds the two constant tables that describe a
 * job: the kinds on offer and the captions of their parameters. The constructor fixes the query,
 * its filter and order, and the grid's columns; when a row is to be edited, the form hands the
 * list its editor. The two tables are joined by nothing but the stored type code, so a kind may be
 * listed without captions of its own.
 */
#include "admin/formProcessQuery.h"

#include <map>

#include "admin/formProcessEdit.h"
#include "core/forms/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

// Built on the first call and kept for the life of the program, so callers may hold the reference.
// The second member is what the rows store and what the caption table is keyed by: changing a code
// here alone would leave stored jobs without a matching kind and drop the kind back to generic
// captions.
const std::vector<TProcessKind>& ProcessKinds() {
  static const std::vector<TProcessKind> kinds = {
      {"SAT Catálogo de cuentas", "SATCatCts1"},
      {"SAT Balanza", "SATBalanz1"},
      {"SAT Pólizas", "SATPoliza1"},
      {"SAT Auxiliar Folios", "SATAuxFol1"},
      {"SAT Fiscal Balanza (trial_balances)", "SATUpTB"},
      {"CFDI(s) Insertar Archivos", "CFDI_Ins"},
      {"Utilerías", "Utils"},
      {"Exporta Trans. Contables", "GLExport1"},
      {"Libro Diario (TXT)", "GL_Daybook"},
      {"Libro Mayor (TXT)", "GL_Ledger"},
      {"CFDI(s) .zip a SI/PI", "CFDIZ2PS"},
      {"Descargar CFDI(s)", "CFDI_Down"},
      {"Carga de Cobranza / Pagos  (TrCo/TrPa)", "Layout_Trs"},
      {"Carga de Complemento de Pago (Layout Excel)", "ImpPayment"},
      {"Carga Pólizas Layout SAT", "Layout_GLJ"},
      {"Carga Auxiliares Externos", "GL_ImpDet"},
      {"Crear CFDIs (In1)", "CFDICreate"},
      {"Complementos Addons", "Addons"},
      {"Cálculo Utilidad-Pérdida Cambiaria", "GLExchRate"},
      {"Desmarcar Documento Pagado", "UnMarkTrsy"},
      {"Requerimientos de Pagos", "TrPayReq"},
      {"Recibos de Nómina (PDF)", "PayVoucher"},
  };
  return kinds;
}

std::vector<std::string> ProcessParamCaptions(const std::string& AProcessType) {
  static const std::map<std::string, std::vector<std::string>> captions = {
      {"SATCatCts1", {"Año", "Mes"}},
      {"SATBalanz1", {"Año", "Mes", "Tipo Envío (N|C)", "Fecha(yyyy-mm-dd)", "Versión"}},
      {"SATPoliza1",
       {"Año", "Mes", "Tipo Solicitud (AF|FC|DE|CO)", "Num Órden/Tramite", "Cuenta (Opcional)",
        "RFC (Opcional)"}},
      {"SATAuxFol1", {"Año", "Mes", "Tipo Solicitud (AF|FC|DE|CO)", "Num Órden", "Num Trámite"}},
      {"GLExport1", {"Año", "Mes", "Tipo Póliza"}},
      {"CFDI_Down",
       {"EMI / REC / PA / PAR / RET / RETR", "Año aaaa", "Mes mm", "Día dd (opc)",
        "RFC XXXXaammddXXX (opc)", "PDF (opc)", "FTP / ZIP", "Serie (opc)",
        "Identificador Único (opc)"}},
      {"GL_Daybook", {"Año", "Mes"}},
      {"GL_Ledger", {"Año", "Mes"}},
      {"Layout_Trs", {"Referencia"}},
      {"GLExchRate", {"Documento PI/SI", "Año", "Mes"}},
      {"UnMarkTrsy", {"Documento PI/SI", "No. Documento"}},
      {"PayVoucher", {"No. Nómina"}},
  };
  // Ten empty strings to begin with, so a known kind writes only the slots it has captions for.
  // "UnMarkTrsy" fills slots 0 and 1 and leaves 2 to 9 empty; "Utils" has no entry and gets a
  // number in each slot.
  std::vector<std::string> out(10);
  const auto it = captions.find(AProcessType);
  for (size_t i = 0; i < out.size(); ++i)
    if (it == captions.end())
      out[i] = "Param " + std::to_string(i);
    else if (i < it->second.size())
      out[i] = it->second[i];
  return out;
}

TfrmProcessQuery::TfrmProcessQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmProcessQuery") {
  Title = "Servidor de Procesos";
  // The grid columns below are bound to these fields by name, so a new column needs its field in
  // this SELECT too. The words between asterisks are placeholders, filled in before the statement
  // runs.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT "
      "`Process_Type`,`Parameters_0`,`Parameters_1`,`Parameters_2`,`Parameters_3`,`Parameters_4`,`"
      "Parameters_"
      "5`,`Parameters_6`,`Parameters_7`,`Parameters_8`,`Parameters_9`,`Status`,Last_Status_Info,`"
      "Request_DateTime`,`"
      "Delivery_DateTime`,`Company`,`Id` FROM *database*.[process] WHERE *filter* ORDER BY "
      "*orderby* *limit*");
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "Request_DateTime DESC";
  tabDataGrid.Caption = "Procesos";
  GridColumn status("Status", "ST", 40);
  // The status is drawn as an image, so the user sees no text to search for.
  status.ImageFor = GridStatusImage;
  status.Searchable = false;
  gridDataQuery.Columns = {
      status, {"Request_DateTime", "Solicitud", 140}, {"Process_Type", "Tipo", 100}};
  // The list mixes kinds whose parameters mean different things, so these headings stay numbered
  // instead of using one kind's captions.
  for (int i = 0; i < 10; ++i)
    gridDataQuery.Columns.push_back(
        {"Parameters_" + std::to_string(i), "Param " + std::to_string(i), 90});
  gridDataQuery.Columns.push_back({"Last_Status_Info", "Estatus", 250});
  gridDataQuery.Columns.push_back({"Id", "Id", 80});
}

void TfrmProcessQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmProcessEdit>());
}

}  // namespace kvr
