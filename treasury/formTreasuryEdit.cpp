// The treasury editor's page, its datasets, the numbering and defaults of a
// new document, the exchange rate, the contact and our bank account, the
// advance without documents, the totals, the save and the refresh. The
// lines are in formTreasuryEditLines.cpp, approval and cancellation in
// formTreasuryEditApproval.cpp.
#include "treasury/formTreasuryEdit.h"

#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

constexpr const char* kGrid = "Cuadrícula";
constexpr size_t kSearchMinimum = 3;

// Builds one parenthesised OR over the columns: [Code] and [Name] give ([Code] LIKE '%*keywords*%'
// OR [Name] LIKE '%*keywords*%'). The parentheses are needed because the callers join it with AND
// to the company condition; without them the second alternative would match rows of other
// companies.
std::string Like(std::initializer_list<const char*> columns) {
  std::string out;
  for (const char* c : columns) out += std::string(out.empty() ? "" : " OR ") + c + " LIKE '%*keywords*%'";
  return "(" + out + ")";
}

// The documents and credit notes a line may take, with what their lists show.
const char* const kDocumentsSQL =
    "SELECT *limitmssql* A.[Id],A.[Type_Code],A.[Number],A.[DateTime],A.[Description],A.[Total_Amount],"
    "A.[Treasury_Paid_Payments],A.[Our_Reference],A.[Your_Reference],A.[Status],A.[Currency_Id],C.[Name],"
    "C.[Tax_Id],TC.[Description] AS [Treasury_Description],T.[Type_Code] AS [TM_Type_Code],"
    "T.[Number] AS [TM_Number],PJ.[Description] AS [Project_Description]\r\n"
    "FROM *database*.[purchases_sales_master] A\r\n"
    "LEFT JOIN *database*.[contacts_legal_entities] C ON C.[Id]=A.[Customer_Supplier_Contact_Legal_Entity_Id]\r\n"
    "LEFT JOIN *database*.[treasury_center] TC ON TC.[Id]=A.[Treasury_Center_Id]\r\n"
    "LEFT JOIN *database*.[treasury_master] T ON T.[Id]=A.[Treasury_Paid_Off_Id]\r\n"
    "LEFT JOIN *database*.[projects] PJ ON PJ.[Id]=A.[Project_Id]\r\n"
    "WHERE *filter*\r\nORDER BY A.[Number] *limit*";

// The lines with what the grid and the line tab show of their documents.
const char* const kLinesSQL =
    "SELECT D.*, CONCAT('(',COALESCE(P.[Type_Code],''),') ',COALESCE(P.[Number],'')) AS [Full_Description],"
    "P.[Type_Code],P.[Number],P.[Description] AS [Item_Desc],P.[Total_Amount],P.[Treasury_Paid_Payments],"
    "N.[Type_Code] AS [CN_Type_Code],N.[Number] AS [CN_Number],N.[Description] AS [CN_Item_Desc]\r\n"
    "FROM *database*.[treasury_detail] D\r\n"
    "LEFT JOIN *database*.[purchases_sales_master] P ON P.[Id]=D.[Purchases_Sales_Id]\r\n"
    "LEFT JOIN *database*.[purchases_sales_master] N ON N.[Id]=D.[Credit_Note_Id]\r\n"
    "WHERE *filter*\r\nORDER BY D.[Line], D.[Id]";

// The type and number a line shows of a document: "PI123 " + description;
// a missing number reads 0.
std::string DocumentCaption(const TDataSet& ds, const char* type, const char* number, const char* description) {
  // A line without a document still gets a caption: empty type and description with the number 0
  // give "0 ".
  std::string n = FieldText(ds, number);
  if (n.empty()) n = "0";
  return FieldText(ds, type) + n + " " + FieldText(ds, description);
}

}  // namespace

// ---- the page

TfrmTreasuryEdit::TfrmTreasuryEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmTreasuryEdit"),
      tabPayment(MakeTabs()),
      tabDetails(Made<TIWTabPage>("tabDetails")),
      tabBankMovement(Made<TIWTabPage>("tabBankMovement")),
      tabTreasuryCenter(Made<TIWTabPage>("tabTreasuryCenter")),
      tabUserFields(Made<TIWTabPage>("tabUserFields")),
      tabsItems(Made<TIWTabs>("tabsItems")),
      tabGrid(Made<TIWTabPage>("tabGrid")),
      tabForm(Made<TIWTabPage>("tabForm")),
      tabsPay(Made<TIWTabs>("tabsPay")),
      tabPayBank(Made<TIWTabPage>("tabPayBank")),
      tabPayCreditNotes(Made<TIWTabPage>("tabPayCreditNotes")),
      tabPayInAdvance(Made<TIWTabPage>("tabPayInAdvance")),
      gridItems(Made<TIWGrid>("gridItems")),
      ddwCurrency(Made<TIWCGDropDownDataLink>("ddwCurrency")),
      ddwContacts(Made<TIWCGDropDownDataLink>("ddwContacts")),
      ddwGLAccount(Made<TIWCGDropDownDataLink>("ddwGLAccount")),
      ddwProject(Made<TIWCGDropDownDataLink>("ddwProject")),
      ddwOurBankAccount(Made<TIWCGDropDownDataLink>("ddwOurBankAccount")),
      ddwBeneficiaryBank(Made<TIWCGDropDownDataLink>("ddwBeneficiaryBank")),
      ddwTreasuryCenter(Made<TIWCGDropDownDataLink>("ddwTreasuryCenter")),
      ddwDocument(Made<TIWCGDropDownDataLink>("ddwDocument")),
      ddwCreditNotes(Made<TIWCGDropDownDataLink>("ddwCreditNotes")),
      ddwLineGLAccount(Made<TIWCGDropDownDataLink>("ddwLineGLAccount")),
      chkPaymentInAdvance(Made<TIWCheckBox>("chkPaymentInAdvance")),
      ediInAdvanceAmount(Made<TIWEdit>("ediInAdvanceAmount")),
      chkThirdParty(Made<TIWCheckBox>("chkThirdParty")),
      rgpPayment_Type(Made<TIWRadioGroup>("rgpPayment_Type")),
      SelectPurchasesSales(Made<TKVRIWButtonListSelect>("SelectPurchasesSales")),
      selectPurchasesSalesCredit(Made<TKVRIWButtonListSelect>("selectPurchasesSalesCredit")),
      btnItemCalc(Made<TIWButton>("btnItemCalc")),
      IWCGJQShowMessageDeleteLine(Made<TIWMessageBox>("IWCGJQShowMessageDeleteLine")) {
  // The handlers are attached in the constructor's body, once the control references are
  // initialised. They capture this, so they hold only while the form lives.
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };
  timerReload.OnTimer = [this] { timerReloadAsyncTimer(); };
  tabsPager.OnChange = [this] { tabsPagerJQTabOptionsSelect(); };
  tabsItems.OnChange = [this] { tabsItemsJQTabOptionsSelect(); };
  tabsPay.OnChange = [this] { tabsPayJQTabOptionsSelect(); };
  // A line of a document that may not change never enters edit.
  datasetTransactions.AfterEdit = [this](TDataSet& ds) {
    if (!LinesOpen()) ds.Cancel();
  };
  // An insert is undone in the same way as an edit, so whatever starts a new line, a closed
  // document gets none.
  datasetTransactions.AfterInsert = [this](TDataSet& ds) {
    if (!LinesOpen()) ds.Cancel();
  };
  datasetTransactions.AfterOpen = [this](TDataSet&) { lineRows.Reload(); };
  // The captions are computed from the P and N columns that kLinesSQL joins in: P is the line's
  // document and N its credit note. An alias renamed in that statement must be renamed here too.
  datasetTransactions.OnCalcFields = [](TDataSet& ds) {
    ds.FieldByName("Item_Description").SetAsString(DocumentCaption(ds, "Type_Code", "Number", "Item_Desc"));
    ds.FieldByName("Item_Description_CreditNote")
        .SetAsString(DocumentCaption(ds, "CN_Type_Code", "CN_Number", "CN_Item_Desc"));
  };
  // A change of the document's date reads its rate again.
  dataset1.AfterOpen = [this](TDataSet& ds) {
    // The field may be absent, and a handler that is already attached is left in place, so opening
    // the dataset again does not replace it.
    if (TField* f = ds.FindField("DateTime"); f && !f->OnChange)
      f->OnChange = [this](TField&) { dataset1DateTimeChange(); };
  };

  ddwCurrency.OnChange = [this] { ddwCurrencyJQDropDownOptionsChange(); };
  ddwTreasuryCenter.OnChange = [this] { ddwCurrencyJQDropDownOptionsChange(); };
  ddwContacts.OnChange = [this] { ddwContactsJQDropDownOptionsChange(); };
  ddwOurBankAccount.OnChange = [this] { ddwOurBankAccountJQDropDownOptionsChange(); };
  chkPaymentInAdvance.OnClick = [this] { chkPaymentInAdvanceChange(); };
  WritingButton(chkPaymentInAdvance);
}

