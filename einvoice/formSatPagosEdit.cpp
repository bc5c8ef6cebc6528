// The payment complement editor's page, its datasets, the numbering of a
// new document, the labels, the payment-form and currency lookups, the
// currency rule, the button rules, the save and the cancellation.
#include "einvoice/formSatPagosEdit.h"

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
#include "einvoice/KVRStampedCancellation.h"

namespace kvr {

using namespace web;

namespace {

// Counted in characters through Utf8Length, not in bytes, so a typed "ñu" counts as two and the
// user is asked for one more.
constexpr size_t kSearchMinimum = 3;

// The lines with what the grid and the line tab show of their CFDI.
const char* const kLinesSQL =
    "SELECT D.*,E.[Serie],E.[Number],E.[Currency_Id],E.[MetodoPago],E.[UUID]\r\n"
    "FROM *database*.[sat_payments_detail] D\r\n"
    "LEFT JOIN *database*.[electronic_invoice] E ON E.[Id]=D.[electronic_invoice_id] AND E.[Company]=D.[Company]\r\n"
    "WHERE *filter*\r\nORDER BY D.[Linea], D.[Id]";

}  // namespace

// ---- the page

TfrmSatPagosEdit::TfrmSatPagosEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmSatPagosEdit"),
      tabPayment(MakePage()),
      tabCadenas(Made<TIWTabPage>("tabCadenas")),
      tabRelacionados(Made<TIWTabPage>("tabRelacionados")),
      tabTerceros(Made<TIWTabPage>("tabTerceros")),
      tabSAT(Made<TIWTabPage>("tabSAT")),
      tabUserFields(Made<TIWTabPage>("tabUserFields")),
      tabsItems(Made<TIWTabs>("tabsItems")),
      gridItems(Made<TIWGrid>("gridItems")),
      tabsRelacionados(Made<TIWTabs>("tabsRelacionados")),
      GridRelacionados(Made<TIWGrid>("GridRelacionados")),
      tabSubTerceros(Made<TIWTabs>("tabSubTerceros")),
      chkInventory(Made<TIWCheckBox>("chkInventory")),
      ediTipoCambioP(Made<TIWEdit>("ediTipoCambioP")),
      ediTipoCambioDR(Made<TIWEdit>("ediTipoCambioDR")),
      btnInsertItems(Made<TIWButton>("btnInsertItems")),
      btnDeleteItems(Made<TIWButton>("btnDeleteItems")),
      btnEdit(Made<TIWButton>("btnEdit")),
      btnDownloadXML(Made<TIWImageButton>("btnDownloadXML")),
      btnDownloadPDF(Made<TIWImageButton>("btnDownloadPDF")),
      btnDownloadXls(Made<TIWImageButton>("btnDownloadXls")),
      btnSendEMail(Made<TIWButton>("btnSendEMail")),
      ediSendToEmail(Made<TIWEdit>("ediSendToEmail")),
      ediEmailSubject(Made<TIWEdit>("ediEmailSubject")),
      ediEmailBody(Made<TIWMemo>("ediEmailBody")),
      IWCGJQShowMessageDeleteLine(Made<TIWMessageBox>("IWCGJQShowMessageDeleteLine")),
      IWCGJQShowMessageTercero(Made<TIWMessageBox>("IWCGJQShowMessageTercero")) {}

TfrmSatPagosEdit::~TfrmSatPagosEdit() = default;

// Runs inside the constructor's initializer list, as the initializer of tabPayment. The datasets
// are declared before tabPayment and already exist. The references declared after it, such as
// tabCadenas, gridItems or ediTipoCambioP, are not bound yet, so code here must use the locals
// that AddTab and the Bind calls return. Moving tabPayment in the class, or using a later
// reference here, would touch an unbound reference.
TIWTabPage& TfrmSatPagosEdit::MakePage() {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[sat_payments_master] WHERE *filter*");
  // A document of another company never opens here.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Numero";
  // The new record is numbered from this hook, so a document has its Serie and Numero before the
  // user types anything.
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };
  // A memory table for display texts only. FormaPago and MonedaP hold the catalogue code and
  // description joined, while the document's FormaDePagoP and MonedaP hold the catalogue Id.
  for (const auto& [f, n] : {std::pair{"Contact", 200}, {"RFC", 13}, {"FormaPago", 50}, {"MonedaP", 80}})
    dataset1Labels.AddField(f, TFieldType::ftString, n);
  for (const auto& [f, n] : {std::pair{"Serie", 10}, {"Moneda", 5}, {"MetodoPago", 5}, {"UUID", 40}, {"Total", 40}})
    datasetTransactionsLabels.AddField(f, TFieldType::ftString, n);
  datasetTransactionsLabels.AddField("Folio", TFieldType::ftInteger, 0);
  dsTransactionsLabels.SetDataSet(&datasetTransactionsLabels);

