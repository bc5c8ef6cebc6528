/*
 * Provides the forms for journal lines imported from an outside system, along with two small
 * catalogues described entirely by data. The list form shows the company's lines and chooses
 * between two editors by comparing the session's company with a configured customer id. Both
 * editors share a base class that binds the common fields; one adds ten user fields, the other a
 * picker for an electronic invoice. A choice in that picker runs FillUUID, which copies the
 * invoice's values into the line and saves it at once.
 */
#include "ledger/formGLExternalJournals.h"

#include <stdexcept>
#include <utility>

#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/formMainMenu.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

using F = TKVRCatalogueFieldKind;
using C = TKVRCatalogueColumnKind;

// The outside system's dates as its users read them: month/day/year.
GridColumn PolicyDateColumn() {
  // The field name doubles as the caption.
  GridColumn c{"Fecha_Poliza", "Fecha_Poliza"};
  c.TextFor = [](const std::string& v) {
    // The length is tested first, so positions 4 and 7 exist when they are read. Text that is not
    // shaped like year-month-day is shown unchanged, the empty value included.
    if (v.size() < 10 || v[4] != '-' || v[7] != '-') return v;
    // "2024-03-31 00:00:00" gives "03", "31" and "2024", shown as 03/31/2024; anything after the
    // tenth character is dropped.
    return v.substr(5, 2) + "/" + v.substr(8, 2) + "/" + v.substr(0, 4);
  };
  return c;
}

// EditorClass returns one of these names, and KVRFormQueryBeforeShowEditForm turns it into a form
// type.
constexpr const char* kPlainViewer = "TfrmExternalJournalsImportDetailEdit";
constexpr const char* kCustomerEditor = "Tfrmaddon_dulve_formExternalJournalsImportDetailEdit";

}  // namespace

// The list and its fields are described here as data, and the form class below only passes this
// on. Designated initialisers must follow the order in which the struct declares its members, so
// an entry cannot be moved freely.
const TKVRCatalogueDescriptor kPostingKeysCatalogue{
    .Table = "gl_journals_import_sap_postingkeys",
    .Scope = TKVRCatalogueScope::Company,
    .ListCaption = "Posting Keys",
    .Columns = {{"Code", "Código"}, {"Description", "Descripción"}, {"Credit", "Acreedor", 80, C::CheckBox}},
    .Order = "[Code]",
    .Limit = false,
    .CurrentIdDataFieldDescription = "Description",
    .TabCaption = "Posting Key",
    .GroupCaption = "Posting Key",
    .Fields = {{"Code", "Clave", F::Edit, 10},
               {"Description", "Descripción", F::Edit, 100},
               {"Credit", "Acreedora", F::CheckBox}}};

// The list shows the description alone; the type code and the template text appear only among the
// editor's fields.
const TKVRCatalogueDescriptor kJournalsConfigCatalogue{
    .Table = "journals_config",
    .Scope = TKVRCatalogueScope::Company,
    .ListCaption = "Configuración de Pólizas",
    .Columns = {{"Description", "Description"}},
    .Order = "[Description]",
    .Limit = true,
    .CurrentIdDataFieldDescription = "Description",
    .TabCaption = "Configuración de Pólizas",
    .GroupCaption = "Config",
    .Fields = {{"Description", "Descripción", F::Edit, 80},
               {"Type_Code", "Código Tipo", F::Edit, 30},
               // The template text as typed, whatever its length: nothing here reads it.
               {"Config", "Configuración", F::Memo, 0, {}, {}, "Configuración"}}};

TfrmPostingKeysQuery::TfrmPostingKeysQuery(TIWApplication& app)
    : TfrmCatalogueQueryOf(app, "frmPostingKeysQuery", kPostingKeysCatalogue) {}

TfrmJournalsConfigEdit::TfrmJournalsConfigEdit(TIWApplication& app)
    : TfrmCatalogueEdit(app, "frmJournalsConfigEdit", kJournalsConfigCatalogue) {}

// ---- the outside system's lines

