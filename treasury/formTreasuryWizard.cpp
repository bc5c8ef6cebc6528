/*
 * Gathers unpaid purchase invoices into payment batches, with a list of batches and an editor for
 * one. An invoice belongs to a batch when its Treasury_Wizard_Id holds the batch's Id, so choosing
 * one writes to the invoice and not to the batch. Choose does this in a transaction, after
 * checking the batch's stored status, and then reloads the invoices and totals. The totals are
 * summed by the database on the first started render and again after a post, a refresh or a
 * choice. A new batch is numbered after insert, and a failure there disables the toolbar's record
 * buttons.
 */
#include "treasury/formTreasuryWizard.h"

#include <cstdint>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "treasury/KVRTreasuryRules.h"

namespace kvr {

using namespace web;

namespace {

// Leaves a text that already starts with "Error" alone, because Choose throws both marked texts
// and statuses and passes them all through here.
std::string AsError(const std::string& why) { return why.rfind("Error", 0) == 0 ? why : "Error: " + why; }

// What makes a purchase invoice one the wizard may pay (alias A).
constexpr const char* kQualifies =
    "A.[Type_Code]='PI' AND COALESCE(A.[Treasury_Paid],0)=0 AND COALESCE(A.[Treasury_Paid_Off],0)=0 AND "
    "A.[Status]>=70";

}  // namespace

TfrmTreasuryWizardQuery::TfrmTreasuryWizardQuery(TIWApplication& app) : TfrmTemplateQuery3(app, "frmTreasuryWizardQuery") {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [Status],[Number],[DateTime],[Description],[Id]\r\n"
      "FROM *database*.[treasury_wizard_master]\r\nWHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "[Number]";
  KVRFormQuery.CurrentIdDataFieldDescription = "Number";
  tabDataGrid.Caption = "Asistente Tesorería";
  GridColumn status{"Status", "St", 40};
  status.Sortable = false;
  status.ImageFor = GridStatusImage;
  gridDataQuery.Columns = {status,
                           {"Number", "Número", 70},
                           {"DateTime", "Fecha/Hora", 130},
                           {"Description", "Descripción", 240},
                           {"Id", "Id", 80}};
}

void TfrmTreasuryWizardQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmTreasuryWizardEdit>());
}