  // Registers one extra dataset. `search` is the filter for typed text and `current` the filter
  // for the rows that belong to the record shown. A search of "1=0" finds no row, for datasets
  // that are not searched by typing. With a master, `field` names the master's column that holds
  // the chosen Id. The order of the calls gives each dataset its number, so a call added between
  // two others shifts all that follow.
  auto extra = [this](TDataSource& ds, TKVRQuery& q, const std::string& sql, const std::string& search,
                      const std::string& current, TDataSource* master = nullptr, const char* field = "",
                      int group = 0) -> formedit::TExtraDatasetsItem& {
    ds.SetDataSet(&q);
    auto& item = KVRFormEdit.ExtraDatasets.Add();
    item.Datasource = &ds;
    item.SQL.SetText(sql);
    item.Filter.SetText(search);
    item.FilterCurRec.SetText(current);
    item.MasterDatasource = master;
    item.MasterDataField = field;
    item.GroupNo = group;
    return item;
  };
  // 0: the lines; posts write to the statement's first table.
  extra(dsPaymentsDetail, datasetPaymentsDetail, kLinesSQL, "1=0",
        "D.[sat_payment_id]='*currentid*' AND D.[Company]='*company*'");
  // 1: the stamped CFDI, the first row the form works with.
  extra(dsEInvoice, datasetEInvoice,
        "SELECT [Serie],[Number],[Sender_Name],[Receptor_Name],[XML],[Source_Text],[Source_Id],[Status],"
        "[Last_Status],[Id],[Unique_Id],[Type_Code] FROM *database*.[electronic_invoice] WHERE *filter* ORDER BY [Id]",
        "1=0", "[Source_Id]='*currentid*' AND [Company]='*company*'");
  // 2: the relation types, every row whatever is typed.
  extra(dsSATCfdiRelacion, datasetSATCfdiRelacion,
        "SELECT [Id],[c_TipoRelacion],[Descripcion],CONCAT_WS(' | ',[c_TipoRelacion],[Descripcion]) AS "
        "[TipoRelacionDesc] FROM *globaldatabase*.[sat_tiporelacion] WHERE *filter* ORDER BY [c_TipoRelacion]",
        "1=1", "1=1");
  // 3: the related CFDI of the document, with what their CFDI says.
  extra(dsCfdiRelacionados, datasetCfdiRelacionados,
        "SELECT * FROM *database*.[sat_payments_master_cfdirelacionados] WHERE *filter* ORDER BY [Id]", "1=0",
        "[sat_payments_id]='*currentid*' AND [company]='*company*'");
  // These columns are not in the related table. FillCFDiRelacionados fills them for each row, so
  // they must be added before the dataset first opens and are not written back.
  for (const auto& [f, n] : {std::pair{"uuid", 40}, {"Moneda", 5}, {"Serie", 10}, {"Receptor", 150},
                             {"datetime", 30}, {"Total", 40}})
    datasetCfdiRelacionados.AddField(f, TFieldType::ftString, n, TFieldKind::fkCalculated);
  datasetCfdiRelacionados.AddField("Folio", TFieldType::ftInteger, 0, TFieldKind::fkCalculated);
  datasetCfdiRelacionados.OnCalcFields = [this](TDataSet& ds) { FillCFDiRelacionados(ds); };
  // The grid's row source keeps its own view of the dataset, so it is reloaded after each opening.
  datasetCfdiRelacionados.AfterOpen = [this](TDataSet&) { relatedRows.Reload(); };
  // 4: the payment CFDI a related row may name: the company's, issued to the
  // customer's RFC (bound), matching the typed text (bound).
  extra(dsCfdiRelacionadosList, datasetCfdiRelacionadosList,
        "SELECT [Id],[UUID],[Serie],[Number],[DateTime],[Currency_Id],[SubTotal],[Total_Amount],[Receptor_TaxId],"
        "[Receptor_Name] FROM *database*.[electronic_invoice] WHERE *filter* ORDER BY [UUID]",
        std::string("[Company]='*company*' AND [Type_Code]='") + einvoice::kPaymentTypeCode +
            "' AND [Receptor_TaxId]='*extrafilter*' AND ([UUID] LIKE '%*keywords*%' OR [Number] LIKE '%*keywords*%' "
            "OR [DateTime] LIKE '%*keywords*%')",
        "[Company]='*company*' AND [Id]='*masterdataid*'", &dsCfdiRelacionados, "electronic_invoice_id", 3);
  datasetCfdiRelacionadosList.AddField("CfdiDesc", TFieldType::ftString, 400, TFieldKind::fkCalculated);
  // Joins the nine values with bars into the text of the drop-down. An empty value in the middle
  // still leaves its bar: UUID "A", no Serie and Number "7" begin as "A||7". Only while nothing
  // has been gathered yet is the bar left out. DateTime is cut to its first ten characters, so
  // "2024-05-31 10:20:00" shows as "2024-05-31".
  datasetCfdiRelacionadosList.OnCalcFields = [](TDataSet& ds) {
    std::string out;
    for (const char* f : {"UUID", "Serie", "Number", "DateTime", "Currency_Id", "SubTotal", "Total_Amount",
                          "Receptor_TaxId", "Receptor_Name"}) {
      std::string v = FieldText(ds, f);
      if (std::string(f) == "DateTime") v = v.substr(0, 10);
      out += (out.empty() ? "" : "|") + v;
    }
    ds.FieldByName("CfdiDesc").SetAsString(out);
  };
  // 5: contacts; the typed text is sought in the code, RFC or name (bound).
  extra(dsContacts, datasetContacts,
        "SELECT [Id],[Code],[Name],[Tax_Id],CONCAT_WS(' | ',[Tax_Id],[Code],[Name]) AS [ContactDesc]\r\n"
        "FROM *database*.[contacts_legal_entities] WHERE *filter* ORDER BY [Name]",
        "[Company]='*company*' AND ([Code] LIKE '%*keywords*%' OR [Tax_Id] LIKE '%*keywords*%' OR [Name] LIKE "
        "'%*keywords*%')",
        "[Company]='*company*' AND [Id]='*masterdataid*'", &ds1, "Customer_Supplier_Contact_Legal_Entity_Id");
  // 6: the third parties' row of the document.
  extra(dsTerceros, datasetTerceros,
        "SELECT * FROM *database*.[sat_payments_master_por_cuenta_de_terceros] WHERE *filter*", "1=0",
        "[sat_payments_id]='*currentid*' AND [Company]='*company*'");

