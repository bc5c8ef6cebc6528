#include "ledger/formBalances.h"

#include "core/data/KVR.Database0.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "ledger/KVRJournalRules.h"
#include "ledger/KVRTrialBalanceRules.h"

namespace kvr {

using namespace web;

namespace {

TKVRMoney4 Amount(TDataSet& ds, const std::string& name) {
  TField* f = ds.FindField(name);
  if (!f || f->IsNull()) return {};
  if (f->Value().kind == TKVRValue::Kind::Float) return TKVRMoney4::FromDouble(f->Value().f);
  TKVRMoney4 m;
  return TKVRMoney4::TryParse(f->AsString(), m) ? m : TKVRMoney4();
}

}  // namespace

TfrmBalances::TfrmBalances(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmBalances"),
      cboYear(Add<TIWComboBox>("cboYear", &tabDataGrid)),
      cboMonth(Add<TIWComboBox>("cboMonth", &tabDataGrid)),
      ediAcctFrom(Add<TIWEdit>("ediAcctFrom", &tabDataGrid)),
      ediAcctTo(Add<TIWEdit>("ediAcctTo", &tabDataGrid)),
      btnTrialBalanceView(Add<TIWButton>("btnTrialBalanceView", &tabDataGrid)) {
  // One row per account: its number, nature and the period sums.
  kvrtxtstrSQL01 =
      "SELECT *limitmssql* gl_accounts.[Account] AS Account_Number, gl_accounts.[Description] AS "
      "Account_Description, gl_accounts.[Creditor] AS Account_Creditor, gl_balances.[Account] AS Account, "
      "MIN(gl_balances.[Id]) AS Id, SUM(gl_balances.[Units00]) AS Units00, SUM(gl_balances.[Units01]) AS Units01, SUM(gl_balances.[Units02]) AS Units02, SUM(gl_balances.[Units03]) AS Units03, SUM(gl_balances.[Units04]) AS Units04, SUM(gl_balances.[Units05]) AS Units05, SUM(gl_balances.[Units06]) AS Units06, SUM(gl_balances.[Units07]) AS Units07, SUM(gl_balances.[Units08]) AS Units08, SUM(gl_balances.[Units09]) AS Units09, SUM(gl_balances.[Units10]) AS Units10, SUM(gl_balances.[Units11]) AS Units11, SUM(gl_balances.[Units12]) AS Units12, SUM(gl_balances.[Units13]) AS Units13, SUM(gl_balances.[Debits00]) AS Debits00, SUM(gl_balances.[Debits01]) AS Debits01, SUM(gl_balances.[Debits02]) AS Debits02, SUM(gl_balances.[Debits03]) AS Debits03, SUM(gl_balances.[Debits04]) AS Debits04, SUM(gl_balances.[Debits05]) AS Debits05, SUM(gl_balances.[Debits06]) AS Debits06, SUM(gl_balances.[Debits07]) AS Debits07, SUM(gl_balances.[Debits08]) AS Debits08, SUM(gl_balances.[Debits09]) AS Debits09, SUM(gl_balances.[Debits10]) AS Debits10, SUM(gl_balances.[Debits11]) AS Debits11, SUM(gl_balances.[Debits12]) AS Debits12, SUM(gl_balances.[Debits13]) AS Debits13, SUM(gl_balances.[Credits00]) AS Credits00, SUM(gl_balances.[Credits01]) AS Credits01, SUM(gl_balances.[Credits02]) AS Credits02, SUM(gl_balances.[Credits03]) AS Credits03, SUM(gl_balances.[Credits04]) AS Credits04, SUM(gl_balances.[Credits05]) AS Credits05, SUM(gl_balances.[Credits06]) AS Credits06, SUM(gl_balances.[Credits07]) AS Credits07, SUM(gl_balances.[Credits08]) AS Credits08, SUM(gl_balances.[Credits09]) AS Credits09, SUM(gl_balances.[Credits10]) AS Credits10, SUM(gl_balances.[Credits11]) AS Credits11, SUM(gl_balances.[Credits12]) AS Credits12, SUM(gl_balances.[Credits13]) AS Credits13\r\n"
      "FROM *database*.[gl_balances] gl_balances LEFT JOIN *database*.[gl_accounts] gl_accounts ON "
      "gl_accounts.[Id]=gl_balances.[Account]\r\n"
      "WHERE *filter*\r\n"
      "GROUP BY gl_balances.[Account], gl_accounts.[Account], gl_accounts.[Description], gl_accounts.[Creditor]\r\n"
      "ORDER BY *orderby*\r\n*limit*";
  KVRFormQuery.QuerySQL.SetText(kvrtxtstrSQL01);
  // Nothing until a period is applied.
  KVRFormQuery.QueryFilter.SetText("1=2");
  KVRFormQuery.QueryFastOrderByValue = "gl_accounts.[Account]";
  // The balances are the process server's.
  OffersAdd = false;
  tabDataGrid.Caption = "Balanza Comprobación";
  const int year = TKVRDateTime::Now().Year;
  cboYear.Items = GLYearChoices(year);
  cboYear.Items.insert(cboYear.Items.begin(), ListItem{std::to_string(year), std::to_string(year)});
  cboYear.Selected = std::to_string(year);
  cboMonth.Items = GLMonthChoices();
  cboMonth.Selected = "00";
  ediAcctFrom.Placeholder = "Cuenta Desde";
  ediAcctTo.Placeholder = "Cuenta Hasta";
  btnTrialBalanceView.Caption = "Aplicar Filtro";
  btnTrialBalanceView.OnClick = [this] { btnTrialBalanceViewJQButtonOptionsClick(); };
  for (const char* f : {"Month_Debits", "Month_Credits", "Month_Begin_Debits", "Month_Begin_Credits",
                        "Month_End_Debits", "Month_End_Credits"})
    dataset0.AddField(f, TFieldType::ftString, 30, TFieldKind::fkCalculated);
  dataset0.AddField("Month", TFieldType::ftString, 2, TFieldKind::fkCalculated);
  dataset0.OnCalcFields = [this](TDataSet& ds) {
    const int period = vMonth.empty() ? 0 : std::atoi(vMonth.c_str());
    TGLBalancePeriods row;
    for (int p = 0; p <= 13; ++p) {
      row.Debits[p] = Amount(ds, "Debits" + GLPeriodCode(p));
      row.Credits[p] = Amount(ds, "Credits" + GLPeriodCode(p));
    }
    TField* creditor = ds.FindField("Account_Creditor");
    const bool isCreditor = creditor && !creditor->IsNull() && creditor->AsString() != "0" &&
                            creditor->AsString() != "" && creditor->AsString() != "false";
    const TGLPeriodFigures f = GLPeriodFigures(row, period, isCreditor);
    ds.FieldByName("Month").SetAsString(GLPeriodCode(period));
    ds.FieldByName("Month_Debits").SetAsString(f.Debits.ToString(4));
    ds.FieldByName("Month_Credits").SetAsString(f.Credits.ToString(4));
    ds.FieldByName("Month_Begin_Debits").SetAsString(f.BeginDebits.ToString(4));
    ds.FieldByName("Month_Begin_Credits").SetAsString(f.BeginCredits.ToString(4));
    ds.FieldByName("Month_End_Debits").SetAsString(f.EndDebits.ToString(4));
    ds.FieldByName("Month_End_Credits").SetAsString(f.EndCredits.ToString(4));
  };
  gridDataQuery.Columns = {{"Account_Number", "Cuenta", 110},
                           {"Account_Description", "Descripción", 240},
                           AmountColumn("Month_Begin_Debits", "Inicial Cargos", 110),
                           AmountColumn("Month_Begin_Credits", "Inicial Abonos", 110),
                           AmountColumn("Month_Debits", "Cargos", 110),
                           AmountColumn("Month_Credits", "Abonos", 110),
                           AmountColumn("Month_End_Debits", "Final Cargos", 110),
                           AmountColumn("Month_End_Credits", "Final Abonos", 110)};
  for (auto& c : gridDataQuery.Columns) c.Sortable = c.Searchable = c.Field == "Account_Number";
}

std::string TfrmBalances::TrialBalanceFilter(const std::string& company, int year, const std::string& from,
                                             const std::string& to) {
  std::string filter = "gl_balances.[Company]='" + SQLQuoteValue(company) + "' AND gl_balances.[Type]='CO' AND " +
                       "gl_balances.[Year]=" + std::to_string(year);
  if (!from.empty() && !to.empty())
    filter += " AND gl_accounts.[Account]>='" + SQLQuoteValue(from) + "' AND gl_accounts.[Account]<='" +
              SQLQuoteValue(to) + "'";
  return filter;
}

void TfrmBalances::btnTrialBalanceViewJQButtonOptionsClick() {
  const std::string month = cboMonth.Selected.empty() ? std::string("00") : cboMonth.Selected;
  const int period = std::atoi(month.c_str());
  vMonth = GLPeriodCode(period).empty() ? std::string("00") : GLPeriodCode(period);
  const int year = std::atoi(cboYear.Selected.c_str());
  KVRFormQuery.QueryFilter.SetText(
      TrialBalanceFilter(KVRUserSession ? KVRUserSession->CompanyId() : std::string(), year, ediAcctFrom.Text, ediAcctTo.Text));
  KVRFormQuery.OpenDatasets();
  rows.Reload();
}

}  // namespace kvr
