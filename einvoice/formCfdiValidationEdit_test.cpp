// The validation of received CFDI through the headless driver, against the
// back-end stand-in on the kit's own databases: a supplier's XML with its
// PDF (both PDFs shown, saved with the PDF attached), the duplicate of the
// session's company and the 3.2 black list blocking the save, another
// company's CFDI, a company without tax id, an XML that is no CFDI, the
// amounts of a 3.2 and of a 3.3 without taxes, and no file left on disk.
#include "einvoice/formCfdiValidationEdit.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "core/foundation/KVR.JWT.h"
#include "core/foundation/KVR.TextEncoding.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.ServerController.h"
#include "core/web/Controls.h"
#include "einvoice/KVREInvoiceForms.h"
#include "standins/KVRTestCfdi.h"
#include "standins/StandinProcess.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using namespace web;
namespace fs = std::filesystem;
namespace tc = testcfdi;

// Fixture that joins a headless session of the form to a back-end process working on the same
// databases. OpenForm starts the session, Upload sends files through the form's button, and Alert,
// Field and Rows read back the dialog, the CFDI dataset and the tables. Member order matters: d is
// built over kit, and standin, declared after kit, is destroyed before it.
class ValidationTest : public ::testing::Test {
 protected:
  // Made once for the suite and shared by the tests through Stamped: FSupplier seals as the
  // issuer, FProvider stamps. The supplier's tax id has to stay equal to the EmisorRfc that Draft
  // writes.
  static void SetUpTestSuite() {
    FSupplier =
        new tc::TTestSigner(tc::TTestSigner::Generate("DEN020202CD2", "Distribuidora del Norte"));
    FProvider =
        new tc::TTestSigner(tc::TTestSigner::Generate("SAT970701NN3", "Proveedor de prueba"));
  }
  static void TearDownTestSuite() {
    delete FSupplier;
    delete FProvider;
  }
  void SetUp() override {
    // A skip here also keeps the test body from running, so no test meets a null standin.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // A static local is initialised once per process, so the forms are registered by the first
    // test that gets here and not again.
    static bool registered = (RegisterEInvoiceForms(), true);
    (void)registered;
    // Optional: without the variable the directory may stay empty, and the first test then leaves
    // out its check of the company's own printout.
    if (const char* t = std::getenv("KVR_CFDI_TEMPLATES")) kit.Server.CfdiTemplatesDirectory = t;
    // The letters these tests work with; the reader's test narrows them to A, and both uploading
    // and saving are then refused.
    kit.Letters("frmCfdiValidationEdit", "AE");
    // c1 is the session's company and its tax id is the receptor in Draft, which makes a plain
    // draft acceptable. c2 exists to own rows that must not count for c1.
    kit.Exec(
        "INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[Tax_Id]) VALUES "
        "('c1','c1','Empresa Demo','EKU9003173C9'),('c2','c2','Otra','AAA010101AAA')");
    // The ini has to be written before the process starts, as its path is passed at construction.
    // Through it the back end sees the rows the tests insert with kit.Exec, and the tests see what
    // it registers.
    const std::string dbIni = kit.TempDir() + "standin-db.ini";
    kit.WriteDbIni(dbIni);
    standin = std::make_unique<standin_testing::StandinProcess>("", dbIni);
    files = kit.TempDir() + "fixtures/";
    fs::create_directories(files);
  }
  // Starts a new session with this form as its main form. Tests that change rows or letters first
  // call it afterwards, and take the new reference for the new session.
  TfrmCfdiValidationEdit& OpenForm() {
    kit.MainForm = [](TIWApplication& app) -> TIWAppForm& {
      return app.CreateForm<TfrmCfdiValidationEdit>();
    };
    d.NewSession();
    // Host, time limits and token are set between NewSession and Page, so they are in place when
    // the form is first drawn.
    auto& s = kit.Data(d.App()).KVRUserSession();
    s.RestClient().SetHost(standin->Host());
    s.RestClient().SetTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(30000));
    // The token is valid for 600 seconds from now and carries the kit's database and company. It
    // is signed with the key the back-end process expects.
    const std::int64_t now = std::time(nullptr);
    s.RestClient().SetBearerToken(KVRJWTSignHS256(
        "{\"TokenType\":\"UserFrontEnd\",\"User\":\"ana\",\"UserId\":\"u1\",\"EntityDatabase\":" +
            JsonQuote(kit.EntityDatabase()) + ",\"CompanyId\":\"" + kit.User().Company +
            "\",\"iat\":" + std::to_string(now) + ",\"exp\":" + std::to_string(now + 600) + "}",
        standin_testing::kTokenKey));
    d.Page();
    // A reference cast throws if another form is active, which fails the test here instead of at
    // some later check.
    return dynamic_cast<TfrmCfdiValidationEdit&>(*d.ActiveForm());
  }
  // A CFDI that validates for company c1. Its one line is 2 x 18,500.00 = 37,000.00; with 5,920.00
  // of tax (16%) the total is the 42,920.00 the first test expects.
  static tc::TCfdiDraft Draft(const std::string& folio, const std::string& version = "3.3") {
    tc::TCfdiDraft f;
    f.Version = version;
    f.Serie = "F";
    f.Folio = folio;
    // The date follows the version, and Stamped uses it for the stamp as well.
    f.Fecha = version == "3.3" ? "2026-11-03T10:15:00" : "2016-05-10T11:00:00";
    f.EmisorRfc = "DEN020202CD2";
    f.EmisorNombre = "Distribuidora del Norte";
    f.ReceptorRfc = "EKU9003173C9";
    f.ReceptorNombre = "Empresa Demo";
    f.Lines = {{"43211503", "2", "H87", "Pieza", "Computadora", "18500.00"}};
    return f;
  }
  // Seals the draft, then stamps the sealed text; the order cannot be swapped, as the stamp goes
  // over a sealed CFDI. The default uuid is evaluated at each call, so two calls without one give
  // two different CFDI, while the duplicate tests pass their own.
  static std::string Stamped(const tc::TCfdiDraft& f, const std::string& uuid = tc::NewUUID()) {
    return tc::StampCfdi(tc::SealCfdi(tc::DraftXml(f), *FSupplier), uuid, f.Fecha, *FProvider);
  }
  std::string File(const std::string& name, const std::string& content) {
    // The temporary stream is destroyed at the end of this statement, so the file is closed and
    // complete before its path is returned. Binary mode keeps the bytes as given.
    std::ofstream(files + name, std::ios::binary) << content;
    return files + name;
  }
  // Writes the contents to disk, uploads them in the order given and returns the answer. It also
  // checks the temporary folder after the request, so each test that uploads covers that rule too.
  EventAnswer Upload(const std::vector<std::pair<std::string, std::string>>& named) {
    // Closes a dialog left by an earlier step, so that Alert afterwards tells of this upload.
    d.App().CloseDialog();
    std::vector<UploadedFile> list;
    for (const auto& [name, content] : named)
      list.push_back({name, File(name, content), content.size()});
    auto a = d.Upload("btnUploadCFDI", list);
    // ADD_FAILURE is not fatal: the test is marked failed for each file found, yet the answer is
    // still returned.
    for (const auto& e : fs::directory_iterator(kit.Server.TempDirectory))
      ADD_FAILURE() << "left in the temporary folder: " << e.path();
    return a;
  }
  // Empty text stands for no dialog, which lets a test compare with \"\" to say that nothing was
  // told.
  std::string Alert() const { return d.App().Dialog() ? d.App().Dialog()->Text : std::string(); }
  // Gives empty text when no CFDI is loaded, so a refused upload shows up as a plain mismatch.
  std::string Field(TfrmCfdiValidationEdit& f, const char* name) {
    return f.datasetCFDI.Active() && !f.datasetCFDI.IsEmpty()
               ? f.datasetCFDI.FieldByName(name).AsString()
               : "";
  }
  std::vector<std::string> Rows(const std::string& sql) { return kit.Rows(sql); }

  static tc::TTestSigner *FSupplier, *FProvider;
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
  std::unique_ptr<standin_testing::StandinProcess> standin;
  std::string files;
};
tc::TTestSigner* ValidationTest::FSupplier = nullptr;
tc::TTestSigner* ValidationTest::FProvider = nullptr;

