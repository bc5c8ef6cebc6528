// The payment complement's related-document lines: the "Partidas" group
// with its grid and line form, adding, editing and deleting lines, the CFDI
// a line settles (the register's list opened for selection by its class
// name), the line's labels and balance, and "Documentos de un tercero".
#include <algorithm>
#include <cstdlib>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "einvoice/KVRPaymentComplementRules.h"
#include "einvoice/formSatPagosEdit.h"

namespace kvr {

using namespace web;

namespace {

// Keeps a payment's detail rows in step between a grid page and a one-line form page, both served
// by datasetPaymentsDetail. Handlers pick a row through gridItems.SelectedKey, LocateLine moves
// the dataset to it, EditLine opens it for typing and PostLine stores it. Statements that change
// rows run inside InOpenDocument, whose returned text is tested with IsOk and shown by ShowError
// when it is an error. ReloadLines cancels a pending edit, so typed values have to be posted
// before it is called. FillLabelsDetails copies the chosen CFDI's data into a separate memory
// table and settles whether the line's rate can be typed.
constexpr const char* kGrid = "Cuadrícula";
constexpr const char* kForm = "Docto. Relacionado";
constexpr const char* kNoLineSelected = "No se seleccionó el renglon del registro";
constexpr const char* kRegisterList = "TfrmEInvoiceQuery";

}  // namespace

// Fields bound to dsPaymentsDetail belong to the line itself. Those bound to dsTransactionsLabels
// only show the CFDI: FillLabelsDetails fills them, and they are no part of what PostLine stores.
void TfrmSatPagosEdit::MakeLines(TIWTabPage& tab) {
  auto& group = AddGroup(tab, "grpPartidas", "Partidas");
  auto& add = Add<TIWButton>("btnInsertItems", &group);
  add.Caption = "Agregar";
  add.OnClick = [this] { btnInsertItemsJQButtonOptionsClick(); };
  auto& del = Add<TIWButton>("btnDeleteItems", &group);
  del.Caption = "Quitar";
  del.OnClick = [this] { btnDeleteItemsJQButtonOptionsClick(); };
  auto& edit = Add<TIWButton>("btnEdit", &group);
  edit.Caption = "Editar Prod";
  edit.OnClick = [this] { btnEditJQButtonOptionsClick(); };
  // Adding and deleting write to the document, so these two go through WritingButton. The edit
  // button is left out: it opens the form page, and EditLine decides there whether the line can be
  // typed in.
  WritingButton(add);
  WritingButton(del);

  auto& tabs = Add<TIWTabs>("tabsItems", &group);
  auto page = [this](TIWTabs& on, const char* name, const char* caption) -> TIWTabPage& {
    auto& p = Add<TIWTabPage>(name, &on);
    p.Caption = caption;
    return p;
  };
  // The captions double as page keys: ShowItemsTab hands them to ShowPage, and ItemsTabCaption is
  // compared with kGrid. Change them in the constants, not here.
  auto& grid = page(tabs, "tabGrid", kGrid);
  auto& form = page(tabs, "tabForm", kForm);
  tabs.OnChange = [this] { tabsItemsJQTabOptionsSelect(); };
  auto& items = Add<TIWGrid>("gridItems", &grid);
  items.Source = &lineRows;
  items.ShowSearch = false;
  items.Columns = {{"Linea", "Ln", 40},
                   {"UUID", "UUID", 240},
                   {"Serie", "Serie", 60},
                   {"Number", "Folio", 70},
                   {"MetodoPago", "Metodo Pago", 70},
                   {"Currency_Id", "Moneda", 60},
                   {"NumParcialidad", "No.Parcialidad", 80},
                   {"ImpSaldoAnt", "Imp Saldo Ant", 100},
                   {"ImpPagado", "Imp Pagado", 100},
                   {"ImpSaldoInsoluto", "Imp Saldo Insoluto", 100},
                   {"Id", "Id", 80}};
  for (auto& c : items.Columns) c.Sortable = c.Searchable = false;

  auto& product = AddGroup(form, "grpProducto", "Producto");
  BindText(product, "txtLinea", "Linea", "Línea", &dsPaymentsDetail);
  BindTextOf(dsTransactionsLabels, product, "txtUUID", "UUID", "Id Documento");
  auto& pick = Add<TKVRIWButtonListSelect>("selectUUID", &product);
  pick.SetDataSource(&dsPaymentsDetail);
  // The picker is bound to the line's electronic_invoice_id, which is where FillLabelsDetails
  // looks for the chosen CFDI; the list form passed to OnAfterSelect is therefore ignored.
  pick.DataField = "electronic_invoice_id";
  pick.KVRUserSession = KVRUserSession;
  pick.Icon = "search";
  pick.Hint = "Buscar el CFDI";
  pick.BesideBox = true;
  pick.OnClick = [this] { selectUUIDClick(); };
  pick.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectUUIDAfterSelect(); };
  WritingButton(pick);
  BindTextOf(dsTransactionsLabels, product, "txtSerie", "Serie", "Serie");
  BindTextOf(dsTransactionsLabels, product, "txtFolio", "Folio", "Folio");
  BindTextOf(dsTransactionsLabels, product, "txtMoneda", "Moneda", "Moneda");
  BindTextOf(dsTransactionsLabels, product, "txtMetodoPago", "MetodoPago", "Metodo Pago");
  BindTextOf(dsTransactionsLabels, product, "txtTotal", "Total", "Total");
  BindNumber(product, "ediTipoCambioDR", "TipoCambioDR", "Tipo Cambio", &dsPaymentsDetail, "#,##0.000000");
  auto& parts = AddGroup(form, "grpParcialidades", "Parcialidades");
  auto& before = BindMoney(parts, "ediSaldoAnt", "ImpSaldoAnt", "Imp. Saldo Ant.", &dsPaymentsDetail);
  BindNumber(parts, "ediNumParcialidad", "NumParcialidad", "Parcialidad", &dsPaymentsDetail);
  auto& paid = BindMoney(parts, "ediImpPagado", "ImpPagado", "Imp. Pagado", &dsPaymentsDetail);
  BindText(parts, "txtImpSaldoInsoluto", "ImpSaldoInsoluto", "Imp. Saldo Insoluto", &dsPaymentsDetail);
  // Each change of either amount shows the balance left at once.
  before.OnChange = [this] { ediImpPagadoJQEventsChange(); };
  paid.OnChange = [this] { ediImpPagadoJQEventsChange(); };

