// The document's CFDI downloads and mail on the forms test kit, on SQLite
// and on MariaDB: only at 70 and 75, named by CfdiFileName, the XML as
// saved, the PDF and workbook when the templates are built, the proposed
// subject and body, the mail through the back-end stand-in with both files
// and the body's lines (quotes and line breaks too), an address of blanks
// sending nothing, and no file left in the temporary folder.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.JWT.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/foundation/KVR.TextEncoding.h"
#include "core/session/KVR.Rest.h"
#include "documents/DocumentsTestFixture.h"
#include "standins/StandinProcess.h"

namespace kvr {
namespace {

using namespace web;
using namespace documents_testing;
namespace fs = std::filesystem;

constexpr const char* kName = "A167ABC-EKU9003173C9-COSC8001137NA-7F8C83B51894";

std::string Sample(const std::string& relative) {
  const char* dir = std::getenv("KVR_REFERENCE_DIR");
  return standin_testing::ReadFile(fs::path(dir ? dir : "tests/fixtures/cfdi-reference") / "samples" / relative);
}

class DocumentDownloadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    if (const char* t = std::getenv("KVR_CFDI_TEMPLATES")) kit.Server.CfdiTemplatesDirectory = t;
    SeedCompany(kit);
    GrantDocuments(kit);
  }
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
    return a;
  }
  // An approved invoice and its register row at `status`.
  void Invoice(const std::string& id, int status, const std::string& type = "ECfdi33In",
               const std::string& serie = "A", const std::string& sender = "Empresa",
               const std::string& sample = "cfdiutils/cfdi33-valid.xml") {
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],"
             "[DateTime],[Currency_Id],[Currency_Exchange],[Customer_Supplier_Contact_Legal_Entity_Id]) VALUES ('" +
             id + "','c1','SI',7,70,'2030-01-31 10:00:00','cmx',1,'cust1')");
    kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[Source_Id],[Status],[Serie],"
             "[Number],[Sender_Name],[Receptor_Name],[XML]) VALUES ('e" + id + "','c1','" + type + "','" + id + "'," +
             std::to_string(status) + ",'" + SQLQuoteValue(serie) + "',167,'" + SQLQuoteValue(sender) +
             "','Carlos','" + SQLQuoteValue(Sample(sample)) + "')");
  }
  TfrmPurchasesSalesEdit& Open(const std::string& id) {
    OpenMenuList(kit, d, "frmPurchasesSalesQuerySI");
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmPurchasesSalesEdit*>(d.ActiveForm());
    if (!f) throw std::runtime_error("the editor is not shown: " + kit.Data(d.App()).FatalError);
    Fire("tabsPager", "select", Index(f->tabsPager, d.Get<TIWTabPage>("tabSAT")));
    return *f;
  }
  std::optional<PreparedDownload> Download(const std::string& button) {
    const EventAnswer a = d.Fire(button, "click");
    const auto p = a.Triggers.find("$/file/");
    if (p == std::string::npos) return std::nullopt;
    return d.App().TakeDownload(a.Triggers.substr(p + 7, 32));
  }
  // A company template under `alias` that cannot print: what takes that
  // alias sends nothing.
  void BrokenTemplate(const std::string& alias) {
    kit.Exec("INSERT INTO *database*.[reports] ([Id],[Company],[Title],[Form],[Alias],[Template]) VALUES ('r" + alias +
             "','c1','Roto','frmLegalEntitiesEdit','" + alias + "','no es un archivo')");
  }
  void NothingLeft() {
    for (const auto& e : fs::recursive_directory_iterator(kit.Server.TempDirectory))
      if (!e.is_directory()) ADD_FAILURE() << "left in the temporary folder: " << e.path();
  }
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST_F(DocumentDownloadsTest, OnlyAProcessedOrCancelledCfdiDownloadsByItsFileName) {
  const struct {
    int status;
    bool offered;
  } cases[] = {{70, true}, {75, true}, {71, false}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "s" + std::to_string(++n);
    Invoice(id, c.status);
    Open(id);
    auto xml = Download("btnDownloadXML");
    EXPECT_EQ(xml.has_value(), c.offered) << c.status;
    if (xml) {
      EXPECT_EQ(xml->FileName, std::string(kName) + ".xml");
      EXPECT_EQ(xml->Content, "\xEF\xBB\xBF" + CfdiXmlText(Sample("cfdiutils/cfdi33-valid.xml")));
    }
    if (c.offered && !kit.Server.CfdiTemplatesDirectory.empty()) {
      auto pdf = Download("btnDownloadPDF");
      ASSERT_TRUE(pdf) << "the default template prints it";
      EXPECT_EQ(pdf->FileName, std::string(kName) + ".pdf");
      EXPECT_EQ(pdf->Content.rfind("%PDF", 0), 0u);
      auto xls = Download("btnDownloadExcel");
      ASSERT_TRUE(xls);
      EXPECT_EQ(xls->FileName, std::string(kName) + ".xlsx");
    }
    NothingLeft();
  }
}

