// The retention certificate editor's page, its numbering, the lines, the
// retirement row and its contributions, the save and the cancellation.
#include "einvoice/formSatCfdiRetencionesPagosEdit.h"

#include <cstdlib>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "einvoice/KVREInvoiceRules.h"
#include "einvoice/KVRPaymentComplementRules.h"
#include "einvoice/KVRRetentionRules.h"
#include "einvoice/KVRStampedCancellation.h"

namespace kvr {

using namespace web;

namespace {

// These captions serve as page identity too: ShowTab opens a page by its caption, and the tab
// handlers compare TabCaption with them. kGrid names the grid page in both tabsItems and
// tabComplementoPlanesRetiro, so a change of its text reaches both sets together.
constexpr const char* kGrid = "Cuadrícula";
constexpr const char* kForm = "Documento";
constexpr const char* kDetail = "Detalle";
constexpr const char* kNoLine = "No se seleccionó el renglon del registro";
constexpr const char* kNoContribution = "No se seleccionó el renglón del registro";
constexpr const char* kTooManyContributions = "Error: No se pueden registrar más de 3 aportaciones / depósitos";
constexpr const char* kClosed = "Error: El documento ya no puede modificarse";
// LoadContributions finds this marker inside kContributionsFilter and puts the retirement row's Id
// in its place. The two must spell it alike: if the search found nothing, std::string::replace
// would get npos as its position and throw std::out_of_range.
constexpr const char* kRetirosPlaceholder = "*retirosid*";
constexpr const char* kContributionsFilter =
    "[sat_cfdi_retenciones_pagos_retiros_Id]='*retirosid*' AND [Company]='*company*'";

// Value and caption are the same unpadded number, so March is stored as 3 and not as 03.
std::vector<ListItem> Months() {
  std::vector<ListItem> out;
  for (int m = 1; m <= 12; ++m) out.emplace_back(std::to_string(m), std::to_string(m));
  return out;
}

// The stored value is the word itself, SI or NO, unlike the check box flags on the header, which
// hold 0 or 1.
const std::vector<ListItem> kYesNo{{"SI", "SI"}, {"NO", "NO"}};

}  // namespace

// MakePage builds the whole page as a side effect of initialising tabRetPago, and the references
// after it pick up controls by the names MakeLines and MakeComplements gave them. Members are
// initialised in declaration order, so tabRetPago must be declared ahead of those references, and
// a renamed control has to be renamed here too.
TfrmSatCfdiRetencionesPagosEdit::TfrmSatCfdiRetencionesPagosEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmSatCfdiRetencionesPagosEdit"),
      tabRetPago(MakePage()),
      tabsItems(Made<TIWTabs>("tabsItems")),
      gridItems(Made<TIWGrid>("gridItems")),
      IWCGJQTabs1(Made<TIWTabs>("IWCGJQTabs1")),
      tabComplementoPlanesRetiro(Made<TIWTabs>("tabComplementoPlanesRetiro")),
      gridRetiros(Made<TIWGrid>("gridRetiros")),
      IWCGJQShowMessageDeleteLine(Made<TIWMessageBox>("IWCGJQShowMessageDeleteLine")),
      IWCGJQShowMessageDeleteRetiro(Made<TIWMessageBox>("IWCGJQShowMessageDeleteRetiro")) {}

TfrmSatCfdiRetencionesPagosEdit::~TfrmSatCfdiRetencionesPagosEdit() = default;

TIWTabPage& TfrmSatCfdiRetencionesPagosEdit::MakePage() {
  // The starred words are placeholders filled in when the query is opened; the filter set below
  // goes where *filter* stands.
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[sat_cfdi_retenciones_pagos_master] WHERE *filter*");
  // A document of another company never opens here.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Number";
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };
  // Registers a side dataset with the form. The order of the calls below fixes its index, which
  // other methods use as a bare number: 0 for the lines in ReloadLines, 1 for the retirement row
  // in OpenRetiro, 2 for the contributions in LoadContributions. A new dataset belongs after these
  // three. The plain filter 1=0 matches no row; FilterCurRec holds the condition that ties the
  // rows to the current document.
  auto extra = [this](TDataSource& ds, TKVRQuery& q, const std::string& table, const std::string& current) {
    ds.SetDataSet(&q);
    auto& item = KVRFormEdit.ExtraDatasets.Add();
    item.Datasource = &ds;
    item.SQL.SetText("SELECT * FROM *database*.[" + table + "] WHERE *filter* ORDER BY [Id]");
    item.Filter.SetText("1=0");
    item.FilterCurRec.SetText(current);
  };
  extra(dsTransactions, datasetTransactions, "sat_cfdi_retenciones_pagos_detail",
        "[Sat_Cfdi_Retenciones_Pagos_Id]='*currentid*' AND [Company]='*company*'");
  extra(dsRetiros, datasetRetiros, "sat_cfdi_retenciones_pagos_retiros",
        "[sat_cfdi_retenciones_pagos_Id]='*currentid*' AND [Company]='*company*'");
  // Empty until the contributions' tab names the retirement row.
  extra(dsRetirosDetail, datasetRetirosDetail, "sat_cfdi_retenciones_pagos_retiros_detail", kContributionsFilter);
  // A line or side row of a document that may not change never enters edit.
  for (TDataSet* ds : std::initializer_list<TDataSet*>{&datasetTransactions, &datasetRetiros, &datasetRetirosDetail}) {
    ds->AfterEdit = [this](TDataSet& d) {
      if (!Editable()) d.Cancel();
    };
    ds->AfterInsert = [this](TDataSet& d) {
      if (!Editable()) d.Cancel();
    };
  }
  // The grids read from these row sources and not from the datasets directly, so each reopening of
  // a dataset has to reload its source, or the grid would go on showing the earlier rows.
  datasetTransactions.AfterOpen = [this](TDataSet&) { lineRows.Reload(); };
  datasetRetirosDetail.AfterOpen = [this](TDataSet&) { contributionRows.Reload(); };