  auto& confirm = Add<TIWMessageBox>("IWCGJQShowMessageDeleteLine");
  NeedsLetters(confirm, btnToolBarPost.Letters);
  confirm.Text = "¿Desea borrar el renglón seleccionado?";
  confirm.OkCaption = "Borrar";
  confirm.OnConfirm = [this] {
    // The state is tested again on the answer, since the document may have been closed while the
    // question stood on the page.
    if (!Open()) throw EventRefused("Error: acción no disponible");
    const std::string id = gridItems.SelectedKey;
    if (id.empty() || !KVRUserSession) return;
    // A pending edit is dropped before the delete, so that no later Post tries to write a row that
    // is gone.
    if (IsEditing(datasetPaymentsDetail)) datasetPaymentsDetail.Cancel();
    const std::string status = InOpenDocument([&] {
      TKVRQuery q(Name());
      // The key comes from the grid, so the statement also names the document and the company: an
      // Id of another payment matches no row.
      return KVRUserSession->ExecuteQuery(
          &q, "DELETE FROM *database*.[sat_payments_detail] WHERE [Id]=? AND [sat_payment_id]=? AND [Company]=?",
          {id, HeaderId(), KVRUserSession->CompanyId()});
    });
    if (!IsOk(status)) ShowError(status);
    gridItems.SelectedKey.clear();
    ReloadLines();
  };
  // Turning "Documentos de un tercero" off asks before the lines go.
  auto& third = Add<TIWMessageBox>("IWCGJQShowMessageTercero");
  NeedsLetters(third, btnToolBarPost.Letters);
  third.Text = "¿Quitar todas las partidas del documento?";
  third.OkCaption = "Sí";
  third.CancelCaption = "No";
  third.OnConfirm = [this] { DeleteAllLines(); };
  third.OnCancel = [this] {
    // "No": the box is on again and nothing is deleted.
    if (!Open()) return;
    // By the time this question appears chkInventoryChange has already stored the box as off. "No"
    // therefore has nothing to cancel and must write 1 back with an edit and a post of its own.
    const std::string status = InOpenDocument([this] {
      if (!EnsureEditing()) return std::string("Error: El documento ya no puede modificarse");
      dataset1.FieldByName("Tercero").SetAsInteger(1);
      KVRFormEdit.Post();
      return std::string("OK");
    });
    if (!IsOk(status)) ShowError(status);
    KVRFormEdit.Refresh();
    AlwaysEditMode();
  };
}

