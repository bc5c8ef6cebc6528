/*
 * Runs an editor for one journal: dataset1 holds the header, datasetTransactions its lines and
 * datasetCfdiDetail the documents of the current line. MakePage builds the controls before the
 * constructor picks them up by name and wires their events. Field changes on a line go through
 * EditLine and PostLine, while adding, cloning, deleting and reversing lines run SQL inside
 * InOpenJournal and then read lines and labels again. Open decides whether the journal may change,
 * and vLastTabItem tells the tab handler which inner tab was left, so code that switches tabs has
 * to keep it in step.
 */
#include "ledger/formGLJournalsEntryEditZRK.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <stdexcept>

#include "core/data/KVR.Database0.h"
#include "core/foundation/EditExp.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "ledger/KVRJournalDocuments.h"
#include "ledger/KVRJournalRules.h"
#include "ledger/KVRJournalSteps.h"
#include "ledger/formImportDataGLJournalEntryEdit.h"

namespace kvr {

using namespace web;

namespace {

// The captions are also the keys of the inner tabs: ShowItemsTab opens a page by its caption and
// the tab handler compares captions. The pages are therefore made from these same constants.
constexpr const char* kGrid = "Cuadrícula";
constexpr const char* kForm = "Partida";
constexpr const char* kSAT = "SAT";
constexpr const char* kNoLineSelected = "No se seleccionó el renglon del registro";
constexpr const char* kNoDocumentSelected = "No se seleccionó el renglón del UUID";
constexpr const char* kVirtualNeedsAdministrator =
    "Se necesitan permisos de administrador para activar las pólizas virtuales";

// A number field as a box shows it, by a picture ("0.000000"); the text
// posted back as shown leaves the stored value as it is.
class TPictureLink : public FieldLink {
 public:
  // Keeps a reference to the stored link and no copy, so that link has to live as long as this one
  // is used.
  TPictureLink(FieldLink& stored, std::string picture) : FStored(stored), FPicture(std::move(picture)) {}
  std::string GetText() const override {
    const std::string v = FStored.GetText();
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    // strtod leaves end at the first character it can't read, so a text that is empty or not
    // wholly a number is shown as it is. "1500.5" is shown as "1500.500000", and "12x" stays
    // "12x".
    return v.empty() || *end ? v : FormatFloatMask(FPicture, d);
  }
  void SetText(const std::string& value) override {
    // The comparison is with the shown text and not the stored one. A stored 1.23456789 is shown
    // as 1.234568; without this test, posting the page unchanged would cut the stored value to six
    // decimals.
    if (value != GetText()) FStored.SetText(value);
  }
  bool ReadOnly() const override { return FStored.ReadOnly(); }

 private:
  FieldLink& FStored;
  std::string FPicture;
};

// The lines with their accounts; the description the grid shows reads a
// missing part as empty text.
const char* const kLinesSQL =
    "SELECT D.*, A.[Account] AS [AccountAccount], A.[Description] AS [AccountDescription], "
    "CONCAT(COALESCE(A.[Account],''),' ',COALESCE(A.[Description],''),' ',COALESCE(D.[Description],'')) "
    "AS [Full_Description]\r\n"
    "FROM *database*.[gl_journals_detail] D\r\n"
    "LEFT JOIN *database*.[gl_accounts] A ON A.[Id]=D.[Account]\r\n"
    "WHERE *filter*\r\nORDER BY D.[Line], D.[Id]";

}  // namespace

// ---- the page

TfrmGLJournalsEntryEditZRK::TfrmGLJournalsEntryEditZRK(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmGLJournalsEntryEditZRK"),
      tabJournalEntry(MakePage()),
      tabsItems(Made<TIWTabs>("tabsItems")),
      gridItems(Made<TIWGrid>("gridItems")),
      gridCFDIDetail(Made<TIWGrid>("gridCFDIDetail")),
      ediAccountNo(Made<TIWEdit>("ediAccountNo")),
      ChkBVirtual(Made<TIWCheckBox>("ChkBVirtual")),
      selectBatch(Made<TKVRIWButtonListSelect>("selectBatch")),
      selectLedger(Made<TKVRIWButtonListSelect>("selectLedger")),
      selectAccount(Made<TKVRIWButtonListSelect>("selectAccount")),
      selectItem(Made<TKVRIWButtonListSelect>("selectItem")),
      selectBU(Made<TKVRIWButtonListSelect>("selectBU")),
      selectProject(Made<TKVRIWButtonListSelect>("selectProject")),
      selectContactLegalEntity(Made<TKVRIWButtonListSelect>("selectContactLegalEntity")),
      selectCFDI(Made<TKVRIWButtonListSelect>("selectCFDI")),
      selectOurAccount(Made<TKVRIWButtonListSelect>("selectOurAccount")),
      selectSourceBank(Made<TKVRIWButtonListSelect>("selectSourceBank")),
      selectBeneficiaryBank(Made<TKVRIWButtonListSelect>("selectBeneficiaryBank")) {
  // Members are set up in the order the class declares them. tabJournalEntry, whose value comes
  // from MakePage, must therefore be declared before the controls that Made looks up by name, and
  // after the datasets and sources that MakePage uses.
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };
  timerReload.OnTimer = [this] { timerReloadAsyncTimer(); };
  tabsItems.OnChange = [this] { tabsItemsJQTabOptionsSelect(); };
  // A line of a journal that may not change never enters edit, so that a
  // choice in a picker's list changes nothing there.
  datasetTransactions.AfterEdit = [this](TDataSet& ds) {
    if (!Open()) ds.Cancel();
  };
  // The same rule for a new row: cancelling drops it before any value can be entered or stored.
  datasetTransactions.AfterInsert = [this](TDataSet& ds) {
    if (!Open()) ds.Cancel();
  };
  datasetTransactions.AfterOpen = [this](TDataSet&) { lineRows.Reload(); };
  // Each move to another line fills its labels again, so code that changes the current line gets
  // them refreshed without asking.
  datasetTransactions.AfterScroll = [this](TDataSet&) { FillLabelsTransactions(); };
  datasetCfdiDetail.AfterOpen = [this](TDataSet&) { cfdiRows.Reload(); };

  // The master pickers refresh the header's labels; the line pickers store
  // the line's choice and its labels.
  selectBatch.OnAfterSelect = selectLedger.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { FillLabels(); };
  // The post comes first. If it fails, PostLine reads the lines again, and the labels then
  // describe what is stored and not the refused choice.
  for (auto* p : {&selectAccount, &selectItem, &selectBU, &selectProject, &selectContactLegalEntity})
    p->OnAfterSelect = [this](formquery::TKVRIWFormQuery&) {
      PostLine();
      FillLabelsTransactions();
    };
  // These two choices fill further fields, so they have methods of their own: the CFDI copies its
  // UUID and tax id to the line, the own account its bank and number to the header.
  selectCFDI.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { CopyCfdiToLine(); };
  selectOurAccount.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { CopyOurAccount(); };
  selectSourceBank.OnAfterSelect = selectBeneficiaryBank.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) {
    FillLabels();
  };
  // Only posting accounts; only received CFDI.
  selectAccount.FormQueryFilterField = "A.Summary";
  // The search by number in btnAccountNoJQButtonOptionsClick has the same condition, [Summary]=0,
  // so both ways reach the same kind of account.
  selectAccount.FormQueryFilterValue = "0";
  selectCFDI.FormQueryFilterField = "Type_Code";
  selectCFDI.FormQueryFilterValue = "ECfdi32InR";
  selectCFDI.FormQueryFieldDescription = "UUID";