TfrmTreasuryEdit::~TfrmTreasuryEdit() = default;

// Runs from the initialiser of tabPayment, before the constructor's body. C++ initialises members
// in the order of their declaration, so everything used here, such as datasetTransactions,
// dsTransactions and the lookup vectors, must be declared ahead of tabPayment. The order inside
// also counts: datasets first, then the tabs, then the controls that bind to both.
TIWTabPage& TfrmTreasuryEdit::MakeTabs() {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[treasury_master] WHERE *filter*");
  // A document of another company never opens here.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Number";
  dsTransactions.SetDataSet(&datasetTransactions);
  // Posts write to the statement's first table, treasury_detail, in its database.
  datasetTransactions.AddField("Item_Description", TFieldType::ftString, 200, TFieldKind::fkCalculated);
  datasetTransactions.AddField("Item_Description_CreditNote", TFieldType::ftString, 200, TFieldKind::fkCalculated);
  KVRFormEdit.SetDetailDataSource(&dsTransactions);
  KVRFormEdit.DetailDataKeyField = "Treasury_Id";
  KVRFormEdit.DetailDataSQLEdit.SetText("SELECT * FROM *database*.[treasury_detail] WHERE [Treasury_Id]='*currentid*'");
  // These are text fields because ShowTotals stores amounts that are already formatted.
  for (const char* f : {"Total_Credit_Notes", "Total_Bank", "Total_InAdvance"})
    dataset1Labels.AddField(f, TFieldType::ftString, 40);

  // 0: the header's group codes (the kinds follow the document's kind).
  DeclareGroupCodes("Tr");
  // 1: the link record, kept in memory.
  KVRFormEdit.ExtraDatasets.Add();
  // 2: the lines.
  auto& lines = KVRFormEdit.ExtraDatasets.Add();
  lines.SQL.SetText(kLinesSQL);
  lines.FilterCurRec.SetText("D.[Treasury_Id]='*currentid*' AND D.[Company]='*company*'");
  lines.Datasource = &dsTransactions;
  // Has to run before the controls are made: MakePayment and MakeBankMovement call List with the
  // positions 3 to 12, which exist only after this call.
  DeclareLookups();

  // The tabs; "Campos de Usuario" stands after the others.
  auto& tab = AddTab("tabPayment", "Pago", /*opensFirst=*/true);
  AddTab("tabDetails", "Detalles");
  AddTab("tabBankMovement", "Mov. Banco");
  AddTab("tabTreasuryCenter", "Centro de Pago");
  AddTab("tabUserFields", "Campos de Usuario");
  // The tabs must exist by now under exactly these names, since the Make methods find them with
  // FindComponent and use the result directly.
  MakePayment();
  MakeLines();
  MakeBankMovement();
  MakeUserFields();
  return tab;
}