// ---- the tabs

std::string TfrmSatPagosEdit::ItemsTabCaption() const {
  return tabsItems.ActiveCaption(kGrid);
}

void TfrmSatPagosEdit::ShowItemsTab(const char* caption) {
  tabsItems.ShowPage(caption);
}

// Runs after a change of page. Going to the grid stores the line being typed; going to the form
// needs a row, so it takes the selected line, else the first one, else returns to the grid.
void TfrmSatPagosEdit::tabsItemsJQTabOptionsSelect() {
  if (ItemsTabCaption() == kGrid) {
    if (IsEditing(datasetPaymentsDetail)) {
      const std::string st = PostLine();
      if (!IsOk(st)) ShowError(st);
    }
    // PostLine leaves the line in edit mode again after storing it; the reload cancels that empty
    // edit. It has to come after the post, or the typed values would be lost.
    ReloadLines();
    gridItems.SelectedKey.clear();
    return;
  }
  if (!gridItems.SelectedKey.empty() && LocateLine(gridItems.SelectedKey)) {
    EditLine();
    FillLabelsDetails();
    return;
  }
  ReloadLines();
  if (datasetPaymentsDetail.Active() && !datasetPaymentsDetail.IsEmpty()) {
    datasetPaymentsDetail.First();
    gridItems.SelectedKey = FieldText(datasetPaymentsDetail, "Id");
    EditLine();
    FillLabelsDetails();
  } else {
    ShowItemsTab(kGrid);
  }
}

// ---- the lines dataset

void TfrmSatPagosEdit::ReloadLines() {
  // The Id is read before the refresh because the refresh may leave the cursor on another row;
  // afterwards LocateLine goes back to the kept one. If that line was deleted, the search fails
  // and the cursor stays where the refresh put it.
  const std::string keep = datasetPaymentsDetail.Active() ? FieldText(datasetPaymentsDetail, "Id") : std::string();
  if (IsEditing(datasetPaymentsDetail)) datasetPaymentsDetail.Cancel();
  KVRFormEdit.RefreshExtraDataset(0);
  PaymentButtonsSettings();
  if (!keep.empty()) LocateLine(keep);
}

// Answers true without a search when the cursor is already on the line, so an edit in progress
// there is not disturbed. An empty id or a closed dataset gives false.
bool TfrmSatPagosEdit::LocateLine(const std::string& id) {
  if (id.empty() || !datasetPaymentsDetail.Active()) return false;
  if (FieldText(datasetPaymentsDetail, "Id") == id) return true;
  return datasetPaymentsDetail.Locate("Id", {id}, TLocateOptions{});
}

// Does nothing when the document is closed, there is no row or an edit is already under way.
// Handlers can thus call it repeatedly without checking, but must not assume edit mode afterwards;
// Recalculate tests for it.
void TfrmSatPagosEdit::EditLine() {
  if (Open() && datasetPaymentsDetail.Active() && !datasetPaymentsDetail.IsEmpty() &&
      !IsEditing(datasetPaymentsDetail))
    datasetPaymentsDetail.Edit();
}