// The smallest document the tests need; the first one compares it byte for byte with what the
// session's cache serves.
const char* const kPdf =
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\n"
    "trailer<</Root 1 0 R>>\n%%EOF\n";

// One session taken through upload, save, a second save and the same CFDI again. The steps depend
// on each other: the last one is a duplicate because the first save registered its uuid.
TEST_F(ValidationTest, XmlWithItsPdfValidatesShowsBothPdfsAndSavesWithThePdfAttached) {
  auto& f = OpenForm();
  ASSERT_TRUE(f.KVRFormEdit.Started()) << kit.Data(d.App()).FatalError;
  EXPECT_EQ(f.lblStatus.Caption, ".");
  EXPECT_FALSE(f.tabAttachments.Visible);
  const std::string uuid = tc::NewUUID();
  ASSERT_EQ(Upload({{"factura.pdf", kPdf}, {"factura.xml", Stamped(Draft("1001"), uuid)}}).Status,
            200);
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(f.lblStatus.Caption, "OK");
  EXPECT_EQ(Field(f, "UUID"), uuid);
  EXPECT_EQ(Field(f, "Sender_TaxId"), "DEN020202CD2");
  // The first 19 characters are the date and the time to the second; a fraction after them is
  // ignored.
  EXPECT_EQ(Field(f, "DateTime").substr(0, 19), "2026-11-03 10:15:00");
  // Amounts as amounts; a peso CFDI, which leaves its rate out, at 1.
  EXPECT_EQ(Field(f, "Total"), "42,920.00");
  EXPECT_EQ(Field(f, "Traslados"), "5,920.00");
  EXPECT_EQ(Field(f, "Currency_Id"), "MXN");
  EXPECT_EQ(Field(f, "Currency_Exchange"), "1");
  // Both files are listed, though the save further down attaches just the PDF.
  EXPECT_EQ(f.datasetFiles.RecordCount(), 2);
  // rfind with position 0 can match at the start alone, so this is a test for a prefix.
  EXPECT_EQ(f.viewerPDFVendor.URL.rfind("$/cache/", 0), 0u) << "the supplier's PDF, from memory";
  if (!kit.Server.CfdiTemplatesDirectory.empty()) {
    ASSERT_EQ(f.viewerPDFCompany.URL.rfind("$/cache/", 0), 0u) << "the company's own printout";
    // The prefix $/cache/ is 8 characters long; what follows it is the key the cache is asked for.
    const auto cached = d.App().CachedFile(f.viewerPDFCompany.URL.substr(8));
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->Content.rfind("%PDF", 0), 0u);
  }
  // The addresses are this session's alone, and serve again and again.
  const auto vendor = d.App().CachedFile(f.viewerPDFVendor.URL.substr(8));
  ASSERT_TRUE(vendor);
  EXPECT_EQ(vendor->Content, kPdf);
  EXPECT_TRUE(d.App().CachedFile(f.viewerPDFVendor.URL.substr(8)));

  ASSERT_EQ(d.Fire("btnToolBarPost", "click").Status, 200);
  EXPECT_EQ(Alert(), "");
  const auto rows = Rows(
      "SELECT [Id],[Type_Code],[Source_Type],[Status] FROM *database*.[electronic_invoice] WHERE "
      "[UUID]='" +
      uuid + "'");
  ASSERT_EQ(rows.size(), 1u);
  // The id takes the first ten characters of the row and the other columns follow, each after a
  // bar.
  const std::string id = rows[0].substr(0, 10);
  EXPECT_EQ(rows[0].substr(10), "|ECfdi33InR|File|70");
  EXPECT_EQ(Rows("SELECT [File_Name],[File_Type],[Company] FROM *database*.[attachments] WHERE "
                 "[Link_Id]='" +
                 id + "'"),
            std::vector<std::string>{"factura.pdf|std|c1"})
      << "the PDF, not the CFDI itself";
  EXPECT_EQ(f.lblStatus.Caption, "") << "save clears the form";
  EXPECT_EQ(f.viewerPDFVendor.URL, "");
  // The save also empties the session's cache, so neither PDF is held any longer.
  EXPECT_EQ(d.App().CachedFileCount(), 0u);
  EXPECT_EQ(f.datasetFiles.RecordCount(), 0);

  // A second save finds a cleared form.
  d.Fire("btnToolBarPost", "click");
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM *database*.[electronic_invoice]"),
            std::vector<std::string>{"1"});

  // The same CFDI again is in the register already.
  ASSERT_EQ(Upload({{"otra-vez.xml", rows.empty() ? "" : Stamped(Draft("1001"), uuid)}}).Status,
            200);
  EXPECT_EQ(f.lblStatus.Caption, "CFDI cargado previamente");
  d.Fire("btnToolBarPost", "click");
  // The save is refused with the status text as its alert, and the count below stays at one row.
  EXPECT_EQ(Alert(), "CFDI cargado previamente");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM *database*.[electronic_invoice]"),
            std::vector<std::string>{"1"});
}