  // A line or a side row of a document that may not change never enters edit.
  for (TDataSet* ds : std::initializer_list<TDataSet*>{&datasetPaymentsDetail, &datasetCfdiRelacionados,
                                                       &datasetTerceros}) {
    // The event fires when the dataset is already in edit, so refusing means cancelling at once.
    // Open() is asked at that moment and not when the page is built, so a document whose status
    // has changed since is judged by its present state.
    ds->AfterEdit = [this](TDataSet& d) {
      if (!Open()) d.Cancel();
    };
    // The same refusal for a new row: Cancel drops it before anything is typed or posted.
    ds->AfterInsert = [this](TDataSet& d) {
      if (!Open()) d.Cancel();
    };
  }
  datasetPaymentsDetail.AfterOpen = [this](TDataSet&) { lineRows.Reload(); };
  tabsPager.OnChange = [this] { tabsPagerJQTabOptionsSelect(); };

  // The pages are created first, in the order the user sees them, and filled afterwards. The
  // datasets above are set up before this point because the controls bind to their data sources.
  auto& payment = AddTab("tabPayment", "Complemento de Pagos", /*opensFirst=*/true);
  auto& cadenas = AddTab("tabCadenas", "Cadenas, Certificados y Sellos");
  auto& related = AddTab("tabRelacionados", "CFDIs Relacionados");
  auto& terceros = AddTab("tabTerceros", "Por Cuenta de Terceros");
  auto& sat = AddTab("tabSAT", "SAT");
  auto& user = AddTab("tabUserFields", "Campos de Usuario");
  MakePayment(payment);
  MakeLines(payment);
  MakeCadenas(cadenas);
  MakeRelacionados(related);
  MakeTerceros(terceros);
  MakeSat(sat);
  MakeUserFields(user);
  // This page becomes tabPayment; the other pages are bound by name once this method has returned.
  return payment;
}