// Which printing entry and template alias each download takes, seen by the
// one alias that cannot print: the suffix setting (read lower-cased) on both
// printouts; a retention certificate's PDF by the retention entry, its
// workbook by the CFDI's.
TEST_F(DocumentDownloadsTest, TheSuffixAndARetentionChooseThePrintoutsTemplate) {
  if (kit.Server.CfdiTemplatesDirectory.empty()) GTEST_SKIP() << "no default templates";
  const struct {
    const char* type;
    const char* sample;
    const char* suffix;
    const char* broken;
    bool pdf, xls;
  } cases[] = {
      {"ECfdi33In", "cfdiutils/cfdi33-valid.xml", "", "Report_CFDIx", true, true},
      {"ECfdi33In", "cfdiutils/cfdi33-valid.xml", "X", "Report_CFDIx", false, false},
      {"ECfdi33In", "cfdiutils/cfdi33-valid.xml", "", "Report_Ret", true, true},
      {"ECfdiRet", "satcfdi/retenciones10/retenciones10-ejemplo.xml", "", "Report_CFDI", true, false},
      {"eCFDIret", "satcfdi/retenciones10/retenciones10-ejemplo.xml", "", "Report_Ret", false, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " suffix '" + c.suffix + "' broken " + c.broken);
    const std::string id = "t" + std::to_string(++n);
    kit.Exec("DELETE FROM *database*.[reports]");
    BrokenTemplate(c.broken);
    Invoice(id, 70, c.type, "A", "Empresa", c.sample);
    Open(id);
    kit.Data(d.App()).KVRUserSession().ParametersDatabaseSet(std::string("[CFDI_PDF_Suffix]\r\nTfrmEInvoiceEdit_PDF_Show=") +
                                                             c.suffix + "\r\n");
    const auto pdf = Download("btnDownloadPDF");
    EXPECT_EQ(pdf.has_value(), c.pdf);
    if (pdf) {
      EXPECT_EQ(pdf->Content.rfind("%PDF", 0), 0u);
    }
    EXPECT_EQ(Download("btnDownloadExcel").has_value(), c.xls);
    NothingLeft();
  }
}

// The register's record form, a sibling library's: stood in by one on the
// same table.
class TEInvoiceEditStandIn : public TfrmTemplateEdit3 {
 public:
  explicit TEInvoiceEditStandIn(TIWApplication& app) : TfrmTemplateEdit3(app, "frmEInvoiceEdit") {
    KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[electronic_invoice] WHERE [Id]='*currentid*'");
    AddTab("tabCfdi", "CFDI", true);
  }
  std::string ClassName() const override { return "TfrmEInvoiceEdit"; }
};

