/*
 * Sets up the list and edit forms for bank keys and CFDI references, and a list of imported
 * journal lines. Each constructor hands the base template its SQL, filter, order and columns, with
 * starred words such as *company* and *filter* left as placeholders. Before an editor is shown,
 * the list's KVRFormQueryBeforeShowEditForm calls the base version and then assigns the form to
 * open. Two lists create their editor by type; the journal list asks the registry by class name
 * and must cope with getting none.
 */
#include "addons/requests/addon_tavoline_formTables.h"

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// Returns the column by value, so it can be written directly inside a Columns list, where a
// property could not be set afterwards.
GridColumn Right(const char* field, const char* caption, int width = 0) {
  GridColumn c(field, caption, width);
  c.RightAligned = true;
  return c;
}

// Gives the money columns of these lists one common width, 110.
GridColumn Amount(const char* field, const char* caption) { return AmountColumn(field, caption, 110); }

}  // namespace

TfrmBankKeysEdit::TfrmBankKeysEdit(TIWApplication& app) : TfrmTemplateEdit3(app, "frmBankKeysEdit") {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[xx_bank_key] WHERE *filter*");
  // The company is part of the key here: an id belonging to another company finds no row, even if
  // it is asked for directly.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Name";
  auto& g = AddGroup(AddTab("tabBankKey", "Bank Key", true), "grpBankKeys", "Bank Keys");
  // BindEdit returns the control it made, which lets the length limit be set in the same
  // statement. The limits are 120, 20 and 10 characters.
  BindEdit(g, "ediName", "Name", "Name").MaxLength = 120;
  BindEdit(g, "ediBank_Key", "Bank_Key", "Bank Key").MaxLength = 20;
  BindEdit(g, "ediSAT_code", "SAT_code", "SAT Code").MaxLength = 10;
}

TfrmBankKeysQuery::TfrmBankKeysQuery(TIWApplication& app) : TfrmTemplateQuery3(app, "frmBankKeysQuery") {
  // A short catalogue: every row, no row limit.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT [Bank_Key],[Name],[SAT_code],[Id]\r\nFROM *database*.[xx_bank_key]\r\nWHERE *filter*\r\n"
      "ORDER BY *orderby*");
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
  // The Id breaks ties, so that rows sharing a Bank_Key keep the same order from one reading to
  // the next.
  KVRFormQuery.QueryFastOrderByValue = "[Bank_Key],[Id]";
  KVRFormQuery.CurrentIdDataFieldDescription = "Name";
  tabDataGrid.Caption = "Bank Keys";
  gridDataQuery.PageSize = 18;
  // The field names have to match the columns of the SELECT above; a column added here must be
  // selected there too.
  gridDataQuery.Columns = {Right("Bank_Key", "Bank Key", 90), {"Name", "Name"}, Right("SAT_code", "SAT Code", 90),
                           {"Id", "Id", 80}};
}

void TfrmBankKeysQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmBankKeysEdit>());
}

Taddon_tavoline_frmRefCdisEdit::Taddon_tavoline_frmRefCdisEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "addon_tavoline_frmRefCdisEdit") {
  // Looks the row up by Id alone, without a company, in line with the list, which shows the
  // references of the whole entity. A company condition here would leave some listed rows
  // impossible to open.
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[xx_refcfdi] WHERE [Id]='*currentid*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "UUID";
  auto& g = AddGroup(AddTab("tabRefCfdi", "RefCFDi", true), "grpRefCfdi", "RefCFDi");
  // Pairs of column name and caption; their order is the order in which the loop below adds them
  // to the group.
  const std::pair<const char*, const char*> fields[] = {
      {"Status", "Status"},
      {"Tipo", "Tipo"},
      {"Serie", "Serie"},
      {"Folio", "Folio"},
      {"UUID", "UUID"},
      {"ClaveCliente", "Clave Cliente"},
      {"ClaveVendor", "Clave Vendor"},
      {"RfcEmisor", "RFC Emisor"},
      {"RfcReceptor", "RFC Receptor"},
      {"FechaHora", "Fecha"},
      {"SubTotal", "Sub Total"},
      {"Descuento", "Descuento"},
      {"ImpuestosRetenidos", "Impuestos Retenidos"},
      {"ImpuestosTrasladados", "Impuestos Trasladados"},
      {"Total", "Total"},
      {"Moneda", "Moneda"},
      {"Referencia", "Referencia"},
      {"ArchivoOrigen", "Archivo Origen"},
      {"FechaProceso", "Fecha Proceso"},
  };
  // The control's name is "txt" plus the column, so UUID becomes txtUUID. The std::string is
  // needed because two char pointers cannot be added.
  for (const auto& [field, caption] : fields) BindText(g, std::string("txt") + field, field, caption);
}

