// The trial balance by period on the forms kit (SQLite and the test
// MariaDB): journals posted by the process server's stand-in read back per
// account for a period, with the opening, movements and closing on the
// side of each account's nature, limited to an account range compared as
// text; another company's and other years' balances stay out.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ledger/GLJournalsTestFixture.h"
#include "ledger/KVRTrialBalanceRules.h"
#include "ledger/formBalances.h"
#include "core/foundation/KVR.DateTime.h"
#include "tests/TempDir.h"

namespace kvr::ledgertest {
namespace {

class GLBalancesTest : public GLJournalsTest {
 protected:
  void SetUp() override {
    GLJournalsTest::SetUp();
    if (IsSkipped()) return;
    kit.Letters("frmBalances", "AEX");
    kit.Exec("UPDATE *database*.[gl_accounts] SET [Creditor]=1 WHERE [Id] IN ('a2','a4')");
    kit.Exec("INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],[Summary]) VALUES "
             "('a5','c1','21000','Impuestos',0)");
  }
  // A balance row of type "CO" with debits and credits in the periods given
  // ("03:100:0").
  void Balance(const std::string& id, const std::string& company, int year, const std::string& account,
               std::initializer_list<const char*> periods, const std::string& type = "CO",
               const std::string& auxiliary = "") {
    std::string cols, vals;
    for (const char* p : periods) {
      const std::string t = p, mm = t.substr(0, 2);
      const size_t a = t.find(':', 3);
      cols += ",[Debits" + mm + "],[Credits" + mm + "]";
      vals += "," + t.substr(3, a - 3) + "," + t.substr(a + 1);
    }
    kit.Exec("INSERT INTO *database*.[gl_balances] ([Id],[Company],[Year],[Type],[Account],[Auxiliary],[Ledger],"
             "[Business_Unit]" + cols + ") VALUES ('" + id + "','" + company + "'," + std::to_string(year) +
             ",'" + type + "','" + account + "','" + auxiliary + "','led1',''" + vals + ")");
  }
  // The trial balance's rows: account number and the six figures.
  Rows Apply(TfrmBalances& f, const std::string& year, const std::string& month, const std::string& from = "",
             const std::string& to = "") {
    d.Set("cboYear", year);
    d.Set("cboMonth", month);
    d.Set("ediAcctFrom", from);
    d.Set("ediAcctTo", to);
    Fire("btnTrialBalanceView", "click");
    EXPECT_EQ(f.vMonth, month);
    Rows out;
    for (f.dataset0.First(); !f.dataset0.Eof(); f.dataset0.Next()) {
      std::string r = f.dataset0.FieldByName("Account_Number").AsString();
      for (const char* c : {"Month_Begin_Debits", "Month_Begin_Credits", "Month_Debits", "Month_Credits",
                            "Month_End_Debits", "Month_End_Credits"})
        r += "|" + TKVRMoney4::FromDouble(std::atof(f.dataset0.FieldByName(c).AsString().c_str())).ToString(2);
      out.push_back(r);
    }
    return out;
  }
};

TEST_F(GLBalancesTest, TheTrialBalanceOfAPeriodByAccount) {
  // Caja: debtor; Ventas: creditor with 1,000 in 00 and a 300 debit in 01;
  // Acreedores: creditor; 21000 (debtor, with a credit) lies within "2" to
  // "3" as text.
  // The year list runs from next year down: this year's balances and last
  // year's.
  const int year = TKVRDateTime::Now().Year;
  Balance("g1", "c1", year, "a1", {"00:500:0", "01:0:700", "13:7:0"});
  Balance("g2", "c1", year, "a2", {"00:0:1000", "01:300:0"});
  Balance("g3", "c1", year, "a4", {"01:400:0"});
  Balance("g5", "c1", year, "a5", {"02:0:50"});
  Balance("g9", "c1", year - 1, "a1", {"01:999:0"});
  Balance("gx", "c2", year, "ax", {"01:999:0"});
  auto& f = kit.OpenList<TfrmBalances>(d);
  struct Case {
    const char *Name, *Month, *From, *To;
    Rows Want;
  } cases[] = {
      {"opening period", "00", "", "", {"101.01|0.00|0.00|500.00|0.00|500.00|0.00",
                                        "205.01|0.00|0.00|0.00|0.00|0.00|0.00",
                                        "21000|0.00|0.00|0.00|0.00|0.00|0.00",
                                        "401.01|0.00|0.00|0.00|1000.00|0.00|1000.00"}},
      {"period 01: a debtor gone negative, a creditor after a debit", "01", "", "",
       {"101.01|500.00|0.00|0.00|700.00|-200.00|0.00", "205.01|0.00|0.00|400.00|0.00|0.00|-400.00",
        "21000|0.00|0.00|0.00|0.00|0.00|0.00", "401.01|0.00|1000.00|300.00|0.00|0.00|700.00"}},
      {"period 13 opens with 00 to 12", "13", "", "",
       {"101.01|-200.00|0.00|7.00|0.00|-193.00|0.00", "205.01|0.00|-400.00|0.00|0.00|0.00|-400.00",
        "21000|-50.00|0.00|0.00|0.00|-50.00|0.00", "401.01|0.00|700.00|0.00|0.00|0.00|700.00"}},
      {"range 2 to 3 as text", "02", "2", "3",
       {"205.01|0.00|-400.00|0.00|0.00|0.00|-400.00", "21000|0.00|0.00|0.00|50.00|-50.00|0.00"}},
      {"one empty bound is no range", "02", "2", "", {"101.01|-200.00|0.00|0.00|0.00|-200.00|0.00",
                                                       "205.01|0.00|-400.00|0.00|0.00|0.00|-400.00",
                                                       "21000|0.00|0.00|0.00|50.00|-50.00|0.00",
                                                       "401.01|0.00|700.00|0.00|0.00|0.00|700.00"}},
      // Compared as text, "2'..." sorts before "205.01": a value, not a condition.
      {"a quote in a bound is a value", "02", "2' OR '1'='1", "3",
       {"205.01|0.00|-400.00|0.00|0.00|0.00|-400.00", "21000|0.00|0.00|0.00|50.00|-50.00|0.00"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Apply(f, std::to_string(year), c.Month, c.From, c.To), c.Want) << c.Name;
  EXPECT_EQ(Apply(f, std::to_string(year - 1), "01"), Rows{"101.01|0.00|0.00|999.00|0.00|999.00|0.00"});
}

// The balances the stand-in posts are the ones the form reads.
TEST_F(GLBalancesTest, PostedJournalsShowInTheTrialBalance) {
  const char* standin = std::getenv("KVR_PROCESS_STANDIN");
  ASSERT_TRUE(standin && *standin);
  testing::TempDir dir;
  kit.WriteDbIni(dir.Dir() + "db.ini");
  kit.Exec("INSERT INTO *globaldatabase*.[entities] ([Id],[Entity],[Database_Connection],[FrontEnd_InActive]) "
           "VALUES ('e1','Kit','" + kit.EntityDatabase() + "',0)");
  const std::string year = std::to_string(TKVRDateTime::Now().Year);
  kit.Exec("INSERT INTO *database*.[gl_batches] ([Id],[Company],[Batch],[Year],[Month],[Status]) VALUES "
           "('bnow','c1',9,'" + year + "','03',0)");
  kit.Exec("INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES "
           "('pnow','c1','" + year + "','03',0)");
  Journal("j1", 10, "bnow", "", "1");
  Line("j1", 1, "250.5", "0");
  Line("j1", 2, "0", "250.5", "mxn", "1", "STD", "a2");
  const std::string cmd = std::string("'") + standin + "' --db-ini '" + dir.Dir() + "db.ini' --server-id t1 --once > '" +
                          dir.Dir() + "out' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto& f = kit.OpenList<TfrmBalances>(d);
  EXPECT_EQ(Apply(f, year, "03"), (Rows{"101.01|0.00|0.00|250.50|0.00|250.50|0.00",
                                          "401.01|0.00|0.00|0.00|250.50|0.00|250.50"}));
  EXPECT_EQ(Apply(f, year, "04"), (Rows{"101.01|250.50|0.00|0.00|0.00|250.50|0.00",
                                          "401.01|0.00|250.50|0.00|0.00|0.00|250.50"}));
}

// The loaded trial balance sent as a version: per account on the side of
// its nature, split by exception codes for accounts grouped by contact or
// item, refused when the version holds rows, and all or nothing.
TEST_F(GLBalancesTest, SendingTheLoadedTrialBalanceAsAVersion) {
  const int year = TKVRDateTime::Now().Year;
  const std::string y = std::to_string(year);
  kit.Exec("UPDATE *database*.[gl_accounts] SET [Grouper_Type]=4 WHERE [Id]='a4'");
  kit.Exec("INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],[Summary],[Grouper_Type]) "
           "VALUES ('a6','c1','110.01','Clientes',0,2),('a7','c1','115.01','Inventario',0,1)");
  kit.Exec("INSERT INTO *database*.[gl_accounts_grouper_exception] ([Id],[Company],[Account_Id],[Auxiliary_Id],"
           "[Grouper_Id]) VALUES ('e1','c1','a6','ctC','gX')");
  Balance("g1", "c1", year, "a1", {"00:100:0", "03:50:30"});
  Balance("g2", "c1", year, "a2", {"00:0:200", "03:10:0"});
  Balance("g4", "c1", year, "a4", {"03:0:40"});
  Balance("g6", "c1", year, "a6", {"03:15:7"});
  Balance("g6a", "c1", year, "a6", {"03:10:0"}, "CT", "ctA");
  Balance("g6b", "c1", year, "a6", {"02:5:0"}, "CT", "ctB");
  Balance("g6c", "c1", year, "a6", {"03:0:7"}, "CT", "ctC");
  Balance("g7", "c1", year, "a7", {"03:1:0"});
  auto& f = kit.OpenList<TfrmBalances>(d);
  auto tools = [&] {
    const auto pages = f.tabPager.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &f.tabTools) Fire("tabPager", "select", std::to_string(i));
  };
  auto apply = [&](const std::string& month) {
    Fire("tabPager", "select", "0");
    Apply(f, y, month);
  };
  auto send = [&](const std::string& version) {
    d.Set("ediPermanentVer", version);
    return Notices(Fire("btnSendTrial", "click"));
  };
  const std::string sent = "SELECT [Trial_Balance_Version],[Month],[Account],[Exception_Grouper_Id],"
                           "[Beginning_Balance],[Debits],[Credits],[Ending_Balance] FROM *database*.[trial_balances] "
                           "ORDER BY [Trial_Balance_Version],[Month],[Account],[Exception_Grouper_Id]";
  // Before any trial balance is applied nothing goes, and that is told as sent.
  tools();
  EXPECT_EQ(f.ediPermanentVer.Text, y + "00-A");
  EXPECT_EQ(send("V0"), "Se envió exitosamente");
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[trial_balances]"), Rows{"0"});
  d.Set("ediPermanentVer", "");
  apply("03");
  tools();
  EXPECT_EQ(f.ediPermanentVer.Text, y + "03-A");
  EXPECT_EQ(f.ediPermanentYear.Text + "/" + f.ediPermanentMonth.Text, y + "/03");
  // A failed insert halfway leaves nothing, so the same name goes again.
  TKVRDBConnection& cn = *kit.Data(d.App()).KVRUserSession().KVRDatabase().DBConnection();
  cn.FailStatement({3, R"(INSERT\s.*trial_balances)", "simulated failure"});
  EXPECT_NE(send("V1").find("simulated failure"), std::string::npos);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[trial_balances]"), Rows{"0"});
  EXPECT_EQ(send("V1"), "Se envió exitosamente");
  // Debtor, creditor and business-unit accounts their own totals; the
  // contacts' account split: A and B without exception, C under gX; the
  // item account without item balances sends nothing.
  const Rows v1 = {"V1|3|a1||100|50|30|120", "V1|3|a2||200|10|0|190", "V1|3|a4||0|0|40|40",
                   "V1|3|a6||5|10|0|15",     "V1|3|a6|gX|0|0|7|-7"};
  EXPECT_EQ(Amounts(sent), v1);
  EXPECT_EQ(send("V1"), "Esta versión ya contiene datos, no se puede sobreescribir");
  EXPECT_EQ(Amounts(sent), v1);
  // The same name for another month is another version.
  apply("04");
  tools();
  EXPECT_EQ(send("V1"), "Se envió exitosamente");
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[trial_balances] WHERE [Month]=4"), Rows{"5"});
}

// "Auxiliar" breaks down the trial balance's chosen row by the kind chosen,
// and "Moneda Reporte" reads the reporting twins in the same columns.
TEST_F(GLBalancesTest, TheAuxiliaryBreakdownAndTheReportingCurrency) {
  const int year = TKVRDateTime::Now().Year;
  const std::string y = std::to_string(year);
  kit.Exec("INSERT INTO *database*.[gl_auxiliaries] ([Id],[Company],[Auxiliary],[Description],[Type]) VALUES "
           "('ctA','c1','A-01','Ana','2'),('ctB','c1','B-01','Beto','2'),('it1','c1','P-01','Tornillo','1')");
  Balance("g1", "c1", year, "a1", {"03:100:0"});
  Balance("g1a", "c1", year, "a1", {"03:100:0"}, "CT", "ctA");
  Balance("g2", "c1", year, "a2", {"02:0:50", "03:0:30"});
  Balance("g2b", "c1", year, "a2", {"02:0:50", "03:0:10"}, "CT", "ctB");
  Balance("g2a", "c1", year, "a2", {"03:0:20"}, "CT", "ctA");
  Balance("g2i", "c1", year, "a2", {"03:0:30"}, "IT", "it1");
  Balance("g2x", "c1", year - 1, "a2", {"03:0:99"}, "CT", "ctA");
  kit.Exec("UPDATE *database*.[gl_balances] SET [Debits_Reporting03]=5, [Units03]=7 WHERE [Id]='g1'");
  auto& f = kit.OpenList<TfrmBalances>(d);
  Apply(f, y, "03");
  Fire("gridDataQuery", "select", "g2");
  auto tab = [&](const web::Component& page) {
    const auto pages = f.tabPager.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &page) Fire("tabPager", "select", std::to_string(i));
  };
  auto breakdown = [&] {
    Rows out;
    for (f.datasetAuxiliary.First(); !f.datasetAuxiliary.Eof(); f.datasetAuxiliary.Next()) {
      std::string r = FieldText(f.datasetAuxiliary, "Auxiliary_Code") + "|" + FieldText(f.datasetAuxiliary, "Auxiliary_Description");
      for (const char* c : {"Month_Begin_Credits", "Month_Credits", "Month_End_Credits"})
        r += "|" + GLAmountOf(f.datasetAuxiliary, c).ToString(2);
      out.push_back(r);
    }
    return out;
  };
  // Ventas (creditor) by contact, named in order; last year's row stays out.
  tab(f.tabAuxiliary);
  EXPECT_EQ(f.vCurrentAccountId, "a2");
  EXPECT_EQ(breakdown(), (Rows{"A-01|Ana|0.00|20.00|20.00", "B-01|Beto|50.00|10.00|60.00"}));
  d.Set("cboType", "1");
  Fire("btnAuxView", "click");
  EXPECT_EQ(f.vCurrentAuxType, 1);
  EXPECT_EQ(breakdown(), Rows{"P-01|Tornillo|0.00|30.00|30.00"});
  d.Set("cboType", "3");
  Fire("btnAuxView", "click");
  EXPECT_TRUE(breakdown().empty()) << "no project balances";
  // The reporting twins in the same columns; the units stay.
  tab(f.tabDataGrid);
  d.Set("cboCurrency", "Moneda Reporte");
  Fire("btnTrialBalanceView", "click");
  ASSERT_TRUE(f.dataset0.Locate("Account", {"a1"}));
  EXPECT_EQ(GLAmountOf(f.dataset0, "Month_Debits").ToString(2), "5.00");
  EXPECT_EQ(GLAmountOf(f.dataset0, "Units03").ToString(2), "7.00");
}

// Each filter kind reads its balance type limited to the chosen record (a
// sector: its business units), and forces that kind on the breakdown.
TEST_F(GLBalancesTest, TheFilterKindsOfTheTrialBalance) {
  const int year = TKVRDateTime::Now().Year;
  const std::string y = std::to_string(year);
  Balance("g1", "c1", year, "a1", {"03:100:0"});
  const struct {
    const char *Id, *Type, *Aux, *Debit;
  } rows[] = {{"ga", "CT", "ctA", "10"}, {"gb", "CT", "ctB", "20"}, {"gi", "IT", "it1", "30"},
              {"gu1", "BU", "bu1", "40"}, {"gu2", "BU", "bu2", "50"}, {"gu3", "BU", "bu3", "60"},
              {"gp", "PJ", "pj1", "70"},  {"gc", "CC", "cc1", "80"}};
  for (const auto& r : rows) Balance(r.Id, "c1", year, "a1", {(std::string("03:") + r.Debit + ":0").c_str()}, r.Type, r.Aux);
  kit.Exec("INSERT INTO *database*.[sectors_link_business_units] ([Id],[Sector_Id],[Business_Unit_Id],[Company]) "
           "VALUES ('s1','sec1','bu1','c1'),('s2','sec1','bu2','c1'),('s3','sec2','bu3','c1')");
  auto& f = kit.OpenList<TfrmBalances>(d);
  auto debits = [&](const std::string& kind, const std::string& id) {
    Fire("tabPager", "select", "0");
    d.Set("cboFilterAux", kind);
    Fire("cboFilterAux", "change");
    EXPECT_EQ(FieldText(f.datasetFilter, "Filter_Id"), "") << "a new kind forgets the record";
    f.SetFilterRecord(id, "elegido");
    Fire("btnTrialBalanceView", "click");
    Rows out;
    for (f.dataset0.First(); !f.dataset0.Eof(); f.dataset0.Next())
      out.push_back(FieldText(f.dataset0, "Account_Number") + "|" + GLAmountOf(f.dataset0, "Month_Debits").ToString(2));
    return out;
  };
  d.Set("cboMonth", "03");
  const struct {
    const char *Kind, *Id;
    Rows Want;
  } cases[] = {{"Todos", "", {"101.01|100.00"}},
               {"Contacto", "ctA", {"101.01|10.00"}},
               {"Producto", "it1", {"101.01|30.00"}},
               {"U.Negocio", "bu3", {"101.01|60.00"}},
               {"Proyecto", "pj1", {"101.01|70.00"}},
               {"Sector", "sec1", {"101.01|90.00"}},
               {"Centro de Costos", "cc1", {"101.01|80.00"}},
               {"Contacto", "", {}},
               {"Sector", "sec1' OR '1'='1", {}}};
  for (const auto& c : cases) EXPECT_EQ(debits(c.Kind, c.Id), c.Want) << c.Kind << " " << c.Id;
  // The breakdown takes the kind and the record of the filter.
  auto breakdown = [&] {
    const auto pages = f.tabPager.Pages();
    for (size_t i = 0; i < pages.size(); ++i) {
      if (pages[i] == &f.tabDataGrid) Fire("tabPager", "select", std::to_string(i));
    }
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &f.tabAuxiliary) Fire("tabPager", "select", std::to_string(i));
    Rows out;
    for (f.datasetAuxiliary.First(); !f.datasetAuxiliary.Eof(); f.datasetAuxiliary.Next())
      out.push_back(FieldText(f.datasetAuxiliary, "Auxiliary"));
    std::sort(out.begin(), out.end());
    return out;
  };
  debits("Sector", "sec1");
  EXPECT_EQ(breakdown(), (Rows{"bu1", "bu2"}));
  EXPECT_EQ(f.cboType.Selected, "2");
  EXPECT_FALSE(f.cboType.Enabled);
  debits("Contacto", "ctB");
  EXPECT_EQ(breakdown(), Rows{"ctB"});
  EXPECT_EQ(f.cboType.Selected, "0");
}

// The trial balance has no row limit: more accounts than a list reads are
// all shown, and all sent.
TEST_F(GLBalancesTest, EveryAccountBeyondTheListsRowLimitIsReadAndSent) {
  const int year = TKVRDateTime::Now().Year;
  const std::string y = std::to_string(year);
  auto& f = kit.OpenList<TfrmBalances>(d);
  const int n = kit.Data(d.App()).KVRUserSession().KVRDatabase().QueryLimitRows + 3;
  std::string accounts, balances;
  for (int i = 0; i < n; ++i) {
    const std::string id = "m" + std::to_string(i);
    accounts += std::string(accounts.empty() ? "" : ",") + "('" + id + "','c1','" + std::to_string(5000 + i) +
                "','Cuenta',0)";
    balances += std::string(balances.empty() ? "" : ",") + "('b" + id + "','c1'," + y + ",'CO','" + id +
                "','','led1','',1)";
  }
  kit.Exec("INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],[Summary]) VALUES " + accounts);
  kit.Exec("INSERT INTO *database*.[gl_balances] ([Id],[Company],[Year],[Type],[Account],[Auxiliary],[Ledger],"
           "[Business_Unit],[Debits03]) VALUES " + balances);
  EXPECT_EQ(Apply(f, y, "03").size(), static_cast<size_t>(n));
  const auto pages = f.tabPager.Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == &f.tabTools) Fire("tabPager", "select", std::to_string(i));
  Fire("btnSendTrial", "click");
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[trial_balances]"), Rows{std::to_string(n)});
}