// Lays out the groups of the first page. Controls bound through dsLabels show texts that
// FillPaymentLabels looks up; the others edit the document's own columns.
void TfrmSatPagosEdit::MakePayment(TIWTabPage& tab) {
  auto& doc = AddGroup(tab, "grpDocumento", "Documento");
  BindDate(doc, "ediFechaPago", "FechaPago", "Fecha del  Pago");
  BindText(doc, "txtNumero", "Numero", "Número");
  BindDate(doc, "ediFechaEmision", "FechaEmision", "Fecha Emisión");
  auto& contact = AddGroup(tab, "grpContacto", "Contacto");
  BindDropDown(contact, "ddwContacts", "Customer_Supplier_Contact_Legal_Entity_Id", "Cliente", dsContacts, "Id",
               "ContactDesc");
  auto& catalog = Add<TIWButton>("btnCatalogContacts", &contact);
  catalog.Caption = "Abrir Catálogo";
  catalog.OnClick = [this] { btnCatalogContactsJQButtonOptionsClick(); };
  // In spite of its name this box edits the Tercero column, which a new document starts at 0.
  auto& third = BindCheckBox(contact, "chkInventory", "Tercero", "Documentos de un tercero");
  third.OnClick = [this] { chkInventoryChange(); };
  WritingButton(third);

  auto& pay = AddGroup(tab, "grpDatosPago", "Datos del Pago");
  // Read-only because the column holds a catalogue Id: it is set through the picker beside it, and
  // the readable text stands in txtFormaPagoDesc.
  BindEdit(pay, "ediFormaDePagoP", "FormaDePagoP", "Forma de Pago").ReadOnly = true;
  auto& forma = AddPicker(pay, "SelectFormaPago", "TfrmSATformapagoQuery", "FormaDePagoP");
  forma.FormQueryMode = TQueryFormMode::kvrEditANDSelectForm;
  forma.OnClick = [this] { SelectFormaPagoClick(); };
  // The handler's name speaks of a customer, but here it follows the choice of a payment form. It
  // refreshes all the labels, whichever value changed.
  forma.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { btnCustomerSupplierAfterSelect(); };
  BindTextOf(dsLabels, pay, "txtFormaPagoDesc", "FormaPago", "");
  BindEdit(pay, "ediMonedaP", "MonedaP", "Moneda").ReadOnly = true;
  auto& moneda = AddPicker(pay, "SelectMonedaP", "TfrmSATmonedaQuery", "MonedaP");
  moneda.FormQueryMode = TQueryFormMode::kvrEditANDSelectForm;
  moneda.OnClick = [this] { SelectMonedaPClick(); };
  moneda.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { SelectMonedaPAfterSelect(); };
  BindTextOf(dsLabels, pay, "txtMonedaPDesc", "MonedaP", "");
  // Whether the rate can be typed depends on the currency. That is decided when the form first
  // starts and again after each currency selection, not here.
  BindNumber(pay, "ediTipoCambioP", "TipoCambioP", "Tipo de Cambio", nullptr, "#,##0.000000");
  BindMoney(pay, "ediMonto", "Monto", "Monto");
  BindEdit(pay, "ediNumOperacion", "NumOperacion", "Num. Operación").MaxLength = 100;
  BindTextOf(dsLabels, pay, "txtRFC", "RFC", "RFC");

  auto& bank = AddGroup(tab, "grpDatosBancarios", "Datos Bancarios");
  BindEdit(bank, "ediNomBancoOrdExt", "NomBancoOrdExt", "Nombre Extranjero").MaxLength = 300;
  BindEdit(bank, "ediRfcEmisorCtaOrd", "RfcEmisorCtaOrd", "RFC Emisor").MaxLength = 15;
  BindEdit(bank, "ediCtaOrdenante", "CtaOrdenante", "Cta. Origen").MaxLength = 50;
  BindEdit(bank, "ediCtaBeneficiario", "CtaBeneficiario", "Cta. Beneficiario").MaxLength = 50;
  BindEdit(bank, "ediRfcEmisorCtaBen", "RfcEmisorCtaBen", "RFC Beneficiario").MaxLength = 15;
}

void TfrmSatPagosEdit::MakeCadenas(TIWTabPage& tab) {
  auto& box = AddGroup(tab, "grpCertificados", "Certificados y Sellos");
  BindEdit(box, "ediTipoCadPago", "TipoCadPago", "Tipo Cadena").MaxLength = 5;
  Add<TIWLabel>("lblSPEI", &box).Caption = "01 para SPEI";
  BindMemo(box, "memCertPago", "CertPago", "Certificado Pago");
  BindMemo(box, "memCadPago", "CadPago", "Cadena Pago");
  BindMemo(box, "memSelloPago", "SelloPago", "Sello Pago");
}

