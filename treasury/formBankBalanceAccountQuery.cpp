/*
 * Lists the lines of one bank account and opens the bank transaction behind a chosen line. The
 * form starts with a filter that matches nothing; its opener has to set the text of AccountFilter
 * before the list is shown. Opening a line finds the selected key in the loaded rows, takes the
 * transaction's id from there and hands it to the editor.
 */
#include "treasury/formBankBalanceAccountQuery.h"

#include "core/data/KVR.Database0.h"
#include "core/forms/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "treasury/formBanksTransactionsEdit.h"

namespace kvr {

using namespace web;

TfrmBankBalanceAccountQuery::TfrmBankBalanceAccountQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmBankBalanceAccountQuery") {
  // The parentheses around the filter keep the status range in force whatever the opener's filter
  // contains, even an OR.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [Status],[DateTime],[Line],[Deposit],[Withdrawal],[Ending_Balance],[Reference],"
      "[Bank_account_id],[Bank_Transaction_Id],[Id]\r\n"
      "FROM *database*.[bank_transaction_detail]\r\n"
      "WHERE (*filter*) AND [Status]>=70 AND [Status]<=75\r\nORDER BY *orderby*\r\n*limit*");
  // Without an account nothing is listed.
  KVRFormQuery.QueryFilter.SetText("1=0");
  KVRFormQuery.QueryFastOrderByValue = "[Line] DESC";
  // A statement only lists what the process server wrote.
  OffersAdd = false;
  tabDataGrid.Caption = "Estado de Cuenta";
  GridColumn status{"Status", "Status", 50};
  status.Sortable = false;
  status.ImageFor = GridStatusImage;
  gridDataQuery.Columns = {status,
                           {"DateTime", "Fecha", 130},
                           {"Line", "Línea", 60},
                           AmountColumn("Deposit", "Depósito", 110),
                           AmountColumn("Withdrawal", "Retiro", 110),
                           AmountColumn("Ending_Balance", "Saldo", 120),
                           {"Reference", "Referencia", 100},
                           {"Id", "Id", 80}};
}

std::string TfrmBankBalanceAccountQuery::AccountFilter(const std::string& id) {
  // The id becomes part of the SQL text instead of a parameter, so it has to be quoted here.
  return "[Bank_account_id]='" + SQLQuoteValue(id) + "'";
}

void TfrmBankBalanceAccountQuery::IWCGJQGrid1JQGridNavEditFunc() {
  const std::string& key = gridDataQuery.SelectedKey;
  if (key.empty() || !dataset0.Active() || !dataset0.Locate("Id", {key}, TLocateOptions{true, false}))
    return IWCGJQShowMessage.ShowMessage("No se seleccionó el renglon del registro");
  const std::string id = FieldText(dataset0, "Bank_Transaction_Id");
  // A line that belongs to no bank transaction has nothing to open, so the click ends without a
  // message.
  if (id.empty()) return;
  RefreshAfterEdit = true;
  auto& editor = App().CreateForm<TfrmBankTransactionsEdit>();
  AsignEditForm(editor);
  // The editor's master filter is built on the current id, so it is set before Show.
  editor.KVRFormEdit.CurrentId = id;
  editor.Show();
}

}  // namespace kvr