// The month columns report templates read agree with the grid's figures
// for each period, summed over every balance row of the account (two
// business units here), in the reporting currency too; the breakdown adds
// the cumulative sides.
TEST_F(GLBalancesTest, TheMonthColumnsForReportsFollowThePeriodAndTheGroup) {
  const int year = TKVRDateTime::Now().Year;
  const std::string y = std::to_string(year);
  kit.Exec("INSERT INTO *database*.[gl_auxiliaries] ([Id],[Company],[Auxiliary],[Description],[Type]) VALUES "
           "('ctA','c1','A-01','Ana','2')");
  Balance("g1", "c1", year, "a1", {"00:500:0", "03:100:40", "13:7:0"});
  Balance("g1c", "c1", year, "a1", {"02:30:0", "03:10:5"}, "CT", "ctA");
  kit.Exec("UPDATE *database*.[gl_balances] SET [Business_Unit]='bu1' WHERE [Id] IN ('g1','g1c')");
  Balance("g1b", "c1", year, "a1", {"01:0:60", "03:20:0"});
  Balance("g1d", "c1", year, "a1", {"02:0:8", "03:1:0"}, "CT", "ctA");
  Balance("g2", "c1", year, "a2", {"00:0:1000", "03:300:0"});
  kit.Exec("UPDATE *database*.[gl_balances] SET [Debits_Reporting03]=5 WHERE [Id]='g1'");
  auto& f = kit.OpenList<TfrmBalances>(d);
  auto money = [](TDataSet& ds, const char* c) { return GLAmountOf(ds, c).ToString(2); };
  struct Case {
    const char *Month, *Currency, *Caja;  // Caja's begin|debits|credits|end
  } cases[] = {{"00", "Moneda Local", "0.00|500.00|0.00|500.00"},
               {"03", "Moneda Local", "440.00|120.00|40.00|520.00"},
               {"03", "Moneda Reporte", "0.00|5.00|0.00|5.00"},
               {"13", "Moneda Local", "520.00|7.00|0.00|527.00"}};
  for (const auto& c : cases) {
    d.Set("cboCurrency", c.Currency);
    Apply(f, y, c.Month);
    ASSERT_EQ(f.dataset0.RecordCount(), 2) << c.Month;
    for (f.dataset0.First(); !f.dataset0.Eof(); f.dataset0.Next()) {
      const bool creditor = FieldText(f.dataset0, "Account") == "a2";
      const std::string got = money(f.dataset0, "TB_Month_Begin") + "|" + money(f.dataset0, "TB_Month_Debits") + "|" +
                              money(f.dataset0, "TB_Month_Credits") + "|" + money(f.dataset0, "TB_Month_End");
      // The grid's figures, signed as debit minus credit.
      const auto sided = [&](const char* debit, const char* credit) {
        return (creditor ? TKVRMoney4() - GLAmountOf(f.dataset0, credit) : GLAmountOf(f.dataset0, debit)).ToString(2);
      };
      EXPECT_EQ(got, sided("Month_Begin_Debits", "Month_Begin_Credits") + "|" + money(f.dataset0, "Month_Debits") +
                         "|" + money(f.dataset0, "Month_Credits") + "|" +
                         sided("Month_End_Debits", "Month_End_Credits"))
          << c.Month << " " << c.Currency << " " << FieldText(f.dataset0, "Account");
      if (!creditor) {
        EXPECT_EQ(got, c.Caja) << c.Month << " " << c.Currency;
      }
      EXPECT_EQ(FieldText(f.dataset0, "TB_Month"), c.Month);
      EXPECT_EQ(FieldText(f.dataset0, "Year"), y);
    }
  }
  // Caja by contact in March: two rows of Ana, summed, with the sides.
  d.Set("cboCurrency", "Moneda Local");
  Apply(f, y, "03");
  Fire("gridDataQuery", "select", "g1");
  const auto pages = f.tabPager.Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == &f.tabAuxiliary) Fire("tabPager", "select", std::to_string(i));
  ASSERT_EQ(f.datasetAuxiliary.RecordCount(), 1);
  std::string got;
  for (const char* c : {"TB_Month_Begin", "TB_Month_Debits", "TB_Month_Credits", "TB_Month_End",
                        "TB_Debits_Month_Begin", "TB_Credits_Month_Begin", "TB_Debits_Month_End",
                        "TB_Credits_Month_End"})
    got += money(f.datasetAuxiliary, c) + "|";
  EXPECT_EQ(got, "22.00|11.00|5.00|28.00|30.00|8.00|41.00|13.00|");
  EXPECT_EQ(money(f.datasetAuxiliary, "Month_End_Debits"), "28.00");
  EXPECT_EQ(FieldText(f.datasetAuxiliary, "Year"), y);
  // A report gets the statements with their month columns.
  EXPECT_EQ(kit.Rows(f.Report_SQL01).size(), 2u);
  EXPECT_EQ(kit.Rows(f.Report_SQL02).size(), 1u);
  // Limited to Ana, the trial balance names her on Caja's row.
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == &f.tabDataGrid) Fire("tabPager", "select", std::to_string(i));
  d.Set("cboFilterAux", "Contacto");
  f.SetFilterRecord("ctA", "Ana");
  Apply(f, y, "03");
  ASSERT_EQ(f.dataset0.RecordCount(), 1);
  EXPECT_EQ(FieldText(f.dataset0, "Auxiliary_Code") + "|" + FieldText(f.dataset0, "Auxiliary_Description"), "A-01|Ana");
  EXPECT_EQ(GLAmountOf(f.dataset0, "TB_Month_End").ToString(2), "28.00");
}

