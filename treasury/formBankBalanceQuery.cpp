/*
 * Lists the accounts of the session's company and opens the statement of the selected one. The
 * selected key is looked up in the loaded rows, and the account's id travels to the statement form
 * as its filter.
 */
#include "treasury/formBankBalanceQuery.h"

#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "treasury/formBankBalanceAccountQuery.h"

namespace kvr {

using namespace web;

TfrmBankBalanceQuery::TfrmBankBalanceQuery(TIWApplication& app) : TfrmTemplateQuery3(app, "frmBankBalanceQuery") {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [Description],[Account_Number],[Id]\r\nFROM *database*.[treasury_our_account]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "[Description]";
  // The accounts themselves are master data's.
  OffersAdd = false;
  tabDataGrid.Caption = "Estado de cuenta";
  gridDataQuery.Columns = {{"Description", "Descripción", 220}, {"Account_Number", "Número Cuenta", 140}, {"Id", "Id", 80}};
}

void TfrmBankBalanceQuery::IWCGJQGrid1JQGridNavEditFunc() {
  const std::string& key = gridDataQuery.SelectedKey;
  // Covers a click with no row selected as well as a key that is no longer among the loaded rows.
  if (key.empty() || !dataset0.Active() || !dataset0.Locate("Id", {key}, TLocateOptions{true, false}))
    return IWCGJQShowMessage.ShowMessage("No se seleccionó el renglon del registro");
  auto& statement = App().CreateForm<TfrmBankBalanceAccountQuery>();
  // Replaces the statement's initial 1=0, without which it would open empty. Account a1 gives
  // [Bank_account_id]='a1'. It has to be set before OpenNewForm.
  statement.KVRFormQuery.QueryFilter.SetText(TfrmBankBalanceAccountQuery::AccountFilter(FieldText(dataset0, "Id")));
  statement.SecuritySelfName = "frmBankBalanceAccountQuery";
  OpenNewForm(statement);
}

}  // namespace kvr