  // The three labels look up the same header key in the same catalogue and differ in the column
  // they show: name, tax id or CURP. MakeDocument places them by the names given here.
  AddLabel({"Contact", 200, "Receptor_Contact_Legal_Entity_Id", "contacts_legal_entities",
            TKVRCatalogueScope::Company, "Name"});
  AddLabel({"RFC", 20, "Receptor_Contact_Legal_Entity_Id", "contacts_legal_entities", TKVRCatalogueScope::Company,
            "Tax_Id"});
  AddLabel({"CURP", 80, "Receptor_Contact_Legal_Entity_Id", "contacts_legal_entities",
            TKVRCatalogueScope::Company, "Curp"});

  auto& ret = AddTab("tabRetPago", "Retenciones y Pago", /*opensFirst=*/true);
  auto& comp = AddTab("tabComplementos", "Complementos");
  MakeDocument(ret);
  MakeLines(ret);
  MakeComplements(comp);
  return ret;
}

// Bindings made without a data source, as here, work on the header record; the line and retirement
// boxes name theirs explicitly. Type_Code and Number are filled by KVRFormEditAfterInsert when the
// document is created.
void TfrmSatCfdiRetencionesPagosEdit::MakeDocument(TIWTabPage& tab) {
  auto& doc = AddGroup(tab, "grpDocumento", "Documento");
  BindText(doc, "txtType_Code", "Type_Code", "Tipo").MaxLength = 6;
  BindText(doc, "txtNumber", "Number", "Número");
  BindDate(doc, "ediDateTime", "DateTime", "Fecha/Hora");
  BindEdit(doc, "ediDescription", "Description", "Descripción").MaxLength = 240;
  auto& r = AddGroup(tab, "grpRetencion", "Retención");
  BindCombo(r, "cboCveRetenc", "CveRetenc", "Clave", einvoice::RetentionKeys());
  BindEdit(r, "ediDescRetenc", "DescRetenc", "Desc. Otro").MaxLength = 100;
  // The list of years is worked out from today's date when the page is built, so a page kept open
  // past New Year still offers the earlier list.
  BindCombo(r, "cboEjerc", "Ejerc", "Ejercicio", einvoice::FiscalYears(TKVRDateTime::Now().Year));
  BindCombo(r, "cboMesIni", "MesIni", "Mes Inicial", Months());
  BindCombo(r, "cboMesFin", "MesFin", "Mes Final", Months());
  auto& t = AddGroup(tab, "grpTotales", "Totales");
  BindMoney(t, "edimontoTotOperacion", "montoTotOperacion", "Total Operación");
  BindMoney(t, "edimontoTotGrav", "montoTotGrav", "Total Gravado");
  BindMoney(t, "edimontoTotExent", "montoTotExent", "Total Excento");
  BindMoney(t, "edimontoTotRet", "montoTotRet", "Total Retenido");
  auto& c = AddGroup(tab, "grpContacto", "Contacto");
  BindLabel(c, "txtContact", "Contact", "Cte./Prov.");
  auto& pick = AddPicker(c, "btnCustomerSupplier", "TfrmContactsLegalEntityQuery", "Receptor_Contact_Legal_Entity_Id",
                         "", "Full_Name");
  pick.FormQueryMode = TQueryFormMode::kvrEditANDSelectForm;
  BindLabel(c, "txtRFC", "RFC", "RFC");
  BindLabel(c, "txtCURP", "CURP", "CURP");
  BindCheckBox(c, "chkExtranjero", "Extranjero", "Extranjero");
  BindEdit(c, "ediNumRegIdTrib", "NumRegIdTrib", "No. Registro Id. Fiscal").MaxLength = 20;
}

// The lines have two views of one dataset: the grid page lists them through lineRows, and the form
// page edits the record the cursor is on. Moving between the pages is what starts and ends an
// edit, in tabsItemsJQTabOptionsSelect.
void TfrmSatCfdiRetencionesPagosEdit::MakeLines(TIWTabPage& tab) {
  auto& group = AddGroup(tab, "grpProductos", "Productos");
  auto& add = Add<TIWButton>("btnInsertItems", &group);
  add.Caption = "Agregar";
  add.OnClick = [this] { btnInsertItemsJQButtonOptionsClick(); };
  auto& del = Add<TIWButton>("btnDeleteItems", &group);
  del.Caption = "Quitar";
  del.OnClick = [this] { btnDeleteItemsJQButtonOptionsClick(); };
  auto& edit = Add<TIWButton>("btnEdit", &group);
  edit.Caption = "Editar Prod";
  edit.OnClick = [this] { btnEditJQButtonOptionsClick(); };
  // The add and remove buttons are marked as writing. The edit button is not, because it just
  // opens the form page, which also serves to read a line of a closed document; Editable decides
  // there whether an edit begins.
  WritingButton(add);
  WritingButton(del);
  auto& tabs = Add<TIWTabs>("tabsItems", &group);
  auto& grid = Add<TIWTabPage>("tabGrid", &tabs);
  grid.Caption = kGrid;
  auto& form = Add<TIWTabPage>("tabForm", &tabs);
  form.Caption = kForm;
  tabs.OnChange = [this] { tabsItemsJQTabOptionsSelect(); };
  auto& items = Add<TIWGrid>("gridItems", &grid);
  items.Source = &lineRows;
  items.ShowSearch = false;
  items.Columns = {{"BaseRet", "Base Retención", 100},
                       {"Impuesto", "Impuesto", 70},
                       AmountColumn("montoRet", "Monto Retenido", 100, "$#,##0.00"),
                       {"TipoPagoRet", "Tipo Pago", 120},
                       {"Id", "Id", 80}};
  for (auto& col : items.Columns) col.Sortable = col.Searchable = false;
  auto& pago = AddGroup(form, "grpPago", "Pago");
  BindCombo(pago, "cboImpuesto", "Impuesto", "Impuesto", {{"01", "ISR"}, {"02", "IVA"}, {"03", "IEPS"}},
            &dsTransactions);
  BindMoney(pago, "ediBaseRet", "BaseRet", "Base Retención", &dsTransactions);
  BindMoney(pago, "edimontoRet", "montoRet", "Monto Retenido", &dsTransactions);
  BindCombo(pago, "cboTipoPagoRet", "TipoPagoRet", "Tipo Pago",
            {{"Pago definitivo", "Pago definitivo"}, {"Pago provisional", "Pago provisional"}}, &dsTransactions);

  auto& confirm = Add<TIWMessageBox>("IWCGJQShowMessageDeleteLine");
  NeedsLetters(confirm, btnToolBarPost.Letters);
  confirm.Text = "¿Desea borrar el renglón seleccionado?";
  confirm.OkCaption = "Borrar";
  // The check for an editable document is repeated at the answer, since the state may have changed
  // after btnDeleteItemsJQButtonOptionsClick put the question. An empty key or a lost session ends
  // it silently.
  confirm.OnConfirm = [this] {
    if (!Editable()) throw EventRefused("Error: acción no disponible");
    const std::string id = gridItems.SelectedKey;
    if (id.empty() || !KVRUserSession) return;
    // A pending edit is dropped before the delete, so that nothing is left to be posted to a row
    // that no longer exists.
    if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
    // Only a line of this document goes, whatever key the page sent.
    const std::string status = InOpenDocument([&] {
      TKVRQuery q(Name());
      return KVRUserSession->ExecuteQuery(&q,
                                          "DELETE FROM *database*.[sat_cfdi_retenciones_pagos_detail] WHERE [Id]=? "
                                          "AND [Sat_Cfdi_Retenciones_Pagos_Id]=? AND [Company]=?",
                                          {id, HeaderId(), KVRUserSession->CompanyId()});
    });
    if (!IsOk(status)) ShowError(status);
    // The key is cleared on failure as well as on success, so the selection never points at a
    // deleted line. ReloadLines then shows what is really stored.
    gridItems.SelectedKey.clear();
    ReloadLines();
  };
}