TfrmExternalJournalsImportDetailQuery::TfrmExternalJournalsImportDetailQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmExternalJournalsImportDetailQuery") {
  // Company is selected although the grid below has no column for it.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [Anio],[Mes],[Tipo_Poliza],[NumUnidenPol],[Fecha_Poliza],[Concepto_Transaccion],"
      "[Numcta],[xx_Post_Key],[Debe],[Haber],[Period_Activity],[MontoTotal_Ext],[Moneda_Ext],[xx_reference],"
      "[xx_vendor],[xx_ClrngDoc],[UUID_CFDI],[RFC_CFDI],[MontoTotal_CFDI],[Company],[Id]\r\n"
      "FROM *database*.[gl_journals_import_detail]\r\nWHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
  // Lines that agree in year, month, type and number come out next to each other.
  KVRFormQuery.QueryFastOrderByValue = "[Anio],[Mes],[Tipo_Poliza],[NumUnidenPol]";
  KVRFormQuery.CurrentIdDataFieldDescription = "Concepto_Transaccion";
  tabDataGrid.Caption = "Transaciones";
  gridDataQuery.PageSize = 16;
  gridDataQuery.Columns = {{"Anio", "Anio", 50},
                           {"Mes", "Mes", 40},
                           {"Tipo_Poliza", "Tipo Poliza"},
                           {"NumUnidenPol", "NumUnidenPol"},
                           PolicyDateColumn(),
                           {"Concepto_Transaccion", "Concepto_Transaccion"},
                           {"Numcta", "Numcta"},
                           {"xx_Post_Key", "Post Key"},
                           {"Debe", "Debe"},
                           {"Haber", "Haber"},
                           {"Period_Activity", "Movs Periodo"},
                           {"MontoTotal_Ext", "Movs Periodo Extr."},
                           {"Moneda_Ext", "Moneda_Ext"},
                           {"xx_reference", "xx_reference"},
                           {"xx_vendor", "xx_vendor"},
                           {"xx_ClrngDoc", "xx_ClrngDoc"},
                           {"UUID_CFDI", "UUID_CFDI"},
                           {"RFC_CFDI", "RFC_CFDI"},
                           {"MontoTotal_CFDI", "MontoTotal_CFDI"},
                           {"Id", "Id", 80}};
}

std::string TfrmExternalJournalsImportDetailQuery::EditorClass() const {
  // An empty setting names no customer.
  const std::string& customer = TfrmMainMenu::DulveEntityId();
  // The session pointer is tested before it is used. With an empty setting the plain viewer is
  // chosen, even for a session whose company id is empty too.
  return KVRUserSession && !customer.empty() && KVRUserSession->CompanyId() == customer ? kCustomerEditor
                                                                                         : kPlainViewer;
}

void TfrmExternalJournalsImportDetailQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  // CreateForm needs its type at compile time, so the name has to be matched to a class here.
  // Another editor needs a branch here as well as a name in EditorClass.
  if (EditorClass() == kCustomerEditor)
    AsignEditForm(App().CreateForm<Tfrmaddon_dulve_formExternalJournalsImportDetailEdit>());
  else
    AsignEditForm(App().CreateForm<TfrmExternalJournalsImportDetailEdit>());
}

