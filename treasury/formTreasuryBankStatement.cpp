/*
 * Leads from the list of bank accounts to one account's statement lines and on to the form of a
 * single line. The accounts form creates the lines form and calls ShowAccount before opening it,
 * because the filter set in the constructor matches no row. The lines form keeps that account in
 * AccountId and passes it to the editor as DefaultAccountId. The editor writes it into a new
 * record that has no account yet.
 */
#include "treasury/formTreasuryBankStatement.h"

#include "core/data/KVR.Database0.h"
#include "core/forms/functionsSarvik.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

// BALANCE and DATETIME come from two subqueries that pick their row by the same nested condition.
// Change both together, or an account could show the balance of one line beside the date of
// another. An account without lines stays in the list with both values null.
TfrmTreasuryAccountBankStatementQuery::TfrmTreasuryAccountBankStatementQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmTreasuryAccountBankStatementQuery") {
  // The latest line: the greatest DateTime, ties to the greatest Id (in
  // aggregates, which every dialect reads alike).
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* A.[Description],A.[Account_Number],A.[Id],"
      "(SELECT S.[Balance] FROM *database*.[treasury_bank_statement] S WHERE S.[Id]="
      "(SELECT MAX(T.[Id]) FROM *database*.[treasury_bank_statement] T WHERE "
      "T.[Bank_Account_Id]=A.[Id] AND T.[DateTime]=(SELECT MAX(U.[DateTime]) FROM "
      "*database*.[treasury_bank_statement] U WHERE U.[Bank_Account_Id]=A.[Id]))) AS [BALANCE],"
      "(SELECT S.[DateTime] FROM *database*.[treasury_bank_statement] S WHERE S.[Id]="
      "(SELECT MAX(T.[Id]) FROM *database*.[treasury_bank_statement] T WHERE "
      "T.[Bank_Account_Id]=A.[Id] AND T.[DateTime]=(SELECT MAX(U.[DateTime]) FROM "
      "*database*.[treasury_bank_statement] U WHERE U.[Bank_Account_Id]=A.[Id]))) AS [DATETIME]\r\n"
      "FROM *database*.[treasury_our_account] A\r\nWHERE *filter*\r\nORDER BY "
      "*orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("A.[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "A.[Description]";
  OffersAdd = false;
  tabDataGrid.Caption = "Estado de cuenta";
  gridDataQuery.Columns = {{"Description", "Descripción", 220},
                           {"Account_Number", "Número Cuenta", 140},
                           {"DATETIME", "Fecha", 130},
                           AmountColumn("BALANCE", "Saldo", 120),
                           {"Id", "Id", 80}};
  for (const char* c : {"Description", "Account_Number", "Id"})
    SQLColumns[c] = std::string("A.[") + c + "]";
  // These two names are aliases of subqueries, which a WHERE clause can't refer to, and they have
  // no entry in SQLColumns. So searching and sorting are switched off for them.
  for (const char* c : {"DATETIME", "BALANCE"}) {
    for (auto& col : gridDataQuery.Columns)
      if (col.Field == c) col.Sortable = col.Searchable = false;
  }
}

// OffersAdd is set again after the base render, so that it ends up false whatever the base does
// with it.
void TfrmTreasuryAccountBankStatementQuery::IWAppFormRender() {
  TfrmTemplateQuery3::IWAppFormRender();
  // The accounts are master data's; lines are added in the statement.
  OffersAdd = false;
}

// Replaces the edit action of the template: instead of an editor it opens the list of lines. The
// selected key must still be found in the loaded rows; otherwise the user gets a message and no
// form is created.
void TfrmTreasuryAccountBankStatementQuery::IWCGJQGrid1JQGridNavEditFunc() {
  const std::string& key = gridDataQuery.SelectedKey;
  if (key.empty() || !dataset0.Active() ||
      !dataset0.Locate("Id", {key}, TLocateOptions{true, false}))
    return IWCGJQShowMessage.ShowMessage("No se seleccionó el renglon del registro");
  auto& lines = App().CreateForm<TfrmTreasuryBankStatementQuery>();
  lines.ShowAccount(FieldText(dataset0, "Id"));
  lines.SecuritySelfName = "frmTreasuryBankStatementQuery";
  OpenNewForm(lines);
}