// Dividends and interest are columns of the header and are saved with it. The retirement plan is
// stored apart, as one row per document with contributions beneath it, which is why it has tabs,
// handlers and saves of its own.
void TfrmSatCfdiRetencionesPagosEdit::MakeComplements(TIWTabPage& tab) {
  auto& tabs = Add<TIWTabs>("IWCGJQTabs1", &tab);
  tabs.OnChange = [this] { IWCGJQTabs1JQTabOptionsSelect(); };
  auto page = [this](TIWTabs& on, const char* name, const char* caption) -> TIWTabPage& {
    auto& p = Add<TIWTabPage>(name, &on);
    p.Caption = caption;
    return p;
  };
  auto& div = page(tabs, "tabDividendos", "Dividendos");
  BindCheckBox(div, "chkdividendosActivo", "dividendosActivo", "Agrega Complemento Dividendos");
  auto& du = AddGroup(div, "grpDividendos", "Dividendos o Utilidades");
  BindCombo(du, "cbodividendosDividOUtil_CveTipDivOUtil", "dividendosDividOUtil_CveTipDivOUtil", "Tipo",
            einvoice::DividendTypes());
  // The field name also makes the control name, with edi in front, so a renamed column renames its
  // control.
  for (const auto& [f, caption] :
       {std::pair{"dividendosDividOUtil_MontISRAcredRetMexico", "ISR Acreditable Retenido México"},
        {"dividendosDividOUtil_MontISRAcredRetExtranjero", "ISR Acreditable Retenido Extranjero"},
        {"dividendosDividOUtil_MontRetExtDivExt", "Retención Extranjero Div. Extranjero"},
        {"dividendosDividOUtil_MontISRAcredNal", "ISR Acreditable Nacional"},
        {"dividendosDividOUtil_MontDivAcumNal", "Dividendo Acumulable Nacional"},
        {"dividendosDividOUtil_MontDivAcumExt", "Dividendo Acumulable Extranjero"}})
    BindMoney(du, std::string("edi") + f, f, caption);
  BindCombo(du, "cbodividendosDividOUtil_TipoSocDistrDiv", "dividendosDividOUtil_TipoSocDistrDiv", "Tipo Sociedad",
            {{"Sociedad Nacional", "Sociedad Nacional"}, {"Sociedad Extranjera", "Sociedad Extranjera"}});
  auto& rem = AddGroup(div, "grpRemanente", "Remanente");
  BindNumber(rem, "edidividendosRemanente_ProporcionRem", "dividendosRemanente_ProporcionRem", "Proporción");

  auto& inte = page(tabs, "tabIntereses", "Intereses");
  BindCheckBox(inte, "chkinteresesActivo", "interesesActivo", "Agrega Complemento Intereses");
  auto& ig = AddGroup(inte, "grpIntereses", "Intereses");
  BindCombo(ig, "cbointeresesSistFinanciero", "interesesSistFinanciero", "Sistema Financiero", kYesNo);
  BindCombo(ig, "cbointeresesRetiroAORESRetInt", "interesesRetiroAORESRetInt", "Retiro AORE", kYesNo);
  BindCombo(ig, "cbointeresesOperFinancDerivad", "interesesOperFinancDerivad", "Oper. Financ. Derivadas", kYesNo);
  BindMoney(ig, "ediinteresesMontIntNominal", "interesesMontIntNominal", "Interés Nominal");
  BindMoney(ig, "ediinteresesMontIntReal", "interesesMontIntReal", "Interés Real");
  BindMoney(ig, "ediinteresesPerdida", "interesesPerdida", "Pérdida");

  auto& plans = page(tabs, "tabPlanesdeRetiro", "Planes de Retiro");
  auto& sub = Add<TIWTabs>("tabComplementoPlanesRetiro", &plans);
  sub.OnChange = [this] { tabComplementoPlanesRetiroJQTabOptionsSelect(); };
  auto& retiros = page(sub, "tabRetiros", "Aportaciones y Retiros");
  auto& gridTab = page(sub, "tabRetirosGrid", kGrid);
  auto& detailTab = page(sub, "tabRetirosDetail", kDetail);
  // The flag is a header field, but a click does more than set it: ChkBoxRetirosAsyncChange stores
  // the header and creates the retirement row that the boxes below are bound to.
  auto& chk = BindCheckBox(retiros, "ChkBoxRetiros", "RetirosActivos", "Agrega Planes de Retiro");
  chk.OnClick = [this] { ChkBoxRetirosAsyncChange(); };
  WritingButton(chk);
  auto& rg = AddGroup(retiros, "grpRetiros", "Retiros");
  // Its boxes write the retirement row as they change.
  NeedsLetters(rg, btnToolBarPost.Letters);
  // One handler serves the combos, the amounts and the reference number. It posts the whole
  // retirement row whichever box changed, so it needs no word of which one that was.
  auto saveRetiro = [this] { cmbRetirosSistemaFinancAsyncChange(); };
  for (const auto& [name, f, caption] :
       {std::tuple{"cmbRetirosSistemaFinanc", "SistemaFinanc", "Sistema Financiero"},
        {"cmbRetirosHuboRetirosAnioInmAntPer", "HuboRetirosAnioInmAntPer", "Hubo Retiros Año Inm. Ant. Per."},
        {"cmbRetirosHuboRetirosAnioInmAnt", "HuboRetirosAnioInmAnt", "Hubo Retiros Año Inm. Ant."}})
    BindCombo(rg, name, f, caption, kYesNo, &dsRetiros).OnChange = saveRetiro;
  for (const auto& [f, caption] :
       {std::pair{"MontTotAportAnioInmAnterior", "Aportaciones Año Inm. Anterior"},
        {"MontIntRealesDevengAniooInmAnt", "Intereses Reales Devengados"},
        {"MontTotRetiradoAnioInmAntPer", "Retirado Año Inm. Ant. Per."},
        {"MontTotExentRetiradoAnioInmAnt", "Exento Retirado Año Inm. Ant."},
        {"MontTotExedenteAnioInmAnt", "Excedente Año Inm. Ant."},
        {"MontTotRetiradoAnioInmAnt", "Retirado Año Inm. Ant."}})
    BindMoney(rg, std::string("edi") + f, f, caption, &dsRetiros).OnChange = saveRetiro;
  auto& ref = BindEdit(rg, "ediNumReferencia", "NumReferencia", "Número de Referencia", &dsRetiros);
  ref.MaxLength = 300;
  ref.OnChange = saveRetiro;

  auto& contribs = Add<TIWGrid>("gridRetiros", &gridTab);
  contribs.Source = &contributionRows;
  contribs.ShowSearch = false;
  contribs.PageSize = 10;
  contribs.Columns = {{"TipoAportacionODeposito", "Tipo Aportación / Depósito", 140},
                         AmountColumn("MontAportODep", "Monto", 100, "#,##0.00"),
                         {"RFCFiduciaria", "RFC Fiduciaria", 120},
                         {"Id", "Id", 80}};
  contribs.Buttons = {{"add", "", "plus", "Agregar Registro"},
                         {"edit", "", "pencil", "Editar Registro"},
                         {"delete", "", "trash", "Borrar Registro"}};
  // Index 1 is the edit button in the list above, so reordering that list means changing this
  // number. Delete is left without the condition and gridRetirosJQGridNavDelFunc answers an empty
  // selection with a message.
  contribs.Buttons[1].NeedsSelection = true;
  contribs.OnButtonClick = [this](const std::string& b) {
    if (b == "add") girdRetirosJQGridNavAddFunc();
    if (b == "edit") girdRetirosJQGridNavEditFunc();
    if (b == "delete") gridRetirosJQGridNavDelFunc();
  };
  // Edit stays out of the writing buttons because it also opens the detail page for reading when
  // the document is closed.
  WritingGridButtons(contribs, {"add", "delete"});
  auto& dg = AddGroup(detailTab, "grpRetirosDetail", "Detalle Aportación / Retiro");
  NeedsLetters(dg, btnToolBarPost.Letters);
  auto saveContribution = [this] { cmbRetirosTipoAportacionAsyncChange(); };
  BindCombo(dg, "cmbRetirosTipoAportacion", "TipoAportacionODeposito", "Tipo Aportación / Depósito",
            {{"a", "a"}, {"b", "b"}, {"c", "c"}}, &dsRetirosDetail)
      .OnChange = saveContribution;
  BindMoney(dg, "ediMontAportODep", "MontAportODep", "Monto", &dsRetirosDetail).OnChange = saveContribution;
  auto& rfc = BindEdit(dg, "ediRFCFiduciaria", "RFCFiduciaria", "RFC Fiduciaria", &dsRetirosDetail);
  rfc.MaxLength = 13;
  rfc.OnChange = saveContribution;

  auto& confirm = Add<TIWMessageBox>("IWCGJQShowMessageDeleteRetiro");
  NeedsLetters(confirm, btnToolBarPost.Letters);
  confirm.Text = "¿Desea borrar el renglón seleccionado?";
  confirm.OkCaption = "Borrar";
  confirm.OnConfirm = [this] {
    if (!Editable()) throw EventRefused("Error: acción no disponible");
    // Both keys are read before the datasets are touched: the contribution from the grid, its
    // parent from the loaded retirement row. If either is empty there is nothing to delete.
    const std::string id = gridRetiros.SelectedKey, retiro = RetiroId();
    if (id.empty() || retiro.empty() || !KVRUserSession) return;
    if (IsEditing(datasetRetirosDetail)) datasetRetirosDetail.Cancel();
    // Only a contribution of this document's retirement row goes.
    const std::string status = InOpenDocument([&] {
      TKVRQuery q(Name());
      // The row must match on its own Id, its retirement row and the company, and the subquery
      // checks that the retirement row hangs from the open document. A key from another document
      // therefore deletes nothing.
      return KVRUserSession->ExecuteQuery(
          &q,
          "DELETE FROM *database*.[sat_cfdi_retenciones_pagos_retiros_detail] WHERE [Id]=? AND "
          "[sat_cfdi_retenciones_pagos_retiros_Id]=? AND [Company]=? AND [sat_cfdi_retenciones_pagos_retiros_Id] IN "
          "(SELECT [Id] FROM *database*.[sat_cfdi_retenciones_pagos_retiros] WHERE [sat_cfdi_retenciones_pagos_Id]=?)",
          {id, retiro, KVRUserSession->CompanyId(), HeaderId()});
    });
    if (!IsOk(status)) ShowError(status);
    gridRetiros.SelectedKey.clear();
    LoadContributions();
  };
}