// The derived class supplies the form name, which is moved into the template and must not be read
// from the parameter afterwards. Both tabs are kept as members, and the customer's editor later
// adds its groups to the transaction tab.
TfrmExternalJournalLineEdit::TfrmExternalJournalLineEdit(TIWApplication& app, std::string name)
    : TfrmTemplateEdit3(app, std::move(name)),
      tabTransaction(AddTab("tabTransaction", "Transacción", /*opensFirst=*/true)),
      tabFluctuation(AddTab("tabFluctuation", "Fluctuación Cambiaria")) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[gl_journals_import_detail]\r\nWHERE *filter*\r\n*limit*");
  // The id alone would open a line of any company.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  auto& line = AddGroup(tabTransaction, "grpTransaction", "Transacción");
  // The plain "0" format keeps a year free of separators: 2024, not 2,024.
  BindNumber(line, "ediAnio", "Anio", "Año", nullptr, "0");
  BindNumber(line, "ediMes", "Mes", "Mes", nullptr, "0");
  BindEdit(line, "ediTipo_Poliza", "Tipo_Poliza", "Tipo Póliza");
  BindEdit(line, "ediNumUnidenPol", "NumUnidenPol", "No Iden Póliza");
  BindDate(line, "ediFecha_Poliza", "Fecha_Poliza", "Fecha Póliza");
  BindEdit(line, "ediConcepto_Transaccion", "Concepto_Transaccion", "Concepto Tran.");
  BindEdit(line, "ediNumcta", "Numcta", "Número Cta.");
  BindEdit(line, "edixx_reference", "xx_reference", "xx_reference");
  auto& local = AddGroup(tabTransaction, "grpLocal", "Moneda Local");
  BindMoney(local, "ediDebe", "Debe", "Cargos");
  BindMoney(local, "ediHaber", "Haber", "Abonos");
  BindMoney(local, "ediPeriod_Activity", "Period_Activity", "Movs Periodo");
  auto& foreign = AddGroup(tabTransaction, "grpForeign1", "Moneda Extranjera 1");
  BindMoney(foreign, "ediMontoTotal_Ext", "MontoTotal_Ext", "Movs Periodo");
  BindEdit(foreign, "ediMoneda_Ext", "Moneda_Ext", "Moneda");
  auto& day = AddGroup(tabFluctuation, "grpFluctuation", "Fluctuación por Día");
  BindMoney(day, "ediFC_Inicial_ME_USD", "FC_Inicial_ME_USD", "Saldo Inicial ME");
  BindNumber(day, "ediFC_TC_Anterior", "FC_TC_Anterior", "Tipo Cambio Anterior", nullptr, "#,##0.000000");
  // The accent belongs to the field name only; the control name goes without it. Here and in the
  // total below, the field name has to match the table's column letter for letter.
  BindNumber(day, "ediFC_TC_Dia", "FC_TC_Día", "Tipo Cambio del Día", nullptr, "#,##0.000000");
  BindMoney(day, "ediFC_Total_Dia", "FC_Total_Día", "FC Total del Día");
}

TfrmExternalJournalsImportDetailEdit::TfrmExternalJournalsImportDetailEdit(TIWApplication& app)
    : TfrmExternalJournalLineEdit(app, "frmExternalJournalsImportDetailEdit") {
  auto& user = AddTab("tabUserFields", "Campos de Usuario");
  auto& fields = AddGroup(user, "grpUserFields", "Campos de Usuario");
  // Binds User_Field1 to User_Field10, so the number serves as part of the control name, the field
  // name and the caption. Each text is limited to 80 characters.
  for (int i = 1; i <= 10; ++i) {
    const std::string n = std::to_string(i);
    BindEdit(fields, "ediUser_Field" + n, "User_Field" + n, "User Field " + n).MaxLength = 80;
  }
}

// selectUUID gets its value from a member function called during initialisation. That works
// because the base class, and with it tabTransaction, is already built; the function must not
// touch members that are set up later.
Tfrmaddon_dulve_formExternalJournalsImportDetailEdit::Tfrmaddon_dulve_formExternalJournalsImportDetailEdit(
    TIWApplication& app)
    : TfrmExternalJournalLineEdit(app, "frmaddon_dulve_formExternalJournalsImportDetailEdit"),
      selectUUID(MakeCustomerGroups()) {
  // Each choice (or none) overwrites the line's CFDI values and saves them.
  selectUUID.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) {
    // A failure reaches the user as a notice, since the picker's event has no result to return.
    const std::string status = FillUUID();
    if (!IsOk(status)) App().Notify(NotifyKind::Error, status);
  };
}