std::string TfrmSatPagosEdit::CheckLineCfdi() {
  const std::string cfdi = FieldText(datasetPaymentsDetail, "electronic_invoice_id");
  // A line without a CFDI passes, because ItemAdd inserts new lines with an empty
  // electronic_invoice_id and the user may leave the form before picking one.
  if (cfdi.empty()) return "OK";
  TKVRQuery q(Name());
  const std::string st =
      KVRUserSession->OpenDataset(&q, "SELECT [Id] FROM *database*.[electronic_invoice] WHERE [Id]=? AND [Company]=?",
                                  "", "", Name() + " :cfdi", {cfdi, KVRUserSession->CompanyId()});
  if (!IsOk(st)) return st;
  if (q.IsEmpty()) return "Error: El CFDI de la partida no es de la empresa";
  return "OK";
}

// Stores the line being edited, or answers "OK" at once when nothing is pending. The CFDI check
// and the post share one InOpenDocument step, and a failed check returns before Post is reached.
std::string TfrmSatPagosEdit::PostLine() {
  if (!IsEditing(datasetPaymentsDetail) || !KVRUserSession) return "OK";
  const std::string status = InOpenDocument([this] {
    const std::string st = CheckLineCfdi();
    if (!IsOk(st)) return st;
    datasetPaymentsDetail.Post();
    return std::string("OK");
  });
  if (!IsOk(status)) {
    // After a refusal the typed values are thrown away and the rows reread, so that the page shows
    // what is stored rather than what was refused.
    if (IsEditing(datasetPaymentsDetail)) datasetPaymentsDetail.Cancel();
    ReloadLines();
    return status;
  }
  EditLine();
  return "OK";
}

void TfrmSatPagosEdit::SelectLine(const std::string& id) {
  gridItems.SelectedKey = id;
  // Pages count from zero: row 23 with 10 rows a page gives 23 / 10 = 2, the third page. The max
  // with 1 avoids a division by zero, and an id not found leaves the page unchanged.
  for (size_t r = 0; r < lineRows.RowCount(); ++r)
    if (lineRows.RowKey(r) == id) gridItems.Page = r / std::max<size_t>(gridItems.PageSize, 1);
  LocateLine(id);
}

// ---- add, edit, delete

void TfrmSatPagosEdit::ItemAdd() {
  if (!Open() || !KVRUserSession) return;
  // The line in hand is stored first, because the ReloadLines below would cancel it. If it is
  // refused, no new line is made.
  if (IsEditing(datasetPaymentsDetail)) {
    const std::string st = PostLine();
    if (!IsOk(st)) return ShowError(st);
  }
  TKVRUserSession& s = *KVRUserSession;
  // The Id is made here rather than by the database, so that the new row can be selected by it
  // after the reload.
  const std::string id = s.NewId10();
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = s.CompanyId();
  const std::string status = InOpenDocument([&] {
    // After the highest line stored: a number freed by a deletion is never
    // given twice.
    TKVRQuery q(Name());
    std::string st = s.OpenDataset(
        &q, "SELECT MAX([Linea]) AS [Last] FROM *database*.[sat_payments_detail] WHERE [sat_payment_id]=?", "", "",
        Name() + " :line", {HeaderId()});
    if (!IsOk(st)) return st;
    const std::int64_t line =
        einvoice::NextPaymentLine(q.IsEmpty() ? 0 : std::atoll(FieldText(q, "Last").c_str()));
    return s.ExecuteQuery(&q,
                          "INSERT INTO *database*.[sat_payments_detail] ([Id],[Company],[sat_payment_id],[Linea],"
                          "[electronic_invoice_id]) VALUES (?,?,?,?,'')",
                          {id, company, HeaderId(), line});
  });
  if (!IsOk(status)) return ShowError(status);
  // The order matters: SelectLine searches lineRows and the dataset, which hold the new row only
  // after the reload. FillLabelsDetails then blanks the labels left by the former line, as the new
  // one has no CFDI yet.
  ReloadLines();
  SelectLine(id);
  EditLine();
  FillLabelsDetails();
}

void TfrmSatPagosEdit::btnInsertItemsJQButtonOptionsClick() {
  if (HeaderStatus() >= 10) return;
  ItemAdd();
  if (!gridItems.SelectedKey.empty()) ShowItemsTab(kForm);
  EditLine();
}