TfrmTreasuryBankStatementQuery::TfrmTreasuryBankStatementQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmTreasuryBankStatementQuery") {
  // The company condition stands outside the parentheses around *filter*, so a filter containing
  // OR can't widen the list to other companies.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* A.[Description] AS "
      "[Account_Description],S.[DateTime],S.[Ln],S.[Description],"
      "S.[Document],S.[Deposit],S.[Withdrawal],S.[Balance],S.[Unique_Id],S.[Id]\r\n"
      "FROM *database*.[treasury_bank_statement] S\r\n"
      "LEFT JOIN *database*.[treasury_our_account] A ON A.[Id]=S.[Bank_Account_Id]\r\n"
      "WHERE S.[Company]='*company*' AND (*filter*)\r\nORDER BY *orderby*\r\n*limit*");
  // Without an account nothing is listed.
  KVRFormQuery.QueryFilter.SetText("1=0");
  // Same ranking as the latest line in the accounts list: of two lines with an equal DateTime, the
  // greater Id comes first. So the top line here is the one whose balance is shown there.
  KVRFormQuery.QueryFastOrderByValue = "S.[DateTime] DESC,S.[Id] DESC";
  tabDataGrid.Caption = "Edtado de cuenta bancario";
  gridDataQuery.Columns = {{"Account_Description", "Description", 160},
                           {"DateTime", "Fecha", 130},
                           {"Ln", "Ln", 50},
                           {"Description", "Description", 240},
                           {"Document", "Referencia", 110},
                           AmountColumn("Deposit", "Depósito", 110),
                           AmountColumn("Withdrawal", "Retiro", 110),
                           AmountColumn("Balance", "Saldo", 120),
                           {"Unique_Id", "Id. único", 120},
                           {"Id", "Id", 80}};
  SQLColumns["Account_Description"] = "A.[Description]";
  for (const char* c : {"DateTime", "Ln", "Description", "Document", "Deposit", "Withdrawal",
                        "Balance", "Unique_Id", "Id"})
    SQLColumns[c] = std::string("S.[") + c + "]";
}

void TfrmTreasuryBankStatementQuery::ShowAccount(const std::string& id) {
  AccountId = id;
  KVRFormQuery.QueryFilter.SetText("[Bank_account_id]='" + SQLQuoteValue(id) + "'");
}

// AccountId is copied at this moment, so ShowAccount must have run before an editor is asked for.
void TfrmTreasuryBankStatementQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  auto& editor = App().CreateForm<TfrmTreasuryBankStatementEdit>();
  editor.DefaultAccountId = AccountId;
  AsignEditForm(editor);
}

TfrmTreasuryBankStatementEdit::TfrmTreasuryBankStatementEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmTreasuryBankStatementEdit") {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT * FROM *database*.[treasury_bank_statement] WHERE *filter*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  // Fills just the fields that are still empty, so values already in the new record survive.
  // Company matters most: MasterFilter asks for it, and a record stored without it would not be
  // found again by this form.
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) {
    if (KVRUserSession && FieldText(dataset1, "Company").empty())
      dataset1.FieldByName("Company").SetAsString(KVRUserSession->CompanyId());
    if (!DefaultAccountId.empty() && FieldText(dataset1, "Bank_Account_Id").empty())
      dataset1.FieldByName("Bank_Account_Id").SetAsString(DefaultAccountId);
    if (FieldText(dataset1, "Status").empty()) dataset1.FieldByName("Status").SetAsInteger(0);
  };
  auto& tab = AddTab("tabStatement", "Estado de Cuenta Banco", /*opensFirst=*/true);
  auto& group = AddGroup(tab, "grpStatement", "Estado de Cuenta");
  AddListDropDown(group, "ddwOurAccount", "Bank_Account_Id", "Cuenta",
                  {.Table = "treasury_our_account",
                   .Shown = {"Description", "Account_Number"},
                   .Order = "Description"})
      .MinimumInputLength = 3;
  BindDate(group, "ediDateTime", "DateTime", "Fecha/Hora");
  BindNumber(group, "ediLn", "Ln", "Ln");
  BindEdit(group, "ediDescription", "Description", "Descripción").MaxLength = 500;
  BindEdit(group, "ediDocument", "Document", "Doc./Ref").MaxLength = 40;
  BindMoney(group, "ediDeposit", "Deposit", "Depósito");
  BindMoney(group, "ediWithdrawal", "Withdrawal", "Retiro");
  BindEdit(group, "ediUnique_Id", "Unique_Id", "Id único").MaxLength = 60;
  // The balance is an input like the deposit and the withdrawal; this form has no code that
  // derives it from them.
  BindMoney(group, "ediBalance", "Balance", "Saldo");
}

}  // namespace kvr
