// The closing wizard opened from the daily records' branch list: the day's
// records of the ramos the branch works and the day's closing lines made on
// the first load (and never twice), the statuses and their colours, the
// ramo buttons, and the day's archive uploaded and loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/addon_pelu_formWendropDiariosOPRamoEdit.h"
#include "pawnshop/addon_pelu_formWendropDiariosQuery.h"
#include "pawnshop/closing/KVRDailyClosingLines.h"
#include "pawnshop/closing/KVRDailyReportSamples.h"
#include "pawnshop/closing/addon_pelu_formWendropDiariosWizardCierre.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

// Goes through the OLE date, where one day is 1, so subtracting days crosses months and years
// correctly. The result is yyyymmdd, like "20201201".
std::string Day(int daysBack) {
  const TKVRDateTime d = TKVRDateTime::FromOleDate(TKVRDateTime::Now().ToOleDate() - daysBack);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.Year, d.Month, d.Day);
  return buf;
}
// "20201201" becomes "2020-12-01", the form the inserts below use for their dates.
std::string Dashed(const std::string& d) { return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2); }

// Opens the wizard the way a user gets there, from the branch list. Each instance has its own
// driver on the shared kit, so two of them look at the same database through separate pages.
struct TWizard {
  testkit::TFormsTestKit& Kit;
  web::HeadlessDriver D;
  // Not owned here, just a view of the driver's active form. It is null until Open has found the
  // wizard.
  TfrmAddon_pelu_formWendropDiariosWizardCierre* W = nullptr;

  explicit TWizard(testkit::TFormsTestKit& kit) : Kit(kit), D(kit) {}
  // Returns void because the ASSERT macros need that. A failed one leaves this method only, and
  // the test that called it goes on.
  void Open() {
    Kit.OpenList<TfrmAddon_pelu_formWendropDiariosQuery>(D);
    // Branch b1 has to be the selected row before the edit button is fired, as the wizard is
    // opened for that branch.
    ASSERT_EQ(D.Fire("gridDataQuery", "select", "b1").Status, 200);
    ASSERT_EQ(D.Fire("gridDataQuery", "btn", "edit").Status, 200);
    // The cast gives null when another form is active, which the next check turns into a readable
    // failure.
    W = dynamic_cast<TfrmAddon_pelu_formWendropDiariosWizardCierre*>(D.ActiveForm());
    ASSERT_NE(W, nullptr);
  }
  // An empty text stands for no dialog, so tests can compare without a null check.
  std::string Alert() {
    const auto* dialog = D.App().Dialog();
    return dialog ? dialog->Text : std::string();
  }
  // The pager's event wants the position of a page, so the tab is looked up by its address. Tests
  // can then name the tab and stay right when the order of pages changes.
  void Select(web::TIWTabPage& tab) {
    // Kept in a local so that begin and end belong to the same list.
    const auto pages = W->tabsPager.Pages();
    const auto at = std::find(pages.begin(), pages.end(), &tab) - pages.begin();
    ASSERT_EQ(D.Fire("tabsPager", "select", std::to_string(at)).Status, 200);
  }
};

// Sorted, so that a comparison tests which rows are shown and not in which order.
std::vector<std::string> Keys(const TKVRDatasetRowSource& rows) {
  std::vector<std::string> keys;
  for (std::size_t k = 0; k < rows.RowCount(); ++k) keys.push_back(rows.RowKey(k));
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Common ground of the tests: the three forms registered and allowed, and one branch, b1 of
// company c1. It runs after the Skip check, since it writes to the database.
void Branch(testkit::TFormsTestKit& kit) {
  RegisterPawnshopForms();
  for (const char* f : {"frmAddon_pelu_formWendropDiariosQuery", "frmAddon_pelu_formWendropDiariosWizardCierre",
                        "frmAddon_pelu_formWendropDiariosOPRamoEdit"})
    kit.Letters(f, "AEIDV");
  kit.Exec("INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES ('b1','c1','B1','Centro')");
  // Only Alhajas and Autos are switched on. The two daily records and the message for Plata in the
  // tests depend on this.
  kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_ramo_alhajas],[xx_ramo_autos]) "
           "VALUES ('b1','c1','Centro',1,1)");
  // Ties the branch to the group kgu1 in the security table.
  kit.Exec("INSERT INTO *database*.[security_group_business_units] ([Id],[Group_Id],[Business_Unit_Id]) "
           "VALUES ('s1','kgu1','b1')");
}