// The back end registers the CFDI on its own; the files attached to it here
// go in together or not at all, and a failure says the files are missing.
TEST_F(ValidationTest, TheAttachedFilesOfASaveAreAllOrNothing) {
  const std::string uuid = tc::NewUUID();
  const std::string xml = Stamped(Draft("1002"), uuid);
  testkit::TAllOrNothing e;
  e.Tables = {"attachments"};
  // Runs before each try. The back end's row outlives a failed save of the files, so it is deleted
  // here; otherwise the next upload would be a duplicate and its save would be blocked before any
  // file was written.
  e.Arrange = [&]() -> TKVRUserSession& {
    kit.Exec("DELETE FROM *database*.[electronic_invoice] WHERE [UUID]='" + uuid + "'");
    OpenForm();
    Upload({{"factura.pdf", kPdf}, {"notas.txt", "entrega parcial"}, {"factura.xml", xml}});
    return kit.Data(d.App()).KVRUserSession();
  };
  std::vector<std::string> told;
  e.Event = [&] {
    told.push_back(testkit::Told(d, d.Fire("btnToolBarPost", "click")));
    return told.back();
  };
  // Two writes for three uploaded files: the PDF and the text are attached, the CFDI itself is
  // not.
  EXPECT_EQ(testkit::AllOrNothing(kit, e).Writes, 2);
  ASSERT_EQ(told.size(), 4u);
  // Answers 1 and 2 belong to the tries that fail, one for each write; answer 3 is the save that
  // goes through.
  for (size_t k = 1; k <= 2; ++k)
    EXPECT_EQ(told[k].rfind("Error: el CFDI se registró, sus archivos no: ", 0), 0u) << told[k];
  EXPECT_EQ(told[3], "Guardado");
  // The join through Link_Id shows that the files hang from the registered CFDI, and the order
  // makes the comparison stable.
  EXPECT_EQ(Rows("SELECT A.[File_Name] FROM *database*.[attachments] A INNER JOIN *database*.[electronic_invoice] E "
                 "ON A.[Link_Id]=E.[Id] WHERE E.[UUID]='" +
                 uuid + "' ORDER BY A.[File_Name]"),
            (std::vector<std::string>{"factura.pdf", "notas.txt"}));
}