// "Ver detalles" opens the register's record of the document's CFDI (a
// cancelled one too); without a CFDI it does nothing; without the
// register's forms, the notice.
TEST_F(DocumentDownloadsTest, SeeDetailsOpensTheCfdisRecord) {
  kit.Letters("frmEInvoiceEdit", "AE");
  Invoice("s1", 75);
  auto& f = Open("s1");
  UnregisterFormClass("TfrmEInvoiceEdit");
  EXPECT_NE(Fire("lnkViewDetails", "click").Oob.find("Módulo no disponible"), std::string::npos);
  EXPECT_EQ(d.ActiveForm(), &f);
  RegisterForm<TEInvoiceEditStandIn>("TfrmEInvoiceEdit");
  Fire("lnkViewDetails", "click");
  auto* record = dynamic_cast<TEInvoiceEditStandIn*>(d.ActiveForm());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->KVRFormEdit.CurrentId, "es1");
  Fire("btnToolBarBack", "click");
  ASSERT_EQ(d.ActiveForm(), &f);
  // An invoice not yet stamped has no CFDI row.
  kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],"
           "[DateTime],[Currency_Id],[Currency_Exchange],[Customer_Supplier_Contact_Legal_Entity_Id]) VALUES "
           "('s2','c1','SI',8,10,'2030-01-31 10:00:00','cmx',1,'cust1')");
  Fire("btnToolBarBack", "click");
  auto& other = Open("s2");
  d.Fire("lnkViewDetails", "click");
  EXPECT_EQ(d.ActiveForm(), &other);
  UnregisterFormClass("TfrmEInvoiceEdit");
}

TEST_F(DocumentDownloadsTest, TheSatTabProposesTheMailAndTheMailCarriesBothFiles) {
  const std::string dbIni = kit.TempDir() + "standin-db.ini";
  kit.WriteDbIni(dbIni);
  standin_testing::StandinProcess standin("", dbIni);
  kit.Server.CFDIMailFrom = "cfdi@empresa.example";
  Invoice("s1", 70, "ECfdi33In", "A\"1", "Escuela \"Kemper\"");
  Open("s1");
  EXPECT_EQ(d.Get<TIWEdit>("ediEmailSubject").Text, "CFDI Factura: A\"1-167");
  EXPECT_EQ(d.Get<TIWEdit>("ediEmailBody").Text,
            "Anexamos CFDI Factura\r\n\r\nEmisor: Escuela \"Kemper\"\r\nReceptor: Carlos\r\nComprobante: A\"1-167\r\n");
  auto& s = kit.Data(d.App()).KVRUserSession();
  s.RestClient().SetHost(standin.Host());
  const std::int64_t now = std::time(nullptr);
  s.RestClient().SetBearerToken(KVRJWTSignHS256(
      "{\"TokenType\":\"UserFrontEnd\",\"User\":\"ana\",\"UserId\":\"u1\",\"EntityDatabase\":" +
          JsonQuote(kit.EntityDatabase()) + ",\"CompanyId\":\"c1\",\"iat\":" + std::to_string(now) +
          ",\"exp\":" + std::to_string(now + 600) + "}",
      standin_testing::kTokenKey));
  auto mails = [&] {
    std::vector<fs::path> out;
    if (fs::exists(standin.Outbox()))
      for (const auto& e : fs::directory_iterator(standin.Outbox())) out.push_back(e.path());
    return out;
  };
  d.Set("ediEmailAddress", "   ");
  Fire("btnSendEmail", "click");
  EXPECT_TRUE(mails().empty()) << "blanks send nothing";
  // A suffix whose template cannot print: the mail does not take it.
  s.ParametersDatabaseSet("[CFDI_PDF_Suffix]\r\nTfrmEInvoiceEdit_PDF_Show=x\r\n");
  BrokenTemplate("Report_CFDIx");
  d.Set("ediEmailAddress", "carlos@cliente.example");
  d.Set("ediEmailBody", "Hola \"Carlos\"\nsegunda linea");
  Fire("btnSendEmail", "click");
  const auto sent = mails();
  ASSERT_EQ(sent.size(), 1u);
  const std::string eml = standin_testing::ReadFile(sent[0]);
  for (const std::string& part : {std::string("carlos@cliente.example"), std::string("cfdi@empresa.example"),
                                  std::string(kName) + ".xml", std::string(kName) + ".pdf",
                                  std::string("Hola \"Carlos\""), std::string("segunda linea"),
                                  std::string("JVBERi0")})  // a printed PDF ("%PDF-" in Base64)
    EXPECT_NE(eml.find(part), std::string::npos) << part;
  NothingLeft();
}

}  // namespace
}  // namespace kvr