  ChkBVirtual.OnClick = [this] { ChkBVirtualAsyncChange(); };
  WritingButton(ChkBVirtual);
}

TfrmGLJournalsEntryEditZRK::~TfrmGLJournalsEntryEditZRK() = default;

TKVRIWButtonListSelect& TfrmGLJournalsEntryEditZRK::Picker(Component& parent, const std::string& name,
                                                           const std::string& className, const std::string& field,
                                                           bool onLine) {
  auto& b = AddPicker(parent, name, className, field);
  // The line's pickers are pointed at the line's source, so that their field is looked for there;
  // the others stay on the source that AddPicker gives them.
  if (onLine) b.SetDataSource(&dsTransactions);
  // The exceptions go by the control's name: selectBatch puts no line in edit, and selectLedger
  // and selectCFDI ask for no reload at the next render. A picker that is renamed loses its
  // exception without any error.
  const bool batch = name == "selectBatch";
  const bool marks = name != "selectLedger" && name != "selectCFDI";
  // The click comes long after this call has returned, so the class name and the two flags are
  // captured as copies; only the button, which belongs to the form, is held by reference.
  b.OnClick = [this, &b, className, batch, marks] {
    // The next render puts the record back in edit (timerReload).
    if (!batch && HeaderStatus() < 10) EditLine();
    if (marks) PreventBugDataset = true;
    AssignShowQueryAndSelectForm(b, className);
  };
  return b;
}

// For buttons that change the journal, as each one made here is passed to WritingButton. A button
// that only opens or shows something is made with Add instead.
TIWButton& TfrmGLJournalsEntryEditZRK::Button(Component& parent, const std::string& name, const std::string& caption,
                                              const std::function<void()>& click) {
  auto& b = Add<TIWButton>(name, &parent);
  b.Caption = caption;
  b.OnClick = click;
  WritingButton(b);
  return b;
}

TIWTabPage& TfrmGLJournalsEntryEditZRK::MakePage() {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[gl_journals_master] WHERE [Id]='*currentid*'");
  // A journal of another company never opens here.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Number";
  // The sources get their datasets before any control is bound to them further down.
  dsTransactions.SetDataSet(&datasetTransactions);
  dsCfdiDetail.SetDataSet(&datasetCfdiDetail);
  dsTransactionsLabels.SetDataSet(&datasetTransactionsLabels);
  KVRFormEdit.SetDetailDataSource(&dsTransactions);
  KVRFormEdit.DetailDataKeyField = "Id_Journal";
  KVRFormEdit.DetailDataSQLEdit.SetText(
      "SELECT * FROM *database*.[gl_journals_detail] WHERE [Id_Journal] = '*currentid*'");
  // This must stay the first extra dataset added, since ReloadLines refreshes it as number 0. Its
  // statement joins the account for the grid's description, while the edit statement above names
  // the lines' own table alone.
  auto& lines = KVRFormEdit.ExtraDatasets.Add();
  lines.SQL.SetText(kLinesSQL);
  lines.FilterCurRec.SetText("D.[Id_Journal]='*currentid*'");
  lines.Datasource = &dsTransactions;
  // The group codes of kinds "GlJe01" .. "GlJe10", as the standard editor's.
  DeclareGroupCodes("GlJe");

  // These three labels need only a key field and a table, and the base's FillLabels fills them.
  // The batch and the totals below take queries of their own.
  AddLabel({.LabelField = "Source_Bank", .Size = 200, .KeyField = "Treasury_Source_Bank_Id", .Table = "banks"});
  AddLabel({.LabelField = "Beneficiary_Bank", .Size = 200, .KeyField = "Treasury_Beneficiary_Bank_Id",
            .Table = "banks"});
  AddLabel({.LabelField = "GLLedger", .Size = 100, .KeyField = "Ledger", .Table = "gl_ledgers"});
  // Text fields, as they hold amounts already formatted for display and the joined batch text;
  // FillLabels writes them by these names.
  for (const char* f : {"Batch", "Total_Debits", "Total_Credits", "Total_Diff"})
    dataset1Labels.AddField(f, TFieldType::ftString, 120);
  // These names have to match the label column of the table in FillLabelsTransactions, which finds
  // each field by its name.
  for (const char* f : {"Account", "Product", "Contact", "BU", "Project"})
    datasetTransactionsLabels.AddField(f, TFieldType::ftString, 120);

  auto& tab = AddTab("tabJournalEntry", "Póliza", /*opensFirst=*/true);
  AddTab("tabUserFields", "Campos de Usuario");
  AddTab("tabTreasury", "Tesorería");
  AddTab("tabTools", "Herramientas");

  auto& doc = AddGroup(tab, "grpDocument", "Documento");
  BindText(doc, "txtNumber", "Number", "Póliza");
  BindDate(doc, "ediDate", "Date", "Fecha/Hora").Placeholder = "aaaa-mm-dd";
  auto& batch = AddGroup(tab, "grpBatch", "Lote de Contabilización");
  BindLabel(batch, "txtBatch", "Batch", "Lote");
  Picker(batch, "selectBatch", "TfrmGLBatchesQuery", "Id_Batch", false);
  BindLabel(batch, "txtGLLedger", "GLLedger", "Libro Contable");
  Picker(batch, "selectLedger", "TfrmGLLedgersQuery", "Ledger", false);
  auto& refs = AddGroup(tab, "grpReferences", "Referencias");
  BindEdit(refs, "ediType_Doc", "Type_Doc", "Tipo").MaxLength = 2;
  BindEdit(refs, "ediReference", "Reference", "Referencia").MaxLength = 15;
  BindEdit(refs, "ediDescription", "Description", "Descripción").MaxLength = 80;
  auto& totals = AddGroup(tab, "grpTotals", "Totales");
  BindLabel(totals, "txtTotal_Debits", "Total_Debits", "Cargos");
  BindLabel(totals, "txtTotal_Credits", "Total_Credits", "Abonos");
  BindLabel(totals, "txtTotal_Diff", "Total_Diff", "Diferencia");

  auto& buttons = AddGroup(tab, "grpItems", "Partidas");
  Button(buttons, "btnInsertItems", "Agregar", [this] { btnInsertItemsJQButtonOptionsClick(); });
  Button(buttons, "btnDeleteItems", "Quitar", [this] { btnDeleteItemsJQButtonOptionsClick(); });
  // Opening a line writes nothing.
  Add<TIWButton>("btnEdit", &buttons).Caption = "Editar Prod";
  dynamic_cast<TIWButton*>(FindComponent("btnEdit"))->OnClick = [this] { btnEditJQButtonOptionsClick(); };
  Button(buttons, "btnClone", "Clonar", [this] { btnCloneJQButtonOptionsClick(); });
  Button(buttons, "btnImportFile", "Import File", [this] { btnImportFileJQButtonOptionsClick(); });
  Button(buttons, "BtnDeleteUUID", "Quitar UUID", [this] { BtnDeleteUUIDJQButtonOptionsClick(); });

  MakeLineTabs(tab);
  // This method and the two after it find their tabs by name and use the result without a test, so
  // the AddTab calls above must come first and with the same names.
  MakeUserFields();
  MakeTreasury();
  MakeTools();

  auto& deleteLine = Add<TIWMessageBox>("IWCGJQShowMessageDeleteLine");
  deleteLine.Text = "¿Desea borrar el renglón seleccionado?";
  deleteLine.OkCaption = "Borrar";
  deleteLine.OnConfirm = [this] {
    // The answer comes in a later request than the question, and the journal may have changed
    // state between the two. Open is therefore asked again before the delete.
    if (!Open()) throw EventRefused("Error: acción no disponible");
    DeleteSelectedLine();
  };
  auto& deleteDocument = Add<TIWMessageBox>("IWCGJQShowMessageDeleteUUID");
  deleteDocument.Text = "¿Desea borrar el UUID seleccionado?";
  deleteDocument.OkCaption = "Borrar";
  deleteDocument.OnConfirm = [this] {
    if (!Open()) throw EventRefused("Error: acción no disponible");
    DeleteSelectedDocument();
  };
  return tab;
}