void TfrmSatPagosEdit::MakeUserFields(TIWTabPage& tab) {
  auto& fields = AddGroup(tab, "grpUserFields", "Campos de Usuario");
  // The number goes unpadded into the control and column names and through TwoDigits only into the
  // caption, so n = 3 binds User_Field3. Padding the name as well would miss the column.
  for (int n = 1; n <= 10; ++n)
    BindEdit(fields, "ediUser_Field" + std::to_string(n), "User_Field" + std::to_string(n), "Campo " + TwoDigits(n))
        .MaxLength = 80;
  auto& dates = AddGroup(tab, "grpUserDates", "Fechas de Usuario");
  for (int n = 1; n <= 6; ++n)
    BindDate(dates, "ediUser_Date" + std::to_string(n), "User_Date" + std::to_string(n), "Fecha " + TwoDigits(n));
  auto& codes = AddGroup(tab, "grpUserGroupCodes", "Códigos de Grupo");
  for (int n = 1; n <= 10; ++n)
    BindEdit(codes, "ediUser_Group_Code" + std::to_string(n), "User_Group_Code" + std::to_string(n),
             "Grupo " + TwoDigits(n))
        .MaxLength = 10;
}

// ---- state

std::string TfrmSatPagosEdit::HeaderId() const {
  // The loaded row's Id wins. With the dataset closed, or its Id still empty, the Id the form was
  // opened with is used instead.
  const std::string id = dataset1.Active() ? FieldText(dataset1, "Id") : std::string();
  return id.empty() ? KVRFormEdit.CurrentId : id;
}

int TfrmSatPagosEdit::HeaderStatus() const {
  // Gives 0 for a closed dataset and for an empty Status as well as for a real 0. A result below
  // 10 therefore does not prove that a document is loaded, which is why Open() tests the dataset
  // separately.
  return dataset1.Active() ? std::atoi(FieldText(dataset1, "Status").c_str()) : 0;
}

bool TfrmSatPagosEdit::Open() const {
  // Each condition can close the document by itself: status 9 is still open, status 10 is not.
  // Since the save button's state is part of the answer, the toolbar must be settled before this
  // is asked. This is the form's own view of the row; InOpenDocument checks the stored row again
  // when something is written.
  return dataset1.Active() && !dataset1.IsEmpty() && HeaderStatus() < 10 && btnToolBarPost.Enabled &&
         !RecordReadOnly() && !FNumberingFailed;
}

std::string TfrmSatPagosEdit::CustomerRfc() const {
  // Reads the labels table, not the contact, so it is empty until FillPaymentLabels has run, and
  // after a change of customer it gives the old RFC until the labels are filled again.
  return dataset1Labels.Active() && !dataset1Labels.IsEmpty() ? FieldText(dataset1Labels, "RFC") : std::string();
}

void TfrmSatPagosEdit::ShowError(const std::string& status) {
  // The log keeps the status as it came, while the user sees it with one "Error" prefix: "timeout"
  // becomes "Error: timeout", and a text that already begins with "Error" is not prefixed again.
  if (KVRUserSession) KVRUserSession->LogErrors.push_back(status);
  App().Notify(NotifyKind::Error,
               einvoice::NoticeText(status.rfind("Error", 0) == 0 ? status : "Error: " + status));
}

std::string TfrmSatPagosEdit::InOpenDocument(const std::function<std::string()>& step) {
  // Without a session the step is not run, and the caller gets an error text like that of any
  // other refusal.
  if (!KVRUserSession) return "Error: sin sesión";
  // The two messages tell a row that is not found from one that may no longer change. Callers test
  // the result with IsOk and show it through ShowError.
  return InOpenRecord(*KVRUserSession, "sat_payments_master", HeaderId(), Name(), "Error: No se encontro el registro",
                      "Error: El documento ya no puede modificarse", step);
}

// ---- render

void TfrmSatPagosEdit::IWAppFormRender() {
  // Taken before the base renders, because that call may start the form. Comparing before and
  // after makes the block below run only on the render in which the form starts, so later renders
  // do not throw the user back to the grid tabs.
  const bool started = KVRFormEdit.Started();
  TfrmTemplateEdit3::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;
  if (!started) {
    ShowItemsTab("Cuadrícula");
    ShowRelatedTab("Cuadrícula");
    ediTipoCambioP.ReadOnly = !einvoice::PaymentRateEditable(FieldText(dataset1, "MonedaP"));
  }
  // The base render has just set the toolbar, so the buttons of a document that got no number are
  // switched off again on each render.
  if (FNumberingFailed) {
    for (auto* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarFinish, &btnToolBarApprove, &btnToolBarReject,
                    &btnToolBarCancel, &btnToolBarCloneMainRecord})
      b->Enabled = false;
    ApplyBusinessKit();
  }
  // Comes after the toolbar is settled, because Open() reads the save button.
  PaymentButtonsSettings();
  FillPaymentLabels();
}