TfrmTreasuryWizardEdit::TfrmTreasuryWizardEdit(TIWApplication& app) : TfrmTemplateEdit3(app, "frmTreasuryWizardEdit") {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[treasury_wizard_master] WHERE *filter*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Number";
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };

  // 0: the invoices the wizard may pay, by number.
  dsUnPaid.SetDataSet(&datasetUnPaid);
  // Being the first one added, this is extra dataset 0, the index Choose refreshes. Adding another
  // before it would make Choose refresh the wrong one.
  auto& unpaid = KVRFormEdit.ExtraDatasets.Add();
  // kQualifies follows the filter as a further condition and relies on the alias A. It does not
  // look at Treasury_Wizard_Id, so invoices already held by a batch are listed too, and the first
  // grid column shows which are held by this one.
  unpaid.SQL.SetText(std::string(
      "SELECT A.[Id],A.[Type_Code],A.[Number],A.[DateTime],A.[Total_Amount],A.[Treasury_Wizard_Id],"
      "TC.[Description] AS [Treasury_Description],C.[Name],C.[Tax_Id],C.[Treasury_Beneficiary],"
      "C.[Treasury_Beneficiary_Bank_Account],B.[Description_Short]\r\n"
      "FROM *database*.[purchases_sales_master] A\r\n"
      "LEFT JOIN *database*.[treasury_center] TC ON TC.[Id]=A.[Treasury_Center_Id]\r\n"
      "LEFT JOIN *database*.[contacts_legal_entities] C ON C.[Id]=A.[Customer_Supplier_Contact_Legal_Entity_Id]\r\n"
      "LEFT JOIN *database*.[banks] B ON B.[Id]=C.[Treasury_Beneficiary_Bank_Id]\r\n"
      "WHERE *filter* AND ") + kQualifies + "\r\nORDER BY A.[Number]");
  unpaid.FilterCurRec.SetText("A.[Company]='*company*'");
  unpaid.Datasource = &dsUnPaid;
  datasetUnPaid.AfterOpen = [this](TDataSet&) { unpaidRows.Reload(); };

  using S = TKVRCatalogueScope;
  // Each label pairs a display name with the Id field it is looked up from. The field
  // "Trasury_Beneficiary_Bank_Id" is spelled the same way in its picker below, and the two must
  // stay alike for the label to follow the pick.
  AddLabel({"Source_Bank", 100, "Treasury_Source_Bank_Id", "banks", S::Company});
  AddLabel({"Our_Account", 100, "Treasury_Source_Our_Account_Id", "treasury_our_account", S::Company});
  AddLabel({"Beneficiary_Bank", 100, "Trasury_Beneficiary_Bank_Id", "banks", S::Company});

  auto& tab = AddTab("tabWizard", "Asistente Tesorería", /*opensFirst=*/true);
  auto& wizard = AddGroup(tab, "grpWizard", "Asistente");
  AddEdit(wizard, "ediTransaction", "Transaction").ReadOnly = true;
  BindDate(wizard, "ediDateTime", "DateTime", "Fecha/Hora");
  BindText(wizard, "ediNumber", "Number", "Número");
  auto& refs = AddGroup(tab, "grpReferences", "Referencias");
  BindEdit(refs, "ediOur_Reference", "Our_Reference", "Nta Ref.").MaxLength = 40;
  BindEdit(refs, "ediDescription", "Description", "Descripción").MaxLength = 240;
  auto& totals = AddGroup(tab, "grpTotals", "Totales");
  // The two totals are bound to no field. Their pointers are kept so that FillTotals can write the
  // text.
  ediTotalSelected = &AddEdit(totals, "ediTotalSelected", "Selecc.");
  ediTotalSelected->ReadOnly = true;
  ediTotalAll = &AddEdit(totals, "ediTotalAll", "Todos");
  ediTotalAll->ReadOnly = true;
  auto& box = AddGroup(tab, "grpSelect", "Facturas");
  auto& select = Add<TIWButton>("btnSelect", &box);
  select.Caption = "Selecc.";
  select.OnClick = [this] { btnSelectJQButtonOptionsClick(); };
  WritingButton(select);
  auto& release = Add<TIWButton>("btnUnSelect", &box);
  release.Caption = "Deselec.";
  release.OnClick = [this] { btnUnSelectJQButtonOptionsClick(); };
  WritingButton(release);
  gridUnPaid = &Add<TIWGrid>("gridUnPaid", &tab);
  gridUnPaid->Source = &unpaidRows;
  gridUnPaid->ShowSearch = false;
  GridColumn mark{"Treasury_Wizard_Id", ".", 30};
  mark.Sortable = mark.Searchable = false;
  // With batch "7" open, an invoice holding "7" gets the icon, and one holding "8" or nothing gets
  // none. The test for empty comes first because a batch without an Id yet would otherwise match
  // every free invoice.
  mark.ImageFor = [this](const std::string& wizard) {
    return !wizard.empty() && wizard == FieldText(dataset1, "Id") ? std::string("ok_green.png") : std::string();
  };
  gridUnPaid->Columns = {mark,
                         {"Type_Code", "Tipo", 50},
                         {"Number", "Número", 70},
                         {"Treasury_Description", "Centro Pago", 120},
                         {"Name", "Entidad Legal", 200},
                         {"Tax_Id", "RFC", 110},
                         {"Total_Amount", "Total", 100},
                         {"DateTime", "Fecha/Hora", 130},
                         {"Description_Short", "Benef. Banco", 100},
                         {"Treasury_Beneficiary_Bank_Account", "Benef. Cuenta", 120},
                         {"Treasury_Beneficiary", "Benef. Nombre", 160},
                         {"Id", "Id", 80}};
  // Keeps the invoices in the query's order, by number.
  for (auto& c : gridUnPaid->Columns) c.Sortable = c.Searchable = false;

  auto& payTab = AddTab("tabPayment", "Datos del Pago");
  auto& source = AddGroup(payTab, "grpSource", "Documento Origen");
  BindLabel(source, "txtSourceBank", "Source_Bank", "Banco Origen");
  AddPicker(source, "selectSourceBank", "TfrmBanksQuery", "Treasury_Source_Bank_Id");
  BindEdit(source, "ediTreasury_Source_Bank_Account", "Treasury_Source_Bank_Account", "Cuenta").MaxLength = 50;
  BindLabel(source, "txtOurAccount", "Our_Account", "Nuestra Cuenta");
  AddPicker(source, "selectOurAccount", "TfrmTreasuryOurAccountsQuery", "Treasury_Source_Our_Account_Id");
  BindCombo(source, "cboTreasury_Type", "Treasury_Type", "Tipo", {{"Ch", "Ch"}, {"Tr", "Tr"}});
  BindEdit(source, "ediTreasury_Check_Number", "Treasury_Check_Number", "No. Cheque").MaxLength = 20;
  BindDate(source, "ediTreasury_Date", "Treasury_Date", "Fecha");
  BindMoney(source, "ediTreasury_Amount", "Treasury_Amount", "Total");
  auto& beneficiary = AddGroup(payTab, "grpBeneficiary", "Beneficiario");
  BindLabel(beneficiary, "txtBeneficiaryBank", "Beneficiary_Bank", "Banco");
  AddPicker(beneficiary, "selectBeneficiaryBank", "TfrmBanksQuery", "Trasury_Beneficiary_Bank_Id");
  BindEdit(beneficiary, "ediTreasury_Beneficiary_Bank_Account", "Treasury_Beneficiary_Bank_Account", "Cuenta")
      .MaxLength = 50;
  BindEdit(beneficiary, "ediTreasury_Beneficiary", "Treasury_Beneficiary", "Beneficiario").MaxLength = 120;
  BindEdit(beneficiary, "ediTreasury_Beneficiary_Tax_Id", "Treasury_Beneficiary_Tax_Id", "RFC").MaxLength = 15;
}

void TfrmTreasuryWizardEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;
  // Repeated on each render, after the base class's own, since a batch that got no number must
  // stay closed to the toolbar.
  if (FNumberingFailed) {
    for (auto* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarApprove, &btnToolBarFinish, &btnToolBarReject,
                    &btnToolBarCancel, &btnToolBarCloneMainRecord})
      b->Enabled = false;
    ApplyBusinessKit();
  }
  // The flag is tested after Started, so a render before the form has started does not use it up.
  // Later renders skip the two sums, because every action here that changes them calls FillTotals
  // itself.
  if (FFirstRender) {
    FFirstRender = false;
    FillTotals();
  }
}

void TfrmTreasuryWizardEdit::KVRFormEditAfterInsert() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string company = s.CompanyId();
  std::string status;
  // Number, defaults and Post all happen inside the callback, so the batch is stored before
  // NumberAndStore returns. A date or company already present is kept.
  status = NumberAndStore(s, "Treasury_Wizard", company, [&](std::int64_t number) {
    dataset1.FieldByName("Number").SetAsInteger(number);
    if (FieldText(dataset1, "DateTime").empty() || FieldText(dataset1, "DateTime") == "0")
      dataset1.FieldByName("DateTime").SetAsString(TKVRDateTime::Now().SQLText());
    dataset1.FieldByName("Status").SetAsInteger(0);
    if (FieldText(dataset1, "Company").empty()) dataset1.FieldByName("Company").SetAsString(company);
    KVRFormEdit.Post();
  });
  if (!IsOk(status)) {
    // Drops the insert if it is still open; after that the record has no number, and the flag
    // closes the toolbar on the next render.
    if (IsEditing(dataset1)) dataset1.Cancel();
    FNumberingFailed = true;
    App().Notify(NotifyKind::Error, AsError(status));
    return;
  }
  KVRFormEdit.Refresh();
}

void TfrmTreasuryWizardEdit::btnToolBarPostJQButtonOptionsClick() {
  TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
  // Comes after the base class's post, so that the sums are taken from what has been stored.
  FillTotals();
}

void TfrmTreasuryWizardEdit::btnToolBarRefreshJQButtonOptionsClick() {
  TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick();
  FillTotals();
}

void TfrmTreasuryWizardEdit::btnSelectJQButtonOptionsClick() { Choose(true); }
void TfrmTreasuryWizardEdit::btnUnSelectJQButtonOptionsClick() { Choose(false); }

