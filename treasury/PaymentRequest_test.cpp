// Payment requests on the forms test kit: numbering at creation, the
// received CFDI shown (only the company's, only a received type), its
// lines read once however often "Cuadrícula" is shown, and the XML zip:
// its name, its single entry and the entry's bytes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "treasury/KVRTreasuryForms.h"
#include "treasury/TreasuryTestFixture.h"
#include "treasury/formTreasuryPaymentRequest.h"
#include "tests/kit/AllOrNothing.h"

namespace kvr::treasurytest {
namespace {

using namespace web;

// Holds bare line feeds, no break at the end and no XML declaration, so the zip test can tell what
// the download adds. The last twelve characters of its stamp's UUID end up in the file names.
constexpr const char* kXml =
    "<cfdi:Comprobante Version=\"3.3\">\n<cfdi:Complemento><tfd:TimbreFiscalDigital Version=\"1.1\" "
    "UUID=\"6128396F-C09B-4EC6-8699-43C5A1A3A0B1\"/></cfdi:Complemento>\n</cfdi:Comprobante>";

// Fills the tables with three requests of company c1 and one of c2. Each of the three points at a
// different CFDI, and only r1's is both the company's own and of a received type, which gives the
// tests one positive and two negative cases.
class PaymentRequestTest : public TreasuryTest {
 public:
  // Runs once before the suite's first test, because the list and the editor must be registered
  // before a test can open them.
  static void SetUpTestSuite() { RegisterTreasuryForms(); }

  void SetUp() override {
    TreasuryTest::SetUp();
    // A skip in the base's SetUp ends just that function, so this one has to stop itself before it
    // uses the kit.
    if (IsSkipped()) return;
    for (const char* f : {"frmTreasuryPaymentRequestQuery", "frmTreasuryPaymentRequestEdit"})
      kit.Letters(f, "AEIDFVCRX");
    // The three differ in one respect each from what r1 needs: e2 has another company, e3 another
    // type.
    Cfdi("e1", "c1", "ECfdi33InR", "U-1", "Proveedor Uno");
    Cfdi("e2", "c2", "ECfdi33InR", "U-2", "De otra empresa");
    Cfdi("e3", "c1", "ECfdi33Eg", "U-3", "Emitido por nosotros");
    // d2 has empty product and unit codes, to show a line without catalogue entries; d9 belongs to
    // the other company's CFDI and must not appear among e1's lines.
    kit.Exec("INSERT INTO *database*.[electronic_invoice_detail] ([Id],[Company],[Electronic_Invoice_Id],[Line],"
             "[Cantidad],[Description],[SAT_ClaveProdServ],[SAT_ClaveUnidad],[Importe]) VALUES "
             "('d1','c1','e1',1,2,'Tornillos','31161500','H87',100),('d2','c1','e1',2,1,'Flete','','',50),"
             "('d9','c2','e2',1,1,'Ajeno','','',1)");
    kit.Exec("INSERT INTO *globaldatabase*.[sat_claveprodserv] ([Id],[c_ClaveProdServ],[Descripcion]) VALUES "
             "('p1','31161500','Tornillos')");
    kit.Exec("INSERT INTO *globaldatabase*.[sat_claveunidad] ([Id],[c_ClaveUnidad],[Nombre]) VALUES "
             "('u1','H87','Pieza')");
    // The numbers of c1 end at 3, which later tests use to tell a new request from these. Request
    // rx shares UUID U-2 with r2 but belongs to c2.
    kit.Exec("INSERT INTO *database*.[treasury_payment_request] ([Id],[Company],[Number],[Status],[PO],[UUID]) "
             "VALUES ('r1','c1',1,0,'OC-1','U-1'),('r2','c1',2,0,'OC-2','U-2'),('r3','c1',3,0,'OC-3','U-3'),"
             "('rx','c2',1,0,'OC-X','U-2')");
  }