// ---- what the handlers act on

int TfrmSatCfdiRetencionesPagosEdit::HeaderStatus() const {
  // With no record loaded, or an empty Status, the result is 0, the same as for a new document. A
  // caller that must tell these apart has to test the dataset as well, as Editable does.
  return dataset1.Active() && !dataset1.IsEmpty() ? std::atoi(FieldText(dataset1, "Status").c_str()) : 0;
}

std::string TfrmSatCfdiRetencionesPagosEdit::HeaderId() const {
  return dataset1.Active() ? FieldText(dataset1, "Id") : std::string();
}

// The one test the handlers rely on before they change anything. Status 9 still passes and 10 does
// not. It also needs a loaded record, an enabled save button, a record that is not read-only and
// numbering that did not fail. It judges the loaded copy of the header; InOpenDocument checks the
// stored one.
bool TfrmSatCfdiRetencionesPagosEdit::Editable() const {
  return dataset1.Active() && !dataset1.IsEmpty() && HeaderStatus() < 10 && btnToolBarPost.Enabled &&
         !RecordReadOnly() && !FNumberingFailed;
}

// The log takes the status as it came, while the user sees it with the prefix added if it lacks
// one: a status of timeout is shown as Error: timeout, and one that already begins with Error is
// not prefixed twice.
void TfrmSatCfdiRetencionesPagosEdit::ShowError(const std::string& status) {
  if (KVRUserSession) KVRUserSession->LogErrors.push_back(status);
  App().Notify(NotifyKind::Error, einvoice::NoticeText(status.rfind("Error", 0) == 0 ? status : "Error: " + status));
}