void TfrmSatPagosEdit::btnEditJQButtonOptionsClick() {
  if (gridItems.SelectedKey.empty()) return;
  ShowItemsTab(kForm);
  // These steps match what the tab handler does for a selected line. Repeating them changes
  // nothing: LocateLine stops at the current row and EditLine skips a line already in edit mode.
  LocateLine(gridItems.SelectedKey);
  EditLine();
  FillLabelsDetails();
}

// Only prepares the deletion: it drops a pending edit, makes sure the selected row still exists
// and asks. The message box's OnConfirm deletes.
void TfrmSatPagosEdit::btnDeleteItemsJQButtonOptionsClick() {
  ShowItemsTab(kGrid);
  if (IsEditing(datasetPaymentsDetail)) datasetPaymentsDetail.Cancel();
  if (gridItems.SelectedKey.empty() || !LocateLine(gridItems.SelectedKey)) {
    IWCGJQShowMessage.ShowMessage(kNoLineSelected);
    return;
  }
  if (Open()) IWCGJQShowMessageDeleteLine.ShowConfirm();
}

// ---- the CFDI a line settles

void TfrmSatPagosEdit::selectUUIDClick() {
  if (HeaderStatus() >= 10 || !Open()) return;
  // The CFDI offered depend on the customer, so nothing opens until one is chosen and its RFC is
  // known. The RFC is required even when "Tercero" is on and the filter does not use it.
  if (FieldText(dataset1, "Customer_Supplier_Contact_Legal_Entity_Id").empty()) return;
  FillPaymentLabels();
  const std::string rfc = CustomerRfc();
  if (rfc.empty() || !datasetPaymentsDetail.Active() || datasetPaymentsDetail.IsEmpty()) return;
  // The line goes into edit mode before the list opens, so that the chosen CFDI has an open row to
  // be written to.
  EditLine();
  auto* pick = dynamic_cast<TKVRIWButtonListSelect*>(FindComponent("selectUUID"));
  if (!pick) return;
  TfrmTemplateQuery3* list = AssignShowQueryAndSelectForm(*pick, kRegisterList);
  if (!list) return;
  // The CFDI offered are issued ones: the rights of the issued register.
  if (list->SecuritySelfName.empty()) list->SecuritySelfName = "frmEInvoiceQueryIssued";
  const bool third = FieldText(dataset1, "Tercero") == "1";
  // The RFC reaches the statement bound; the list adds its series
  // restriction after it.
  list->KVRFormQuery.QueryFilter.SetText(einvoice::PaymentCfdiFilter(third));
  // Text and values must agree in number: with "Tercero" on no value is bound, otherwise exactly
  // one, the RFC.
  list->KVRFormQuery.QueryFilterValues = third ? TKVRSQLParams{} : TKVRSQLParams{rfc};
}

void TfrmSatPagosEdit::selectUUIDAfterSelect() {
  FillLabelsDetails();
  EditLine();
}

