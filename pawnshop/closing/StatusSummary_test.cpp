// "Resumen Status": the status texts, one line per branch and day of the
// range, and the form, which tells a failing statement instead of dropping it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/closing/addon_pelu_formResumenStatus.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// Both text functions run over one table of cases. A special approval touches the record's text
// only: status 10 with special 1 gives "Aprobado Especial" while the closing stays "Aprobado", and
// status 70 gives "Contabilizado" even with special 1. For a status outside the known ones, such
// as 30 or 80, the record falls back to "No Aprobado" and the closing to dashes.
TEST(StatusSummary, TheTextsOfTheStatuses) {
  const struct {
    long long Status, Special;
    const char *Record, *Closing;
  } cases[] = {
      {0, 0, "No Aprobado", "No Aprobado"},         {9, 0, "No Aprobado", "No Aprobado"},
      {10, 0, "Aprobado", "Aprobado"},              {10, 1, "Aprobado Especial", "Aprobado"},
      {70, 1, "Contabilizado", "Contabilizado"},     {0, 2, "No Aprobado", "No Aprobado"},
      {11, 0, "Aprobado", "Aprobado"},              {12, 0, "Aprobado", "Aprobado"},
      {30, 0, "No Aprobado", "--------"},           {80, 0, "No Aprobado", "--------"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SummaryRecordStatusText(c.Status, c.Special), c.Record) << c.Status << "/" << c.Special;
    EXPECT_EQ(SummaryClosingStatusText(c.Status), c.Closing) << c.Status;
  }
}

// The rows are chosen for what must be left out as well as for what must show: b3 has no name, b9
// belongs to another company, and the ramo 'Oro' of r7 has no column. Both tests below count on
// these exact days, so a row added here can change their expected lines.
void Days(testkit::TFormsTestKit& kit) {
  kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name]) VALUES ('b1','c1','Centro'),"
           "('b2','c1','norte'),('b3','c1',NULL),('b9','c2','Ajena')");
  kit.Exec("INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA],[RAMO_PRENDARIO],"
           "[STATUS],[APROBACION_ESPECIAL]) VALUES "
           "('r1','c1','b1','2026-12-01','Alhajas',10,1),('r2','c1','b1','2026-12-01','Autos',70,1),"
           "('r3','c1','b1','2026-12-03','Plata',0,2),('r4','c1','b2','2026-12-02','Varios',11,0),"
           "('r5','c1','b3','2026-12-02','Varios',10,0),('r6','c2','b9','2026-12-02','Varios',10,0),"
           "('r7','c1','b1','2026-12-03','Oro',10,0)");
  // Centro gets closing lines on the 1st only, so its other days show the text of a day without
  // any.
  kit.Exec("INSERT INTO *database*.[xx_pelu_cierre_caja_origen] ([Id],[Company],[Unidad_negocio],[Fecha],[Linea],"
           "[Status]) VALUES ('o1','c1','b1','2026-12-01',1,10),('o2','c1','b1','2026-12-01',2,10),"
           "('o3','c1','b2','2026-12-02',1,11)");
}

TEST(StatusSummary, OneLinePerBranchAndDay) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Days(kit);
  Rows lines;
  StatusSummary(kit.Session(), "c1", "20261201", "20261203", lines);
  // Two named branches by three days make six lines below the header. Centro has no record on the
  // 2nd yet keeps its line, because one record anywhere in the range brings the branch in for each
  // day.
  EXPECT_EQ(lines, (Rows{"Unidad de Negocio,Fecha,Alhajas,Autos,Plata,Relojes,Varios,Cierre de Caja",
                         "Centro,01/12/2026,Aprobado Especial,Contabilizado,--------,--------,--------,Aprobado",
                         "Centro,02/12/2026,--------,--------,--------,--------,--------,No Aprobado",
                         "Centro,03/12/2026,--------,--------,No Aprobado,--------,--------,No Aprobado",
                         "norte,01/12/2026,--------,--------,--------,--------,--------,No Aprobado",
                         "norte,02/12/2026,--------,--------,--------,--------,Aprobado,Aprobado",
                         "norte,03/12/2026,--------,--------,--------,--------,--------,No Aprobado"}));
  // StatusSummary appends, so the first run's lines must go before counting. With the first day
  // after the last one, only the header comes back.
  lines.clear();
  StatusSummary(kit.Session(), "c1", "20261203", "20261201", lines);
  EXPECT_EQ(lines.size(), 1u);
}

TEST(StatusSummary, TheFormShowsTheSummaryOrTellsWhatFailed) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  RegisterPawnshopForms();
  kit.Letters("frmAddon_pelu_formResumenStatusEdit", "AEIDRVX");
  Days(kit);
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
    return app.CreateForm<TfrmAddon_pelu_formResumenStatusEdit>();
  };
  web::HeadlessDriver d(kit);
  d.NewSession();
  d.Page();
  auto* form = dynamic_cast<TfrmAddon_pelu_formResumenStatusEdit*>(d.ActiveForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->tabsPager.ActiveCaption(), "Parámetros");
  EXPECT_FALSE(form->btnToolBarPost.Enabled);
  // No date is set yet, so the click must end in the dialog and not in a summary.
  ASSERT_EQ(d.Fire("btnCheck", "click").Status, 200);
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "Indique la fecha inicial y la fecha final.");
  d.Set("ediFecha", "2026-12-02");
  d.Set("IWCGJQDateTimePicker1", "2026-12-02");
  ASSERT_EQ(d.Fire("btnCheck", "click").Status, 200);
  // On the 2nd alone Centro disappears, as its records are on the 1st and the 3rd; b3 has a record
  // that day but no name.
  EXPECT_EQ(form->MemoStatus.Text,
            "Unidad de Negocio,Fecha,Alhajas,Autos,Plata,Relojes,Varios,Cierre de Caja\r\n"
            "norte,02/12/2026,--------,--------,--------,--------,Aprobado,Aprobado\r\n");
  EXPECT_EQ(form->tabsPager.ActiveCaption(), "Resumen");
  // A statement failing midway: the lines read until then, and the error.
  TKVRFailurePlan plan;
  // The pattern names the closing table, which is read after a day's records and before that day's
  // line is added.
  plan.Pattern = "xx_pelu_cierre_caja_origen";
  kit.Data(d.App()).KVRUserSession().KVRDatabase().DBConnection()->FailStatement(plan);
  const auto pages = form->tabsPager.Pages();
  // The run before left Resumen open. The select event takes a page's index, found here by
  // comparing addresses, to get back to the dates.
  for (std::size_t at = 0; at < pages.size(); ++at) {
    if (pages[at] == &form->TabParametros) {
      ASSERT_EQ(d.Fire("tabsPager", "select", std::to_string(at)).Status, 200);
    }
  }
  d.Set("ediFecha", "2026-12-01");
  d.Set("IWCGJQDateTimePicker1", "2026-12-03");
  const auto answer = d.Fire("btnCheck", "click");
  ASSERT_EQ(answer.Status, 200);
  bool told = false;
  for (const auto& n : answer.Notifications) told = told || n.Text.rfind("Error", 0) == 0;
  EXPECT_TRUE(told);
  // Centro's first day fails at its closing, before its line is pushed, so the header alone is
  // left and the earlier summary is gone.
  EXPECT_EQ(form->MemoStatus.Text, "Unidad de Negocio,Fecha,Alhajas,Autos,Plata,Relojes,Varios,Cierre de Caja\r\n");
}

}  // namespace
}  // namespace kvr