// Line, retirement and contribution writes pass through here, as does the header's save, so a
// document closed by another session since it was loaded is refused with kClosed. The step must
// return OK or an error text. Without a session the step does not run at all.
std::string TfrmSatCfdiRetencionesPagosEdit::InOpenDocument(const std::function<std::string()>& step) {
  if (!KVRUserSession) return "Error: sin sesión";
  return InOpenRecord(*KVRUserSession, "sat_cfdi_retenciones_pagos_master", HeaderId(), Name(),
                      "Error: No se encontro el registro", kClosed, step);
}

std::string TfrmSatCfdiRetencionesPagosEdit::TabCaption(const TIWTabs& tabs) const {
  return tabs.ActiveCaption();
}

void TfrmSatCfdiRetencionesPagosEdit::ShowTab(TIWTabs& tabs, const char* caption) {
  tabs.ShowPage(caption);
}

// A new record counts as touched once it has a line or a retirement row, even if its header was
// left alone. Contributions need no test of their own, since girdRetirosJQGridNavAddFunc adds none
// without a retirement row.
bool TfrmSatCfdiRetencionesPagosEdit::NewRecordUntouched() {
  if (!TfrmTemplateEdit3::NewRecordUntouched()) return false;
  for (TDataSet* ds : std::initializer_list<TDataSet*>{&datasetTransactions, &datasetRetiros})
    if (ds->Active() && !ds->IsEmpty()) return false;
  return true;
}

// ---- a new document

void TfrmSatCfdiRetencionesPagosEdit::KVRFormEditAfterInsert() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string company = s.CompanyId();
  std::string status;
  // The number and the document go together: a failed step stores
  // neither; two first documents of a company may collide on the counter's
  // row, and the one that lost takes the step again.
  status = NumberAndStore(s, einvoice::kRetentionCounter, company, [&](std::int64_t number) {
    // The step can run a second time after a collision, and the earlier run may already have
    // posted, so edit mode is entered again when needed.
    if (!IsEditing(dataset1)) dataset1.Edit();
    dataset1.FieldByName("Type_Code").SetAsString(einvoice::kRetentionTypeCode);
    dataset1.FieldByName("Number").SetAsInteger(number);
    // The date, the flags and the company are filled only where empty, so values already set
    // survive, also on a second run. Type, number and status are overwritten each time, because
    // the number belongs to the current attempt.
    if (FieldText(dataset1, "DateTime").empty())
      dataset1.FieldByName("DateTime").SetAsString(TKVRDateTime::Now().SQLText());
    dataset1.FieldByName("Status").SetAsInteger(0);
    for (const char* flag : {"Extranjero", "dividendosActivo", "interesesActivo", "RetirosActivos"})
      if (FieldText(dataset1, flag).empty()) dataset1.FieldByName(flag).SetAsString("0");
    if (FieldText(dataset1, "Company").empty()) dataset1.FieldByName("Company").SetAsString(company);
    KVRFormEdit.Post();
  });
  if (!IsOk(status)) {
    if (IsEditing(dataset1)) dataset1.Cancel();
    // From here on Editable answers false, so the handlers refuse lines, retirement data and
    // contributions for a document that got no number.
    FNumberingFailed = true;
    ShowError(status);
    return;
  }
  KVRFormEdit.Refresh();
}

// ---- the lines

void TfrmSatCfdiRetencionesPagosEdit::ReloadLines() {
  // The Id is remembered first because the refresh may leave the cursor elsewhere. An edit in
  // progress is discarded, so a caller that wants to keep it must run PostItemLine before this. If
  // the line is gone, the cursor stays where the refresh put it.
  const std::string keep = datasetTransactions.Active() ? FieldText(datasetTransactions, "Id") : std::string();
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  KVRFormEdit.RefreshExtraDataset(0);
  if (!keep.empty()) LocateLine(keep);
}

