// The certificate store through the headless driver, on the entity schema:
// a certificate and then its key, the refusals (no certificate yet, another
// certificate's key, a wrong password, a file that is not a certificate),
// a new certificate over a complete row, the files of every upload gone from
// disk, the password kept nowhere, and one company's rows kept from another.
#include "cfdi/forms/formCertificatesEdit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "cfdi/model/cfdi.Sellado.Certificates.h"
#include "cfdi/forms/KVRCfdiForms.h"
#include "cfdi/forms/formCertificatesQuery.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/data/KVR.Schema.h"
#include "core/foundation/KVR.Scrambler.h"
#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using namespace web;
namespace fs = std::filesystem;

const char* const kPassword = "12345678a";
const char* const kOwnNumber = "30001000000500003416";    // EKU9003173C9.cer, the key's own
const char* const kOtherNumber = "30001000000300023705";  // CSD09_AAA010101AAA.cer

std::string Reference(const std::string& name) {
  return std::string(std::getenv("KVR_REFERENCE_DIR")) + "/certs/" + name;
}

class CertificatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (db.Skip()) GTEST_SKIP() << db.Why();
    temp = db.Server.TempDirectory;
    Letters("AEI");
    db.MainForm = [](TIWApplication& app) -> TIWAppForm& { return app.CreateForm<TfrmCertificatesQuery>(); };
  }
  void Letters(const std::string& letters) {
    db.Letters("frmCertificatesQuery", letters);
    db.Letters("frmCertificatesEdit", letters);
  }
  // The fatal text of the driver's session.
  const std::string& Fatal() { return db.Data(d.App()).FatalError; }
  // The list of the session's company, and a new row opened from it.
  TfrmCertificatesEdit& OpenNew() {
    d.NewSession();
    d.Page();
    EXPECT_EQ(d.Fire("gridDataQuery", "btn", "add").Status, 200);
    return Edit();
  }
  // A row opened directly by its id, as a lookup or a forged request would.
  TfrmCertificatesEdit& OpenById(const std::string& id) {
    auto& f = d.App().CreateForm<TfrmCertificatesEdit>();
    f.KVRFormEdit.CurrentId = id;
    f.Show();
    d.Page();
    return f;
  }
  TfrmCertificatesEdit& Edit() { return dynamic_cast<TfrmCertificatesEdit&>(*d.ActiveForm()); }
  // Fixture files sent as a browser sends them; the web layer stores them
  // for the upload and removes them afterwards.
  EventAnswer Upload(const std::string& control, const std::vector<std::string>& fixtures) {
    d.App().CloseDialog();
    std::vector<UploadedFile> files;
    for (const auto& name : fixtures) files.push_back({name, Reference(name), fs::file_size(Reference(name))});
    auto a = d.Upload(control, files);
    EXPECT_TRUE(fs::is_empty(temp)) << "no uploaded file or folder stays on disk";
    return a;
  }
  std::string Alert() const { return d.App().Dialog() ? d.App().Dialog()->Text : std::string(); }
  std::vector<std::string> Row(const std::string& id) {
    return db.Rows(
        "SELECT "
        "[Number],[Type],[ValidFrom],[ValidTo],[Public_Base64],[Private_Base64],[Private_XML_"
        "Base64],"
        "[Company] FROM *database*.[certificates] WHERE [Id]='" +
        id + "'");
  }
  std::string Column(const std::string& id, const std::string& column) {
    auto r =
        db.Rows("SELECT [" + column + "] FROM *database*.[certificates] WHERE [Id]='" + id + "'");
    return r.empty() ? "<no row>" : r[0];
  }
  // The row of a certificate without key, kind or dates.
  static std::vector<std::string> CertificateOnly(const std::string& file,
                                                  const std::string& number) {
    TCertificate509 cert;
    EXPECT_TRUE(cert.LoadFromFile(Reference(file)));
    return {number + "||||" + cert.CertificateBase64() + "|||c1"};
  }
  // Certificate and key on the form's row; answers the row's id.
  std::string Complete(TfrmCertificatesEdit& f) {
    EXPECT_EQ(Upload("btnUploadPublic", {"EKU9003173C9.cer"}).Status, 200);
    d.Set("ediPassword", kPassword);
    EXPECT_EQ(Upload("btnUploadPrivate", {"EKU9003173C9.key"}).Status, 200);
    EXPECT_EQ(Alert(), "");
    return f.dataset1.FieldByName("Id").AsString();
  }

  testkit::TFormsTestKit db;
  std::string temp;
  HeadlessDriver d{db};
};