TEST_F(ValidationTest, TheDuplicateTestCountsTheSessionsCompanyOnly) {
  const std::string uuid = tc::NewUUID();
  // Two rows with the uuid, both of company c2, so neither one nor several foreign rows may block
  // c1.
  for (const char* id : {"o1", "o2"})
    kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[UUID]) VALUES ('" +
             std::string(id) + "','c2','" + uuid + "')");
  auto& f = OpenForm();
  Upload({{"f.xml", Stamped(Draft("1002"), uuid)}});
  EXPECT_EQ(f.lblStatus.Caption, "OK") << "another company's rows do not count";
  // Two rows again, this time of c1: a test for exactly one match would let this CFDI through.
  kit.Exec(
      "INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[UUID]) VALUES ('m1','c1','" +
      uuid + "'),('m2','c1','" + uuid + "')");
  Upload({{"f.xml", Stamped(Draft("1002"), uuid)}});
  EXPECT_EQ(f.lblStatus.Caption, "CFDI cargado previamente") << "two rows of the company block too";
}

TEST_F(ValidationTest, AReaderNeitherUploadsNorSaves) {
  kit.Letters("frmCfdiValidationEdit", "A");
  auto& f = OpenForm();
  const std::string page = d.Page();
  for (const char* control : {"btnUploadCFDI.$file", "btnToolBarPost"})
    EXPECT_TRUE(testkit::DrawnDisabled(page, control)) << control;
  // The driver posts the upload although the button is drawn disabled, so the refusal has to come
  // from the server side.
  EXPECT_EQ(Upload({{"f.xml", Stamped(Draft("12"))}}).Status, 403);
  EXPECT_EQ(f.datasetFiles.RecordCount(), 0);
  EXPECT_EQ(testkit::RefusedForLetters(kit, d, "btnToolBarPost", "click"), "");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM *database*.[electronic_invoice]"), std::vector<std::string>{"0"});
}