// When the cursor is already on the line it returns without a search, which leaves the dataset
// undisturbed. False means an empty key, a closed dataset or a line that is not among the loaded
// ones.
bool TfrmSatCfdiRetencionesPagosEdit::LocateLine(const std::string& id) {
  if (id.empty() || !datasetTransactions.Active()) return false;
  if (FieldText(datasetTransactions, "Id") == id) return true;
  return datasetTransactions.Locate("Id", {id}, TLocateOptions{});
}

// Nothing to post counts as OK, so callers can run it without asking first. After a failure the
// edit is cancelled and the lines are read again, so the page shows the stored values and not the
// rejected ones.
std::string TfrmSatCfdiRetencionesPagosEdit::PostItemLine() {
  if (!Editable() || !IsEditing(datasetTransactions)) return "OK";
  const std::string status = InOpenDocument([this] {
    datasetTransactions.Post();
    return std::string("OK");
  });
  if (!IsOk(status)) {
    if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
    ReloadLines();
  }
  return status;
}

void TfrmSatCfdiRetencionesPagosEdit::AddItemLine() {
  if (!Editable() || !KVRUserSession) return;
  // The line being edited is stored before the new one is inserted, because ReloadLines further
  // down would cancel the edit and lose what was typed.
  const std::string st = PostItemLine();
  if (!IsOk(st)) return ShowError(st);
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = s.NewId10();
  // The line takes the company of its document, and the session's company only if the header has
  // none.
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = s.CompanyId();
  const std::string status = InOpenDocument([&] {
    TKVRQuery q(Name());
    return s.ExecuteQuery(&q,
                          "INSERT INTO *database*.[sat_cfdi_retenciones_pagos_detail] ([Id],[Company],"
                          "[Sat_Cfdi_Retenciones_Pagos_Id]) VALUES (?,?,?)",
                          {id, company, HeaderId()});
  });
  if (!IsOk(status)) return ShowError(status);
  ReloadLines();
  // The selection moves after the reload, once the new row is among the loaded lines.
  gridItems.SelectedKey = id;
  LocateLine(id);
}

void TfrmSatCfdiRetencionesPagosEdit::btnInsertItemsJQButtonOptionsClick() {
  if (!Editable()) return;
  AddItemLine();
  ShowTab(tabsItems, kGrid);
  // The last page is recorded by hand along with the switch, so that the next move to the form
  // page is seen as coming from the grid and starts an edit.
  FLastTabItem = kGrid;
}

void TfrmSatCfdiRetencionesPagosEdit::btnEditJQButtonOptionsClick() {
  if (gridItems.SelectedKey.empty()) return;
  ShowTab(tabsItems, kForm);
  // The tab handler is called directly after the switch, as it is what moves the cursor to the
  // selected line and puts it in edit.
  tabsItemsJQTabOptionsSelect();
}

void TfrmSatCfdiRetencionesPagosEdit::btnDeleteItemsJQButtonOptionsClick() {
  ShowTab(tabsItems, kGrid);
  FLastTabItem = kGrid;
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  // The key must also be among the loaded lines; one left over from a line removed elsewhere gets
  // the same message as no selection. The question itself appears only for an editable document.
  if (gridItems.SelectedKey.empty() || !LocateLine(gridItems.SelectedKey)) {
    IWCGJQShowMessage.ShowMessage(kNoLine);
    return;
  }
  if (Editable()) IWCGJQShowMessageDeleteLine.ShowConfirm();
}

void TfrmSatCfdiRetencionesPagosEdit::tabsItemsJQTabOptionsSelect() {
  // With nothing selected the first line is taken, so opening the form page straight away shows a
  // line. If there are no lines the key stays empty and the user is sent back to the grid page.
  if (gridItems.SelectedKey.empty() && datasetTransactions.Active() && !datasetTransactions.IsEmpty()) {
    datasetTransactions.First();
    gridItems.SelectedKey = FieldText(datasetTransactions, "Id");
  }
  if (gridItems.SelectedKey.empty()) ShowTab(tabsItems, kGrid);
  const std::string now = TabCaption(tabsItems);
  if (now == kGrid) {
    // Order matters here: the edit is posted before ReloadLines, which would cancel it. Afterwards
    // the selected key is looked up again and cleared if its line has gone.
    const std::string st = PostItemLine();
    if (!IsOk(st)) ShowError(st);
    const std::string keep = gridItems.SelectedKey;
    ReloadLines();
    if (!LocateLine(keep)) gridItems.SelectedKey.clear();
  } else if (FLastTabItem == kGrid || FLastTabItem.empty()) {
    // This runs only on arrival from the grid or on the first event, so a repeated event on the
    // form page does not restart the edit. LocateLine stands first in the condition because it
    // moves the cursor, and Edit acts on the row under the cursor.
    if (LocateLine(gridItems.SelectedKey) && Editable() && !IsEditing(datasetTransactions)) datasetTransactions.Edit();
  }
  FLastTabItem = now;
}

// ---- the retirement row and its contributions

std::string TfrmSatCfdiRetencionesPagosEdit::RetiroId() const {
  // The Id is given only when exactly one row is loaded. With none or with two the result is
  // empty, and adding or deleting a contribution stops there.
  return datasetRetiros.Active() && datasetRetiros.RecordCount() == 1 ? FieldText(datasetRetiros, "Id")
                                                                       : std::string();
}

// Reads the row again and leaves it in edit, ready for the boxes bound to it. Unposted changes are
// dropped, so PostRetiro has to come first where they matter.
void TfrmSatCfdiRetencionesPagosEdit::OpenRetiro() {
  if (IsEditing(datasetRetiros)) datasetRetiros.Cancel();
  KVRFormEdit.RefreshExtraDataset(1);
  if (Editable() && datasetRetiros.Active() && datasetRetiros.RecordCount() == 1) datasetRetiros.Edit();
}