 protected:
  // Stores one CFDI. The arguments and kXml are joined into the statement as they are, so they
  // must hold no apostrophe. Serie is "A" in the column but "A/B" in the source text, which shows
  // where the download name takes it from.
  void Cfdi(const std::string& id, const std::string& company, const std::string& type, const std::string& uuid,
            const std::string& sender) {
    kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[UUID],[Serie],[Folio],"
             "[DateTime],[Sender_TaxId],[Sender_Name],[Total_Amount],[XML],[Source_Text]) VALUES ('" + id + "','" +
             company + "','" + type + "','" + uuid + "','A','00123','2020-05-01 15:04:05','EMISOR','" + sender +
             "',150,'" + kXml + "','{Comprobante}|Serie=A/B|Folio=00123|{Emisor}|RFC=EMISOR|{Receptor}|RFC=RECEPTOR|')");
    // The statement's brackets name columns and its line breaks are blanks:
    // the INI's sections and lines are put in after.
    kit.Exec("UPDATE *database*.[electronic_invoice] SET [Source_Text]=REPLACE(REPLACE(REPLACE([Source_Text],'{',"
             "CHAR(91)),'}',CHAR(93)),'|',CONCAT(CHAR(13),CHAR(10))) WHERE [Id]='" + id + "'");
  }
  // Opens the list and reloads its rows, so records a test needs in it have to be inserted before
  // this call.
  TfrmTreasuryPaymentRequestQuery& List() {
    auto& l = kit.OpenList<TfrmTreasuryPaymentRequestQuery>(d);
    l.KVRFormQuery.OpenDatasets();
    l.rows.Reload();
    return l;
  }
  // Goes the way a user does, selecting the row by its id and pressing edit, so the list's
  // handling is exercised as well as the editor's.
  TfrmTreasuryPaymentRequestEdit& Open(const std::string& id) {
    List();
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmTreasuryPaymentRequestEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  std::string Shown(const char* control) { return d.Get<TIWEdit>(control).Value(); }
};

TEST_F(PaymentRequestTest, TheListShowsTheCompanysRequestsWithTheReceivedCfdisSender) {
  auto& l = List();
  // Three rows, not four: rx belongs to the other company.
  ASSERT_EQ(l.rows.RowCount(), 3u);
  for (size_t i = 0; i < l.rows.RowCount(); ++i) {
    const std::string id = l.rows.RowKey(i);
    // Another company's CFDI and an issued one lend no sender.
    EXPECT_EQ(l.rows.Value(i, "Sender_Name"), id == "r1" ? "Proveedor Uno" : "") << id;
  }
}

// The counter stands at 41 while the highest stored number is 3, so 42 proves that the number
// comes from the counter. The counter must move along with the record, or the next request would
// get 42 again.
TEST_F(PaymentRequestTest, ANewRequestIsNumberedAfterTheCounter) {
  kit.Exec("INSERT INTO *database*.[next_numbers] ([Id],[Company],[Treasury_Payment_Request]) VALUES ('n1','c1',41)");
  List();
  Fire("gridDataQuery", "btn", "add");
  auto* f = dynamic_cast<TfrmTreasuryPaymentRequestEdit*>(d.ActiveForm());
  ASSERT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
  // Reads the record from the table by the editor's id, which shows that it is stored as soon as
  // the editor opens, without a save.
  EXPECT_EQ(kit.Rows("SELECT [Number],[Status],[Company] FROM *database*.[treasury_payment_request] WHERE [Id]='" +
                     f->KVRFormEdit.CurrentId + "'"),
            Rows{"42|0|c1"});
  EXPECT_EQ(kit.Rows("SELECT [Treasury_Payment_Request] FROM *database*.[next_numbers] WHERE [Company]='c1'"),
            Rows{"42"});
}

// A new request takes its number and is stored at once, together. Broken at
// any write, the numbering takes its step again: stored once, number 42.
TEST_F(PaymentRequestTest, ANewRequestIsNumberedAndStoredAllOrNothing) {
  kit.Exec("INSERT INTO *database*.[next_numbers] ([Id],[Company],[Treasury_Payment_Request]) VALUES ('n1','c1',41)");
  // The fixture's requests are numbered 1 to 3, so this finds just what the event added.
  const std::string mine = "SELECT [Number] FROM *database*.[treasury_payment_request] WHERE [Number] > 3";
  testkit::TAllOrNothing e;
  e.Tables = {"next_numbers", "treasury_payment_request", "log_updates"};
  e.Retried = true;  // the numbering takes its step again after a failure
  e.Arrange = [this]() -> TKVRUserSession& {
    List();
    return kit.Data(d.App()).KVRUserSession();
  };
  // Checks the numbering inside the event too, so a run that stored two requests or another number
  // is caught there and not just at the end. Having stored nothing is accepted at this point.
  e.Event = [&] {
    const std::string told = testkit::Told(d, d.Fire("gridDataQuery", "btn", "add"));
    const Rows stored = kit.Rows(mine);
    if (!stored.empty()) {
      EXPECT_EQ(stored, Rows{"42"}) << "numbered once";
    }
    return told;
  };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Told, "");
  // At least two writes are expected, the counter and the request; with fewer there would be
  // nothing to keep together.
  EXPECT_GE(r.Writes, 2);
  EXPECT_EQ(kit.Rows("SELECT [Number],[Company],[Status] FROM *database*.[treasury_payment_request] WHERE "
                     "[Number] > 3"),
            Rows{"42|c1|0"});
  EXPECT_EQ(kit.Rows("SELECT [Treasury_Payment_Request] FROM *database*.[next_numbers] WHERE [Company]='c1'"),
            Rows{"42"});
}

// The request r2 carries the UUID of another company's CFDI and r3 that of an issued one. Both
// must show an empty sender, although a search by UUID alone would find a record.
TEST_F(PaymentRequestTest, TheReceivedCfdiIsShownOnlyForTheCompanyAndAReceivedType) {
  const struct {
    const char* request;
    const char* sender;
  } cases[] = {{"r1", "Proveedor Uno"}, {"r2", ""}, {"r3", ""}};
  for (const auto& c : cases) {
    Open(c.request);
    d.Page();
    EXPECT_EQ(Shown("ediSender_Name"), c.sender) << c.request;
  }
}

TEST_F(PaymentRequestTest, TheLinesAreReadOnceWithTheCataloguesDescriptions) {
  auto& f = Open("r1");
  d.Page();
  EXPECT_EQ(f.itemRows.RowCount(), 0u) << "read when the tab is shown";
  const auto pages = f.tabsPager.Pages();
  // The pager's event takes a tab's position, so the positions are looked up by name and the test
  // doesn't depend on the order of the tabs.
  std::string grid, request;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (pages[i]->Name() == "tabGrid") grid = std::to_string(i);
    if (pages[i]->Name() == "tabRequest") request = std::to_string(i);
  }
  ASSERT_FALSE(grid.empty());
  ASSERT_EQ(d.Fire("tabsPager", "select", grid).Status, 200);
  ASSERT_EQ(f.itemRows.RowCount(), 2u);
  // The code and its catalogue description are joined with a hyphen. For the second line, whose
  // code is empty, the whole text must stay empty, without a lone hyphen.
  EXPECT_EQ(f.itemRows.Value(0, "ClaveProducto"), "31161500-Tornillos");
  EXPECT_EQ(f.itemRows.Value(0, "Claveunidad"), "H87-Pieza");
  EXPECT_EQ(f.itemRows.Value(1, "ClaveProducto"), "");
  // A line added meanwhile is not read again on the second visit.
  kit.Exec("INSERT INTO *database*.[electronic_invoice_detail] ([Id],[Company],[Electronic_Invoice_Id],[Line]) "
           "VALUES ('d3','c1','e1',3)");
  // Leaves the tab and comes back, since the lines are read when it is shown. The added line
  // belongs to the same CFDI, so a second reading would give three rows.
  ASSERT_EQ(d.Fire("tabsPager", "select", request).Status, 200);
  ASSERT_EQ(d.Fire("tabsPager", "select", grid).Status, 200);
  EXPECT_EQ(f.itemRows.RowCount(), 2u);
}