TKVRIWButtonListSelect& Tfrmaddon_dulve_formExternalJournalsImportDetailEdit::MakeCustomerGroups() {
  // The CFDI's values are shown only: the picker alone changes them.
  auto& sat = AddGroup(tabTransaction, "grpSAT", "SAT");
  BindText(sat, "txtUUID_CFDI", "UUID_CFDI", "UUID");
  // Tied to xx_uuid_id, the field from which FillUUID takes the chosen invoice. The picker is
  // returned at the end so that the constructor can attach its handler.
  auto& pick = AddPicker(sat, "selectUUID", "TfrmEInvoiceQuery", "xx_uuid_id", {}, "UUID");
  BindText(sat, "txtRFC_CFDI", "RFC_CFDI", "RFC");
  BindText(sat, "txtMontoTotal_CFDI", "MontoTotal_CFDI", "Monto Total", nullptr, "#,##0.00");
  BindText(sat, "txtMoneda_CFDI", "Moneda_CFDI", "Moneda");
  BindText(sat, "txtTipCamb_CFDI", "TipCamb_CFDI", "Tipo de Cambio", nullptr, "#,##0.000000");
  auto& more = AddGroup(tabTransaction, "grpAdditional", "Adicionales");
  BindEdit(more, "edixx_taxpayer_id", "xx_taxpayer_id", "Tax Payer Id");
  BindEdit(more, "edixx_name", "xx_name", "Name");
  BindEdit(more, "edixx_number", "xx_number", "Number");
  BindEdit(more, "edixx_transaction_type", "xx_transaction_type", "Transaction Type");
  BindEdit(more, "edixx_PO_FMX", "xx_PO_FMX", "PO/FMX");
  BindMoney(more, "edixx_end_balance", "xx_end_balance", "End Balance");
  return pick;
}

// Everything is read first and the record is touched last, so a failed query leaves the line's
// values as they were.
std::string Tfrmaddon_dulve_formExternalJournalsImportDetailEdit::FillUUID() {
  if (!KVRUserSession) return "Error: sin sesión";
  TKVRUserSession& s = *KVRUserSession;
  const std::string tag = Name() + " FillUUID";
  const std::string company = FieldText(dataset1, "Company");
  TKVRQuery q(tag);
  std::string status = s.OpenDataset(&q, "SELECT [Tax_Id] FROM *database*.[legal_entities] WHERE [Id]=?", "", "",
                                     tag, {company});
  if (!IsOk(status)) return status;
  // Copied out because q is opened again for the invoice. A company that is not found gives an
  // empty tax id.
  const std::string companyTaxId = q.IsEmpty() ? std::string() : FieldText(q, "Tax_Id");
  // These are the values for no choice. The amounts start at "0" and not empty, so the numeric
  // fields receive a number.
  std::string uuid, rfc, total = "0", currency, rate = "0";
  const std::string chosen = FieldText(dataset1, "xx_uuid_id");
  if (!chosen.empty()) {
    // Only a CFDI of the line's own company: an id is no licence to read another's.
    status = s.OpenDataset(&q,
                           "SELECT [UUID],[Sender_TaxId],[Receptor_TaxId],[Total_Amount],[Currency_Id],"
                           "[Currency_Exchange] FROM *database*.[electronic_invoice] WHERE [Id]=? AND [Company]=?",
                           "", "", tag, {chosen, company});
    if (!IsOk(status)) return status;
    // An id that matches no invoice of this company leaves the defaults in place, so the line's
    // earlier values are cleared just as when nothing is chosen.
    if (q.RecordCount() == 1) {
      uuid = FieldText(q, "UUID");
      const std::string sender = FieldText(q, "Sender_TaxId");
      // The other party of the CFDI: its receiver when the company issued it.
      rfc = sender == companyTaxId ? FieldText(q, "Receptor_TaxId") : sender;
      // An empty total or rate in the invoice keeps the "0" set above.
      if (!FieldText(q, "Total_Amount").empty()) total = FieldText(q, "Total_Amount");
      currency = FieldText(q, "Currency_Id");
      if (!FieldText(q, "Currency_Exchange").empty()) rate = FieldText(q, "Currency_Exchange");
    }
  }
  // Asked only now, after the reads have succeeded, so an error on the way does not leave the
  // record in edit state.
  if (!EnsureEditing()) return "Error: El registro no puede modificarse";
  dataset1.FieldByName("UUID_CFDI").SetAsString(uuid);
  dataset1.FieldByName("RFC_CFDI").SetAsString(rfc);
  dataset1.FieldByName("MontoTotal_CFDI").SetAsString(total);
  dataset1.FieldByName("Moneda_CFDI").SetAsString(currency);
  dataset1.FieldByName("TipCamb_CFDI").SetAsString(rate);
  // Saves at once and passes the result back, so the handler reports a failed save like any other
  // error.
  return PostOrDrop();
}

}  // namespace kvr