// The statement has two places for the row limit, *limitmssql* after SELECT and *limit* at the
// end, because SQL dialects put it in different positions. The bank key list has neither and reads
// every row.
Taddon_tavoline_frmRefCdisQuery::Taddon_tavoline_frmRefCdisQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "addon_tavoline_frmRefCdisQuery") {
  // The batch processes load the references of every company of the entity.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [Status],[Tipo],[Serie],[Folio],[UUID],[ClaveCliente],[ClaveVendor],[RfcEmisor],"
      "[RfcReceptor],[FechaHora],[Total],[Moneda],[Referencia],[ArchivoOrigen],[FechaProceso],[Id]\r\n"
      "FROM *database*.[xx_refcfdi]\r\nWHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // A condition that is true for every row keeps the WHERE clause valid while filtering nothing.
  KVRFormQuery.QueryFilter.SetText("1=1");
  // Latest processing date first; the Id settles the order of references that share a date.
  KVRFormQuery.QueryFastOrderByValue = "[FechaProceso] DESC,[Id]";
  KVRFormQuery.CurrentIdDataFieldDescription = "UUID";
  tabDataGrid.Caption = "Ref CFDIs";
  // Built as a variable first, because its image function and search setting have to be in place
  // before it is copied into Columns. The status is drawn as a picture, and searching is turned
  // off for it.
  GridColumn status("Status", "Status", 50);
  status.ImageFor = GridStatusImage;
  status.Searchable = false;
  gridDataQuery.Columns = {status,
                           {"Tipo", "Tipo", 50},
                           {"Serie", "Serie", 60},
                           {"Folio", "Folio", 80},
                           {"UUID", "UUID", 250},
                           {"ClaveCliente", "Clave Cliente"},
                           {"ClaveVendor", "Clave Vendor"},
                           {"RfcEmisor", "RFC Emisor"},
                           {"RfcReceptor", "RFC Receptor"},
                           {"FechaHora", "Fecha", 140},
                           Amount("Total", "Total"),
                           {"Moneda", "Moneda", 50},
                           {"Referencia", "Referencia"},
                           {"ArchivoOrigen", "Archivo Origen"},
                           {"FechaProceso", "Fecha Proceso", 140},
                           {"Id", "Id", 80}};
}

// The base version runs first and the editor is assigned after it, the same order as in the other
// lists here.
void Taddon_tavoline_frmRefCdisQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<Taddon_tavoline_frmRefCdisEdit>());
}

Tfrmaddon_dulve_formExternalJournalsImportDetailQuery::Tfrmaddon_dulve_formExternalJournalsImportDetailQuery(
    TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmaddon_dulve_formExternalJournalsImportDetailQuery") {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [Anio],[Mes],[Tipo_Poliza],[NumUnidenPol],[Fecha_Poliza],[Concepto_Transaccion],"
      "[Numcta],[Debe],[Haber],[Period_Activity],[xx_reference],[UUID_CFDI],[RFC_CFDI],[MontoTotal_CFDI],"
      "[xx_taxpayer_id],[xx_name],[xx_number],[Id]\r\nFROM *database*.[gl_journals_import_detail]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
  // Keeps lines with the same year, month, type and number together, with the Id fixing their
  // order inside such a group.
  KVRFormQuery.QueryFastOrderByValue = "[Anio],[Mes],[Tipo_Poliza],[NumUnidenPol],[Id]";
  KVRFormQuery.CurrentIdDataFieldDescription = "Concepto_Transaccion";
  tabDataGrid.Caption = "Transaciones";
  gridDataQuery.PageSize = 16;
  // Most captions repeat the column name as it stands; Period_Activity is an exception and shows
  // as "Movs Periodo".
  gridDataQuery.Columns = {{"Anio", "Anio", 50},
                           {"Mes", "Mes", 40},
                           {"Tipo_Poliza", "Tipo_Poliza"},
                           {"NumUnidenPol", "NumUnidenPol"},
                           {"Fecha_Poliza", "Fecha_Poliza", 90},
                           {"Concepto_Transaccion", "Concepto_Transaccion"},
                           {"Numcta", "Numcta"},
                           Amount("Debe", "Debe"),
                           Amount("Haber", "Haber"),
                           Amount("Period_Activity", "Movs Periodo"),
                           {"xx_reference", "xx_reference"},
                           {"UUID_CFDI", "UUID_CFDI", 250},
                           {"RFC_CFDI", "RFC_CFDI"},
                           Amount("MontoTotal_CFDI", "MontoTotal_CFDI"),
                           {"xx_taxpayer_id", "xx_taxpayer_id"},
                           {"xx_name", "xx_name"},
                           {"xx_number", "xx_number"},
                           {"Id", "Id", 80}};
}

void Tfrmaddon_dulve_formExternalJournalsImportDetailQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  // The editor is looked up by its class name at run time, so this code needs no header of it and
  // builds without it. The result is a pointer because the registry may have no such form.
  web::TIWAppForm* editor =
      CreateRegisteredForm(App(), "Tfrmaddon_dulve_formExternalJournalsImportDetailEdit", this);
  // Leaves before the pointer is dereferenced below. The user gets the notice and no editor is
  // assigned.
  if (!editor) return JQNotificationNoty.ShowInfo("Módulo no disponible");
  AsignEditForm(*editor);
}

}  // namespace kvr