// Opening the wizard is itself the first load: no daily record or closing line is inserted
// beforehand, and every row checked below comes from that opening.
TEST(DailyWizard, TheFirstLoadOfADayMakesItsRecordsAndLinesOnce) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Branch(kit);
  const std::string today = Dashed(Day(0));
  TWizard w(kit);
  w.Open();
  // The page shows dd/mm/yyyy, put together here from the parts of yyyymmdd.
  EXPECT_EQ(w.W->ediFecha.Text, Day(0).substr(6, 2) + "/" + Day(0).substr(4, 2) + "/" + Day(0).substr(0, 4));
  // One record for each active ramo with status 0; the three inactive ones get none.
  EXPECT_EQ(kit.Rows("SELECT [RAMO_PRENDARIO],[STATUS] FROM *database*.[xx_operacion_diaria] ORDER BY [RAMO_PRENDARIO]"),
            (std::vector<std::string>{"Alhajas|0", "Autos|0"}));
  // The catalogues in their order.
  const auto concepts = kit.Rows("SELECT [Linea],[Concepto],[Tipo],[Status] FROM *database*.[xx_pelu_cierre_caja] ORDER BY [Linea]");
  // Asserted, because the indexes below would run past a shorter list. Rows are ordered by Linea,
  // so index k holds line k + 1.
  ASSERT_EQ(concepts.size(), 14u);
  EXPECT_EQ(concepts[0], "1|Prendarios|Destino|0");
  EXPECT_EQ(concepts[11], "12|Ventas de Terceros (Suc. propias)|Destino|0");
  const auto origins = kit.Rows("SELECT [Linea],[Concepto],[Tipo] FROM *database*.[xx_pelu_cierre_caja_origen] ORDER BY [Linea]");
  ASSERT_EQ(origins.size(), 18u);
  EXPECT_EQ(origins[9], "10|Efectivo|Efectivo");
  EXPECT_EQ(origins[17], "18|Cuenta por Cobrar 3|Documento");
  const auto count = kit.Rows("SELECT [Linea],[Denominacion],[Tipo] FROM *database*.[xx_pelu_cierre_caja_desglose] ORDER BY [Linea]");
  ASSERT_EQ(count.size(), 13u);
  EXPECT_EQ(count[12], "13|0.10|Desglose");
  // Shown: amounts "0", the cash count with two decimals; approval offered.
  EXPECT_EQ(w.W->ConceptEdits[1][0]->Text, "0");
  EXPECT_EQ(w.W->ConceptInvoiceEdits[1]->Text, "0");
  EXPECT_EQ(w.W->DenominationEdits[10][0]->Text, "0.50");
  EXPECT_EQ(w.W->ediTotalEfectivo.Text, "0.00");
  EXPECT_TRUE(w.W->vPermiteCierre);
  EXPECT_TRUE(w.W->btnToolBarApprove.Enabled);
  // The day with no master row yet: every day status 0 in red.
  EXPECT_EQ(w.W->ediStatusGlobal.Text, "0");
  EXPECT_EQ(w.W->ediStatusGlobal.Css, "bg-danger text-white");

  // Inactive ramos answer their message; an active one opens its review.
  ASSERT_EQ(w.D.Fire("btnPlata", "click").Status, 200);
  EXPECT_EQ(w.Alert(), "El ramo de Plata no esta activado...");
  ASSERT_EQ(w.D.Fire("btnAlhajas", "click").Status, 200);
  // The review is a form of its own on top of the wizard, so it is taken from the driver again.
  auto* review = dynamic_cast<TfrmAddon_pelu_formWendropDiariosOPRamoEdit*>(w.D.ActiveForm());
  ASSERT_NE(review, nullptr);
  // The review must open on the record of this day and ramo, whose id the wizard kept while
  // loading.
  EXPECT_EQ(review->KVRFormEdit.CurrentId, w.W->vId_Alhajas);
  ASSERT_EQ(w.D.Fire("btnToolBarBack", "click").Status, 200);
  // Same object as before: going back returns to the open wizard and does not build a new one.
  EXPECT_EQ(w.D.ActiveForm(), w.W);
  // Back from the review approval waits for the lines to be read again,
  // which any step chosen does.
  EXPECT_FALSE(w.W->btnToolBarApprove.Enabled);
  // Choosing a step reads the lines again, and these are still open, so approval comes back.
  w.Select(w.W->tabSymio);
  EXPECT_TRUE(w.W->btnToolBarApprove.Enabled);

  // A second wizard on the same day makes nothing more; a closed day's
  // lines keep approval off.
  kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja] SET [Status]=10");
  TWizard again(kit);
  again.Open();
  // Still 2, 14 and 18 rows: the second load finds the sets present and adds nothing to them.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_operacion_diaria]"), std::vector<std::string>{"2"});
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_pelu_cierre_caja]"), std::vector<std::string>{"14"});
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_pelu_cierre_caja_origen]"), std::vector<std::string>{"18"});
  // Both the permission and the button stay off, in contrast to the first opening of the same day.
  EXPECT_FALSE(again.W->vPermiteCierre);
  EXPECT_FALSE(again.W->btnToolBarApprove.Enabled);
}