void TfrmGLJournalsEntryEditZRK::MakeLineTabs(TIWTabPage& tab) {
  auto& tabs = Add<TIWTabs>("tabsItems", &tab);
  auto page = [&](const char* name, const char* caption) -> TIWTabPage& {
    auto& p = Add<TIWTabPage>(name, &tabs);
    p.Caption = caption;
    return p;
  };
  auto& grid = page("tabGrid", kGrid);
  auto& form = page("tabForm", kForm);
  auto& sat = page("tabSAT", kSAT);
  auto& document = page("tabDocument", "Documento");

  auto& items = Add<TIWGrid>("gridItems", &grid);
  // The grid reads lineRows and not the dataset itself; the rows are filled again each time
  // datasetTransactions opens.
  items.Source = &lineRows;
  items.ShowSearch = false;
  items.Columns = {{"Line", "Ln.", 40}, {"Full_Description", "Descripción", 300}, {"Debit", "Cargos"},
                   {"Credit", "Abonos"}, {"Id", "Id", 80}};
  // With sorting and searching off, the rows keep the order of the statement, by Line and then Id.
  for (auto& c : items.Columns) c.Sortable = c.Searchable = false;

  auto& product = AddGroup(form, "grpProduct", "Producto");
  BindTextOf(dsTransactionsLabels, product, "txtAccount", "Account", "Cuenta");
  Picker(product, "selectAccount", "TfrmGLAccountsQuery", "Account", true);
  BindEdit(product, "ediTransDescription", "Description", "Descripción", &dsTransactions).MaxLength = 80;
  BindText(product, "txtTransLine", "Line", kForm, &dsTransactions);
  // This box is bound to no field: its text is only read when the button beside it is pressed, and
  // typing in it alone changes nothing on the line.
  AddEdit(product, "ediAccountNo", "No. Cuenta");
  auto& byNumber = Add<TIWButton>("btnAccountNo", &product);
  byNumber.Icon = "search";
  byNumber.Hint = "Cuenta por número";
  byNumber.OnClick = [this] { btnAccountNoJQButtonOptionsClick(); };
  WritingButton(byNumber);
  auto& amounts = AddGroup(form, "grpAmounts", "Cantidad");
  BindMoney(amounts, "ediDebit", "Debit", "Cargo", &dsTransactions);
  BindMoney(amounts, "ediCredit", "Credit", "Abono", &dsTransactions);
  BindNumber(amounts, "ediUnits", "Units", "Unidades1", &dsTransactions, "#,##0.00####");
  BindNumber(amounts, "ediUnits2", "Units2", "Unidades2", &dsTransactions, "#,##0.00####");
  auto& aux = AddGroup(form, "grpAuxiliaries", "Auxiliares");
  BindTextOf(dsTransactionsLabels, aux, "txtProduct", "Product", "Prod./Serv.");
  Picker(aux, "selectItem", "TfrmItemsQuery", "Item", true);
  BindTextOf(dsTransactionsLabels, aux, "txtBU", "BU", "Unidad Negocio");
  Picker(aux, "selectBU", "TfrmBusinessUnitsQuery", "Business_Unit", true);
  BindTextOf(dsTransactionsLabels, aux, "txtProject", "Project", "Proyecto");
  Picker(aux, "selectProject", "TfrmProjectsQuery", "Project", true);
  BindTextOf(dsTransactionsLabels, aux, "txtContact", "Contact", "Contacto");
  Picker(aux, "selectContactLegalEntity", "TfrmContactsLegalEntityQuery", "Contact", true);

  auto& cfdi = AddGroup(sat, "grpCfdi", "CFDI - XML");
  BindText(cfdi, "txtSAT_Cfdi_UUID", "SAT_Cfdi_UUID", "UUID", &dsTransactions);
  BindText(cfdi, "txtSAT_Cfdi_TaxId", "SAT_Cfdi_TaxId", "RFC", &dsTransactions);
  // The picker stores only SAT_Cfdi_Id. The UUID and tax id above are plain text, since
  // CopyCfdiToLine fills them from the chosen CFDI.
  Picker(cfdi, "selectCFDI", "TfrmEInvoiceQuery", "SAT_Cfdi_Id", true);
  Button(cfdi, "BtnInsertUUID", "Agregar UUID", [this] { BtnInsertUUIDJQButtonOptionsClick(); });
  auto& documents = Add<TIWGrid>("gridCFDIDetail", &sat);
  // Holds the documents of the current line alone; FillUUID loads them when the line or its
  // documents change.
  documents.Source = &cfdiRows;
  documents.ShowSearch = false;
  documents.Columns = {{"SAT_Cfdi_UUID", "UUID", 260}, {"SAT_Cfdi_TaxId", "RFC"}, {"SAT_Cfdi_Amount", "Total"},
                       {"SAT_Cfdi_Currency", "Moneda"}, {"SAT_Cfdi_Exchange", "Tipo de Cambio"}, {"Id", "Id", 80}};
  for (auto& c : documents.Columns) c.Sortable = c.Searchable = false;

  auto& doc = AddGroup(document, "grpTransDocument", "Documento");
  BindEdit(doc, "ediTransDocument", "Document", "Documento", &dsTransactions).MaxLength = 10;
  BindDate(doc, "ediTransDate", "Date", "Fecha", &dsTransactions);
  BindNumber(doc, "ediTransNet_Days", "Net_Days", "Días Crédito", &dsTransactions);
}