void TfrmSatCfdiRetencionesPagosEdit::ChkBoxRetirosAsyncChange() {
  if (!Editable() || !KVRUserSession) return;
  if (FieldText(dataset1, "RetirosActivos") == "1") {
    TKVRUserSession& s = *KVRUserSession;
    const std::string status = InOpenDocument([&] {
      // The header is posted inside the same step, so the tick and the row it calls for are stored
      // under one check of the document.
      if (IsEditing(dataset1)) KVRFormEdit.Post();
      TKVRQuery q(Name());
      std::string st = s.OpenDataset(&q,
                                     "SELECT [Id] FROM *database*.[sat_cfdi_retenciones_pagos_retiros] WHERE "
                                     "[sat_cfdi_retenciones_pagos_Id]=? AND [Company]=?",
                                     "", "", Name() + " :retiro", {HeaderId(), s.CompanyId()});
      // An existing row ends the step with the OK of the query. Ticking, unticking and ticking
      // again thus finds the first row with its data and adds no second; unticking deletes
      // nothing.
      if (!IsOk(st) || !q.IsEmpty()) return st;
      return s.ExecuteQuery(&q,
                            "INSERT INTO *database*.[sat_cfdi_retenciones_pagos_retiros] ([Id],[Company],"
                            "[sat_cfdi_retenciones_pagos_Id]) VALUES (?,?,?)",
                            {s.NewId10(), s.CompanyId(), HeaderId()});
    });
    if (!IsOk(status)) ShowError(status);
    AlwaysEditMode();
  }
  OpenRetiro();
}

void TfrmSatCfdiRetencionesPagosEdit::IWCGJQTabs1JQTabOptionsSelect() {
  if (TabCaption(IWCGJQTabs1) == "Planes de Retiro") OpenRetiro();
}

// Unlike PostItemLine, it does not cancel after a failure. The change handler goes on to
// OpenRetiro, which does so; the save button stops and leaves the row as it is.
std::string TfrmSatCfdiRetencionesPagosEdit::PostRetiro() {
  if (!Editable() || !IsEditing(datasetRetiros)) return "OK";
  return InOpenDocument([this] {
    datasetRetiros.Post();
    return std::string("OK");
  });
}

// The row is read again whether or not the post succeeded, so after an error the boxes return to
// the stored values.
void TfrmSatCfdiRetencionesPagosEdit::cmbRetirosSistemaFinancAsyncChange() {
  if (!Editable()) return;
  const std::string st = PostRetiro();
  if (!IsOk(st)) ShowError(st);
  OpenRetiro();
}

void TfrmSatCfdiRetencionesPagosEdit::LoadContributions() {
  if (IsEditing(datasetRetirosDetail)) datasetRetirosDetail.Cancel();
  auto& item = KVRFormEdit.ExtraDatasets.Items(2);
  // Each load starts from a fresh copy of the constant, since the replacement uses up the marker.
  // For a retirement row AB12 the condition reads ='AB12' where the marker stood. Without a single
  // retirement row the marker stays in place.
  std::string filter = kContributionsFilter;
  const std::string id = RetiroId();
  if (!id.empty()) filter.replace(filter.find(kRetirosPlaceholder), std::string(kRetirosPlaceholder).size(),
                                  SQLQuoteValue(id));
  item.FilterCurRec.SetText(filter);
  KVRFormEdit.RefreshExtraDataset(2);
  // The read-only marks are set again after the refresh, so the contributions just loaded follow
  // the document's state.
  DetailButtonsSettings();
}

void TfrmSatCfdiRetencionesPagosEdit::tabComplementoPlanesRetiroJQTabOptionsSelect() {
  const std::string now = TabCaption(tabComplementoPlanesRetiro);
  // Contributions are loaded on entering the grid page. The detail page loads nothing and shows
  // the row the cursor is on, which the add and edit handlers set before or just after opening it.
  if (now == kGrid && datasetRetiros.Active() && datasetRetiros.RecordCount() == 1) LoadContributions();
}

std::string TfrmSatCfdiRetencionesPagosEdit::PostContribution() {
  if (!Editable() || !IsEditing(datasetRetirosDetail)) return "OK";
  return InOpenDocument([this] {
    datasetRetirosDetail.Post();
    return std::string("OK");
  });
}

void TfrmSatCfdiRetencionesPagosEdit::cmbRetirosTipoAportacionAsyncChange() {
  if (!Editable()) return;
  const std::string st = PostContribution();
  if (!IsOk(st)) ShowError(st);
  // The row goes straight back into edit so the next box can be filled. There is no reload as
  // there is for the retirement row, which keeps the cursor on this contribution.
  if (Editable() && datasetRetirosDetail.Active() && !datasetRetirosDetail.IsEmpty() &&
      !IsEditing(datasetRetirosDetail))
    datasetRetirosDetail.Edit();
}

void TfrmSatCfdiRetencionesPagosEdit::girdRetirosJQGridNavAddFunc() {
  if (!Editable() || !KVRUserSession) return;
  const std::string retiro = RetiroId();
  if (retiro.empty()) return;
  std::string st = PostContribution();
  if (!IsOk(st)) return ShowError(st);
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = s.NewId10();
  // Tells a reached limit from a failed query after the step, when both come back as an error
  // text. The limit is shown as a plain notice, while other errors go through ShowError and are
  // also logged.
  bool full = false;
  // The count and the insert in one step under the document's lock: two
  // sessions never make a fourth.
  st = InOpenDocument([&] {
    TKVRQuery q(Name());
    std::string r = s.OpenDataset(&q,
                                  "SELECT COUNT(*) AS [N] FROM *database*.[sat_cfdi_retenciones_pagos_retiros_detail] "
                                  "WHERE [sat_cfdi_retenciones_pagos_retiros_Id]=?",
                                  "", "", Name() + " :count", {retiro});
    if (!IsOk(r)) return r;
    // The count is taken before the insert: with two rows stored a third may be added, with three
    // the step returns the message and inserts nothing.
    if (!einvoice::ContributionAllowed(std::atoi(FieldText(q, "N").c_str()))) {
      full = true;
      return std::string(kTooManyContributions);
    }
    return s.ExecuteQuery(&q,
                          "INSERT INTO *database*.[sat_cfdi_retenciones_pagos_retiros_detail] ([Id],[Company],"
                          "[sat_cfdi_retenciones_pagos_retiros_Id]) VALUES (?,?,?)",
                          {id, s.CompanyId(), retiro});
  });
  if (!IsOk(st)) {
    if (full)
      App().Notify(NotifyKind::Error, kTooManyContributions);
    else
      ShowError(st);
    return;
  }
  // The new row must be loaded before Locate can find it, and located before Edit, or the edit
  // would open on another contribution.
  LoadContributions();
  gridRetiros.SelectedKey = id;
  if (datasetRetirosDetail.Locate("Id", {id}, TLocateOptions{}) && Editable()) datasetRetirosDetail.Edit();
  ShowTab(tabComplementoPlanesRetiro, kDetail);
}