// Each set of lines is judged by itself: a set with even one line is left as it is, and a set with
// none is made in full.
TEST(DailyWizard, PartialSetsAreKeptAndOnlyTheMissingOnesMade) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Branch(kit);
  const std::string today = Dashed(Day(0));
  // A closed day whose origin lines went missing, with one concept line only.
  kit.Exec("INSERT INTO *database*.[xx_pelu_cierre_caja] ([Id],[Company],[Unidad_negocio],[Fecha],[Linea],[Concepto],"
           "[Status],[Ingreso]) VALUES ('l1','c1','b1','" + today + "',3,'Servicios',10,55)");
  kit.Exec("INSERT INTO *database*.[xx_pelu_cierre_caja_ventas] ([Id],[Company],[Cierre_caja_destino_Id],"
           "[Ingreso_Origen],[Status]) VALUES ('v1','c1','x',5,0)");
  TWizard w(kit);
  w.Open();
  // The 13 other concept lines are not filled in, because the set was not empty.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_pelu_cierre_caja]"), std::vector<std::string>{"1"});
  // The origin set had no line and is made complete, 18 lines.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_pelu_cierre_caja_origen]"), std::vector<std::string>{"18"});
  EXPECT_TRUE(w.W->vPermiteCierre);  // the origin lines were made
  EXPECT_EQ(std::stod(w.W->ConceptEdits[2][0]->Text), 55);
  EXPECT_EQ(w.W->ConceptEdits[3][0]->Text, "0");  // a missing line shows 0
}