TEST_F(CertificatesTest, CertificateThenItsKeyStoresNumberKindDatesAndScrambledKey) {
  auto& f = OpenNew();
  ASSERT_TRUE(f.KVRFormEdit.Started()) << Fatal();
  EXPECT_EQ(f.tabsPager.Pages()[f.tabsPager.ActivePage], &f.tabCertificate);
  EXPECT_EQ(f.ediPublicNumberCert.Text, "--");
  EXPECT_FALSE(f.btnToolBarPost.Enabled);
  EXPECT_EQ(f.btnUploadPublic.UploadButtonText, "Subir archivos");
  EXPECT_EQ(f.btnUploadPrivate.DragText, "Coloque aquí los archivos");

  // A key before any certificate: refused, nothing written.
  d.Set("ediPassword", kPassword);
  ASSERT_EQ(Upload("btnUploadPrivate", {"EKU9003173C9.key"}).Status, 200);
  EXPECT_EQ(Alert(), "Error: El Certificado y la Llave no se corresponden");
  EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM *database*.[certificates]"),
            std::vector<std::string>{"0"});
  EXPECT_EQ(f.ediPassword.Text, "");

  ASSERT_EQ(Upload("btnUploadPublic", {"EKU9003173C9.cer"}).Status, 200);
  EXPECT_EQ(Alert(), "");
  const std::string id = f.dataset1.FieldByName("Id").AsString();
  EXPECT_EQ(Row(id), CertificateOnly("EKU9003173C9.cer", kOwnNumber));
  EXPECT_EQ(f.ediPublicNumberCert.Text, kOwnNumber);
  EXPECT_EQ(f.ediPrivateNumber.Text, "--");
  EXPECT_EQ(f.ediPrivateNumberCer.Text, "--");

  // A wrong password leaves the row as it was.
  const auto before = Row(id);
  d.Set("ediPassword", "12345678b");
  ASSERT_EQ(Upload("btnUploadPrivate", {"EKU9003173C9.key"}).Status, 200);
  EXPECT_EQ(Alert(), "Error: Es posible que la clave no sea la correcta");
  EXPECT_EQ(Row(id), before);

  d.Set("ediPassword", kPassword);
  ASSERT_EQ(Upload("btnUploadPrivate", {"EKU9003173C9.key"}).Status, 200);
  EXPECT_EQ(Alert(), "");
  TPrivateKey key;
  ASSERT_TRUE(key.LoadFromFile(Reference("EKU9003173C9.key"), kPassword));
  const auto keyNumber = ScramblerSettings().CertificateKey;
  const std::string storedKey = Column(id, "Private_Base64");
  EXPECT_NE(storedKey, key.PrivateBase64) << "never in the clear";
  EXPECT_EQ(UnscrambleText(storedKey, keyNumber), key.PrivateBase64);
  EXPECT_EQ(UnscrambleText(Column(id, "Private_XML_Base64"), keyNumber), key.PrivateXMLBase64);
  EXPECT_EQ(Column(id, "Type"), "CSD");
  TCertificate509 cert;
  ASSERT_TRUE(cert.LoadFromFile(Reference("EKU9003173C9.cer")));
  const auto from = TKVRDateTime::FromOleDate(cert.ValidFrom()),
             to = TKVRDateTime::FromOleDate(cert.ValidTo());
  char want[32];
  std::snprintf(want, sizeof want, "%04d-%02d-%02d", from.Year, from.Month, from.Day);
  EXPECT_EQ(Column(id, "ValidFrom").substr(0, 10), want);
  std::snprintf(want, sizeof want, "%04d-%02d-%02d", to.Year, to.Month, to.Day);
  EXPECT_EQ(Column(id, "ValidTo").substr(0, 10), want);
  EXPECT_EQ(f.ediPrivateNumber.Text, kOwnNumber);
  EXPECT_EQ(f.ediPrivateNumberCer.Text, kOwnNumber);

  // The password: not in the box, the page, any column or the change log;
  // the key columns reach the change log only as "***".
  EXPECT_EQ(f.ediPassword.Text, "");
  d.Set("ediPassword", kPassword);  // typed, then sent along with another event
  ASSERT_EQ(d.Fire("tabsPager", "select", std::to_string(f.tabsPager.ActivePage)).Status, 200);
  EXPECT_EQ(d.Page().find(kPassword), std::string::npos);
  EXPECT_EQ(f.ediPassword.Text, "") << "every render empties the box";
  for (const auto& r : db.Rows("SELECT * FROM *database*.[certificates]"))
    EXPECT_EQ(r.find(kPassword), std::string::npos);
  const auto log =
      db.Rows("SELECT [Field_Name],[Old_Value],[New_Value] FROM *database*.[log_updates]");
  EXPECT_FALSE(log.empty());
  for (const auto& r : log) {
    EXPECT_EQ(r.find(kPassword), std::string::npos) << r;
    EXPECT_EQ(r.find(storedKey), std::string::npos) << r;
    if (r.rfind("Private_", 0) == 0) {
      const std::string values = r.substr(r.find('|'));
      EXPECT_TRUE(values == "||***" || values == "|***|***") << r;
    }
  }
}

