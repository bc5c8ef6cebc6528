// The approval of a sent trial-balance version on the forms kit (SQLite and
// the test MariaDB): its checks in their order, the net-activity setting,
// the refusal of unequal totals, and "Consultar"/"Aprobar" as the user
// works them, stamping every row of the version and no other.
#include "ledger/GLJournalsTestFixture.h"
#include "ledger/formTrialBalances.h"

namespace kvr::ledgertest {
namespace {

class GLTrialBalanceApprovalTest : public GLJournalsTest {
 protected:
  void SetUp() override {
    GLJournalsTest::SetUp();
    if (IsSkipped()) return;
    kit.Letters("frmApproveBalanceQuery", "AV");
    kit.Letters("frmTrialBalancesQuery", "AE");
    kit.Letters("frmTrialBalancesEdit", "AE");
    // Ventas and Acreedores are creditor accounts.
    kit.Exec("UPDATE *database*.[gl_accounts] SET [Creditor]=1 WHERE [Id] IN ('a2','a4')");
  }
  // A version row: "account:beginning:debits:credits:ending[:grouper]".
  void Row(const std::string& version, int month, const std::string& spec, const std::string& company = "c1") {
    std::vector<std::string> p;
    for (size_t a = 0, b; a <= spec.size(); a = b + 1) {
      b = spec.find(':', a);
      if (b == std::string::npos) b = spec.size();
      p.push_back(spec.substr(a, b - a));
    }
    kit.Exec("INSERT INTO *database*.[trial_balances] ([Id],[Company],[Trial_Balance_Version],[Year],[Month],"
             "[Account],[Exception_Grouper_Id],[Beginning_Balance],[Debits],[Credits],[Ending_Balance]) VALUES ('t" +
             std::to_string(++rows) + "','" + company + "','" + version + "',2030," + std::to_string(month) + ",'" +
             p[0] + "'," + (p.size() > 5 ? "'" + p[5] + "'" : std::string("NULL")) + "," + p[1] + "," + p[2] + "," +
             p[3] + "," + p[4] + ")");
  }
  TfrmApproveBalanceQuery& Form() {
    if (!form) form = &kit.OpenList<TfrmApproveBalanceQuery>(d);
    return *form;
  }
  int rows = 0;
  TfrmApproveBalanceQuery* form = nullptr;
};

TEST_F(GLTrialBalanceApprovalTest, TheChecksOfAVersionInTheirOrder) {
  // V1 passes: Caja debtor 0+50-30=20, Ventas creditor 100-30+50=120.
  Row("V1", 3, "a1:0:50:30:20");
  Row("V1", 3, "a2:100:30:50:120");
  // V2: an account missing from the chart before Caja's wrong ending,
  // then a duplicate of Ventas; the same account under two groupers is no
  // duplicate.
  Row("V2", 3, "a1:0:10:0:11");
  Row("V2", 3, "zz:5:0:10:-5");
  Row("V2", 3, "a2:0:0:10:10");
  Row("V2", 3, "a2:0:0:0:0");
  Row("V2", 3, "a4:0:10:0:-10:g1");
  Row("V2", 3, "a4:0:0:0:0:g2");
  // V3: every row right, but debits and credits differ.
  Row("V3", 3, "a1:0:10:0:10");
  // Half a cent rounds to even: 0.005 is 0.00, 0.015 is 0.02.
  Row("V4", 3, "a1:0:0.005:0:0");
  Row("V4", 3, "a1:0:0.015:0:0.02:g1");
  Row("V4", 3, "a2:0:0:0.02:0.02");
  Row("V1", 3, "a1:0:0:0:0", "c2");
  auto& f = Form();
  const struct {
    const char *what, *version, *month, *net;
    const char* want;
  } cases[] = {
      {"balanced and right", "V1", "03", "off", "OK"},
      {"the month as typed without its zero", "V1", "3", "off", "OK"},
      {"net activity for the creditor too", "V1", "03", "on",
       "Error: Diferencias en Saldo Final de la cuenta 401.01 "},
      {"faults by account number, then duplicates", "V2", "03", "off",
       "Error: Debe dar de alta la cuenta zz Error: Diferencias en Saldo Final de la cuenta 101.01 "
       "Error: La balanza tiene cuentas duplicadas. "},
      {"unequal totals stop it", "V3", "03", "off", "Error: La suma de Debe y Haber no coinciden. "},
      {"rounded to the cent, halves to even", "V4", "03", "off", "OK"},
      {"another month", "V1", "04", "off",
       "Error: No se puede generar la balanza con los parámetros indicados. Verifique Año, Mes, versión. "},
      {"a month that is no number", "V1", "x3", "off",
       "Error: No se puede generar la balanza con los parámetros indicados. Verifique Año, Mes, versión. "},
      {"a version no row carries", "V1' OR '1'='1", "03", "off",
       "Error: No se puede generar la balanza con los parámetros indicados. Verifique Año, Mes, versión. "},
  };
  for (const auto& c : cases) {
    kit.Data(d.App()).KVRUserSession().ParametersDatabaseSet(std::string("[APPROVE_BALANCE]\nNetActivity=") + c.net +
                                                              "\n");
    EXPECT_EQ(f.ValidaBalanza("c1", 2030, c.month, c.version), c.want) << c.what;
  }
}

TEST_F(GLTrialBalanceApprovalTest, ConsultarThenAprobarStampsTheVersionOnce) {
  Row("V1", 3, "a1:0:1234.5:30:1204.5");
  Row("V1", 3, "a2:100:30:1234.5:1304.5");
  Row("V1", 4, "a1:0:0:0:0");
  Row("V2", 3, "a1:0:1:0:0");
  auto& f = Form();
  EXPECT_FALSE(f.dataset0.Active() && f.dataset0.RecordCount() > 0) << "no row before Consultar";
  d.Set("ediYear", "2030");
  d.Set("ediMonth", "03");
  d.Set("ediVersion", "V1");
  Fire("btnQuery", "click");
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(f.EdiDebits.Text, "1,264.50");
  EXPECT_EQ(f.ediCredits.Text, "1,264.50");
  EXPECT_EQ(f.dataset0.RecordCount(), 2);
  // Unticked: nothing; then the approval.
  Fire("btnApproveBalance", "click");
  EXPECT_EQ(Alert(), "Confirme el check box de aprobación");
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[trial_balances] WHERE [Status]=70"), Rows{"0"});
  d.Set("chkConfirma.$", "1");
  d.Set("chkConfirma", "1");
  Fire("btnApproveBalance", "click");
  EXPECT_EQ(Alert(), "Balanza Aprobada");
  EXPECT_EQ(kit.Rows("SELECT [Id],[Status],[Approve_User_Id] FROM *database*.[trial_balances] ORDER BY [Id]"),
            (Rows{"t1|70|u1", "t2|70|u1", "t3||", "t4||"}));
  EXPECT_EQ(f.ediYear.Text + f.ediMonth.Text + f.ediVersion.Text + f.EdiDebits.Text, "");
  // Asked again, the approved version is told and the boxes emptied.
  d.Set("ediYear", "2030");
  d.Set("ediMonth", "03");
  d.Set("ediVersion", "V1");
  Fire("btnQuery", "click");
  EXPECT_EQ(Alert(), "Error: Ya se aprobó previamente una Balanza con los parámetros indicados");
  EXPECT_EQ(f.ediVersion.Text, "");
  // A version that does not pass is refused with its faults; none exists.
  d.Set("ediYear", "2030");
  d.Set("ediMonth", "03");
  d.Set("ediVersion", "V2");
  Fire("btnApproveBalance", "click");
  EXPECT_EQ(Alert(), "Error: La suma de Debe y Haber no coinciden. Error: Diferencias en Saldo Final de la cuenta 101.01 ");
  d.Set("ediVersion", "V9");
  Fire("btnQuery", "click");
  EXPECT_EQ(Alert(), "Error: No existe balanza con los parámetros indicados. Verifique Año, Mes, versión.");
  // A year that is no number is refused in words, nothing written.
  d.Set("ediYear", "20x0");
  d.Set("ediVersion", "V2");
  const auto a = d.Fire("btnApproveBalance", "click");
  EXPECT_EQ(Notices(a), "Error: Año no válido: 20x0");
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[trial_balances] WHERE [Status]=70"), Rows{"2"});
}

TEST_F(GLTrialBalanceApprovalTest, TheListShowsTheCompanysRowsAndOpensOne) {
  Row("V1", 3, "a2:100:30:50:120");
  Row("V1", 3, "a1:0:0:0:0", "c2");
  auto& list = kit.OpenList<TfrmTrialBalancesQuery>(d);
  ASSERT_EQ(list.dataset0.RecordCount(), 1);
  EXPECT_EQ(FieldText(list.dataset0, "Account_Number"), "401.01");
  Fire("gridDataQuery", "select", "t1");
  Fire("gridDataQuery", "btn", "edit");
  auto* edit = dynamic_cast<TfrmTrialBalancesEdit*>(d.ActiveForm());
  ASSERT_NE(edit, nullptr) << kit.Data(d.App()).FatalError;
  EXPECT_EQ(FieldText(edit->dataset1Labels, "Account_Desc"), "401.01 Ventas");
}

}  // namespace
}  // namespace kvr::ledgertest