// Runs the day's work in order: yesterday's records, the report archive, the XML archive, both
// downloads and last a broken archive. Later parts build on what the earlier ones stored.
TEST(DailyWizard, TheDaysArchiveUploadedLoadsTheDay) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Branch(kit);
  const fs::path files = fs::path(kit.TempDir()) / "files";
  fs::create_directories(files);
  // Points stored files into the kit's temporary folder. The driver's own session gets the same
  // setting further down, once the wizard is open.
  kit.Session().KVRServerController->FilesDirectory = files.string() + "/";
  // Yesterday's records for both active ramos, closed and with a portfolio of 10000.
  for (const char* ramo : {"Alhajas", "Autos"})
    kit.Exec(std::string("INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA],"
                         "[RAMO_PRENDARIO],[STATUS],[STATUS_REPORTES],[CARTERA_BOVEDA]) VALUES ('y") +
             ramo + "','c1','b1','" + Dashed(Day(1)) + "','" + ramo + "',10,10,10000)");
  TWizard w(kit);
  w.Open();
  w.D.App();
  // The wizard runs in the application's session, not in the kit's, so it needs the folder set
  // there too.
  kit.Data(w.D.App()).KVRUserSession().KVRServerController->FilesDirectory = files.string() + "/";
  TKVRDailySampleDay day;
  day.Day = Day(0);
  // The same two ramos as in the branch row: slots 0 and 4.
  day.Ramos = {true, false, false, false, true};
  // Matches the CARTERA_BOVEDA of 10000 inserted for yesterday, so the samples continue from the
  // stored portfolio. The slots of ramos not worked stay 0.
  day.PreviousPortfolio = {10000, 0, 0, 0, 10000};
  const fs::path zip = files / "subida.zip";
  // The stream is a temporary, destroyed at the end of the statement, so the file is written out
  // and closed before it is uploaded. Binary mode keeps the ZIP bytes unchanged.
  std::ofstream(zip, std::ios::binary) << DailySampleArchive(DailySampleReports(day));
  const auto a = w.D.Upload("btnUploadOpPrendaria", {{"reportes.zip", zip.string(), 0}});
  ASSERT_EQ(a.Status, 200) << a.Error;
  EXPECT_EQ(w.Alert(), "Carga de Archivos Terminado...");
  EXPECT_EQ(w.W->MemoCarga.Text, "Carga de Archivos Terminado...");
  // First index the ramo, second the status column. Alhajas at 0 and Autos at 4 both reach 10,
  // shown in green.
  EXPECT_EQ(w.W->RamoEdits[0][0]->Text, "10");
  EXPECT_EQ(w.W->RamoEdits[0][0]->Css, "bg-success text-white");
  EXPECT_EQ(w.W->RamoEdits[4][0]->Text, "10");
  // The load has made the day's master row. It stays at 0 although the ramos' report statuses are
  // at 10, as the day itself is not closed yet.
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[xx_operacion_diaria_master]"), std::vector<std::string>{"0"});

  // The day's CFDI: renewals and redemptions of both ramos.
  std::ifstream in(std::string(KVR_CFDI_REFERENCE) + "/cfdi33-valid.xml", std::ios::binary);
  // Read once and copied for each variant, so the four documents differ only in the values put in
  // below.
  const std::string reference((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Makes one invoice from the reference by changing its description, total and UUID. The
  // description carries the operation and the ramo in words.
  auto cfdi = [&](const std::string& text, const std::string& total, const std::string& uuid) {
    std::string x = reference;
    // Replaces the first occurrence. If the reference lacks the text, find gives npos and replace
    // throws, so a changed reference file stops the test instead of passing unnoticed.
    auto put = [&x](const std::string& from, const std::string& to) { x.replace(x.find(from), from.size(), to); };
    put("Descripcion=\"ACERO\"", "Descripcion=\"" + text + "\"");
    put("Total=\"2382870\"", "Total=\"" + total + "\"");
    put("UUID=\"9FB6ED1A-5F37-4FEF-980A-7F8C83B51894\"", "UUID=\"" + uuid + "\"");
    return x;
  };
  // Four documents, renewal and redemption for Alhajas and for Autos, each with a UUID of its own.
  // The totals are 116 for a renewal and 232 for a redemption.
  const std::string xmls = DailySampleArchive({{"1.xml", cfdi("operaciones de refrendo soportadas alhajas", "116", "U1")},
                                               {"2.xml", cfdi("operaciones de desempeño soportadas alhajas", "232", "U2")},
                                               {"3.xml", cfdi("operaciones de refrendo soportadas autos", "116", "U3")},
                                               {"4.xml", cfdi("operaciones de desempeño soportadas autos", "232", "U4")}});
  const fs::path xmlZip = files / "xmls.zip";
  std::ofstream(xmlZip, std::ios::binary) << xmls;
  // The XML upload belongs to the second step, so the wizard has to advance first.
  ASSERT_EQ(w.D.Fire("btnAvanzar", "click").Status, 200);  // step 2
  ASSERT_EQ(w.D.Upload("btnUploadFile", {{"xmls.zip", xmlZip.string(), 0}}).Status, 200);
  EXPECT_EQ(w.Alert(), "Archivos XMLs cargados correctamente");
  // The same result shows in two places: on the XML step and in the third status column of the
  // first step.
  EXPECT_EQ(w.W->RamoEditsXml[0][1]->Text, "10");
  EXPECT_EQ(w.W->RamoEdits[0][2]->Text, "10");
  // Both downloads find what the day kept.
  auto select = [&](web::TIWTabPage& tab) {
    const auto pages = w.W->tabsPager.Pages();
    const auto at = std::find(pages.begin(), pages.end(), &tab) - pages.begin();
    ASSERT_EQ(w.D.Fire("tabsPager", "select", std::to_string(at)).Status, 200);
  };
  // The two download buttons are on the utilities page, which has to be the chosen one.
  select(w.W->tabUtils);
  EXPECT_EQ(w.D.Fire("btnPassXmls", "click").Status, 200);
  // Still the text of the upload: the download adds no message of its own when it finds the file.
  EXPECT_EQ(w.Alert(), "Archivos XMLs cargados correctamente");
  EXPECT_EQ(w.D.Fire("btnPassZIP", "click").Status, 200);

  // Not an archive: its message, the day as it was.
  const auto before = kit.Rows("SELECT [ID],[STATUS_REPORTES] FROM *database*.[xx_operacion_diaria] ORDER BY [ID]");
  const fs::path bad = files / "malo.zip";
  std::ofstream(bad) << "no es un zip";
  // Back to the page with the report upload, since the utilities page was chosen last.
  select(w.W->tabArchivosOP);
  ASSERT_EQ(w.D.Upload("btnUploadOpPrendaria", {{"malo.zip", bad.string(), 0}}).Status, 200);
  EXPECT_EQ(w.Alert(), "Archivo ZIP Inválido...");
  EXPECT_EQ(kit.Rows("SELECT [ID],[STATUS_REPORTES] FROM *database*.[xx_operacion_diaria] ORDER BY [ID]"), before);
}

// Rows of another day, branch or company are put in first. They must neither show up in the grids
// nor count as this day's set, which would keep the lines from being made.
TEST(DailyWizard, TheStatementShowsTheDaysOwnLinesOnDisabledDates) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Branch(kit);
  // Lines of yesterday and of another branch today stay out of the grids.
  kit.Exec("INSERT INTO *database*.[xx_pelu_cierre_caja] ([Id],[Company],[Unidad_negocio],[Fecha],[Linea],[Concepto],"
           "[Status]) VALUES ('y1','c1','b1','" + Dashed(Day(1)) + "',1,'Prendarios',0),"
           "('o1','c1','b2','" + Dashed(Day(0)) + "',1,'Prendarios',0)");
  // The same key N in two companies; only the company tells them apart.
  kit.Exec("INSERT INTO *database*.[xx_pelu_tipos_venta] ([Id],[Company],[Clave]) VALUES ('t1','c1','N'),('t2','c2','N')");
  // A record for today and for Alhajas, but of branch b2.
  kit.Exec("INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA],[RAMO_PRENDARIO],"
           "[STATUS]) VALUES ('x1','c1','b2','" + Dashed(Day(0)) + "','Alhajas',0)");
  TWizard w(kit);
  w.Open();
  const std::string shown = Day(0).substr(6, 2) + "/" + Day(0).substr(4, 2) + "/" + Day(0).substr(0, 4);
  // The date is repeated on every step. All eight edits show the opened day and cannot be changed
  // there.
  for (web::TIWEdit* e : {&w.W->ediFecha, &w.W->ediFechaXml, &w.W->ediFechaPrendario, &w.W->ediFechaSymio,
                          &w.W->ediFechaMTC, &w.W->ediFechaDinero, &w.W->ediFechaDinero2, &w.W->ediFechaDinero3}) {
    EXPECT_EQ(e->Text, shown) << e->Name();
    EXPECT_FALSE(e->Enabled) << e->Name();
  }
  // Reads the row counts anew at each call, so one expected list serves before and after every
  // refresh.
  auto sizes = [&] {
    return std::vector<std::size_t>{w.W->cierreRows.RowCount(), w.W->origenRows.RowCount(),
                                    w.W->desgloseRows.RowCount()};
  };
  const std::vector<std::size_t> day{14, 18, 13};
  // Full sets of 14, 18 and 13. With y1 or o1 let in, the first number would be higher.
  EXPECT_EQ(sizes(), day);
  EXPECT_EQ(w.W->cierreRows.Value(0, "Concepto"), "Prendarios");
  EXPECT_EQ(w.W->desgloseRows.Value(12, "Denominacion"), "0.10");
  // Every step chosen, and the toolbar's refresh, show the same day again.
  w.Select(w.W->tabDesgloseEfectivo);
  // Unchanged counts also show that a reload replaces the rows and does not append them.
  EXPECT_EQ(sizes(), day);
  ASSERT_EQ(w.D.Fire("btnToolBarRefresh", "click").Status, 200);
  EXPECT_EQ(sizes(), day);
  // The branch's own ramo records and the company's sale types.
  EXPECT_EQ(w.W->datasetRamosDia.RecordCount(), 2);
  // t1 only, as t2 belongs to company c2.
  EXPECT_EQ(w.W->datasetTiposVenta.RecordCount(), 1);
}