TEST_F(CertificatesTest, ANewCertificateOverACompleteRowTakesNothingOfTheOldOne) {
  auto& f = OpenNew();
  const std::string id = Complete(f);
  ASSERT_EQ(Column(id, "Type"), "CSD");

  ASSERT_EQ(Upload("btnUploadPublic", {"CSD09_AAA010101AAA.cer"}).Status, 200);
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(Row(id), CertificateOnly("CSD09_AAA010101AAA.cer", kOtherNumber));
  EXPECT_EQ(f.ediPublicNumberCert.Text, kOtherNumber);
  EXPECT_EQ(f.ediPrivateNumber.Text, "--");

  // The first certificate's key does not belong to the new one.
  const auto before = Row(id);
  d.Set("ediPassword", kPassword);
  ASSERT_EQ(Upload("btnUploadPrivate", {"EKU9003173C9.key"}).Status, 200);
  EXPECT_EQ(Alert(), "Error: El Certificado y la Llave no se corresponden");
  EXPECT_EQ(Row(id), before);
}

TEST_F(CertificatesTest, OnlyTheFirstFileIsReadAndNoneStaysOnDisk) {
  struct Case {
    std::vector<std::string> files;
    std::string alert, number;
  } cases[] = {
      {{"EKU9003173C9.cer", "EKU9003173C9.key"}, "", kOwnNumber},
      {{"EKU9003173C9.key", "CSD09_AAA010101AAA.cer"},
       "Error: El archivo no es un certificado válido",
       kOwnNumber},
      {{"certificate-with-error.pem"}, "Error: El archivo no es un certificado válido", kOwnNumber},
      {{}, "Error: Abriendo archivo", kOwnNumber},
      {{"CSD09_AAA010101AAA.cer", "EKU9003173C9.cer"}, "", kOtherNumber},
  };
  auto& f = OpenNew();
  std::string id;
  for (const auto& k : cases) {
    const std::string label = k.files.empty() ? "no file" : k.files[0];
    ASSERT_EQ(Upload("btnUploadPublic", k.files).Status, 200) << label;
    EXPECT_EQ(Alert(), k.alert) << label;
    if (id.empty()) id = f.dataset1.FieldByName("Id").AsString();
    EXPECT_EQ(Column(id, "Number"), k.number) << label;
  }
  // A file without extension is read as well.
  const std::string source = db.TempDir() + "noext";
  fs::copy_file(Reference("EKU9003173C9.cer"), source);
  ASSERT_EQ(d.Upload("btnUploadPublic", {{"EKU9003173C9", source, fs::file_size(source)}}).Status,
            200);
  EXPECT_EQ(Column(id, "Number"), kOwnNumber);
  EXPECT_TRUE(fs::is_empty(temp));
  ASSERT_EQ(d.Fire("btnToolBarBack", "click").Status, 200);
  EXPECT_NE(dynamic_cast<TfrmCertificatesEdit*>(d.ActiveForm()), &f);
  EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(CertificatesTest, OneCompanyNeverListsOrOpensAnothersRowsAndUploadsNeedEditRights) {
  db.Exec(
      "INSERT INTO *database*.[certificates] "
      "([Id],[Company],[Number],[Public_Base64],[Private_Base64]) VALUES "
      "('own1','c1','111','pub1','key1'),('own2','c1','222','pub2',''),('alien','c2','alienNumber','pub9',"
      "'key9')");
  d.NewSession();
  d.Page();
  auto& list = dynamic_cast<TfrmCertificatesQuery&>(*d.ActiveForm());
  ASSERT_TRUE(list.KVRFormQuery.Started()) << Fatal();
  EXPECT_EQ(list.tabDataGrid.Caption, "Certificados");
  std::vector<std::string> listed;
  for (list.dataset0.First(); !list.dataset0.Eof(); list.dataset0.Next())
    listed.push_back(list.dataset0.FieldByName("Id").AsString());
  EXPECT_EQ(listed, (std::vector<std::string>{"own1", "own2"}));
  // The grid does not open a row it does not list.
  d.Fire("gridDataQuery", "select", "alien");
  d.Fire("gridDataQuery", "btn", "edit");
  EXPECT_EQ(d.ActiveForm(), &list);

  ASSERT_EQ(d.Fire("gridDataQuery", "select", "own1").Status, 200);
  ASSERT_EQ(d.Fire("gridDataQuery", "btn", "edit").Status, 200);
  auto& own = Edit();
  EXPECT_EQ(own.ediPublicNumberCert.Text, "111");
  EXPECT_EQ(own.ediPrivateNumberCer.Text, "111");
  EXPECT_TRUE(own.btnUploadPublic.Enabled);

  // A forged id of another company opens nothing and takes no upload.
  auto& forged = OpenById("alien");
  EXPECT_TRUE(forged.dataset1.IsEmpty());
  EXPECT_EQ(forged.ediPublicNumberCert.Text, "--");
  // Not a digit string: a session's random tokens in the page could hold one.
  EXPECT_EQ(forged.RenderHtml().find("alienNumber"), std::string::npos);
  EXPECT_FALSE(forged.btnUploadPublic.Enabled);
  EXPECT_NE(d.Upload("btnUploadPublic", {}).Status, 200);
  EXPECT_EQ(Row("alien"), std::vector<std::string>{"alienNumber||||pub9|key9||c2"});

  // Without the letter E the form shows the row and offers no upload.
  Letters("A");
  auto& viewer = OpenById("own2");
  EXPECT_EQ(viewer.ediPublicNumberCert.Text, "222");
  EXPECT_EQ(viewer.ediPrivateNumber.Text, "--");
  const std::string page = d.Page();
  for (const char* up : {"btnUploadPublic", "btnUploadPrivate"}) {
    EXPECT_TRUE(testkit::DrawnDisabled(page, up + std::string(".$file"))) << up;
    EXPECT_EQ(d.Upload(up, {}).Status, 403) << up;
  }
  EXPECT_EQ(Row("own2"), std::vector<std::string>{"222||||pub2|||c1"});
}

TEST(CertificatesMenu, TheMenuKeyOpensTheList) {
  RegisterCfdiForms();
  const TKVRMenuDispatchRow* row = FindMenuDispatchRow("frmCertificatesQuery");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(MenuFormRegistered(row->ClassName));
  EXPECT_EQ(row->ClassName, "TfrmCertificatesQuery");
}

}  // namespace
}  // namespace kvr