void TfrmGLJournalsEntryEditZRK::MakeUserFields() {
  auto& tab = *dynamic_cast<TIWTabPage*>(FindComponent("tabUserFields"));
  auto& fields = AddGroup(tab, "grpUserFields", "Campos de Usuario");
  for (int n = 1; n <= 10; ++n)
    BindEdit(fields, "ediUser_Field" + std::to_string(n), "User_Field" + std::to_string(n),
             "User Field " + std::to_string(n))
        .MaxLength = 80;
  auto& codes = AddGroup(tab, "grpUserGroupCodes", "Códigos de Grupo");
  // Each picker shows its code's Item beside it.
  for (int n = 1; n <= 10; ++n) AddGroupCodeButton(codes, n);
}

void TfrmGLJournalsEntryEditZRK::MakeTreasury() {
  auto& tab = *dynamic_cast<TIWTabPage*>(FindComponent("tabTreasury"));
  auto& source = AddGroup(tab, "grpTreasurySource", "Documento Origen");
  BindEdit(source, "ediTreasury_Check_Number", "Treasury_Check_Number", "No. Cheque").MaxLength = 20;
  BindCombo(source, "cboTreasury_Type", "Treasury_Type", "Tipo", {{"Ch", "Ch"}, {"Tr", "Tr"}});
  BindLabel(source, "txtSource_Bank", "Source_Bank", "Banco Origen");
  Picker(source, "selectSourceBank", "TfrmBanksQuery", "Treasury_Source_Bank_Id", false);
  // A choice here also fills the source bank and the account number through CopyOurAccount, so it
  // writes to fields that have controls of their own in this group.
  Picker(source, "selectOurAccount", "TfrmTreasuryOurAccountsQuery", "Treasury_Source_Our_Account_Id", false);
  BindEdit(source, "ediTreasury_Source_Bank_Account", "Treasury_Source_Bank_Account", "Cuenta").MaxLength = 50;
  BindDate(source, "ediTreasury_Date", "Treasury_Date", "Fecha");
  auto& amount = BindNumber(source, "ediTreasury_Amount", "Treasury_Amount", "Total");
  // The wrapper takes the link that BindNumber made, and only then replaces it in the control. The
  // form owns the wrapper, which has to last as long as the control points to it.
  FTreasuryAmountShown = std::make_unique<TPictureLink>(*amount.DataField, "0.000000");
  amount.DataField = FTreasuryAmountShown.get();
  auto& beneficiary = AddGroup(tab, "grpBeneficiary", "Beneficiario");
  BindEdit(beneficiary, "ediTreasury_Beneficiary", "Treasury_Beneficiary", "Beneficiario").MaxLength = 120;
  BindEdit(beneficiary, "ediTreasury_Beneficiary_Tax_Id", "Treasury_Beneficiary_Tax_Id", "RFC").MaxLength = 15;
  BindLabel(beneficiary, "txtBeneficiary_Bank", "Beneficiary_Bank", "Banco");
  Picker(beneficiary, "selectBeneficiaryBank", "TfrmBanksQuery", "Treasury_Beneficiary_Bank_Id", false);
  BindEdit(beneficiary, "ediTreasury_Beneficiary_Bank_Account", "Treasury_Beneficiary_Bank_Account", "Cuenta")
      .MaxLength = 50;
}

void TfrmGLJournalsEntryEditZRK::MakeTools() {
  auto& tab = *dynamic_cast<TIWTabPage*>(FindComponent("tabTools"));
  auto& tools = AddGroup(tab, "grpTools", "Herramientas");
  Button(tools, "btnChange", "Reversar", [this] { btnChangeJQButtonOptionsClick(); });
  auto& virt = AddGroup(tab, "grpVirtual", "Póliza Virtual");
  BindCheckBox(virt, "ChkBVirtual", "Virtual", "Póliza Virtual");
}

// ---- state

std::string TfrmGLJournalsEntryEditZRK::HeaderId() const {
  // When the dataset has no Id to give, the form's CurrentId stands in, so the statements on lines
  // still name the journal.
  const std::string id = FieldText(dataset1, "Id");
  return id.empty() ? KVRFormEdit.CurrentId : id;
}

int TfrmGLJournalsEntryEditZRK::HeaderStatus() const {
  // A closed dataset, a missing field, a null and a value that can't be read all give 0, which
  // counts as an open journal. Code that writes should therefore ask Open, which tests the dataset
  // as well, and not this number alone.
  const TField* f = dataset1.Active() ? dataset1.FindField("Status") : nullptr;
  if (!f || f->IsNull()) return 0;
  try {
    return static_cast<int>(f->AsInteger());
  } catch (const std::exception&) {
    return 0;
  }
}

bool TfrmGLJournalsEntryEditZRK::Open() const {
  // Status 9 is still open and 10 is not. The state of the save button counts too: where the
  // header can't be saved, its lines can't be changed either.
  return dataset1.Active() && !dataset1.IsEmpty() && HeaderStatus() < 10 && btnToolBarPost.Enabled &&
         !RecordReadOnly() && !FNumberingFailed;
}

void TfrmGLJournalsEntryEditZRK::ShowError(const std::string& status) {
  // The prefix is added only where it is missing: "timeout" becomes "Error: timeout", while
  // "Error: timeout" stays as it is.
  App().Notify(NotifyKind::Error, StatusTextForNotice(status.rfind("Error", 0) == 0 ? status : "Error: " + status));
}

bool TfrmGLJournalsEntryEditZRK::InOpenJournal(const std::function<std::string()>& step) {
  // Without a session the step is not run at all, which is why the steps can use KVRUserSession
  // without a test of their own.
  if (!KVRUserSession) return false;
  const std::string status = InJournalTransaction(*KVRUserSession, HeaderId(), Name(), step);
  // A failure is shown here, so callers need only the result to decide whether to go on and should
  // not show it a second time.
  if (!IsOk(status)) ShowError(status);
  return IsOk(status);
}

// ---- render and reload

void TfrmGLJournalsEntryEditZRK::IWAppFormRender() {
  // Read before the base renders, because that call may start the form. Not started before and
  // started after marks the first render, when the tabs are set and the labels filled.
  const bool started = KVRFormEdit.Started();
  TfrmTemplateEdit3::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;  // no access, or the start failed
  if (!started) {
    ShowHeaderTab();
    ShowItemsTab(kGrid);
    FillLabels();
  }
  if (PreventBugDataset) {
    // Cleared before the timer starts, so one click on a picker leads to one reload and not to one
    // at each later render.
    PreventBugDataset = false;
    timerReload.Start();
  }
  if (FNumberingFailed) {
    // Nothing was stored: nothing here may write.
    for (auto* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarFinish, &btnToolBarApprove, &btnToolBarReject,
                    &btnToolBarCancel, &btnToolBarCloneMainRecord})
      b->Enabled = false;
    ApplyBusinessKit();
  }
}