// Appends the lookups in a fixed order, and that order is their identity. MakeTabs has already
// added the entries 0 to 2, so contacts land at 3 and treasury centres at 12, and List and
// RefreshExtraDataset are called with those numbers. A new lookup therefore goes at the end; one
// put in the middle would shift every later list onto the wrong control.
void TfrmTreasuryEdit::DeclareLookups() {
  // Creates one query with its data source and registers both as the next entry. The objects are
  // held by unique_ptr, so their addresses, which the source and the entry keep, stay valid when
  // the vectors grow. The query is returned so that the caller can add calculated fields to it.
  auto add = [this](const std::string& name, TDataSource* master, const char* field, int group,
                    const std::string& sql, const std::string& search, const std::string& current) {
    auto& q = *FLookupQueries.emplace_back(std::make_unique<TKVRQuery>("dataset" + name));
    auto& ds = *FLookupSources.emplace_back(std::make_unique<TDataSource>("ds" + name));
    ds.SetDataSet(&q);
    auto& item = KVRFormEdit.ExtraDatasets.Add();
    item.Datasource = &ds;
    item.MasterDatasource = master;
    item.MasterDataField = field;
    item.GroupNo = group;
    item.SQL.SetText(sql);
    // The first condition serves a typed search, through *keywords*; the second finds the row that
    // the master's field already names, through *masterdataid*. Keeping them apart lets a stored
    // value be shown without any search.
    item.Filter.SetText(search);
    item.FilterCurRec.SetText(current);
    return &q;
  };
  const std::string company = "[Company]='*company*'";
  const std::string mine = company + " AND [Id]='*masterdataid*'";
  // 3: contacts.
  add("Contacts", &ds1, "Customer_Supplier_Contact_Legal_Entity_Id", 0,
      "SELECT [Id],[Tax_Id],[Code],[Name],CONCAT_WS(' | ',[Tax_Id],[Code],[Name]) AS [ListText]\r\n"
      "FROM *database*.[contacts_legal_entities] WHERE *filter* ORDER BY [Name]",
      company + " AND " + Like({"[Code]", "[Tax_Id]", "[Name]"}), mine);
  // 4: detail accounts, for an advance without documents.
  const std::string accounts =
      "SELECT [Id],[Account],[Description],CONCAT_WS(' | ',[Account],[Description]) AS [ListText]\r\n"
      "FROM *database*.[gl_accounts] WHERE *filter* ORDER BY [Account]";
  // COALESCE lets accounts with a null Summary through as well as those with 0. The condition for
  // the current row has no such test, so an account already stored in the header is found even if
  // it is a summary account.
  add("GLAccounts", &ds1, "Treasury_GL_Account_Receivable_Payable_Id", 0, accounts,
      company + " AND COALESCE([Summary],0)=0 AND " + Like({"[Account]", "[Description]"}), mine);
  // 5: projects.
  add("Projects", &ds1, "Project_Id", 0,
      "SELECT [Id],[Code],[Description],CONCAT_WS(' | ',[Code],[Description]) AS [ListText]\r\n"
      "FROM *database*.[projects] WHERE *filter* ORDER BY [Description]",
      company + " AND " + Like({"[Code]", "[Description]"}), mine);
  // 6: currencies, with the local one marked.
  add("Currencies", &ds1, "Currency_Id", 0,
      "SELECT [Id],[Code],[Description],[Local_Currency],CONCAT_WS(' | ',[Code],[Description]) AS [ListText]\r\n"
      "FROM *database*.[currencies] WHERE *filter* ORDER BY [Description]",
      company + " AND " + Like({"[Code]", "[Description]"}), mine);
  // 7: every account, a line's advances account.
  add("LineGLAccounts", &dsTransactions, "Treasury_GL_Account_Receivable_Payable_Id", 2, accounts,
      company + " AND " + Like({"[Account]", "[Description]"}), mine);
  // 8 and 9: credit notes and documents; searched with the conditions of
  // the line (nothing listed until then).
  const std::string theirs = "A.[Company]='*company*' AND A.[Id]='*masterdataid*'";
  // Both passes use the same statement; they differ in the field of the line they follow and in
  // the text they list. The credit notes come first, which gives them position 8 and the documents
  // 9.
  for (const auto& [name, field] : {std::pair{"CreditNotes", "Credit_Note_Id"}, {"Documents", "Purchases_Sales_Id"}}) {
    TKVRQuery* q = add(name, &dsTransactions, field, 2, kDocumentsSQL, "1=0", theirs);
    const bool documents = std::string(name) == "Documents";
    q->AddField("ListText", TFieldType::ftString, 250, TFieldKind::fkCalculated);
    // The flag is captured by value because the handler is called long after this pass of the loop
    // has ended.
    q->OnCalcFields = [documents](TDataSet& ds) {
      const std::string date = FieldText(ds, "DateTime");
      const std::string total = TreasuryAmountShown(TreasuryMoneyOf(ds.FindField("Total_Amount")));
      // A document shows only its day, the first ten characters of DateTime (2024-05-01 out of
      // 2024-05-01 10:30:00), a $ before the total, and both references. A credit note shows the
      // whole DateTime and the total, without references. An empty date causes no error, since
      // substr(0, 10) of an empty string is empty.
      ds.FieldByName("ListText")
          .SetAsString(documents ? FieldText(ds, "Type_Code") + "|" + FieldText(ds, "Number") + "|" +
                                       date.substr(0, 10) + "|$" + total + "|" + FieldText(ds, "Our_Reference") +
                                       "|" + FieldText(ds, "Your_Reference")
                                 : FieldText(ds, "Type_Code") + "|" + FieldText(ds, "Number") + "|" + date + "|" +
                                       total);
    };
  }
  // 10: our bank accounts, under the row limit.
  add("OurAccounts", &ds1, "Treasury_Source_Our_Account_Id", 0,
      "SELECT *limitmssql* [Id],[Account_Number],[Description],[Bank_Id],"
      "CONCAT_WS(' | ',[Account_Number],[Description]) AS [ListText]\r\n"
      "FROM *database*.[treasury_our_account] WHERE *filter* ORDER BY [Account_Number] *limit*",
      company + " AND " + Like({"[Account_Number]", "[Description]"}), mine);
  // 11: banks, under the row limit.
  add("Banks", &ds1, "Treasury_Beneficiary_Bank_Id", 0,
      "SELECT *limitmssql* [Id],[Bank],[Description]\r\n"
      "FROM *database*.[banks] WHERE *filter* ORDER BY [Description] *limit*",
      company + " AND " + Like({"[Bank]", "[Description]"}), mine);
  // 12: treasury centres.
  add("Centers", &ds1, "Treasury_Center_Id", 0,
      "SELECT [Id],[Description] FROM *database*.[treasury_center] WHERE *filter* ORDER BY [Description]",
      company + " AND [Description] LIKE '%*keywords*%'", mine);
}

// Takes the position given in the numbered comments of DeclareLookups. The result is dereferenced
// at once, so it may be asked only for an entry that was given a Datasource.
TDataSource& TfrmTreasuryEdit::List(int index) const { return *KVRFormEdit.ExtraDatasets.Items(index).Datasource; }

// Makes the label and the drop-down for a field of the line, bound to dsTransactions and not to
// the header. The label's name replaces the first three letters, so "ddwDocument" gives
// "lblDocument"; a name shorter than three characters would make substr throw. The list chosen
// must have a ListText column, as positions 3 to 10 do.
TIWCGDropDownDataLink& TfrmTreasuryEdit::LineDropDown(Component& parent, const std::string& name,
                                                       const std::string& field, const std::string& caption,
                                                       int list) {
  Add<TIWLabel>("lbl" + name.substr(3), &parent).Caption = caption;
  auto& d = Add<TIWCGDropDownDataLink>(name, &parent);
  d.SetDataField(dsTransactions, field);
  d.ListSource = &List(list);
  d.KeyField = "Id";
  d.ListField = "ListText";
  return d;
}

void TfrmTreasuryEdit::MakePayment() {
  auto& tab = *dynamic_cast<TIWTabPage*>(FindComponent("tabPayment"));
  auto& doc = AddGroup(tab, "grpDocument", "Documento");
  BindText(doc, "txtType_Code", "Type_Code", "Tipo");
  BindText(doc, "txtNumber", "Number", "Número");
  // Its change is an event of its own: the rate of the new day shows at once
  // (the field's own change reads it).
  BindDate(doc, "ediDateTime", "DateTime", "Fecha Hora").OnChange = [] {};
  auto& currency = AddGroup(tab, "grpCurrency", "Moneda");
  BindDropDown(currency, "ddwCurrency", "Currency_Id", "Moneda", List(6), "Id", "ListText");
  BindText(currency, "txtCurrency_Exchange", "Currency_Exchange", "Tipo Cambio", nullptr, "#,##0.000000");
  auto& notes = AddGroup(tab, "grpNotes", "Notas");
  BindMemo(notes, "memNotes", "Notes", "Notas");
  auto& refs = AddGroup(tab, "grpReferences", "Referencias");
  BindEdit(refs, "ediOur_Reference", "Our_Reference", "Nta Ref.").MaxLength = 40;
  BindEdit(refs, "ediYour_Reference", "Your_Reference", "Su Ref.").MaxLength = 40;
  BindEdit(refs, "ediDescription", "Description", "Descripción").MaxLength = 240;
  auto& totals = AddGroup(tab, "grpTotals", "Totales Documentos Incluidos");
  // The three totals are bound to the label dataset and not to the header's fields, so a new
  // amount appears only after ShowTotals has run.
  BindLabel(totals, "txtTotal_Credit_Notes", "Total_Credit_Notes", "N.Credito");
  BindLabel(totals, "txtTotal_Bank", "Total_Bank", "Bancos");
  BindLabel(totals, "txtTotal_InAdvance", "Total_InAdvance", "Anticipos");
  auto& contact = AddGroup(tab, "grpContact", "Contacto");
  BindDropDown(contact, "ddwContacts", "Customer_Supplier_Contact_Legal_Entity_Id", "Contacto", List(3), "Id",
               "ListText");
  auto& advance = AddGroup(tab, "grpInAdvance", "Pago como Anticipo");
  BindCheckBox(advance, "chkPaymentInAdvance", "Treasury_InAdvance", "Anticipo sin comprobantes");
  BindMoney(advance, "ediInAdvanceAmount", "Treasury_InAdvance_Amount_Payment", "Total Anticipo");
  BindDropDown(advance, "ddwGLAccount", "Treasury_GL_Account_Receivable_Payable_Id", "Cta.Contab.", List(4), "Id",
               "ListText");
  BindDropDown(advance, "ddwProject", "Project_Id", "Proyecto", List(5), "Id", "ListText");
}