// A sale is linked to the closing in two ways: by its origin id where it was sold, and by its
// destination id once it has been received. The amounts of two lines and the contents of two grids
// are derived from these links.
TEST(DailyWizard, SalesBetweenBranchesFollowTheirLinesAndTheirSteps) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Branch(kit);
  TWizard w(kit);
  w.Open();
  // Ids of the two closing lines made on opening, one for sales to other branches and one for
  // sales received from them.
  const std::string sold = w.W->vId_Ventas_origen, received = w.W->vId_Ventas_destino;
  // With an empty id the sales below would be tied to no line, and the sums would fail for the
  // wrong reason.
  ASSERT_FALSE(sold.empty());
  ASSERT_FALSE(received.empty());
  // Origen, destino and status go into the statement as they are, so callers pass NULL, a number
  // or a text with its own quotes. The other texts are quoted by the helper.
  auto sale = [&](const std::string& id, const std::string& origen, const std::string& destinoBranch,
                  const std::string& destino, const std::string& status, int amount, const std::string& day) {
    kit.Exec("INSERT INTO *database*.[xx_pelu_cierre_caja_ventas] ([Id],[Company],[Linea],[Unidad_Negocio_origen],"
             "[Unidad_Negocio_destino],[Fecha_origen],[Cierre_caja_origen_Id],[Cierre_caja_destino_Id],[Status],"
             "[Ingreso_Origen],[Egreso_Origen],[Diferencia_origen]) VALUES ('" + id + "','c1',1,'bx','" +
             destinoBranch + "','" + day + "'," + origen + "," + destino + "," + status + "," +
             std::to_string(amount) + ",0," + std::to_string(amount) + ")");
  };
  const std::string today = Dashed(Day(0)), earlier = Dashed(Day(5));
  sale("s1", "'" + sold + "'", "b9", "NULL", "0", 100, today);   // sold here for b9
  sale("s2", "'" + sold + "'", "b9", "NULL", "0", 25, today);
  sale("r1", "NULL", "b1", "NULL", "0", 7, earlier);             // pending for b1, an earlier day
  sale("r2", "NULL", "b1", "NULL", "NULL", 8, today);            // pending, no status yet
  sale("r3", "NULL", "b1", "'" + received + "'", "10", 30, today);  // applied to today's closing
  sale("r4", "NULL", "b2", "NULL", "0", 9, today);               // another branch's

  // Another step: the lines follow their sales, the sales grids wait for
  // their own steps.
  w.Select(w.W->tabSymio);
  EXPECT_EQ(std::stod(w.W->ConceptEdits[11][0]->Text), 125);
  // Only r3 counts as received. The pending 7 and 8 are left out until they are applied to a
  // closing.
  EXPECT_EQ(std::stod(w.W->OriginEdits[8][0]->Text), 30);
  // The amounts are already right while the grid is still empty: the totals do not depend on the
  // grid being loaded.
  EXPECT_EQ(w.W->ventasRows.RowCount(), 0u);
  EXPECT_EQ(w.W->ventasOtrasRows.RowCount(), 0u);
  w.Select(w.W->tabVentas);
  EXPECT_EQ(Keys(w.W->ventasRows), (std::vector<std::string>{"s1", "s2"}));
  // Open: every pending sale for this branch, of any day.
  w.Select(w.W->tabVentasRecibidas);
  // A null status counts as pending like 0. r3 is left out as applied, r4 as meant for b2, and the
  // day does not matter.
  EXPECT_EQ(Keys(w.W->ventasOtrasRows), (std::vector<std::string>{"r1", "r2"}));
  // Selecting a row stores its id in the wizard.
  ASSERT_EQ(w.D.Fire("gridItems2", "select", "r2").Status, 200);
  EXPECT_EQ(w.W->vId_venta_sucursal_destino, "r2");

  // Closed lines keep their amounts; the closed day lists what it applied.
  kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja] SET [Status]=10");
  kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja_origen] SET [Status]=10");
  // Changes every sale under the closed lines. Summing again would give 2 and 1 on the two lines,
  // so the old amounts below prove that nothing was recalculated.
  kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja_ventas] SET [Ingreso_Origen]=1");
  // Leaves the step first, so that choosing the received sales again is a real change of step and
  // reads them anew.
  w.Select(w.W->tabMovtosDinero);
  w.Select(w.W->tabVentasRecibidas);
  // On a closed day the grid turns from pending sales to the ones applied to this closing, so r1
  // and r2 disappear.
  EXPECT_EQ(Keys(w.W->ventasOtrasRows), std::vector<std::string>{"r3"});
  EXPECT_EQ(std::stod(w.W->ConceptEdits[11][0]->Text), 125);
  EXPECT_EQ(std::stod(w.W->OriginEdits[8][0]->Text), 30);
  EXPECT_FALSE(w.W->btnToolBarApprove.Enabled);
}

