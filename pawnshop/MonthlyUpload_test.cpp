// The monthly upload on the test database: a branch opened from the user's
// list, the period refused or accepted, the sample archive stored in the
// company's period folder and its values and missing formats written in one
// go, a second upload replacing the row, a hostile archive and an upload
// broken at any write leaving the earlier row as it was, and the download found
// only inside the files folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/addon_pelu_formWendropMensuales.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

std::string Sample() { return std::string(KVR_PAWNSHOP_FIXTURES) + "/monthly_archive.zip"; }

TEST(MonthlyUpload, TheSampleArchiveReplacesThePeriodsRowAndListsWhatIsMissing) {
  RegisterPawnshopForms();
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  web::HeadlessDriver d{kit};
  kit.Letters("frmAddon_pelu_formWendropMensualesQuery", "AEIDV");
  kit.Letters("frmAddon_pelu_formWendropMensualesEdit", "AEIDV");
  kit.Exec(
      "INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES "
      "('b1','c1','B1','Centro'),('b9','c2','B9','Ajena')");
  kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_ramo_alhajas]) VALUES ('b1','c1','Centro',1)");
  kit.Exec(
      "INSERT INTO *database*.[security_group_business_units] ([Id],[Group_Id],[Business_Unit_Id]) "
      "VALUES ('s1','kgu1','b1'),('s9','kgu1','b9')");
  auto& list = kit.OpenList<TfrmAddon_pelu_formWendropMensualesQuery>(d);
  auto& g = d.Get<web::TIWGrid>("gridDataQuery");
  ASSERT_EQ(g.Source->RowCount(), 1u) << "only the company's branches the user may see";
  EXPECT_FALSE(list.AddOffered());
  ASSERT_EQ(d.Fire("gridDataQuery", "select", "b1").Status, 200);
  ASSERT_EQ(d.Fire("gridDataQuery", "btn", "edit").Status, 200);
  auto* f = dynamic_cast<TfrmAddon_pelu_formWendropMensualesEdit*>(d.ActiveForm());
  ASSERT_NE(f, nullptr);
  const fs::path files = fs::temp_directory_path() / ("mensual_" + std::to_string(::getpid()));
  fs::create_directories(files);
  kit.Session().KVRServerController->FilesDirectory = files.string() + "/";
  const std::string entityFiles = kit.Session().EntityFilesDirectoryPath();
  auto alert = [&] {
    const auto* dialog = d.App().Dialog();
    return dialog ? dialog->Text : std::string();
  };
  auto upload = [&](const std::string& year, const std::string& month, const std::string& path) {
    d.Set("cboAnio", year);
    d.Set("cboMes", month);
    const auto a = d.Upload("btnUploadOPprendaria", {{"archivo.zip", path, 0}});
    EXPECT_EQ(a.Status, 200) << a.Error;
    return alert();
  };
  auto rows = [&] {
    return kit.Rows("SELECT [id] FROM *database*.[xx_operacion_mensual] WHERE [Unidad_negocio]='b1'");
  };
  const std::vector<std::string> years = [&] {
    std::vector<std::string> y;
    for (const auto& i : f->cboAnio.Items) y.push_back(i.Value);
    return y;
  }();
  EXPECT_EQ(years.front(), "2015");
  EXPECT_EQ(years.back(), std::to_string(TKVRDateTime::Now().Year));

  // Without the edit right the upload is refused before anything is stored.
  kit.Letters("frmAddon_pelu_formWendropMensualesEdit", "AIDV");
  d.Page();
  d.Set("cboAnio", "2020");
  d.Set("cboMes", "11");
  const auto refused = d.Upload("btnUploadOPprendaria", {{"archivo.zip", Sample(), 0}});
  EXPECT_EQ(refused.Status, 403);
  EXPECT_EQ(refused.Error, "Acceso Denegado");
  EXPECT_TRUE(rows().empty());
  EXPECT_FALSE(fs::exists(entityFiles + "c1/202011"));
  kit.Letters("frmAddon_pelu_formWendropMensualesEdit", "AEIDV");
  d.Page();
  EXPECT_EQ(upload("2018", "", Sample()), "Debe indicar el año y mes a procesar");
  EXPECT_EQ(upload("2018", "06", Sample()), "Error: No se pueden cargar archivos de este periodo.");
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(upload("2020", "11", Sample()), "Carga de archivos finalizada.");
  const auto first = rows();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_DOUBLE_EQ(std::stod(kit.Rows("SELECT [ALHAJAS_EGRESOS_EMPENO] FROM *database*.[xx_operacion_mensual]").at(0)),
                   3800.5);
  EXPECT_DOUBLE_EQ(std::stod(kit.Rows("SELECT [ALHAJAS_CARTERA_VENCIDOS] FROM *database*.[xx_operacion_mensual]").at(0)),
                   9500);
  const std::string log = kit.Rows("SELECT [LOG] FROM *database*.[xx_operacion_mensual]").at(0);
  EXPECT_EQ(log.rfind("Falta Formato 0      PASE A VENTA DE COMPRA DE ORO\r\n", 0), 0u) << log;
  EXPECT_EQ(log.find("RESUMEN DE OPERACIONES"), std::string::npos) << "format 23 came";
  EXPECT_EQ(log.find("PLATA"), std::string::npos) << "the branch works no silver";
  EXPECT_EQ(f->iwmMemoCarga.Text, log);
  EXPECT_NE(f->ediLastUpload.Text, "No se han cargado archivos");
  EXPECT_EQ(std::distance(fs::directory_iterator(entityFiles + "c1/202011"), fs::directory_iterator()), 1);

  // Not an archive: refused, the earlier row stays as it was.
  const fs::path bad = files / "bad.zip";
  std::ofstream(bad) << "esto no es un zip";
  EXPECT_EQ(upload("2020", "11", bad.string()), "Archivo ZIP Inválido...");
  EXPECT_EQ(rows(), first);
  // The upload broken at each of its writes (the earlier row's removal, the
  // new row): the earlier row stays as it was; then whole: one row, a new
  // id, every upload's archive kept (the failed ones' too: stored archives
  // are never removed).
  testkit::TAllOrNothing e;
  e.Tables = {"xx_operacion_mensual"};
  e.Arrange = [&]() -> TKVRUserSession& { return kit.Data(d.App()).KVRUserSession(); };
  e.Event = [&] {
    const std::string told = upload("2020", "11", Sample());
    return told == "Carga de archivos finalizada." ? std::string() : told;
  };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Told, "");
  EXPECT_EQ(r.Writes, 2);
  const auto second = rows();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second, first);
  EXPECT_EQ(std::distance(fs::directory_iterator(entityFiles + "c1/202011"), fs::directory_iterator()), 3 + r.Writes);

  // The status follows the drop-downs; the download finds the archive.
  d.Set("cboMes", "");
  ASSERT_EQ(d.Fire("cboMes", "change").Status, 200);
  EXPECT_EQ(f->ediLastUpload.Text, "No se han cargado archivos");
  EXPECT_TRUE(f->iwmMemoCarga.Text.empty());
  ASSERT_EQ(d.Fire("btn1", "click").Status, 200);
  EXPECT_EQ(alert(), "No se han cargado archivos en el periodo indicado.");
  d.Set("cboMes", "11");
  ASSERT_EQ(d.Fire("cboMes", "change").Status, 200);
  EXPECT_EQ(f->iwmMemoCarga.Text, log);
  d.App().CloseDialog();
  const auto a = d.Fire("btn1", "click");
  ASSERT_EQ(a.Status, 200) << a.Error;
  EXPECT_EQ(a.Downloads.size(), 1u);
  EXPECT_EQ(alert(), "") << "sent, no alert";
  // A stored path outside the files folder is never sent.
  kit.Exec("UPDATE *database*.[xx_operacion_mensual] SET [Nombre_Archivo]='/etc/passwd'");
  ASSERT_EQ(d.Fire("btn1", "click").Status, 200);
  EXPECT_EQ(alert(), "No se encontró el archivo Mensual (passwd).");
  // An upload ended by a crash at either write: the period's row as it was,
  // or the new one.
  testkit::CrashAllOrNothing(kit, e, [&] { EXPECT_EQ(rows().size(), 1u); }, 2);
  fs::remove_all(files);
}

}  // namespace
}  // namespace kvr