void TfrmSatPagosEdit::FillLabelsDetails() {
  TKVRMemTable& l = datasetTransactionsLabels;
  if (!l.Active()) l.Open();
  // The label table holds a single row, inserted the first time and overwritten from then on.
  if (!IsEditing(l)) {
    if (l.IsEmpty())
      l.Insert();
    else
      l.Edit();
  }
  // These start empty and are written whatever happens, so a line without a CFDI, or a lookup that
  // fails or finds nothing, clears the former labels. Folio then becomes 0 and Total 0.0000.
  std::string serie, folio, moneda, metodo, uuid, total;
  const std::string cfdi =
      datasetPaymentsDetail.Active() ? FieldText(datasetPaymentsDetail, "electronic_invoice_id") : std::string();
  if (!cfdi.empty() && KVRUserSession) {
    TKVRQuery q(Name());
    if (IsOk(KVRUserSession->OpenDataset(&q,
                                       "SELECT [Serie],[Number],[Currency_Id],[MetodoPago],[UUID],[Total_Amount] "
                                       "FROM *database*.[electronic_invoice] WHERE [Id]=? AND [Company]=?",
                                       "", "", Name() + " :line labels", {cfdi, KVRUserSession->CompanyId()})) &&
        !q.IsEmpty()) {
      serie = FieldText(q, "Serie");
      folio = FieldText(q, "Number");
      moneda = FieldText(q, "Currency_Id");
      metodo = FieldText(q, "MetodoPago");
      uuid = FieldText(q, "UUID");
      TKVRMoney4 t;
      if (TKVRMoney4::TryParse(FieldText(q, "Total_Amount"), t)) total = t.ToString(4);
    }
  }
  l.FieldByName("Serie").SetAsString(serie);
  l.FieldByName("Folio").SetAsInteger(std::atoll(folio.c_str()));
  l.FieldByName("Moneda").SetAsString(moneda);
  l.FieldByName("MetodoPago").SetAsString(metodo);
  l.FieldByName("UUID").SetAsString(uuid);
  l.FieldByName("Total").SetAsString(total.empty() ? "0.0000" : total);
  l.Post();
  // The rule compares the CFDI's currency with the payment's MonedaP, so it is worked out anew
  // each time the labels are filled. The answer is kept in a field, from which ApplyLineRateRule
  // sets the box.
  FLineRateEditable = einvoice::LineRateEditable(moneda, FieldText(dataset1, "MonedaP"));
  ApplyLineRateRule();
}

void TfrmSatPagosEdit::ApplyLineRateRule() { ediTipoCambioDR.ReadOnly = !FLineRateEditable; }

// ---- the balance

void TfrmSatPagosEdit::ediImpPagadoJQEventsChange() { Recalculate(); }

void TfrmSatPagosEdit::Recalculate() {
  if (HeaderStatus() >= 10 || !datasetPaymentsDetail.Active() || datasetPaymentsDetail.IsEmpty()) return;
  EditLine();
  // EditLine may have declined, and a field can be set only in edit mode. The new balance stays in
  // the row's buffer until PostLine stores it.
  if (!IsEditing(datasetPaymentsDetail)) return;
  const TKVRMoney4 left = einvoice::PaymentBalance(FieldText(datasetPaymentsDetail, "ImpSaldoAnt"),
                                                   FieldText(datasetPaymentsDetail, "ImpPagado"));
  datasetPaymentsDetail.FieldByName("ImpSaldoInsoluto").SetAsString(left.ToText());
}

// ---- "Documentos de un tercero"

void TfrmSatPagosEdit::chkInventoryChange() {
  if (HeaderStatus() >= 10 || !Open()) return;
  // The flag is stored first, as the lookup reads it.
  const std::string status = InOpenDocument([this] {
    if (IsEditing(dataset1)) KVRFormEdit.Post();
    return std::string("OK");
  });
  if (!IsOk(status)) {
    KVRFormEdit.Refresh();
    return ShowError(status);
  }
  // The refresh ends the edit on the header, so AlwaysEditMode is called after it; only then is
  // the stored flag read to see which way the box went.
  KVRFormEdit.Refresh();
  AlwaysEditMode();
  if (FieldText(dataset1, "Tercero") == "1") return;
  // Off: the lines go only once the user says so.
  const bool lines = datasetPaymentsDetail.Active() && !datasetPaymentsDetail.IsEmpty();
  if (lines) IWCGJQShowMessageTercero.ShowConfirm();
}

void TfrmSatPagosEdit::DeleteAllLines() {
  if (!Open() || !KVRUserSession) return;
  if (IsEditing(datasetPaymentsDetail)) datasetPaymentsDetail.Cancel();
  const std::string status = InOpenDocument([this] {
    TKVRQuery q(Name());
    return KVRUserSession->ExecuteQuery(
        &q, "DELETE FROM *database*.[sat_payments_detail] WHERE [sat_payment_id]=? AND [Company]=?",
        {HeaderId(), KVRUserSession->CompanyId()});
  });
  if (!IsOk(status)) ShowError(status);
  // Selection and rows are renewed even after an error, so the grid shows what the database really
  // holds.
  gridItems.SelectedKey.clear();
  ReloadLines();
  ShowItemsTab(kGrid);
}

}  // namespace kvr