TEST(DailyWizard, ReceivableLinesShowTheirPartners) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Branch(kit);
  kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name]) VALUES "
           "('k1','c1','Cliente Uno'),('k2','c1','Cliente Dos')");
  TWizard w(kit);
  w.Open();
  // Line, stored partner, shown name.
  const struct {
    int Linea;
    // Null leaves the line without a partner. The third id has a quote in it and matches no
    // contact, so its name is empty while the id itself is kept.
    const char* Partner;
    const char* Name;
  } cases[] = {{8, "k1", "Cliente Uno"}, {17, nullptr, ""}, {18, "k2' OR 1=1", ""}};
  // Doubles each single quote for the SQL text. The search goes on two places further, past both
  // the old and the new quote; one place would find the same quote again without end.
  auto quoted = [](std::string v) {
    for (std::size_t at = v.find('\''); at != std::string::npos; at = v.find('\'', at + 2)) v.insert(at, "'");
    return v;
  };
  for (const auto& c : cases)
    if (c.Partner)
      kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja_origen] SET [Id_Contacto]='" + quoted(c.Partner) +
               "' WHERE [Linea]=" + std::to_string(c.Linea));
  // The partners were changed after the wizard had opened, so the step is chosen to read the lines
  // again.
  w.Select(w.W->tabMovtosDinero);
  // The dataset holds the three partners side by side in one row, with the place number in the
  // column name from the second on.
  const char* const ids[3] = {"Id", "Id2", "Id3"};
  const char* const names[3] = {"Nombre", "Nombre2", "Nombre3"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(w.W->ContactEdits[k]->Text, cases[k].Name) << cases[k].Linea;
    // The stored id must come back unchanged, with its quote single again, and an absent partner
    // reads as an empty text.
    EXPECT_EQ(FieldText(w.W->datasetContacto, ids[k]), cases[k].Partner ? cases[k].Partner : "") << cases[k].Linea;
    EXPECT_EQ(FieldText(w.W->datasetContacto, names[k]), cases[k].Name) << cases[k].Linea;
  }
}

}  // namespace
}  // namespace kvr