void TfrmGLJournalsEntryEditZRK::timerReloadAsyncTimer() {
  // Makes the timer fire once; it runs again only when a later render finds the mark set.
  timerReload.Stop();
  if (!dataset1.Active()) return;
  const bool open = HeaderStatus() < 10;
  // A record already in edit is left alone, so values entered but not yet posted are not
  // disturbed.
  if (open && !dataset1.IsEmpty() && !RecordReadOnly() && !IsEditing(dataset1)) dataset1.Edit();
  // The line is not tested for a read-only record here, as the AfterEdit handler cancels the edit
  // when Open says no.
  if (open && datasetTransactions.Active() && !datasetTransactions.IsEmpty() && !IsEditing(datasetTransactions))
    datasetTransactions.Edit();
}

// ---- a new journal

void TfrmGLJournalsEntryEditZRK::KVRFormEditAfterInsert() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string company = s.CompanyId();
  TKVRQuery le(Name());
  std::string ledger;
  // The company's own ledger is the default for the new journal. If it can't be read, the text
  // stays empty and the journal is still made.
  if (IsOk(s.OpenDataset(&le, "SELECT [GL_Ledger_Id] FROM *database*.[legal_entities] WHERE [Company]=?", "", "",
                       Name() + " :company", {company})))
    ledger = FieldText(le, "GL_Ledger_Id");
  // The header is filled and posted inside the callback, so the number is given out and used
  // within one call. A post moved after this call would part the number from the record that
  // carries it.
  const std::string status = NumberNewJournal(s, [&](std::int64_t number) {
    dataset1.FieldByName("Number").SetAsInteger(number);
    const std::string date = FieldText(dataset1, "Date");
    // A date that is empty or "0" becomes today. The first ten characters of the SQL text are the
    // year, month and day; the time is cut off.
    if (date.empty() || date == "0")
      dataset1.FieldByName("Date").SetAsString(TKVRDateTime::Now().SQLText().substr(0, 10));
    dataset1.FieldByName("Status").SetAsInteger(0);
    dataset1.FieldByName("Ledger").SetAsString(ledger);
    // A company that is already set is kept; the session's is only the default.
    if (FieldText(dataset1, "Company").empty()) dataset1.FieldByName("Company").SetAsString(company);
    KVRFormEdit.Post();
  });
  if (!IsOk(status)) {
    // The header that got no number is dropped. The flag then makes Open false, which stops
    // changes to lines, and the next render disables the toolbar's buttons.
    if (IsEditing(dataset1)) dataset1.Cancel();
    FNumberingFailed = true;
    ShowError(status);
  }
}

// ---- labels

void TfrmGLJournalsEntryEditZRK::dataset1CalcFields(TDataSet& DataSet) {
  TfrmTemplateEdit3::dataset1CalcFields(DataSet);
  FillLabels();
}

void TfrmGLJournalsEntryEditZRK::FillLabels() {
  if (!KVRUserSession) return;
  TfrmTemplateEdit3::FillLabels();  // the banks and the ledger
  TKVRMemTable& l = dataset1Labels;
  if (!l.Active()) l.Open();
  // The label table holds a single row: inserted the first time, edited later, and left as it is
  // when it is already in edit.
  if (!IsEditing(l)) {
    if (l.IsEmpty())
      l.Insert();
    else
      l.Edit();
  }
  TKVRUserSession& s = *KVRUserSession;
  const std::string tag = Name() + " Labels";
  std::string batch;
  // The totals start at zero, and a journal with no Id yet shows them so.
  TGLJournalTotals totals;
  // The label joins description, year and month with nothing between them: "Ventas", 2024 and 3
  // give "Ventas20243". No batch, or one of another company, leaves it empty.
  const std::string batchId = dataset1.Active() ? FieldText(dataset1, "Id_Batch") : std::string();
  if (!batchId.empty()) {
    TKVRQuery q(tag);
    if (IsOk(s.OpenDataset(&q, "SELECT [Description],[Year],[Month] FROM *database*.[gl_batches] WHERE [Id]=? AND "
                             "[Company]=?",
                         "", "", tag, {batchId, s.CompanyId()})) &&
        !q.IsEmpty())
      batch = FieldText(q, "Description") + FieldText(q, "Year") + FieldText(q, "Month");
  }
  const std::string id = dataset1.Active() ? FieldText(dataset1, "Id") : std::string();
  if (!id.empty()) {
    TKVRQuery q(tag);
    // The sums come from the stored lines, so an amount still in edit counts only once PostLine
    // has stored it. A SUM without GROUP BY returns one row even for a journal with no lines, with
    // nulls in it.
    const std::string status = s.OpenDataset(
        &q, "SELECT SUM([Debit]) AS [D], SUM([Credit]) AS [C] FROM *database*.[gl_journals_detail] WHERE [Id_Journal]=?",
        "", "", tag, {id});
    if (IsOk(status) && !q.IsEmpty()) {
      totals.Debits = GLMoneyOf(q.FindField("D"));
      totals.Credits = GLMoneyOf(q.FindField("C"));
    } else if (!IsOk(status)) {
      // A sum that fails goes to the session's log and not to a notice; the labels then show the
      // zeros the totals began with.
      s.LogErrors.push_back(tag + ": " + status);
    }
  }
  l.FieldByName("Batch").SetAsString(batch);
  l.FieldByName("Total_Debits").SetAsString(GLAmountShown(totals.Debits));
  l.FieldByName("Total_Credits").SetAsString(GLAmountShown(totals.Credits));
  l.FieldByName("Total_Diff").SetAsString(GLAmountShown(totals.Diff()));
  l.Post();
}

void TfrmGLJournalsEntryEditZRK::FillLabelsTransactions() {
  if (!KVRUserSession) return;
  TKVRMemTable& l = datasetTransactionsLabels;
  if (!l.Active()) l.Open();
  if (!IsEditing(l)) {
    if (l.IsEmpty())
      l.Insert();
    else
      l.Edit();
  }
  TKVRUserSession& s = *KVRUserSession;
  // With no current line the five keys are empty, which blanks the labels instead of leaving the
  // texts of the line before.
  const bool line = datasetTransactions.Active() && !datasetTransactions.IsEmpty();
  // Each row names the label to fill, the line's field that holds the key and a statement that
  // returns its text as T. Label and field may differ: Item fills Product and Business_Unit fills
  // BU. The parameters are the key and then the company, and a new row has to keep that order.
  const struct {
    const char* label;
    const char* key;
    const char* sql;
  } lookups[] = {
      {"Account", "Account",
       "SELECT CONCAT(COALESCE([Account],''),' ',COALESCE([Description],'')) AS [T] FROM *database*.[gl_accounts] "
       "WHERE [Id]=? AND [Company]=?"},
      {"Product", "Item", "SELECT [Description] AS [T] FROM *database*.[items] WHERE [Id]=? AND [Company]=?"},
      {"Contact", "Contact",
       "SELECT [Name] AS [T] FROM *database*.[contacts_legal_entities] WHERE [Id]=? AND [Company]=?"},
      {"BU", "Business_Unit", "SELECT [Name] AS [T] FROM *database*.[business_units] WHERE [Id]=? AND [Company]=?"},
      {"Project", "Project", "SELECT [Description] AS [T] FROM *database*.[projects] WHERE [Id]=? AND [Company]=?"},
  };
  // A line with all five keys set costs five reads, and this runs at each move between lines, so a
  // lookup added here is paid for each time.
  for (const auto& k : lookups) {
    const std::string key = line ? FieldText(datasetTransactions, k.key) : std::string();
    std::string text;
    if (!key.empty()) {
      TKVRQuery q(Name() + " Labels");
      if (IsOk(s.OpenDataset(&q, k.sql, "", "", Name() + " Labels", {key, s.CompanyId()})) && !q.IsEmpty())
        text = FieldText(q, "T");
    }
    l.FieldByName(k.label).SetAsString(text);
  }
  l.Post();
}