// Fills two tabs, the bank movement and the payment centre, both with fields of the header. The
// lists at 11 and 12 are shown by Description because their statements return no ListText column;
// our accounts, at 10, do return one.
void TfrmTreasuryEdit::MakeBankMovement() {
  auto& tab = *dynamic_cast<TIWTabPage*>(FindComponent("tabBankMovement"));
  auto& third = AddGroup(tab, "grpThirdParty", "Datos del Tercero");
  BindEdit(third, "ediTreasury_Beneficiary_Tax_Id", "Treasury_Beneficiary_Tax_Id", "RFC").MaxLength = 15;
  BindEdit(third, "ediTreasury_Beneficiary", "Treasury_Beneficiary", "Nombre").MaxLength = 120;
  BindEdit(third, "ediTreasury_Beneficiary_Bank_Account", "Treasury_Beneficiary_Bank_Account", "Cuenta").MaxLength =
      50;
  BindDropDown(third, "ddwBeneficiaryBank", "Treasury_Beneficiary_Bank_Id", "Banco", List(11), "Id", "Description");
  auto& payment = AddGroup(tab, "grpPaymentDocument", "Documento del Pago");
  BindEdit(payment, "ediCheck_Number", "Check_Number", "No. Cheque").MaxLength = 10;
  BindCombo(payment, "cboTreasury_Type", "Treasury_Type", "Tipo", {{"Tr", "Tr"}, {"Ch", "Ch"}});
  BindDate(payment, "ediTreasury_Date", "Treasury_Date", "Fecha Hora");
  auto& ours = AddGroup(tab, "grpOurAccount", "Nuestra Cuenta de Banco");
  BindDropDown(ours, "ddwOurBankAccount", "Treasury_Source_Our_Account_Id", "Cuenta", List(10), "Id", "ListText");
  auto& center = *dynamic_cast<TIWTabPage*>(FindComponent("tabTreasuryCenter"));
  auto& box = AddGroup(center, "grpTreasuryCenter", "Centro de Pago");
  BindDropDown(box, "ddwTreasuryCenter", "Treasury_Center_Id", "Ctro Pago", List(12), "Id", "Description");
}

void TfrmTreasuryEdit::MakeUserFields() {
  auto& tab = *dynamic_cast<TIWTabPage*>(FindComponent("tabUserFields"));
  auto& fields = AddGroup(tab, "grpUserFields", "Campos de Usuario");
  // Only the caption is padded: the first field is User_Field1 in the record and "Campo 01" on the
  // page.
  for (int n = 1; n <= 10; ++n)
    BindEdit(fields, "ediUser_Field" + std::to_string(n), "User_Field" + std::to_string(n), "Campo " + TwoDigits(n))
        .MaxLength = 80;
  auto& dates = AddGroup(tab, "grpUserDates", "Fechas de Usuario");
  for (int n = 1; n <= 6; ++n)
    BindDate(dates, "ediUser_Date" + std::to_string(n), "User_Date" + std::to_string(n), "Fecha " + TwoDigits(n));
  auto& codes = AddGroup(tab, "grpUserGroupCodes", "Códigos de Grupo");
  for (int n = 1; n <= 10; ++n) {
    AddGroupCodeDropDown(codes, n, "Grupo " + TwoDigits(n));
    AddGroupCodeCatalogButton(codes, n).Hint = "Abrir Catálogo";
  }
}

// ---- state

const TTreasuryKind* TfrmTreasuryEdit::Kind() const {
  // Settles which kind of document this is from two sources: the value fixed by the opener and the
  // stored Type_Code. The code that IWAppFormRender read beforehand stands in while the record is
  // not loaded or has no code yet. The result can be null, so callers test it before use.
  const auto& fixed = KVRFormEdit.MasterFixFieldsValues;
  std::string stored = dataset1.Active() ? FieldText(dataset1, "Type_Code") : std::string();
  if (stored.empty()) stored = FStoredTypeCode;
  return TreasuryKindFor(fixed.Count() > 0 ? fixed[0] : std::string(), stored);
}

// Falls back on CurrentId while the header is closed or its Id is empty, so that statements can
// name the document in those moments too.
std::string TfrmTreasuryEdit::HeaderId() const {
  const std::string id = dataset1.Active() ? FieldText(dataset1, "Id") : std::string();
  return id.empty() ? KVRFormEdit.CurrentId : id;
}

// Throughout this form a status under 10 means that the document may still change, and 10 or more
// that it is closed.
int TfrmTreasuryEdit::HeaderStatus() const {
  const TField* f = dataset1.Active() ? dataset1.FindField("Status") : nullptr;
  return static_cast<int>(TreasuryIntegerOf(f));
}

std::string TfrmTreasuryEdit::ContactId() const {
  return dataset1.Active() ? FieldText(dataset1, "Customer_Supplier_Contact_Legal_Entity_Id") : std::string();
}

// The common gate for the writing handlers of this form. Besides the status it asks whether the
// Post button is enabled, so whatever disabled that button also stops the changes made by
// handlers. It judges the record in memory only; a step that writes to the database goes through
// InOpenDocument as well.
bool TfrmTreasuryEdit::Open() const {
  return dataset1.Active() && !dataset1.IsEmpty() && HeaderStatus() < 10 && btnToolBarPost.Enabled &&
         !RecordReadOnly() && !FNumberingFailed;
}

bool TfrmTreasuryEdit::LinesOpen() const { return Open() && datasetTransactions.Active(); }

// A setting that is missing counts as off, and so does having no session.
bool TfrmTreasuryEdit::Switch(const char* key) const {
  return KVRUserSession && KVRUserSession->ParametersEntityRead("frmTreasuryEdit", key, "off") == "on";
}

// The prefix is added only when the text does not begin with "Error": "timeout" becomes "Error:
// timeout", while "Error: sin sesión" stays as it is.
void TfrmTreasuryEdit::ShowError(const std::string& status) {
  App().Notify(NotifyKind::Error, StatusTextForNotice(status.rfind("Error", 0) == 0 ? status : "Error: " + status));
}

// Brings the form back to what is stored after a step has failed. The pending line is cancelled
// and the header read again, because the failed step may have changed fields in memory that a
// later save would otherwise store. The header then returns to edit, and the message comes last.
void TfrmTreasuryEdit::Fail(const std::string& status) {
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  KVRFormEdit.Refresh();
  AlwaysEditMode();
  ShowError(status);
}

// Runs a writing step on condition that this document's row is found and still open, with one
// message for each of the two refusals. The step reports its outcome as a status, and any result
// other than OK must reach the user, which callers do through Fail or ShowError. Without a session
// the step does not run.
std::string TfrmTreasuryEdit::InOpenDocument(const std::function<std::string()>& step) {
  if (!KVRUserSession) return "Error: sin sesión";
  return InOpenRecord(*KVRUserSession, "treasury_master", HeaderId(), Name(), "Error: No se encontro el registro",
                      "Error: El documento ya no puede modificarse", step);
}

// With one character typed the notice asks for 2 more (3 - 1). The subtraction is unsigned but
// cannot wrap, because n is below the minimum when it is reached.
bool TfrmTreasuryEdit::SearchLongEnough(const std::string& term) {
  const size_t n = Utf8Length(term);
  if (n >= kSearchMinimum) return true;
  App().Notify(NotifyKind::Information, "Escriba " + std::to_string(kSearchMinimum - n) + " caracteres extra");
  return false;
}

// ---- render and reload