void TfrmSatPagosEdit::PaymentButtonsSettings() {
  // Payment complements are never deleted from here.
  btnToolBarDelete.Enabled = false;
  // Two separate questions decide the buttons: Open() looks at the document and rules the lines,
  // while SatOpen() looks at the stamped CFDI's row and rules downloads and mail. One can be true
  // without the other.
  const bool open = Open();
  btnInsertItems.Enabled = open;
  btnDeleteItems.Enabled = open;
  const bool sat = SatOpen();
  btnDownloadPDF.Enabled = btnDownloadXML.Enabled = btnDownloadXls.Enabled = btnSendEMail.Enabled = sat;
  btnDownloadPDF.ImageFile = sat ? "files/_toolbar_pdf.png" : "files/_toolbar_pdf_d.png";
  btnDownloadXML.ImageFile = sat ? "files/_toolbar_xml.png" : "files/_toolbar_xml_d.png";
  btnDownloadXls.ImageFile = sat ? "files/_toolbar_excel.png" : "files/_toolbar_excel_d.png";
  // Steel blue while it sends, silver while it may not.
  btnSendEMail.Css = sat ? "btn-primary kvr-steelblue" : "btn-secondary kvr-silver";
  // A line or side row of a closed document shows its values only.
  const bool closed = !open;
  // Only stored fields are switched; calculated ones keep their setting. The flag is set in both
  // directions, so fields become writable again when the document is open. A closed dataset is
  // skipped, and its fields get their flag the next time this runs with it open.
  for (TDataSet* ds : std::initializer_list<TDataSet*>{&datasetPaymentsDetail, &datasetCfdiRelacionados,
                                                       &datasetTerceros})
    if (ds->Active())
      for (int i = 0; i < ds->FieldCount(); ++i)
        if (ds->Field(i).FieldKind == TFieldKind::fkData) ds->Field(i).ReadOnly = closed;
}

bool TfrmSatPagosEdit::NewRecordUntouched() {
  // The base judges the header. Its "no" is final, and its "yes" is confirmed only when none of
  // the three child datasets holds a row.
  if (!TfrmTemplateEdit3::NewRecordUntouched()) return false;
  // Lines, related CFDI or a third parties' row are a change too.
  for (TDataSet* ds : std::initializer_list<TDataSet*>{&datasetPaymentsDetail, &datasetCfdiRelacionados,
                                                       &datasetTerceros})
    if (ds->Active() && !ds->IsEmpty()) return false;
  return true;
}

// ---- a new document

void TfrmSatPagosEdit::KVRFormEditAfterInsert() {
  // Both the company and the counter come through the session, so without one the new record is
  // left unnumbered.
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string company = s.CompanyId();
  std::string status;
  // The number and the document go together: a failed step stores
  // neither. Two first documents of a company may both find no counter
  // row; the one that lost takes the step again.
  FInserting = true;
  // The step may run more than once, each time with another number, so it must bear repeating.
  // Serie, Numero, Status and Tercero are simply set again, while FechaEmision and Company are
  // filled only when empty and so keep what the first attempt or the user's defaults put there.
  status = NumberAndStore(s, einvoice::kPaymentCounter, company, [&](std::int64_t number) {
    dataset1.FieldByName("Serie").SetAsString(einvoice::kPaymentSerie);
    dataset1.FieldByName("Numero").SetAsInteger(number);
    if (FieldText(dataset1, "FechaEmision").empty())
      dataset1.FieldByName("FechaEmision").SetAsString(TKVRDateTime::Now().SQLText());
    dataset1.FieldByName("Status").SetAsInteger(0);
    dataset1.FieldByName("Tercero").SetAsInteger(0);
    if (FieldText(dataset1, "Company").empty()) dataset1.FieldByName("Company").SetAsString(company);
    // Posting belongs inside the step: done after NumberAndStore had returned, the number could be
    // taken without a document that uses it.
    KVRFormEdit.Post();
  });
  FInserting = false;
  // On failure the half-made record is cancelled, and the flag makes Open() false and keeps the
  // toolbar off. The form thus stays on screen with its error, but no line can be added to a
  // document that was not stored.
  if (!IsOk(status)) {
    if (IsEditing(dataset1)) dataset1.Cancel();
    FNumberingFailed = true;
    ShowError(status);
    return;
  }
  // Shows the row as it was stored, read again after the transaction has ended.
  KVRFormEdit.Refresh();
}