TEST_F(PaymentRequestTest, TheXmlZipHoldsOneEntryUnderTheCfdisNameInUtf8WithCrLf) {
  Open("r1");
  d.Page();
  auto a = Fire("btnDownloadXML", "click");
  ASSERT_EQ(a.Downloads.size(), 1u);
  // The last part of the download's path is the key under which the application hands out the
  // prepared file.
  const auto file = d.App().TakeDownload(a.Downloads[0].substr(a.Downloads[0].rfind('/') + 1));
  ASSERT_TRUE(file.has_value());
  // No name pattern: Serie (its slash a hyphen), the folio as a number, both RFCs, the UUID's last twelve.
  EXPECT_EQ(file->FileName, "A-B123_EMISOR_RECEPTOR_43C5A1A3A0B1.zip");
  EXPECT_EQ(file->ContentType, "application/zip");
  TKVRMemoryStream zip(file->Content), entry;
  EXPECT_EQ(ZipFirstEntryName(zip), "A-B123_EMISOR_RECEPTOR_43C5A1A3A0B1.xml");
  UnzipFirstEntry(zip, entry);
  const std::string bytes = entry.Data();
  // The entry starts with the three bytes of the UTF-8 mark, which the stored XML doesn't have.
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  // The 38 characters are the 32 of the opening tag, the line break now as two characters, and the
  // first four of the next tag.
  EXPECT_EQ(bytes.substr(3, 38), "<cfdi:Comprobante Version=\"3.3\">\r\n<cfd") << "a received 3.3 gets no declaration";
  // The stored text ends right after its closing tag, so this break is added when the file is
  // made.
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST_F(PaymentRequestTest, ThePrintoutsOfTheCfdiAsPdfAndWorkbook) {
  // The templates may come from the environment; without them the printouts can't be made and the
  // test is skipped rather than failed.
  if (const char* t = std::getenv("KVR_CFDI_TEMPLATES")) kit.Server.CfdiTemplatesDirectory = t;
  if (kit.Server.CfdiTemplatesDirectory.empty()) GTEST_SKIP() << "no CFDI templates";
  const char* dir = std::getenv("KVR_REFERENCE_DIR");
  // Read in binary, so the sample's line breaks and bytes reach the database unchanged.
  std::ifstream in(std::string(dir ? dir : "tests/fixtures/cfdi-reference") + "/samples/cfdiutils/cfdi33-valid.xml",
                   std::ios::binary);
  // The extra parentheses around the first iterator keep the line from being read as a function
  // declaration.
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(xml.empty());
  // The sample isn't under the test's control, so unlike the fixture's own texts it is quoted for
  // the statement.
  kit.Exec("UPDATE *database*.[electronic_invoice] SET [XML]='" + SQLQuoteValue(xml) + "' WHERE [Id]='e1'");
  Open("r1");
  d.Page();
  auto take = [&](const char* button) {
    auto a = Fire(button, "click");
    EXPECT_EQ(a.Downloads.size(), 1u) << button << ": " << Notices(a);
    // Returns early, because the line below reads the first download. The empty result is spelled
    // out as the same optional type, since a lambda's returns must agree.
    if (a.Downloads.empty()) return std::optional<PreparedDownload>();
    return d.App().TakeDownload(a.Downloads[0].substr(a.Downloads[0].rfind('/') + 1));
  };
  auto pdf = take("btnDownloadPDF");
  ASSERT_TRUE(pdf.has_value());
  // The download name (the stamp's UUID), without dots and blanks.
  EXPECT_EQ(pdf->FileName, "A-B123_EMISOR_RECEPTOR_7F8C83B51894.pdf");
  // Finding the mark at position 0 tests that the content starts with it.
  EXPECT_EQ(pdf->Content.rfind("%PDF", 0), 0u);
  auto book = take("btnDownloadXls");
  ASSERT_TRUE(book.has_value());
  EXPECT_EQ(book->FileName.rfind("c1", 0), 0u) << book->FileName;
  EXPECT_FALSE(book->Content.empty());
  namespace fs = std::filesystem;
  // Files made on the way to a printout must be gone once it is handed over; each one still there
  // is reported by its path.
  for (const auto& e : fs::directory_iterator(kit.Server.TempDirectory)) ADD_FAILURE() << "left behind: " << e.path();
}

// Both buttons are tried on a request that finds no CFDI. A failure must give no download, a
// notice that begins with "Error", and no leftover in the temporary directory.
TEST_F(PaymentRequestTest, APrintoutThatFailsSaysWhyAndLeavesNoFile) {
  // A request whose UUID finds no received CFDI prints an empty XML.
  kit.Exec("INSERT INTO *database*.[treasury_payment_request] ([Id],[Company],[Number],[Status],[UUID]) VALUES "
           "('r9','c1',9,0,'NO-EXISTE')");
  Open("r9");
  d.Page();
  for (const char* button : {"btnDownloadPDF", "btnDownloadXls"}) {
    auto a = Fire(button, "click");
    EXPECT_TRUE(a.Downloads.empty()) << button;
    EXPECT_EQ(Notices(a).rfind("Error", 0), 0u) << button << ": " << Notices(a);
  }
  namespace fs = std::filesystem;
  // Iterating over a directory that doesn't exist throws, and a printout that failed early may
  // never have created it.
  if (fs::exists(kit.Server.TempDirectory))
    for (const auto& e : fs::directory_iterator(kit.Server.TempDirectory))
      ADD_FAILURE() << "left behind: " << e.path();
}

}  // namespace
}  // namespace kvr::treasurytest