void TfrmSatCfdiRetencionesPagosEdit::girdRetirosJQGridNavEditFunc() {
  const std::string id = gridRetiros.SelectedKey;
  if (id.empty() || !datasetRetirosDetail.Active()) return;
  // The page opens whatever the document's state, so a closed document's contribution can still be
  // read; the edit below needs Editable.
  ShowTab(tabComplementoPlanesRetiro, kDetail);
  if (datasetRetirosDetail.Locate("Id", {id}, TLocateOptions{}) && Editable() && !IsEditing(datasetRetirosDetail))
    datasetRetirosDetail.Edit();
}

void TfrmSatCfdiRetencionesPagosEdit::gridRetirosJQGridNavDelFunc() {
  if (!Editable()) return;
  ShowTab(tabComplementoPlanesRetiro, kGrid);
  // An edit in progress is cancelled before Locate moves the cursor, since leaving a row in edit
  // could post it.
  if (IsEditing(datasetRetirosDetail)) datasetRetirosDetail.Cancel();
  const std::string id = gridRetiros.SelectedKey;
  if (id.empty() || !datasetRetirosDetail.Active() || !datasetRetirosDetail.Locate("Id", {id}, TLocateOptions{})) {
    IWCGJQShowMessage.ShowMessage(kNoContribution);
    return;
  }
  IWCGJQShowMessageDeleteRetiro.ShowConfirm();
}

// Marks the stored fields of the open datasets read-only, or writable again, to match Editable.
// Calculated and lookup fields are left alone because the test takes in fkData alone. It has to
// run again whenever the document's state may have changed, as after a save, a refresh or a
// cancellation.
void TfrmSatCfdiRetencionesPagosEdit::DetailButtonsSettings() {
  const bool closed = !Editable();
  for (TDataSet* ds : std::initializer_list<TDataSet*>{&datasetTransactions, &datasetRetiros, &datasetRetirosDetail})
    if (ds->Active())
      for (int i = 0; i < ds->FieldCount(); ++i)
        if (ds->Field(i).FieldKind == TFieldKind::fkData) ds->Field(i).ReadOnly = closed;
}

// ---- save, refresh, cancellation

void TfrmSatCfdiRetencionesPagosEdit::btnToolBarPostJQButtonOptionsClick() {
  if (Editable()) {
    // The side rows are stored before the header, and the first failure ends the save with its
    // message. Each post is a step of its own, so what was stored before a failure stays stored.
    std::string st = PostItemLine();
    if (IsOk(st)) st = PostRetiro();
    if (IsOk(st)) st = PostContribution();
    if (!IsOk(st)) return ShowError(st);
    // The header saved only while the stored document is still open.
    st = InOpenDocument([this] {
      TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
      return std::string("OK");
    });
    if (!IsOk(st)) {
      // When the step is refused, the header is read again so the page shows the stored document,
      // and the error follows.
      KVRFormEdit.Refresh();
      ShowError(st);
    }
    ShowTab(tabsItems, kGrid);
    FLastTabItem = kGrid;
    DetailButtonsSettings();
    return;
  }
  // A document that is not editable goes to the inherited handler alone, with no side rows posted.
  TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
}

void TfrmSatCfdiRetencionesPagosEdit::btnToolBarRefreshJQButtonOptionsClick() {
  // Edits in the side datasets are cancelled first, so the inherited refresh starts with none
  // pending and unsaved changes are dropped.
  for (TDataSet* ds : std::initializer_list<TDataSet*>{&datasetTransactions, &datasetRetiros, &datasetRetirosDetail})
    if (IsEditing(*ds)) ds->Cancel();
  TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick();
  ShowTab(tabsItems, kGrid);
  FLastTabItem = kGrid;
  DetailButtonsSettings();
}

void TfrmSatCfdiRetencionesPagosEdit::IWCGJQShowMessageCancelJQShowMessageOptionsConfirm() { CancelDocument(); }

void TfrmSatCfdiRetencionesPagosEdit::CancelDocument() {
  if (!KVRUserSession || !dataset1.Active() || dataset1.IsEmpty()) return;
  // Here an empty text means success, unlike the OK returned by the other steps. Editable is not
  // asked, so a document whose lines are already closed can still be cancelled.
  const std::string failure =
      einvoice::CancelStampedDocument(*KVRUserSession, "sat_cfdi_retenciones_pagos_master", HeaderId(), Name() + " CancelDocument");
  for (TDataSet* ds : std::initializer_list<TDataSet*>{&datasetTransactions, &datasetRetiros, &datasetRetirosDetail})
    if (IsEditing(*ds)) ds->Cancel();
  // The record is read again even after a failure, and the buttons and read-only marks follow the
  // status found. The error comes last, once the page agrees with what is stored.
  KVRFormEdit.Refresh();
  ButtonsSettings();
  DetailButtonsSettings();
  if (!failure.empty()) ShowError(failure);
}

}  // namespace kvr