TEST_F(ValidationTest, RefusedCfdiStayFilesAndCannotBeSaved) {
  auto other = Draft("9");
  // The CFDI is well sealed and stamped, but its receptor is not the tax id of c1.
  other.ReceptorRfc = "XAXX010101000";
  const struct {
    const char* why;
    std::string name, content;
    const char* status;
  } cases[] = {
      {"another company's CFDI", "otro.xml", Stamped(other), "CFDI No válido"},
      {"an XML that is no CFDI", "nota.xml", "<?xml version=\"1.0\"?><nota>hola</nota>", ""},
      {"a tampered amount", "cambiado.xml",
       [] {
         // Puts a 1 before the first amount whose attribute ends in Total, so 37000.00 would read
         // 137000.00. The search text matches the end of SubTotal too, so the first of the two is
         // changed. It is done after sealing, and the seal no longer fits the text.
         std::string x = Stamped(Draft("10"));
         x.replace(x.find("Total=\""), 7, "Total=\"1");
         return x;
       }(),
       "CFDI No válido"},
  };
  for (const auto& c : cases) {
    // A new session for each case, so that one case's files and label do not reach the next.
    auto& f = OpenForm();
    ASSERT_EQ(Upload({{c.name, c.content}}).Status, 200) << c.why;
    // An empty status means that the label must still hold the dot it opens with: a plain XML is
    // not judged at all.
    EXPECT_EQ(f.lblStatus.Caption, *c.status ? c.status : ".") << c.why;
    ASSERT_EQ(f.datasetFiles.RecordCount(), 1) << c.why;
    f.datasetFiles.First();
    // A refused CFDI is listed with the same type as any ordinary file.
    EXPECT_EQ(f.datasetFiles.FieldByName("File_Type").AsString(), "std") << c.why;
    if (*c.status) {
      EXPECT_NE(Alert().find("Errors"), std::string::npos) << c.why << ": the reply is the reason";
      EXPECT_NE(f.MemoValidacion.Text.find("Errors"), std::string::npos) << c.why;
    }
    // The upload's dialog is closed before saving; what counts is that no row is written.
    d.App().CloseDialog();
    d.Fire("btnToolBarPost", "click");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM *database*.[electronic_invoice]"),
              std::vector<std::string>{"0"})
        << c.why;
  }
  // A company without a tax id fails every check.
  kit.Exec("UPDATE *database*.[legal_entities] SET [Tax_Id]=NULL WHERE [Id]='c1'");
  // Opened after the tax id is removed. The draft is one that validates elsewhere, so the missing
  // id is the reason for the refusal.
  auto& f = OpenForm();
  Upload({{"f.xml", Stamped(Draft("11"))}});
  EXPECT_EQ(f.lblStatus.Caption, "CFDI No válido");
}

TEST_F(ValidationTest, Version32AmountsAndTheBlackListBlockAtSave) {
  auto draft = Draft("32", "3.2");
  // Two withholdings, 100.00 + 16.00, which the form has to show as one sum of 116.00.
  draft.RetencionISR = "100.00";
  draft.RetencionIVA = "16.00";
  auto& f = OpenForm();
  Upload({{"v32.xml", Stamped(draft)}});
  EXPECT_EQ(f.lblStatus.Caption, "OK") << Alert();
  EXPECT_EQ(Field(f, "Retenidos"), "116.00");
  EXPECT_EQ(Field(f, "Traslados"), "5,920.00");
  EXPECT_EQ(f.lblListaNegra.Caption, "");

  kit.Exec(
      "INSERT INTO *globaldatabase*.[sat_lista_negra] ([Id],[RFC],[Nombre]) VALUES "
      "('ln1','DEN020202CD2','Distribuidora')");
  // A new session with the same draft; Stamped gives it another uuid, so a duplicate cannot be
  // what blocks the save.
  auto& g = OpenForm();
  Upload({{"v32.xml", Stamped(draft)}});
  EXPECT_EQ(g.lblStatus.Caption, "RFC: se encuentra en lista negra del SAT");
  EXPECT_EQ(g.lblListaNegra.Caption, "RFC: se encuentra en lista negra del SAT");
  EXPECT_EQ(Alert(), "") << "no alert at upload";
  d.Fire("btnToolBarPost", "click");
  EXPECT_EQ(Alert(), "RFC: se encuentra en lista negra del SAT");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM *database*.[electronic_invoice]"),
            std::vector<std::string>{"0"});
  // The other tests' drafts have this same issuer, so the row is taken out of the global database
  // again.
  kit.Exec("DELETE FROM *globaldatabase*.[sat_lista_negra] WHERE [Id]='ln1'");
}

TEST_F(ValidationTest, APaymentWithoutTaxesOrExchangeRateShowsZeros) {
  auto draft = Draft("5");
  // A payment CFDI, with the amount in its payment data; it leaves out the taxes and the rate,
  // which must show as zeros and not as empty fields.
  draft.Kind = "P";
  draft.PagoUUID = tc::NewUUID();
  draft.PagoMonto = "100.00";
  draft.PagoFecha = "2026-12-01T12:00:00";
  auto& f = OpenForm();
  Upload({{"pago.xml", Stamped(draft)}});
  EXPECT_EQ(f.lblStatus.Caption, "OK") << Alert();
  EXPECT_EQ(Field(f, "Traslados"), "0.00");
  EXPECT_EQ(Field(f, "Retenidos"), "0.00");
  // Its currency XXX has no rate.
  EXPECT_EQ(Field(f, "Currency_Exchange"), "0");
  EXPECT_EQ(Field(f, "TipoComprobante"), "P");
}

}  // namespace
}  // namespace kvr