// ---- labels and lookups

void TfrmSatPagosEdit::FillPaymentLabels() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  TKVRMemTable& l = dataset1Labels;
  if (!l.Active()) l.Open();
  if (!IsEditing(l)) {
    // The table holds a single row: the first call inserts it and later calls edit it, so repeated
    // renders do not pile up rows.
    if (l.IsEmpty())
      l.Insert();
    else
      l.Edit();
  }
  // Looks up one row by bound key, and also by company unless the table is global. The result has
  // one text per requested field in every case: an empty key, a failed query and a missing row all
  // give empty texts. That is why the code below may index it without checking.
  auto read = [&](const std::string& sql, const std::string& key, std::vector<std::string> fields,
                  bool global = false) {
    std::vector<std::string> out(fields.size());
    if (key.empty()) return out;
    TKVRQuery q(Name() + " Labels");
    const std::string st = global ? s.OpenDataset(&q, sql, "", "", Name() + " Labels", {key})
                                  : s.OpenDataset(&q, sql, "", "", Name() + " Labels", {key, s.CompanyId()});
    // A failed lookup goes to the log only. A missing label is no reason to stop the page, and
    // this runs on each render.
    if (!IsOk(st)) {
      s.LogErrors.push_back(Name() + " Labels: " + st);
      return out;
    }
    if (!q.IsEmpty())
      for (size_t i = 0; i < fields.size(); ++i) out[i] = FieldText(q, fields[i]);
    return out;
  };
  const auto contact =
      read("SELECT [Name],[Tax_Id] FROM *database*.[contacts_legal_entities] WHERE [Id]=? AND [Company]=?",
           FieldText(dataset1, "Customer_Supplier_Contact_Legal_Entity_Id"), {"Name", "Tax_Id"});
  // The SAT catalogues are global: every company reads the same rows.
  const auto forma = read("SELECT [c_FormaPago],[Descripcion] FROM *globaldatabase*.[sat_formapago] WHERE [Id]=?",
                          FieldText(dataset1, "FormaDePagoP"), {"c_FormaPago", "Descripcion"}, true);
  const auto moneda = read("SELECT [c_Moneda],[Descripcion] FROM *globaldatabase*.[sat_moneda] WHERE [Id]=?",
                           FieldText(dataset1, "MonedaP"), {"c_Moneda", "Descripcion"}, true);
  l.FieldByName("Contact").SetAsString(contact[0]);
  l.FieldByName("RFC").SetAsString(contact[1]);
  // The dash is added whatever was found: code "03" with "Transferencia" gives "03-Transferencia",
  // and a document without a payment form shows just "-".
  l.FieldByName("FormaPago").SetAsString(forma[0] + "-" + forma[1]);
  l.FieldByName("MonedaP").SetAsString(moneda[0] + "-" + moneda[1]);
  l.Post();
}

void TfrmSatPagosEdit::SelectFormaPagoClick() {
  // The status is tested at the click because the picker stays on the page of a closed document.
  // The button is then found by name, since the class keeps no reference to it.
  if (HeaderStatus() >= 10) return;
  if (auto* b = dynamic_cast<TKVRIWButtonListSelect*>(FindComponent("SelectFormaPago")))
    AssignShowQueryAndSelectForm(*b, "TfrmSATformapagoQuery");
}

void TfrmSatPagosEdit::SelectMonedaPClick() {
  if (HeaderStatus() >= 10) return;
  if (auto* b = dynamic_cast<TKVRIWButtonListSelect*>(FindComponent("SelectMonedaP")))
    AssignShowQueryAndSelectForm(*b, "TfrmSATmonedaQuery");
}

void TfrmSatPagosEdit::btnCustomerSupplierAfterSelect() { FillPaymentLabels(); }

void TfrmSatPagosEdit::SelectMonedaPAfterSelect() {
  // The selection has already put the new Id into the document, so the labels and the rate rule
  // below both read the new currency.
  FillPaymentLabels();
  // The rate of a payment in pesos is not typed; its value stays.
  ediTipoCambioP.ReadOnly = !einvoice::PaymentRateEditable(FieldText(dataset1, "MonedaP"));
}

void TfrmSatPagosEdit::btnCatalogContactsJQButtonOptionsClick() {
  if (OpenRegisteredForm("TfrmContactsLegalEntityQuery") == nullptr) return;
}