// The trial balance's grid offers no add or edit; "Imprimir" and "Select"
// both ask for a report of the chosen row, or alert without one.
TEST_F(GLBalancesTest, TheGridsPrintAndSelectButtonsRequestAReport) {
  const int year = TKVRDateTime::Now().Year;
  Balance("g1", "c1", year, "a1", {"03:100:0"});
  auto& f = kit.OpenList<TfrmBalances>(d);
  Apply(f, std::to_string(year), "03");
  Rows names;
  for (const auto& b : f.gridDataQuery.Buttons)
    if (!b.Separator) names.push_back(b.Name);
  EXPECT_EQ(names, (Rows{"refresh", "download", "print", "select"}));
  for (const char* button : {"print", "select"}) {
    Fire("gridDataQuery", "btn", button);
    EXPECT_EQ(Alert(), "No se seleccionó el renglon del registro") << button;
  }
  Fire("gridDataQuery", "select", "g1");
  for (const char* button : {"print", "select"}) {
    Fire("gridDataQuery", "btn", button);
    EXPECT_EQ(f.ReportRequestContext().CurrentId, "g1") << button;
    EXPECT_EQ(f.ReportRequestContext().SQL01, f.Report_SQL01) << button;
    EXPECT_EQ(f.ReportRequestContext().CurrentForm, f.Name()) << button;
    if (d.ActiveForm() != &f) Fire("btnToolBarBack", "click");
    ASSERT_EQ(d.ActiveForm(), &f);
  }
  EXPECT_EQ(d.Fire("gridDataQuery", "btn", "edit").Status == 200, false) << "edit is not offered";
}

}  // namespace
}  // namespace kvr::ledgertest