// ---- the lines and their tabs

void TfrmGLJournalsEntryEditZRK::ReloadLines() {
  // Kept before the refresh, which opens the lines anew; LocateLine then goes back to the same
  // line if it still exists.
  const std::string keep = datasetTransactions.Active() ? FieldText(datasetTransactions, "Id") : std::string();
  // Values in edit are lost here. Callers that want them stored call PostLine first, and a failed
  // post relies on this to bring back what is stored.
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  KVRFormEdit.RefreshExtraDataset(0);  // the grid's rows follow (AfterOpen)
  if (!keep.empty()) LocateLine(keep);
  FillLabelsTransactions();
}

bool TfrmGLJournalsEntryEditZRK::LocateLine(const std::string& id) {
  if (id.empty() || !datasetTransactions.Active()) return false;
  // When the line is already current nothing moves, and its edit is not disturbed.
  if (FieldText(datasetTransactions, "Id") == id) return true;
  return datasetTransactions.Locate("Id", {id}, TLocateOptions{});
}

void TfrmGLJournalsEntryEditZRK::EditLine() {
  // May be called at any time: it does nothing when the journal can't change, when there is no
  // line or when the line is already in edit. It reports nothing, so a caller that writes
  // afterwards tests IsEditing.
  if (Open() && datasetTransactions.Active() && !datasetTransactions.IsEmpty() && !IsEditing(datasetTransactions))
    datasetTransactions.Edit();
}

void TfrmGLJournalsEntryEditZRK::PostLine() {
  if (!IsEditing(datasetTransactions)) return;
  // The journal may have stopped being open since the edit began. The values are then dropped and
  // not stored.
  if (!Open()) {
    datasetTransactions.Cancel();
    return;
  }
  std::string failure;
  const bool ok = InOpenJournal([&] {
    // InOpenJournal judges a step by the text it returns, so the exception of a failed post is
    // turned into an error text and shown like any other failure.
    try {
      datasetTransactions.Post();
      return std::string("OK");
    } catch (const std::exception& e) {
      failure = e.what();
      return "Error: " + failure;
    }
  });
  if (!ok) {
    // What was not stored is not shown either.
    if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
    ReloadLines();
    return;
  }
  FillLabels();  // a saved line counts in the totals
}

void TfrmGLJournalsEntryEditZRK::SelectLine(const std::string& id) {
  gridItems.SelectedKey = id;
  // The page is the row's place divided by the page size, both counted from 0: row 23 with 10 rows
  // a page is on page 2. The max keeps a page size of 0 from dividing by zero, and a key that is
  // not found leaves the page as it was.
  for (size_t r = 0; r < lineRows.RowCount(); ++r)
    if (lineRows.RowKey(r) == id) gridItems.Page = r / std::max<size_t>(gridItems.PageSize, 1);
  LocateLine(id);
}

std::string TfrmGLJournalsEntryEditZRK::ItemsTabCaption() const {
  return tabsItems.ActiveCaption(kGrid);
}

void TfrmGLJournalsEntryEditZRK::ShowItemsTab(const std::string& caption) {
  tabsItems.ShowPage(caption);
}

void TfrmGLJournalsEntryEditZRK::ShowHeaderTab() {
  tabsPager.ShowPage(tabJournalEntry);
}

void TfrmGLJournalsEntryEditZRK::tabsItemsJQTabOptionsSelect() {
  // Empty means that no tab change has been handled yet; the first render shows the grid, so that
  // is the tab being left.
  if (vLastTabItem.empty()) vLastTabItem = kGrid;
  const std::string caption = ItemsTabCaption();
  if (caption == kGrid) {
    // On the way to the grid the line is stored before the rows are read again, so the grid shows
    // its new values. Clearing the selection means that a later move to a detail tab, with no row
    // picked, starts at the first line.
    PostLine();
    ReloadLines();
    gridItems.SelectedKey.clear();
    vLastTabItem = caption;
    return;
  }
  // Coming from the grid, the selected row becomes the current line. With none selected, the first
  // line is taken and marked as selected, so the buttons that work on SelectedKey mean the line on
  // view.
  if (vLastTabItem == kGrid) {
    if (!gridItems.SelectedKey.empty()) {
      if (LocateLine(gridItems.SelectedKey)) EditLine();
    } else {
      ReloadLines();
      // A journal without lines has nothing to show in the detail tabs, so the user is put back on
      // the grid.
      if (datasetTransactions.IsEmpty()) {
        ShowItemsTab(kGrid);
        vLastTabItem = kGrid;
        return;
      }
      datasetTransactions.First();
      gridItems.SelectedKey = FieldText(datasetTransactions, "Id");
      EditLine();
    }
  } else {
    // Between two detail tabs the line stays the same and only has to be in edit again.
    EditLine();
  }
  FillLabelsTransactions();
  // Follows the choice of the line above, since the documents are read by the current line's Id.
  FillUUID();
  // Set last, as the branches above still need to know which tab was left.
  vLastTabItem = caption;
}