void TfrmSatPagosEdit::KVRFormEditDropDawnDataLinkFilterDataSet(Component* Sender, TDataSet* ADataSet,
                                                                std::string& ATerm) {
  // Terms that begin with ">>" are handed to the base before the status and length tests, so they
  // also work on a closed document and however short they are.
  if (ATerm.rfind(">>", 0) == 0)
    return TfrmTemplateEdit3::KVRFormEditDropDawnDataLinkFilterDataSet(Sender, ADataSet, ATerm);
  if (HeaderStatus() >= 10) return;
  // The subtraction in the message cannot wrap below zero, because this branch is entered only
  // with n under the minimum: one character typed asks for two more.
  if (const size_t n = Utf8Length(ATerm); n < kSearchMinimum) {
    App().Notify(NotifyKind::Information, "Escriba " + std::to_string(kSearchMinimum - n) + " caracteres extra");
    return;
  }
  // The related-CFDI list is also filtered by the customer's RFC, so it has its own search; the
  // other lists go through the general one with no extra filter.
  if (Sender && Sender->Name() == "ddwCfdiRelacionado")
    return ddwCfdiRelacionadoDataLinkFilterDataSet(Sender, ADataSet, ATerm);
  DropDownSearch(Sender, ATerm, "");
}

// ---- save, refresh, cancellation

void TfrmSatPagosEdit::btnToolBarPostJQButtonOptionsClick() {
  if (HeaderStatus() < 10 && Open()) {
    // A line still being edited is stored first. If it is refused the save ends here, before the
    // header is touched, and the user sees why.
    if (IsEditing(datasetPaymentsDetail)) {
      const std::string st = PostLine();
      if (!IsOk(st)) return ShowError(st);
      ShowItemsTab("Cuadrícula");
    }
    // The side rows are posted before the header, while the document is still open; a header save
    // that raised the status to 10 would close it to them.
    PostTerceros();
    PostRelated();
    // The header saved only while the stored document is still open.
    const std::string status = InOpenDocument([this] {
      TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
      return std::string("OK");
    });
    // The form is read again before the error is shown, so the user sees the document as it is
    // stored, for instance already closed by another session, and not the values that were
    // refused.
    if (!IsOk(status)) {
      KVRFormEdit.Refresh();
      ShowError(status);
    }
    PaymentButtonsSettings();
    return;
  }
  TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
}

void TfrmSatPagosEdit::btnToolBarRefreshJQButtonOptionsClick() {
  // Pending edits are dropped before the base reads again: a refresh discards what was typed in a
  // line or side row and not yet posted.
  for (TDataSet* ds : std::initializer_list<TDataSet*>{&datasetPaymentsDetail, &datasetCfdiRelacionados,
                                                       &datasetTerceros})
    if (IsEditing(*ds)) ds->Cancel();
  TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick();
  // The status may have changed with the new reading, so the buttons and the read-only flags are
  // worked out again.
  PaymentButtonsSettings();
}

void TfrmSatPagosEdit::IWCGJQShowMessageCancelJQShowMessageOptionsConfirm() { cancelDocument(); }

void TfrmSatPagosEdit::cancelDocument() {
  if (!KVRUserSession || !dataset1.Active() || dataset1.IsEmpty()) return;
  // A negative answer means that this status cannot be cancelled, and the request then ends
  // without a message.
  if (einvoice::PaymentCancelStatus(HeaderStatus()) < 0) return;
  // Here an empty text means success, unlike the other steps of this form, which answer "OK"; IsOk
  // is not the test to use on it.
  const std::string failure =
      einvoice::CancelStampedDocument(*KVRUserSession, "sat_payments_master", HeaderId(), Name() + " :cancel");
  // Edits are dropped whether or not the cancellation succeeded, so that no half-typed row is left
  // over when the document is read again.
  for (TDataSet* ds : std::initializer_list<TDataSet*>{&datasetPaymentsDetail, &datasetCfdiRelacionados,
                                                       &datasetTerceros})
    if (IsEditing(*ds)) ds->Cancel();
  KVRFormEdit.Refresh();
  // Must follow the refresh, because both calls read the status just loaded. The base settings
  // come first, since PaymentButtonsSettings reads the save button and then switches deletion off.
  ButtonsSettings();
  PaymentButtonsSettings();
  // Shown last, when the form already displays the stored state that the message speaks of.
  if (!failure.empty()) ShowError(failure);
}

}  // namespace kvr