// Puts the chosen invoice into the batch or takes it out. Does nothing without an open batch row
// or an open invoice list.
void TfrmTreasuryWizardEdit::Choose(bool select) {
  if (!KVRUserSession || !dataset1.Active() || dataset1.IsEmpty() || !datasetUnPaid.Active()) return;
  std::string invoice = gridUnPaid->SelectedKey;
  // A selected invoice must still be in the loaded list, or nothing happens. With no selection the
  // dataset's current row is used, and an empty list leaves the key empty and ends the call.
  if (!invoice.empty()) {
    if (!datasetUnPaid.Locate("Id", {invoice}, TLocateOptions{true, false})) return;
  } else if (!datasetUnPaid.IsEmpty()) {
    invoice = FieldText(datasetUnPaid, "Id");
  }
  if (invoice.empty()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string wizard = FieldText(dataset1, "Id"), company = s.CompanyId();
  std::string failure;
  try {
    // Each failure below is thrown, which skips Commit and lands in the one handler. The message
    // is only kept there, because the page has to be refreshed first.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q(Name());
    // The batch locked and read as stored: one at 10 or more takes no
    // invoice, whatever the page still shows.
    bool found = false;
    std::int64_t stored = 0;
    // Read inside the transaction, so that the lock covers the update that follows. A stored
    // status of 9 still goes through, while 10 is refused, and so is a batch that no longer
    // exists.
    std::string status = LockedStatus(s, "treasury_wizard_master", wizard, Name(), found, stored);
    if (!IsOk(status)) throw std::runtime_error(status);
    if (!found || stored >= 10) throw std::runtime_error("Error: El documento ya no puede modificarse");
    // Repeats the conditions of kQualifies, here without the alias, so an invoice paid since the
    // page was loaded is left alone. In that case no row matches, which is not treated as an
    // error, and the refresh below drops the invoice from the list. The two sets of conditions
    // must be changed together. Releasing an invoice writes an empty value in place of the batch's
    // Id.
    status = s.ExecuteQuery(&q,
                            std::string("UPDATE *database*.[purchases_sales_master] SET [Treasury_Wizard_Id]=? WHERE "
                                        "[Id]=? AND [Company]=? AND [Type_Code]='PI' AND "
                                        "COALESCE([Treasury_Paid],0)=0 AND COALESCE([Treasury_Paid_Off],0)=0 AND "
                                        "[Status]>=70"),
                            {select ? wizard : std::string(), invoice, company});
    if (!IsOk(status)) throw std::runtime_error(status);
    tx.Commit();
  } catch (const std::exception& e) {
    failure = AsError(e.what());
  }
  // Runs after a failure as well, so the grid shows what is stored. The dataset is refreshed
  // before the rows are reloaded from it, and the selection is then set to the invoice just
  // handled, including one taken from the current row.
  KVRFormEdit.RefreshExtraDataset(0);
  unpaidRows.Reload();
  gridUnPaid->SelectedKey = invoice;
  FillTotals();
  if (!failure.empty()) App().Notify(NotifyKind::Error, failure);
}

void TfrmTreasuryWizardEdit::FillTotals() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  // Extra is fixed SQL text added to the condition, and its values are bound in the order of the
  // question marks, the company first. A failed read gives a default amount without a notice. When
  // no invoice matches, SUM still returns one row holding null, so that case passes the IsEmpty
  // test and is left to TreasuryMoneyOf.
  auto sum = [&](const std::string& extra, const TKVRSQLParams& values) {
    TKVRQuery q(Name());
    const std::string status = s.OpenDataset(
        &q,
        "SELECT SUM([Total_Amount]) AS [Total] FROM *database*.[purchases_sales_master] WHERE [Company]=? AND "
        "[Type_Code]='PI' AND COALESCE([Treasury_Paid],0)=0" + extra,
        "", "", Name() + " FillTotals", values);
    if (!IsOk(status) || q.IsEmpty()) return TKVRMoney4();
    return TreasuryMoneyOf(q.FindField("Total"));
  };
  const std::string company = s.CompanyId(), wizard = dataset1.Active() ? FieldText(dataset1, "Id") : std::string();
  ediTotalAll->Text = "$ " + TreasuryAmountShown(sum("", {company}), 2);
  // Without a batch Id the query is skipped, because an empty parameter could match invoices that
  // were released with an empty value and count them as selected.
  ediTotalSelected->Text =
      "$ " + TreasuryAmountShown(wizard.empty() ? TKVRMoney4() : sum(" AND [Treasury_Wizard_Id]=?", {company, wizard}), 2);
}

}  // namespace kvr