void TfrmTreasuryEdit::IWAppFormRender() {
  // Read before the base's render, which is what starts the form, so that the blocks below can
  // tell the first render from later ones.
  const bool started = KVRFormEdit.Started();
  // Opened by record id from another form: the stored kind names the
  // security name (and the defaults' section) before the rights are read.
  if (!started && KVRUserSession && !KVRFormEdit.CurrentId.empty()) {
    // The company is part of the condition, so the id of another company's document yields no kind
    // here. If the read fails, the render goes on without a stored kind.
    TKVRQuery q(Name());
    if (IsOk(KVRUserSession->OpenDataset(&q, "SELECT [Type_Code] FROM *database*.[treasury_master] WHERE [Id]=? AND "
                                           "[Company]=?",
                                       "", "", Name() + " :kind",
                                       {KVRFormEdit.CurrentId, KVRUserSession->CompanyId()})))
      FStoredTypeCode = FieldText(q, "Type_Code");
    // The security name is derived from the stored kind only when the opener gave neither a
    // security name nor a kind that TreasuryKindOf recognises; what the opener set takes
    // precedence.
    if (SecuritySelfName.empty() && !TreasuryKindOf(KVRFormEdit.MasterFixFieldsValues.Count() > 0
                                                        ? KVRFormEdit.MasterFixFieldsValues[0]
                                                        : std::string()))
      if (const TTreasuryKind* k = TreasuryKindOf(FStoredTypeCode)) SecuritySelfName = k->SecurityName;
  }
  TfrmTemplateEdit3::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;  // no access, or the start failed
  if (!started) {
    ShowItemsTab(kGrid);
    vLastTabItem = kGrid;
    ShowPaymentTab();
    // The kind can still be unknown at this point; the title and the group code prefix then keep
    // their present values.
    if (const TTreasuryKind* k = Kind()) {
      regionTitle.Caption = k->Title;
      vGroupCodePrefix = k->GroupCodePrefix;
    }
  }
  // The flag is lowered as the timer starts, so each time it is raised leads to a single delayed
  // pass of timerReloadAsyncTimer.
  if (PreventBugDataset) {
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
  // Repeated at every render, after the base's, because the status and the rights may have changed
  // since the last one. The grid's buttons depend on the Post button through Open, so they are set
  // only after a failed numbering has disabled it above.
  ApplyStatusToControls();
  ApplyWritingGridButtons();
  ShowTotals();
}

// Stops itself first, so that it acts once for each start. It puts the header and then the current
// line in edit, skipping whichever is empty or already being edited. The line's Edit still passes
// through the AfterEdit handler, which cancels it when LinesOpen is false.
void TfrmTreasuryEdit::timerReloadAsyncTimer() {
  timerReload.Stop();
  if (!dataset1.Active()) return;
  const bool open = HeaderStatus() < 10;
  if (open && !dataset1.IsEmpty() && !RecordReadOnly() && !IsEditing(dataset1)) dataset1.Edit();
  if (open && datasetTransactions.Active() && !datasetTransactions.IsEmpty() && !IsEditing(datasetTransactions))
    datasetTransactions.Edit();
}

void TfrmTreasuryEdit::ApplyStatusToControls() {
  // Treasury documents are never deleted from here.
  btnToolBarDelete.Enabled = false;
  SetInAdvanceControls();
  // This test does not ask about the Post button, unlike Open; it looks only at the status, the
  // read-only state and a failed numbering.
  const bool closed = HeaderStatus() >= 10 || RecordReadOnly() || FNumberingFailed;
  rgpPayment_Type.Enabled = !closed;
  // Only fields of kind fkData are switched, so the calculated captions are left alone. ReadOnly
  // is written in both directions: a document that returns to a status under 10 gets its fields
  // back at the next call.
  if (datasetTransactions.Active())
    for (int i = 0; i < datasetTransactions.FieldCount(); ++i)
      if (datasetTransactions.Field(i).FieldKind == TFieldKind::fkData) datasetTransactions.Field(i).ReadOnly = closed;
}

void TfrmTreasuryEdit::ApplyWritingGridButtons() {
  const bool writes = Open();
  const bool stored = dataset1.Active() && !dataset1.IsEmpty() && !FNumberingFailed;
  // The edit button stays enabled on a closed document as long as the document is stored; the
  // AfterEdit handler keeps the line itself from being changed. The other buttons follow Open.
  for (auto& b : gridItems.Buttons) b.Enabled = b.Name == "edit" ? stored : writes;
}

// Keeps a single row in memory: the first call inserts it and later calls edit it, so the labels
// have one current record to read.
void TfrmTreasuryEdit::ShowTotals() {
  TKVRMemTable& l = dataset1Labels;
  if (!l.Active()) l.Open();
  if (!IsEditing(l)) {
    if (l.IsEmpty())
      l.Insert();
    else
      l.Edit();
  }
  const std::pair<const char*, const char*> shown[] = {{"Total_Credit_Notes", "Treasury_Amount_Credit_Notes"},
                                                       {"Total_Bank", "Treasury_Amount"},
                                                       {"Total_InAdvance", "Treasury_Amount_InAdvance"}};
  for (const auto& [label, field] : shown) {
    const TField* f = dataset1.Active() ? dataset1.FindField(field) : nullptr;
    // The amount is formatted with four decimals and two zeros are appended, which gives six
    // places: a text of 12.5000 is shown as 12.500000.
    l.FieldByName(label).SetAsString(TreasuryAmountShown(TreasuryMoneyOf(f), 4) + "00");
  }
  l.Post();
}

void TfrmTreasuryEdit::ShowPaymentTab() {
  tabsPager.ShowPage(tabPayment);
}

// ---- a new document

void TfrmTreasuryEdit::KVRFormEditAfterInsert() {
  // A new document is numbered, filled with defaults and stored at the moment it is inserted, so
  // the user then edits a record that already exists and to which lines can refer. Without a
  // session nothing is done.
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string company = s.CompanyId();
  const TTreasuryKind* kind = Kind();
  std::string status;
  if (!kind) {
    status = "Error: El documento de tesorería no tiene tipo (Cobranza o Pagos)";
  } else {
    // The company's currency and our default account (and its bank); a
    // missing company row gives pesos.
    std::string currency = "MXN", ourAccount, bank, accountNumber;
    TKVRQuery q(Name());
    if (IsOk(s.OpenDataset(&q, "SELECT [Currency_Id],[Treasury_Source_Bank_Account_Id] FROM *database*.[legal_entities] "
                             "WHERE [Id]=?",
                         "", "", Name() + " :company", {company})) &&
        !q.IsEmpty()) {
      // Once the company's row is found its currency counts even if it is empty, and put then
      // clears Currency_Id; the pesos remain only when the row is missing or could not be read.
      currency = FieldText(q, "Currency_Id");
      ourAccount = FieldText(q, "Treasury_Source_Bank_Account_Id");
    }
    if (!ourAccount.empty() &&
        IsOk(s.OpenDataset(&q, "SELECT [Bank_Id],[Account_Number] FROM *database*.[treasury_our_account] WHERE [Id]=? "
                             "AND [Company]=?",
                         "", "", Name() + " :account", {ourAccount, company}))) {
      bank = FieldText(q, "Bank_Id");
      accountNumber = FieldText(q, "Account_Number");
    }
    // The kind's defaults, as typed: names and tax ids keep their capitals.
    auto setting = [&](const char* key) { return s.ParametersEntityReadAsIs(kind->SecurityName, key, ""); };
    // An empty value clears the field instead of storing an empty text, so an absent bank or
    // account is null in the record.
    auto put = [this](const char* field, const std::string& v) {
      if (v.empty())
        dataset1.FieldByName(field).Clear();
      else
        dataset1.FieldByName(field).SetAsString(v);
    };
    // The number and the document go together: a failed step stores
    // neither. Two first documents of a company may both find no counter
    // row; the one that lost takes the step again.
    FInserting = true;
    // The step can run more than once, so it sets its fields again from values read beforehand and
    // must not rely on a first run. FInserting is raised meanwhile: writing DateTime would
    // otherwise start a rate lookup through dataset1DateTimeChange while the currency is still
    // unset.
    status = NumberAndStore(s, kind->CounterColumn, company, [&](std::int64_t number) {
      dataset1.FieldByName("Number").SetAsInteger(number);
      dataset1.FieldByName("Type_Code").SetAsString(kind->TypeCode);
      // A date that is already there is kept, whether it was given before the insert or by an
      // earlier run of this step.
      if (FieldText(dataset1, "DateTime").empty())
        dataset1.FieldByName("DateTime").SetAsString(TKVRDateTime::Now().SQLText());
      put("Currency_Id", currency);
      dataset1.FieldByName("Currency_Exchange").SetAsInteger(1);
      put("Treasury_Source_Bank_Id", bank);
      put("Treasury_Source_Our_Account_Id", ourAccount);
      put("Treasury_Source_Bank_Account", accountNumber);
      dataset1.FieldByName("Status").SetAsInteger(0);
      dataset1.FieldByName("Treasury_InAdvance").SetAsInteger(0);
      for (const char* f : {"Treasury_Amount", "Treasury_Amount_Credit_Notes", "Treasury_Amount_InAdvance"})
        dataset1.FieldByName(f).SetAsInteger(0);
      if (FieldText(dataset1, "Company").empty()) dataset1.FieldByName("Company").SetAsString(company);
      const std::pair<const char*, const char*> replacing[] = {
          {"Default_Treasury_Source_Bank_Id", "Treasury_Source_Bank_Id"},
          {"Default_Treasury_Source_Our_Account_Id", "Treasury_Source_Our_Account_Id"},
          {"Default_Treasury_Source_Bank_Account", "Treasury_Source_Bank_Account"}};
      // These settings come after the company's own account and override it field by field, but
      // only where they are filled; an empty setting leaves the company's value in place.
      for (const auto& [key, field] : replacing)
        if (const std::string v = setting(key); !v.empty()) put(field, v);
      const std::pair<const char*, const char*> always[] = {
          {"Default_Treasury_Type", "Treasury_Type"},
          {"Default_Treasury_Beneficiary_Bank_Id", "Treasury_Beneficiary_Bank_Id"},
          {"Default_Treasury_Beneficiary_Bank_Account", "Treasury_Beneficiary_Bank_Account"},
          {"Default_Treasury_Beneficiary", "Treasury_Beneficiary"},
          {"Default_Treasury_Beneficiary_Tax_Id", "Treasury_Beneficiary_Tax_Id"}};
      // These fields have no earlier value to protect, so they are written in every case, and an
      // empty setting clears the field.
      for (const auto& [key, field] : always) put(field, setting(key));
      KVRFormEdit.Post();
    });
    // Lowered before the status is examined, so that it does not stay raised after a failure and
    // silence later changes of the date.
    FInserting = false;
  }
  if (!IsOk(status)) {
    // The unsaved record is dropped, and the flag makes Open false from here on, so the handlers
    // refuse to write and the next render disables the toolbar's buttons.
    if (IsEditing(dataset1)) dataset1.Cancel();
    FNumberingFailed = true;
    ShowError(status);
    return;
  }
  // Shows the record as it was stored, not as it was filled in memory.
  KVRFormEdit.Refresh();
}

// ---- exchange rate, contact, our account

void TfrmTreasuryEdit::dataset1DateTimeChange() {
  if (!FInserting) ReadExchangeRate();
}

void TfrmTreasuryEdit::ddwCurrencyJQDropDownOptionsChange() { ReadExchangeRate(); }

// Works out the rate for the header's currency and day. The local currency gives 1; any other
// gives the rate stored for that currency, day and company; and 0 stands for a missing currency,
// day, row or value. The rate is left in the header under edit and is not posted here, so the
// caller or the next save stores it.
void TfrmTreasuryEdit::ReadExchangeRate() {
  if (!KVRUserSession || !dataset1.Active() || dataset1.IsEmpty()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string currency = FieldText(dataset1, "Currency_Id");
  // The currency list is read again first, so that its current row is the currency just chosen;
  // Local_Currency would otherwise still describe the previous one.
  KVRFormEdit.RefreshExtraDataset(6);
  TDataSet& list = *List(6).DataSet();
  const bool local = !currency.empty() && list.Active() && !list.IsEmpty() &&
                     TreasuryIntegerOf(list.FindField("Local_Currency")) == 1;
  TKVRValue rate = TKVRValue::Int(local ? 1 : 0);
  const std::string day = TreasuryDayOf(FieldText(dataset1, "DateTime"));
  if (!local && !currency.empty() && !day.empty()) {
    // The day bound as a date: the same row on every server.
    TKVRQuery q(Name());
    if (IsOk(s.OpenDataset(&q, "/*Exchange*/ SELECT [Exchange] FROM *database*.[currencies_exchanges] WHERE [Currency]=? "
                             "AND [Date]=? AND [Company]=?",
                         "", "", Name() + " Exchange", {currency, day, s.CompanyId()})) &&
        !q.IsEmpty() && !q.FieldByName("Exchange").IsNull())
      rate = q.FieldByName("Exchange").Value();
  }
  // Nothing has been written up to this point, so a header that cannot enter edit keeps its old
  // rate.
  if (!EnsureEditing()) return;
  dataset1.FieldByName("Currency_Exchange").SetValue(rate);
}

// Replaces the payment data with the chosen contact's. Without a contact the four beneficiary
// fields are emptied, so the data of the previous one does not remain. On success the header is
// read again and put back in edit; on failure Fail restores what was stored.
void TfrmTreasuryEdit::ddwContactsJQDropDownOptionsChange() {
  if (!Open() || !KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string contact = ContactId();
  // The change of contact is saved at once, with what it brings.
  const std::string status = InOpenDocument([&] {
    std::string currency, bank, account, beneficiary, taxId;
    TKVRQuery q(Name());
    if (!contact.empty()) {
      const std::string st = s.OpenDataset(
          &q,
          "SELECT [Currency],[Treasury_Beneficiary_Bank_Id],[Treasury_Beneficiary_Bank_Account],"
          "[Treasury_Beneficiary],[Tax_Id] FROM *database*.[contacts_legal_entities] WHERE [Id]=? AND [Company]=?",
          "", "", Name() + " :contact", {contact, s.CompanyId()});
      // Returning the failed status ends the step before any field is touched, so a read error is
      // not taken for a contact without data.
      if (!IsOk(st)) return st;
      currency = FieldText(q, "Currency");
      bank = FieldText(q, "Treasury_Beneficiary_Bank_Id");
      account = FieldText(q, "Treasury_Beneficiary_Bank_Account");
      beneficiary = FieldText(q, "Treasury_Beneficiary");
      taxId = FieldText(q, "Tax_Id");
    }
    if (!EnsureEditing()) return std::string("Error: El documento ya no puede modificarse");
    // A contact without a currency leaves the document's own. The currency has to be set before
    // the rate is read, because ReadExchangeRate takes it from this field.
    if (!currency.empty()) dataset1.FieldByName("Currency_Id").SetAsString(currency);
    ReadExchangeRate();
    dataset1.FieldByName("Treasury_Beneficiary_Bank_Id").SetAsString(bank);
    dataset1.FieldByName("Treasury_Beneficiary_Bank_Account").SetAsString(account);
    dataset1.FieldByName("Treasury_Beneficiary").SetAsString(beneficiary);
    dataset1.FieldByName("Treasury_Beneficiary_Tax_Id").SetAsString(taxId);
    KVRFormEdit.Post();
    return std::string("OK");
  });
  if (!IsOk(status)) return Fail(status);
  KVRFormEdit.Refresh();
  AlwaysEditMode();
}

// Copies the account's bank and number into the header next to its id. With no account chosen, or
// when the read fails, both copies are emptied so that they cannot describe another account.
void TfrmTreasuryEdit::ddwOurBankAccountJQDropDownOptionsChange() {
  if (!KVRUserSession || !EnsureEditing()) return;
  std::string bank, number;
  const std::string account = FieldText(dataset1, "Treasury_Source_Our_Account_Id");
  TKVRQuery q(Name());
  if (!account.empty() &&
      IsOk(KVRUserSession->OpenDataset(
          &q, "SELECT [Bank_Id],[Account_Number] FROM *database*.[treasury_our_account] WHERE [Id]=? AND [Company]=?",
          "", "", Name() + " :account", {account, KVRUserSession->CompanyId()}))) {
    bank = FieldText(q, "Bank_Id");
    number = FieldText(q, "Account_Number");
  }
  // Saved with the header's next save.
  dataset1.FieldByName("Treasury_Source_Bank_Id").SetAsString(bank);
  dataset1.FieldByName("Treasury_Source_Bank_Account").SetAsString(number);
}

// ---- the advance without documents

std::string TfrmTreasuryEdit::AdvanceAccount(bool& found) {
  // The flag separates two cases that both return an empty text: true means that the company was
  // read and has no account set, false that it could not be read or that the kind is unknown. The
  // caller overwrites the field only in the first case.
  found = false;
  const TTreasuryKind* kind = Kind();
  if (!kind || !KVRUserSession) return {};
  TKVRQuery q(Name());
  // A column name cannot be bound as a parameter, so it is joined into the text; it comes from the
  // kind's own description and not from anything typed.
  if (!IsOk(KVRUserSession->OpenDataset(&q,
                                      std::string("SELECT [") + kind->AdvanceAccountColumn +
                                          "] AS [Account] FROM *database*.[legal_entities] WHERE [Id]=?",
                                      "", "", Name() + " :advances", {KVRUserSession->CompanyId()})) ||
      q.IsEmpty())
    return {};
  found = true;
  return FieldText(q, "Account");
}

void TfrmTreasuryEdit::chkPaymentInAdvanceChange() {
  // Only ticking the box changes data: it removes the lines for good. Clearing it restores none of
  // them and only adjusts the controls below.
  if (Open() && FieldText(dataset1, "Treasury_InAdvance") == "1") {
    TKVRUserSession& s = *KVRUserSession;
    // The lines, the account and the totals go together, or nothing does.
    const std::string status = InOpenDocument([&] {
      // The pending line is dropped first, because its row is about to be deleted and a later post
      // would refer to a line that no longer exists.
      if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
      TKVRQuery q(Name());
      std::string st =
          s.ExecuteQuery(&q, "DELETE FROM *database*.[treasury_detail] WHERE [Treasury_Id]=? AND [Company]=?",
                         {HeaderId(), s.CompanyId()});
      if (!IsOk(st)) return st;
      if (!EnsureEditing()) return std::string("Error: El documento ya no puede modificarse");
      bool found = false;
      if (const std::string account = AdvanceAccount(found); found)
        dataset1.FieldByName("Treasury_GL_Account_Receivable_Payable_Id").SetAsString(account);
      TTreasuryTotals totals;
      // The box is ticked, so StoredTotals reads no lines here and works from the advance's amount
      // alone.
      st = StoredTotals(totals);
      if (!IsOk(st)) return st;
      WriteTotals(totals);
      KVRFormEdit.Post();
      return std::string("OK");
    });
    if (!IsOk(status)) {
      Fail(status);
    } else {
      ReloadLines();
      AlwaysEditMode();
    }
  }
  // Runs after a failure too: Fail has then read the header again, and the box may have gone back
  // to its stored value.
  SetInAdvanceControls();
}

// The amount and the account can be typed only for an advance without documents. While that is on,
// the items area is also sent back to the grid at each call.
void TfrmTreasuryEdit::SetInAdvanceControls() {
  if (!KVRFormEdit.Started()) return;
  const bool on = dataset1.Active() && FieldText(dataset1, "Treasury_InAdvance") == "1";
  ediInAdvanceAmount.Enabled = on;
  ediInAdvanceAmount.Css = on ? "text-end" : "text-end bg-secondary-subtle";
  ddwGLAccount.Enabled = on;
  if (on) ShowItemsTab(kGrid);
}

// ---- the totals and the factors

std::string TfrmTreasuryEdit::StoredTotals(TTreasuryTotals& totals) {
  // Counts the lines as stored in the database, so a line still being edited is left out until it
  // is posted; RecalculateDocument posts it first for that reason. For an advance without
  // documents the list stays empty and the total comes from the amount typed in the header.
  TKVRUserSession& s = *KVRUserSession;
  const bool advance = FieldText(dataset1, "Treasury_InAdvance") == "1";
  std::vector<TTreasuryLineAmount> lines;
  if (!advance) {
    TKVRQuery q(Name() + " :totals");
    const std::string st = s.OpenDataset(
        &q, "SELECT [Payment_Type],[Amount] FROM *database*.[treasury_detail] WHERE [Treasury_Id]=? ORDER BY [Line],[Id]",
        "", "", Name() + " :totals", {HeaderId()});
    if (!IsOk(st)) return st;
    lines.reserve(static_cast<size_t>(q.RecordCount()));
    for (q.First(); !q.Eof(); q.Next())
      lines.push_back({TreasuryIntegerOf(q.FindField("Payment_Type")), TreasuryMoneyOf(q.FindField("Amount"))});
  }
  // The number of decimals is a setting shared with purchases and sales, with 2 when it is not
  // set.
  totals = TreasuryTotals(lines, advance, TreasuryMoneyOf(dataset1.FindField("Treasury_InAdvance_Amount_Payment")),
                          TreasuryDecimals(s.ParametersEntityRead("PurchasesSales", "Decimals", "2")));
  return "OK";
}

// Only sets the fields: the caller must already have the header in edit and is responsible for the
// post.
void TfrmTreasuryEdit::WriteTotals(const TTreasuryTotals& t) {
  dataset1.FieldByName("Treasury_Amount").SetAsString(t.Bank.ToText());
  dataset1.FieldByName("Treasury_Amount_Credit_Notes").SetAsString(t.CreditNotes.ToText());
  dataset1.FieldByName("Treasury_Amount_InAdvance").SetAsString(t.Advances.ToText());
}

// Leaves the new totals in the header under edit and on the labels; they reach the database with
// the header's next save. If the stored lines cannot be read, the old totals stay and the error is
// shown.
void TfrmTreasuryEdit::CalcTreasuryTotals() {
  if (!Open() || !KVRUserSession) return;
  TTreasuryTotals totals;
  const std::string status = StoredTotals(totals);
  if (!IsOk(status)) return ShowError(status);
  if (!EnsureEditing()) return;
  WriteTotals(totals);
  ShowTotals();
}

// Recomputes the factor of every stored line of the document and updates only those that differ.
// It is meant to run inside InOpenDocument, and the first failed update ends it with its status.
std::string TfrmTreasuryEdit::StoreLineFactors() {
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery q(Name() + " :factors");
  std::string st = s.OpenDataset(&q,
                                 "SELECT D.[Id],D.[Amount],D.[Percent_Partial_Payment],P.[Total_Amount]\r\n"
                                 "FROM *database*.[treasury_detail] D\r\n"
                                 "LEFT JOIN *database*.[purchases_sales_master] P ON P.[Id]=D.[Purchases_Sales_Id] "
                                 "AND P.[Company]=D.[Company]\r\nWHERE D.[Treasury_Id]=? ORDER BY D.[Line],D.[Id]",
                                 "", "", Name() + " :factors", {HeaderId()});
  if (!IsOk(st)) return st;
  struct Change {
    std::string Id, Factor;
  };
  // The changes are gathered before any is written because the same query object runs the updates;
  // reusing it inside the loop would lose the rows still to be read.
  std::vector<Change> changes;
  for (q.First(); !q.Eof(); q.Next()) {
    const std::int64_t factor =
        TreasuryPaymentFactor(TreasuryMoneyOf(q.FindField("Amount")), TreasuryMoneyOf(q.FindField("Total_Amount")));
    std::int64_t stored = 0;
    const TField* f = q.FindField("Percent_Partial_Payment");
    // Both sides are compared as integers scaled to ten decimals, so 0.5 and 0.5000000000 are the
    // same value, 5000000000, and cause no update. A null or unreadable stored factor counts as
    // different and is written again.
    const bool same = f && !f->IsNull() && TryParseScaledDecimal(f->AsString(), 10, stored) && stored == factor;
    if (!same) changes.push_back({FieldText(q, "Id"), TreasuryFactorText(factor)});
  }
  for (const auto& c : changes) {
    st = s.ExecuteQuery(&q, "UPDATE *database*.[treasury_detail] SET [Percent_Partial_Payment]=? WHERE [Id]=?",
                        {c.Factor, c.Id});
    if (!IsOk(st)) return st;
  }
  return "OK";
}

// Does for the current line what StoreLineFactors does for all of them, but through the dataset,
// and it posts the line. The total is read from the database because the joined Total_Amount
// column belongs to the document that the line had when it was loaded.
void TfrmTreasuryEdit::CalcLinePaymentFactor() {
  if (!LinesOpen() || datasetTransactions.IsEmpty()) return;
  TKVRUserSession& s = *KVRUserSession;
  EditLine();
  // The edit may have been refused or cancelled by the AfterEdit handler, so the state is tested
  // before any field is written.
  if (!IsEditing(datasetTransactions)) return;
  TKVRMoney4 total;
  const std::string document = FieldText(datasetTransactions, "Purchases_Sales_Id");
  TKVRQuery q(Name());
  if (!document.empty() &&
      IsOk(s.OpenDataset(&q, "SELECT [Total_Amount] FROM *database*.[purchases_sales_master] WHERE [Id]=? AND [Company]=?",
                       "", "", Name() + " :total", {document, s.CompanyId()})) &&
      !q.IsEmpty())
    total = TreasuryMoneyOf(q.FindField("Total_Amount"));
  const std::int64_t factor = TreasuryPaymentFactor(TreasuryMoneyOf(datasetTransactions.FindField("Amount")), total);
  datasetTransactions.FieldByName("Percent_Partial_Payment").SetAsString(TreasuryFactorText(factor));
  PostLine();
}

void TfrmTreasuryEdit::RecalculateCurrentLine() {
  if (!LinesOpen() || datasetTransactions.IsEmpty()) return;
  CalcLinePaymentFactor();
}

// Returns false only when the factors could not be stored; a document that is not open counts as
// success with nothing to do. The line in edit is posted first, since the factors are computed
// from stored rows. The lines are reloaded whatever the outcome, which makes the first one
// current.
bool TfrmTreasuryEdit::RecalculateAllLines() {
  if (!Open() || !KVRUserSession) return true;
  if (IsEditing(datasetTransactions)) PostLine();
  const std::string status = InOpenDocument([this] { return StoreLineFactors(); });
  if (!IsOk(status)) ShowError(status);
  ReloadLines();
  if (datasetTransactions.Active() && !datasetTransactions.IsEmpty()) datasetTransactions.First();
  return IsOk(status);
}

bool TfrmTreasuryEdit::RecalculateDocument() {
  if (!Open()) return true;
  // The line being edited is stored first; every line's factor follows
  // (the current one's among them), then the totals of what is stored.
  if (IsEditing(datasetTransactions)) PostLine();
  // The totals are worked out even if the factors failed. The result reports only on the factors,
  // because CalcTreasuryTotals shows its own errors.
  const bool stored = RecalculateAllLines();
  CalcTreasuryTotals();
  return stored;
}

// ---- toolbar

void TfrmTreasuryEdit::btnToolBarPostJQButtonOptionsClick() {
  // The recalculation precedes the save so that the new totals, which are only set in the header,
  // go out with the same post. The form then returns to the payment tab and the grid.
  if (HeaderStatus() < 10) {
    RecalculateDocument();
    ShowItemsTab(kGrid);
    vLastTabItem = kGrid;
    ShowPaymentTab();
  }
  // A document that is not open is left entirely to the base's handling of the button.
  if (!Open()) return TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
  // The header saved only while the stored document is still open.
  const std::string status = InOpenDocument([this] {
    TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
    return std::string("OK");
  });
  if (!IsOk(status)) Fail(status);
  ShowTotals();
}

void TfrmTreasuryEdit::btnToolBarRefreshJQButtonOptionsClick() {
  // The pending line is cancelled before the reload, so that refreshing discards it instead of
  // storing it.
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick();
  ShowItemsTab(kGrid);
  vLastTabItem = kGrid;
  ShowPaymentTab();
  ApplyStatusToControls();
  ShowTotals();
}

// ---- searches

void TfrmTreasuryEdit::KVRFormEditDropDawnDataLinkFilterDataSet(Component* Sender, TDataSet* ADataSet,
                                                                std::string& ATerm) {
  // ">>-" (clear) is the base's; a search needs three characters, and its
  // text travels bound.
  if (ATerm.rfind(">>", 0) == 0)
    return TfrmTemplateEdit3::KVRFormEditDropDawnDataLinkFilterDataSet(Sender, ADataSet, ATerm);
  // On a closed document, or with too short a text, no search is made and the list stays as it is.
  if (HeaderStatus() >= 10 || !SearchLongEnough(ATerm)) return;
  DropDownSearch(Sender, ATerm, "");
}

// One handler can serve all the group code drop-downs, because the kind to search is worked out
// from the form's prefix and the field to which the sender is bound. A sender of another type has
// no such field and is ignored.
void TfrmTreasuryEdit::ddwGroupCode01DataLinkFilterDataSet(Component* Sender, TDataSet* ADataSet,
                                                            std::string& ATerm) {
  auto* d = dynamic_cast<TIWCGDropDownDataLink*>(Sender);
  if (!d) return;
  if (ATerm.rfind(">>", 0) == 0)
    return TfrmTemplateEdit3::KVRFormEditDropDawnDataLinkFilterDataSet(Sender, ADataSet, ATerm);
  if (HeaderStatus() >= 10 || !SearchLongEnough(ATerm)) return;
  DropDownSearch(Sender, ATerm, GroupCodeKind(vGroupCodePrefix, d->FieldName()));
}

}  // namespace kvr