void TfrmGLJournalsEntryEditZRK::AddNewLine() {
  if (!Open() || !KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  ShowItemsTab(kGrid);
  vLastTabItem = kGrid;
  // Stores the line in edit before another is added, because ReloadLines further down drops
  // whatever is not posted.
  PostLine();
  // The Id is made here and not by the database, so that SelectLine can find the new row
  // afterwards.
  const std::string id = s.NewId10();
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = s.CompanyId();
  const bool ok = InOpenJournal([&] {
    // The line number is asked for in the same step as the insert, within one journal transaction;
    // asked for earlier, it could be taken by another line meanwhile.
    std::int64_t line = 0;
    const std::string st = NextJournalLine(s, HeaderId(), Name(), line);
    if (!IsOk(st)) return st;
    TKVRQuery q(Name());
    return s.ExecuteQuery(&q,
                          "INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line],"
                          "[Description],[Debit],[Credit]) VALUES (?,?,?,?,' ',0,0)",
                          {id, HeaderId(), company, line});
  });
  if (!ok) return;
  // The new row is in lineRows only after the reload, so SelectLine has to come second to find its
  // page.
  ReloadLines();
  SelectLine(id);
  FillLabels();
}

void TfrmGLJournalsEntryEditZRK::btnInsertItemsJQButtonOptionsClick() { AddNewLine(); }

void TfrmGLJournalsEntryEditZRK::btnDeleteItemsJQButtonOptionsClick() {
  if (!Open()) return;
  ShowItemsTab(kGrid);
  vLastTabItem = kGrid;
  // The edit is dropped before the question is put, so unsaved values are lost even if the user
  // then decides to keep the line.
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  // Besides an empty selection, this catches a key whose line is no longer among the loaded ones.
  if (gridItems.SelectedKey.empty() || !LocateLine(gridItems.SelectedKey)) {
    IWCGJQShowMessage.ShowMessage(kNoLineSelected);
    return;
  }
  dynamic_cast<TIWMessageBox&>(*FindComponent("IWCGJQShowMessageDeleteLine")).ShowConfirm();
}

void TfrmGLJournalsEntryEditZRK::DeleteSelectedLine() {
  const std::string id = gridItems.SelectedKey;
  if (id.empty()) return;
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  // The line's documents stay: they name the CFDI, which stays registered.
  InOpenJournal([&] {
    TKVRQuery q(Name());
    return KVRUserSession->ExecuteQuery(
        &q, "DELETE FROM *database*.[gl_journals_detail] WHERE [Id]=? AND [Id_Journal]=?", {id, HeaderId()});
  });
  // Cleared whether or not the delete worked, so the next action needs a new choice.
  gridItems.SelectedKey.clear();
  ReloadLines();
  FillLabels();
}

void TfrmGLJournalsEntryEditZRK::btnEditJQButtonOptionsClick() {
  if (gridItems.SelectedKey.empty()) return;
  ShowItemsTab(kForm);
  // The handler is called by hand after the tab is shown. It loads the selected line, puts it in
  // edit and reads its documents.
  tabsItemsJQTabOptionsSelect();
}

void TfrmGLJournalsEntryEditZRK::btnCloneJQButtonOptionsClick() {
  if (!Open() || gridItems.SelectedKey.empty() || !KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  // The copy is taken from the stored row, so the values in edit are posted first.
  PostLine();
  const std::string source = gridItems.SelectedKey, id = s.NewId10();
  // The copy carries the line's CFDI but none of its documents, and no
  // cost centre.
  const char* const copied =
      "[Company],[Id_Journal],[Account],[Description],[Debit],[Credit],[Auxiliary1],[Auxiliary2],[Auxiliary3],"
      "[Project],[Contact],[Business_Unit],[Item],[Units],[Units2],[User_Field1],[Document],[Date],[Net_Days],"
      "[Warehouse],[Inventory],[SAT_Cfdi_UUID],[SAT_Cfdi_Amount],[SAT_Cfdi_TaxId],[SAT_Cfdi_Id]";
  bool found = false;
  const bool ok = InOpenJournal([&] {
    std::int64_t line = 0;
    std::string st = NextJournalLine(s, HeaderId(), Name() + " Clone", line);
    if (!IsOk(st)) return st;
    TKVRQuery q(Name() + " Clone");
    st = s.ExecuteQuery(&q,
                        std::string("INSERT INTO *database*.[gl_journals_detail] ([Id],[Line],") + copied +
                            ") SELECT ?,?," + copied +
                            " FROM *database*.[gl_journals_detail] WHERE [Id]=? AND [Id_Journal]=?",
                        {id, line, source, HeaderId()});
    // An INSERT from a SELECT that finds no source line succeeds with 0 rows. The flag keeps that
    // apart from a real copy, and the method then ends without selecting a line that does not
    // exist.
    found = IsOk(st) && q.RowsAffected() == 1;
    return st;
  });
  if (!ok || !found) return;
  ReloadLines();
  SelectLine(id);
  FillLabels();
  ShowItemsTab(kForm);
  // Makes the handler take its way in from the grid, which loads the line in SelectedKey, here the
  // new copy. With a detail tab in its place it would only put the current line in edit.
  vLastTabItem = kGrid;
  tabsItemsJQTabOptionsSelect();
}

void TfrmGLJournalsEntryEditZRK::btnImportFileJQButtonOptionsClick() {
  if (!Open()) return;
  // The import works on the stored lines, so the line in edit is saved before the other form
  // opens.
  PostLine();
  // The import writes into this editor's journals and lines; its own
  // record is made by its first upload.
  auto& f = App().CreateForm<TfrmImportDataGLJournalEntryEdit>();
  // The import form holds a pointer into this editor, which must therefore still exist whenever
  // that form uses it. The link and the journal's Id are set before the form opens and its record
  // is inserted.
  f.LinkKVRFormEdit = &KVRFormEdit;
  f.GLJournalId = HeaderId();
  OpenNewForm(f);
  f.KVRFormEdit.InsertRecord();
}

void TfrmGLJournalsEntryEditZRK::btnAccountNoJQButtonOptionsClick() {
  if (!Open() || !KVRUserSession || !datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string number = ediAccountNo.Text;
  TKVRQuery q(Name());
  const std::string status = s.OpenDataset(
      &q, "SELECT [Id] FROM *database*.[gl_accounts] WHERE [Company]=? AND [Summary]=0 AND [Account]=?", "", "",
      Name(), {s.CompanyId(), number});
  // An empty box changes nothing, whatever the read returned. If several accounts share the
  // number, the first row is taken, and an unknown number leaves the line's account as it was.
  if (IsOk(status) && !number.empty() && q.RecordCount() >= 1) {
    EditLine();
    if (IsEditing(datasetTransactions)) {
      datasetTransactions.FieldByName("Account").SetAsString(FieldText(q, "Id"));
      PostLine();
    }
  }
  FillLabelsTransactions();
  // PostLine has taken the line out of edit, so it is put back for the user to go on in the form.
  EditLine();
}

void TfrmGLJournalsEntryEditZRK::btnChangeJQButtonOptionsClick() {
  if (!Open() || !KVRUserSession) return;
  // The line in edit is stored first, so that its new amounts are turned too and not written over
  // the result later.
  PostLine();
  // Only the local amounts change sign; null reads as 0.
  const bool ok = InOpenJournal([&] {
    // One statement turns all lines of the journal: a debit of 100 with a null credit becomes -100
    // and 0. A second run gives back 100, but the null stays 0.
    TKVRQuery q(Name());
    return KVRUserSession->ExecuteQuery(&q,
                                        "UPDATE *database*.[gl_journals_detail] SET [Debit]=-COALESCE([Debit],0), "
                                        "[Credit]=-COALESCE([Credit],0) WHERE [Id_Journal]=?",
                                        {HeaderId()});
  });
  if (!ok) return;
  KVRFormEdit.Refresh();
  FillLabels();
}

// ---- documents of a line

void TfrmGLJournalsEntryEditZRK::FillUUID() {
  if (!KVRUserSession) return;
  // The read is made even with no current line, so the documents of an earlier line do not stay in
  // the grid.
  const std::string line =
      datasetTransactions.Active() && !datasetTransactions.IsEmpty() ? FieldText(datasetTransactions, "Id") : "";
  const std::string status = KVRUserSession->OpenDataset(
      &datasetCfdiDetail, "SELECT * FROM *database*.[gl_journals_detail_documents] WHERE [Id_Detail]=? ORDER BY [Id]",
      "", "", Name() + " FillUUID", {line});
  if (!IsOk(status)) KVRUserSession->LogErrors.push_back(Name() + " FillUUID: " + status);
  // The dataset's AfterOpen reloads the rows as well; this call also covers an open that failed.
  cfdiRows.Reload();
}

void TfrmGLJournalsEntryEditZRK::AddUUID() {
  if (!Open() || !KVRUserSession || !datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  ShowItemsTab(kSAT);
  // The tab is switched from code here, so the tab left last is noted by hand; the next change
  // then counts as one between detail tabs.
  vLastTabItem = kSAT;
  // The new document belongs to the line by its Id, and the values in edit are stored before it is
  // added.
  PostLine();
  bool added = false;
  const std::string status = AddLineDocument(*KVRUserSession, FieldText(datasetTransactions, "Id"), added);
  if (!IsOk(status)) ShowError(status);
  FillUUID();
}

void TfrmGLJournalsEntryEditZRK::BtnInsertUUIDJQButtonOptionsClick() { AddUUID(); }

void TfrmGLJournalsEntryEditZRK::BtnDeleteUUIDJQButtonOptionsClick() {
  if (!Open()) return;
  ShowItemsTab(kSAT);
  vLastTabItem = kSAT;
  const std::string id = gridCFDIDetail.SelectedKey;
  // The grid's key may outlast a change of line, so it has to be found among the documents now
  // loaded before the question is asked.
  if (id.empty() || !datasetCfdiDetail.Active() || !datasetCfdiDetail.Locate("Id", {id}, TLocateOptions{})) {
    IWCGJQShowMessage.ShowMessage(kNoDocumentSelected);
    return;
  }
  dynamic_cast<TIWMessageBox&>(*FindComponent("IWCGJQShowMessageDeleteUUID")).ShowConfirm();
}

void TfrmGLJournalsEntryEditZRK::DeleteSelectedDocument() {
  const std::string id = gridCFDIDetail.SelectedKey;
  // The delete names both the document and its line, so a key left over from another line removes
  // nothing.
  const std::string line = datasetTransactions.Active() ? FieldText(datasetTransactions, "Id") : std::string();
  if (id.empty() || line.empty()) return;
  InOpenJournal([&] {
    TKVRQuery q(Name());
    return KVRUserSession->ExecuteQuery(
        &q, "DELETE FROM *database*.[gl_journals_detail_documents] WHERE [Id]=? AND [Id_Detail]=?", {id, line});
  });
  gridCFDIDetail.SelectedKey.clear();
  FillUUID();
}

void TfrmGLJournalsEntryEditZRK::CopyCfdiToLine() {
  // The picker's click put the line in edit. If that was refused because the journal can't change,
  // nothing is copied.
  if (!KVRUserSession || !IsEditing(datasetTransactions)) return;
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery q(Name() + " Update CFDI");
  const std::string status = s.OpenDataset(
      &q, "SELECT [UUID],[Sender_TaxId] FROM *database*.[electronic_invoice] WHERE [Id]=? AND [Company]=?", "", "",
      Name() + " Update CFDI", {FieldText(datasetTransactions, "SAT_Cfdi_Id"), s.CompanyId()});
  const bool found = IsOk(status) && !q.IsEmpty();
  // A CFDI that is not found in this company empties both texts, so they don't go on describing
  // the one chosen before.
  datasetTransactions.FieldByName("SAT_Cfdi_UUID").SetAsString(found ? FieldText(q, "UUID") : "");
  datasetTransactions.FieldByName("SAT_Cfdi_TaxId").SetAsString(found ? FieldText(q, "Sender_TaxId") : "");
  PostLine();
  FillLabelsTransactions();
}

void TfrmGLJournalsEntryEditZRK::CopyOurAccount() {
  if (!KVRUserSession || !IsEditing(dataset1)) return;
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery q(Name());
  const std::string status = s.OpenDataset(
      &q, "SELECT [Bank_Id],[Account_Number] FROM *database*.[treasury_our_account] WHERE [Id]=? AND [Company]=?", "",
      "", Name(), {FieldText(dataset1, "Treasury_Source_Our_Account_Id"), s.CompanyId()});
  // Unlike the line's CFDI, an own account that is not found leaves the bank and number as they
  // were.
  if (IsOk(status) && !q.IsEmpty()) {
    const std::string number = FieldText(q, "Account_Number");
    dataset1.FieldByName("Treasury_Source_Bank_Id").SetAsString(FieldText(q, "Bank_Id"));
    // An own account without a number is stored as "0" and not as empty text. Both values wait in
    // the header's edit for its next save.
    dataset1.FieldByName("Treasury_Source_Bank_Account").SetAsString(number.empty() ? "0" : number);
  }
  FillLabels();
}

// ---- the virtual mark and the save

void TfrmGLJournalsEntryEditZRK::ChkBVirtualAsyncChange() {
  // Only setting the mark needs the permission; taking it away ends here without a check.
  if (!KVRUserSession || FieldText(dataset1, "Virtual") != "1") return;
  bool may = false;
  const std::string status = MayMarkJournalVirtual(*KVRUserSession, may);
  // A check that fails counts as no permission, so the mark is taken back in that case too.
  if (IsOk(status) && may) return;
  if (!EnsureEditing()) return;
  dataset1.FieldByName("Virtual").SetAsInteger(0);
  // The header is saved at once, so the refused mark does not wait in the edit for the next save.
  const std::string saved = PostOrDrop();
  if (!IsOk(saved)) ShowError(saved);
  IWCGJQShowMessage.ShowMessage(kVirtualNeedsAdministrator);
}

void TfrmGLJournalsEntryEditZRK::btnToolBarPostJQButtonOptionsClick() {
  if (HeaderStatus() < 10) {
    // The line is stored before the header's save, and the view returns to the first tab and the
    // grid. A journal of status 10 or more skips this and goes straight to the base's save.
    PostLine();
    ShowHeaderTab();
    ShowItemsTab(kGrid);
    vLastTabItem = kGrid;
    // A mark set some other way than by its check box is the
    // administrators' too.
    if (KVRUserSession && FieldText(dataset1, "Virtual") == "1" && IsEditing(dataset1)) {
      bool may = false;
      // The mark is removed before the base saves the header below, so a refused one is not
      // stored. As with the check box, a failed check is taken as a no.
      if (!IsOk(MayMarkJournalVirtual(*KVRUserSession, may)) || !may) dataset1.FieldByName("Virtual").SetAsInteger(0);
    }
  }
  TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
  // Filled again after the save, so the labels and totals show what is now stored.
  FillLabels();
}

}  // namespace kvr
