// A supplier's CFDI dropped on a purchase invoice, on the forms test kit
// against the back-end stand-in, on SQLite and on MariaDB: a table of CFDI
// concepts and their taxes into the line columns, the new contact with its
// ledger mirror, a PDF beside the XML, a 3.2, a refusal, a duplicate and an
// approved document, and no file left on disk.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "core/foundation/KVR.JWT.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.TextEncoding.h"
#include "core/session/KVR.Rest.h"
#include "documents/DocumentsTestFixture.h"
#include "documents/KVRCfdiInDocuments.h"
#include "standins/KVRDemoCfdi.h"
#include "standins/KVRTestCfdi.h"
#include "standins/StandinProcess.h"
#include "tests/kit/AllOrNothing.h"

namespace kvr {
namespace {

using namespace web;
using namespace documents_testing;
namespace fs = std::filesystem;
namespace tc = testcfdi;

class SupplierCfdiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The two signers play different parts in Cfdi: FSupplier seals and FProvider stamps. The
    // supplier's RFC here is the one Cfdi writes as the issuer, so the two must be changed
    // together.
    FSupplier = new tc::TTestSigner(tc::TTestSigner::Generate("NUE010101AB1", "Proveedor Nuevo"));
    FProvider = new tc::TTestSigner(tc::TTestSigner::Generate("SAT970701NN3", "Proveedor de prueba"));
  }
  static void TearDownTestSuite() {
    delete FSupplier;
    delete FProvider;
  }
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    SeedCompany(kit);
    GrantDocuments(kit);
    // The company takes the RFC that Cfdi writes as the receiver, so the CFDIs built below are
    // addressed to it.
    kit.Exec("UPDATE *database*.[legal_entities] SET [Tax_Id]='EKU9003173C9' WHERE [Id]='c1'");
    // Both taxes have percentage 0 and SAT tax 002, and only the factor (Tasa or Exento) tells
    // them apart. The first test relies on this to see a zero-rated concept land on iva0 and an
    // exempt one on ivex.
    kit.Exec(
        "INSERT INTO *database*.[taxes] ([Id],[Company],[Description],[Tax_Type],[Percentage],"
        "[SAT_TasaOCuota_ValorMaximo],[SAT_Impuesto_Id],[SAT_TipoFactor]) VALUES "
        "('iva0','c1','IVA 0%','IVA0',0,0,'002','Tasa'),('ivex','c1','IVA Exento','IVAEX',0,0,'002','Exento')");
    const std::string dbIni = kit.TempDir() + "standin-db.ini";
    kit.WriteDbIni(dbIni);
    standin = std::make_unique<standin_testing::StandinProcess>("", dbIni);
    // Upload reports any file below kit.Server.TempDirectory as a leftover, so the fixtures need a
    // folder that does not lie inside that one.
    files = kit.TempDir() + "fixtures/";
    fs::create_directories(files);
  }
  // The status is checked with EXPECT, so a failed event is recorded with its control and
  // parameters and the test goes on.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << " " << p << ": " << a.Error;
    return a;
  }
  // The row has no contact, which the upload is to fill in, and its description "Compra: " is the
  // beginning to which the concepts' descriptions are added. Type and number matter too: a
  // duplicate is reported by them, as "PI-1" for type PI and number 1.
  void Document(const std::string& id, int status, int number, const std::string& type = "PI") {
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],"
             "[DateTime],[Currency_Id],[Currency_Exchange],[Description]) VALUES ('" + id + "','c1','" + type + "'," +
             std::to_string(number) + "," + std::to_string(status) + ",'2030-01-31 10:00:00','cmx',1,'Compra: ')");
  }
  // The document must be seeded first and type must be its Type_Code, since the list it is picked
  // from is named by type. A wrong form throws, because a function that returns a reference cannot
  // use ASSERT. Open leaves the attachments tab selected, ready for Upload.
  TfrmPurchasesSalesEdit& Open(const std::string& id, const std::string& type = "PI") {
    OpenMenuList(kit, d, "frmPurchasesSalesQuery" + type);
    Fire("gridDataQuery", "select", id);
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmPurchasesSalesEdit*>(d.ActiveForm());
    if (!f) throw std::runtime_error("the editor is not shown: " + kit.Data(d.App()).FatalError);
    auto& s = kit.Data(d.App()).KVRUserSession();
    s.RestClient().SetHost(standin->Host());
    s.RestClient().SetTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(30000));
    const std::int64_t now = std::time(nullptr);
    s.RestClient().SetBearerToken(KVRJWTSignHS256(
        "{\"TokenType\":\"UserFrontEnd\",\"User\":\"ana\",\"UserId\":\"u1\",\"EntityDatabase\":" +
            JsonQuote(kit.EntityDatabase()) + ",\"CompanyId\":\"c1\",\"iat\":" + std::to_string(now) +
            ",\"exp\":" + std::to_string(now + 600) + "}",
        standin_testing::kTokenKey));
    Fire("tabsPager", "select", Index(f->tabsPager, f->tabAttachments));
    return *f;
  }
  // Builds a sealed and stamped CFDI 3.3 from the supplier to the company. SubTotal and Total stay
  // 100.00 and 116.00 whatever concepts are passed: those of the first test add up to 150.00. Each
  // call stamps a new UUID, so a test that needs the same CFDI twice must keep the returned string
  // and not call this again.
  static std::string Cfdi(const std::vector<tc::TCfdi33Concept>& concepts, const std::string& folio,
                          const std::vector<tc::TCfdi33Tax>& totals = {}, const std::string& complement = {}) {
    tc::TCfdi33Document c;
    c.Serie = "F";
    c.Folio = folio;
    c.Fecha = "2026-11-03T10:15:00";
    c.FormaPago = "03";
    c.SubTotal = "100.00";
    c.Moneda = "MXN";
    c.Total = "116.00";
    c.MetodoPago = "PUE";
    c.LugarExpedicion = "64000";
    c.EmisorRfc = "NUE010101AB1";
    c.EmisorNombre = "Proveedor Nuevo";
    c.RegimenFiscal = "601";
    c.ReceptorRfc = "EKU9003173C9";
    c.ReceptorNombre = "Empresa Demo";
    c.UsoCFDI = "G03";
    c.Conceptos = concepts;
    c.Traslados = totals;
    // The total of transferred taxes is taken from the first entry alone, so totals is meant to
    // hold one tax, as where the table test passes {iva} with 16.00.
    if (!totals.empty()) c.TotalImpuestosTrasladados = totals.front().Importe;
    std::string xml = tc::Cfdi33Xml(c);
    // The complement goes in before the closing tag and before sealing, so that the seal is made
    // over the finished content. Added afterwards, it would not be covered by the seal.
    if (!complement.empty()) xml.insert(xml.rfind("</cfdi:Comprobante>"), complement);
    const std::string sealed = tc::SealCfdi(xml, *FSupplier);
    return tc::StampCfdi(sealed, tc::NewUUID(), c.Fecha, *FProvider);
  }
  EventAnswer Upload(const std::vector<std::pair<std::string, std::string>>& named) {
    // A dialog left from an earlier step is closed first, so that Alert afterwards tells only what
    // this upload showed.
    d.App().CloseDialog();
    std::vector<UploadedFile> list;
    for (const auto& [name, content] : named) {
      // The stream is a temporary that ends with this statement, so the file is flushed and closed
      // before the upload reads it.
      std::ofstream(files + name, std::ios::binary) << content;
      list.push_back({name, files + name, content.size()});
    }
    auto a = d.Upload("btnAttachmentsUpload", list);
    EXPECT_EQ(a.Status, 200) << a.Error;
    // Checked after each upload made through this helper, refused ones included: the handler may
    // leave no file behind. ADD_FAILURE does not stop the test, so every leftover is listed.
    for (const auto& e : fs::recursive_directory_iterator(kit.Server.TempDirectory))
      if (!e.is_directory()) ADD_FAILURE() << "left in the temporary folder: " << e.path();
    return a;
  }
  // The line columns, amounts exact.
  Rows Lines(const std::string& doc) {
    // Each row comes as cells joined by "|". Every cell that reads as an amount is rewritten by
    // TKVRMoney4, so 100, 100.00 and 100.0000 all become "100" and one expected text serves both
    // databases. Cells such as "iva" or "-" stay as they are. A description in a test should
    // therefore not be a bare number or contain "|".
    Rows out;
    for (const auto& r : kit.Rows(
             "SELECT [Line],[Description],[Quantity],[Document_Subtotal],[Document_Tax_Sales1_Amount],"
             "COALESCE([Document_Tax_Sales1_Id],'-'),[Document_Tax_Sales2_Amount],COALESCE([Document_Tax_Sales2_Id],'-'),"
             "[Document_Tax_Retention1_Amount],[Document_Tax_Retention2_Amount],[SAT_Cfdi_TaxId] FROM "
             "*database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]='" + doc + "' ORDER BY [Line]")) {
      std::string norm, cell;
      auto flush = [&] {
        TKVRMoney4 m;
        norm += TKVRMoney4::TryParse(cell, m) ? m.ToText() : cell;
        cell.clear();
      };
      for (char ch : r) {
        if (ch == '|') {
          flush();
          norm += '|';
        } else {
          cell += ch;
        }
      }
      // The last cell has no "|" after it, so it needs a flush of its own or the RFC would be
      // missing from every row.
      flush();
      out.push_back(norm);
    }
    return out;
  }
  Rows Attachments(const std::string& doc) {
    // The rows come in order of file name, not of upload, which matters where a test looks at the
    // last one.
    return kit.Rows("SELECT [File_Name],[File_Type],[Description] FROM *database*.[attachments] WHERE [Link_Id]='" +
                    doc + "' ORDER BY [File_Name]");
  }
  // An empty text means that no dialog is open, so comparing with "" checks that the user was
  // shown no message.
  std::string Alert() const { return d.App().Dialog() ? d.App().Dialog()->Text : std::string(); }

  static tc::TTestSigner *FSupplier, *FProvider;
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
  std::unique_ptr<standin_testing::StandinProcess> standin;
  std::string files;
};
tc::TTestSigner* SupplierCfdiTest::FSupplier = nullptr;
tc::TTestSigner* SupplierCfdiTest::FProvider = nullptr;

TEST_F(SupplierCfdiTest, TheConceptsBecomeLinesWithTheirTaxesAndTheSupplierAContact) {
  Document("p1", 0, 1);
  Open("p1");
  // The first concept has one transferred and two retained taxes: the retained IVA of 10.67 (002)
  // is expected in the first retention column and the ISR of 10.00 (001) in the second. The spaces
  // around " Laptop " are there to be trimmed.
  const std::vector<tc::TCfdi33Concept> concepts = {
      {"43211503", "", "2", "H87", "Pieza", " Laptop ", "50.00", "100.00", "",
       {{"100.00", "002", "Tasa", "0.160000", "16.00"}},
       {{"100.00", "002", "Tasa", "0.106667", "10.67"}, {"100.00", "001", "Tasa", "0.100000", "10.00"}}},
      {"01010101", "", "1", "H87", "Pieza", "Libro", "30.00", "30.00", "", {{"30.00", "002", "Exento", "", ""}}, {}},
      {"01010101", "", "1", "H87", "Pieza", "Pan", "20.00", "20.00", "", {{"20.00", "002", "Tasa", "0.000000", "0.00"}},
       {}}};
  Upload({{"factura.pdf", "%PDF-1.4\n%%EOF\n"}, {"factura.xml", Cfdi(concepts, "1")}});
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(Attachments("p1"), (Rows{"factura.pdf|std|", "factura.xml|cfdi|OK"}));
  const Rows lines = Lines("p1");
  ASSERT_EQ(lines.size(), 3u);
  const char* const expected[] = {"1|Laptop|2|100|16|iva|0|-|10.67|10|NUE010101AB1",
                                  "2|Libro|1|30|0|ivex|0|-|0|0|NUE010101AB1",
                                  "3|Pan|1|20|0|iva0|0|-|0|0|NUE010101AB1"};
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
  // The supplier, new, with its ledger mirror; the document's contact and description.
  const Rows contact = kit.Rows("SELECT [Id],[Name] FROM *database*.[contacts_legal_entities] WHERE [Tax_Id]='NUE010101AB1'");
  ASSERT_EQ(contact.size(), 1u);
  // The new contact's Id is generated, so it is cut from the "Id|Name" row and then used to find
  // the ledger mirror, which has the same Id.
  const std::string id = contact[0].substr(0, contact[0].find('|'));
  EXPECT_EQ(kit.Rows("SELECT [Type],[Description] FROM *database*.[gl_auxiliaries] WHERE [Id]='" + id + "'"),
            Rows{"2|Proveedor Nuevo"});
  EXPECT_EQ(kit.Rows("SELECT [Customer_Supplier_Contact_Legal_Entity_Id],[Description],[SAT_UsoCFDI_Id] FROM "
                     "*database*.[purchases_sales_master] WHERE [Id]='p1'"),
            Rows{id + "|Compra: Laptop, Libro, Pan|G03"});
}

// A supplier's CFDI entered into an open purchase invoice (its lines, its
// supplier as a contact, the document's header), broken at each write:
// nothing of it stays and the user is told why, or all of it. (The file
// itself is attached either way, with the reason when it was refused.)
TEST_F(SupplierCfdiTest, ACfdiEntersTheDocumentWholeOrNotAtAll) {
  Document("p1", 0, 1);
  const std::vector<tc::TCfdi33Concept> concepts = {
      {"43211503", "", "2", "H87", "Pieza", "Laptop", "50.00", "100.00", "",
       {{"100.00", "002", "Tasa", "0.160000", "16.00"}}, {}}};
  // Built once, outside the event, so that every attempt brings the same UUID.
  const std::string xml = Cfdi(concepts, "1");
  testkit::TAllOrNothing e;
  e.Tables = {"purchases_sales_master", "purchases_sales_detail", "contacts_legal_entities", "gl_auxiliaries",
              "log_updates"};
  e.Arrange = [&]() -> TKVRUserSession& {
    Open("p1");
    return kit.Data(d.App()).KVRUserSession();
  };
  // InsertUploadedCfdi is called directly, because the upload handler would also write an
  // attachment, which is outside this transaction. The event answers with the error text, or with
  // an empty text when the CFDI went in.
  e.Event = [&] {
    std::string error;
    auto& editor = dynamic_cast<TfrmPurchasesSalesEdit&>(*d.ActiveForm());
    return editor.InsertUploadedCfdi(xml, error) ? std::string() : error;
  };
  const auto r = testkit::AllOrNothing(kit, e);
  // At least four writes are expected: the contact, its ledger mirror, the line and the document's
  // header. A lower count would mean that some of them were never broken.
  EXPECT_GE(r.Writes, 4);
  // Exactly one line and one contact at the end also show that no broken attempt left a row
  // behind.
  EXPECT_EQ(Lines("p1").size(), 1u);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[contacts_legal_entities] WHERE [Tax_Id]='NUE010101AB1'"),
            Rows{"1"});
}

TEST_F(SupplierCfdiTest, ThreeAndTwoAndApprovedAndTheOtherDocumentsCfdi) {
  // One string, so one UUID, serves for all three documents.
  const std::string xml = Cfdi({{"01010101", "", "1", "H87", "Pieza", "Servicio", "100.00", "100.00", "",
                                 {{"100.00", "002", "Tasa", "0.160000", "16.00"}}, {}}},
                               "7");
  Document("p1", 0, 1);
  Document("p2", 0, 2);
  Document("p3", 10, 3);
  Open("p1");
  Upload({{"uno.xml", xml}});
  EXPECT_EQ(Lines("p1").size(), 1u);
  // A 3.2 stays "cfdi" without a call; an unstamped 3.3 is the back end's refusal.
  std::string old = "<cfdi:Comprobante version=\"3.2\" xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\"/>";
  Upload({{"viejo.xml", old}});
  // "viejo.xml" sorts after "uno.xml", so the last row is the 3.2. Its empty description shows
  // that the register was not asked: an accepted CFDI would have "OK" there and a refused one the
  // error.
  EXPECT_EQ(Attachments("p1").back(), "viejo.xml|cfdi|");
  Fire("btnToolBarBack", "click");
  // The same CFDI on a second document while the first one is live: refused.
  Open("p2");
  Upload({{"otra.xml", xml}});
  EXPECT_EQ(Alert(), "El comprobante ya esta incluido en otro documento = PI-1");
  // A refused CFDI is still attached, but as "std" and with the message as its description.
  EXPECT_EQ(Attachments("p2"), Rows{"otra.xml|std|El comprobante ya esta incluido en otro documento = PI-1"});
  EXPECT_TRUE(Lines("p2").empty());
  Fire("btnToolBarBack", "click");
  // An approved document takes no file: nothing sent, nothing written.
  Open("p3");
  // The driver is called directly to offer the otra.xml already written for p2 under another name.
  // The handler stops at DocumentOpen before it looks at the files, so unlike the refusal on p2
  // this leaves no attachment at all.
  d.Upload("btnAttachmentsUpload", {{"tarde.xml", files + "otra.xml", xml.size()}});
  EXPECT_TRUE(Attachments("p3").empty());
  EXPECT_TRUE(Lines("p3").empty());
}

// The back end's refusal of a CFDI without stamp is shown and kept whole
// as the attachment's description, with no line; a CFDI whose other
// document was cancelled comes onto a new one.
TEST_F(SupplierCfdiTest, ARefusalIsKeptWholeAndACancelledDocumentFreesItsCfdi) {
  Document("p1", 0, 1);
  Document("p2", 0, 2);
  Open("p1");
  // Put together by hand because Cfdi stamps whatever it builds. This one is sealed only.
  tc::TCfdi33Document unstamped;
  unstamped.Serie = "F";
  unstamped.Folio = "9";
  unstamped.Fecha = "2026-11-03T10:15:00";
  unstamped.SubTotal = "100.00";
  unstamped.Total = "100.00";
  unstamped.Moneda = "MXN";
  unstamped.LugarExpedicion = "64000";
  unstamped.EmisorRfc = "NUE010101AB1";
  unstamped.EmisorNombre = "Proveedor Nuevo";
  unstamped.RegimenFiscal = "601";
  unstamped.ReceptorRfc = "EKU9003173C9";
  unstamped.UsoCFDI = "G03";
  unstamped.Conceptos = {{"01010101", "", "1", "H87", "Pieza", "Sin timbre", "100.00", "100.00", "", {}, {}}};
  Upload({{"sintimbre.xml", tc::SealCfdi(tc::Cfdi33Xml(unstamped), *FSupplier)}});
  const std::string refusal = Alert();
  EXPECT_NE(refusal.find("\"message\": \"Error: el CFDI no está timbrado"), std::string::npos)
      << "the reply's envelope, whole: " << refusal;
  EXPECT_EQ(Attachments("p1"), Rows{"sintimbre.xml|std|" + refusal});
  EXPECT_TRUE(Lines("p1").empty());
  // The same stamped CFDI on p1, then on p2 once p1 is cancelled.
  const std::string xml = Cfdi({{"01010101", "", "1", "H87", "Pieza", "Servicio", "100.00", "100.00", "",
                                 {{"100.00", "002", "Tasa", "0.160000", "16.00"}}, {}}},
                               "8");
  Upload({{"uno.xml", xml}});
  EXPECT_EQ(Lines("p1").size(), 1u);
  Fire("btnToolBarBack", "click");
  // Only the status changes and p1 keeps its line with the CFDI, so it is the cancellation that
  // lets p2 take it, not a missing line.
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Status]=75 WHERE [Id]='p1'");
  Open("p2");
  Upload({{"otra.xml", xml}});
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(Attachments("p2"), Rows{"otra.xml|cfdi|OK"});
  EXPECT_EQ(Lines("p2").size(), 1u);
}

TEST_F(SupplierCfdiTest, OneLineUnreadableAmountsAndLocalRetentions) {
  const tc::TCfdi33Tax iva{"100.00", "002", "Tasa", "0.160000", "16.00"};
  const std::string implocal =
      "<cfdi:Complemento><implocal:ImpuestosLocales xmlns:implocal=\"http://www.sat.gob.mx/implocal\" "
      "version=\"1.0\" TotaldeRetenciones=\"5.00\" TotaldeTraslados=\"0.00\"><implocal:RetencionesLocales "
      "ImpLocRetenido=\"ISR\" TasadeRetencion=\"5.00\" Importe=\"5.00\"/></implocal:ImpuestosLocales>"
      "</cfdi:Complemento>";
  // Each case gives the value of Insert_XML_Transactions, the concepts, an optional complement,
  // and the lines and message expected. In the first, 60.00 and 40.00 become one line of 100 with
  // 9.60 + 6.40 = 16 of IVA. An unreadable quantity falls back to 1, but an unreadable retained
  // amount refuses the whole CFDI and leaves no line.
  const struct {
    const char* what;
    const char* perConcept;
    std::vector<tc::TCfdi33Concept> concepts;
    std::string complement;
    Rows lines;
    const char* alert;
  } cases[] = {
      {"one line for the CFDI", "false",
       {{"01010101", "", "1", "H87", "Pieza", "Uno", "60.00", "60.00", "", {{"60.00", "002", "Tasa", "0.160000", "9.60"}}, {}},
        {"01010101", "", "1", "H87", "Pieza", "Dos", "40.00", "40.00", "", {{"40.00", "002", "Tasa", "0.160000", "6.40"}}, {}}},
       "", Rows{"1|Uno, Dos|1|100|16|iva|0|-|0|0|NUE010101AB1"}, ""},
      // On a purchase the IEPS is part of the cost: the editor's
      // recalculation after the upload adds it to the subtotal.
      {"IEPS beside IVA", "true",
       {{"50202301", "", "1", "H87", "Pieza", "Refresco", "20.00", "20.00", "",
         {{"20.00", "002", "Tasa", "0.160000", "3.20"}, {"20.00", "003", "Tasa", "0.080000", "1.60"}}, {}}},
       "", Rows{"1|Refresco|1|21.6|3.2|iva|1.6|ieps|0|0|NUE010101AB1"}, ""},
      {"an unreadable quantity is 1", "true",
       {{"01010101", "", "abc", "H87", "Pieza", "Caja", "100.00", "100.00", "", {iva}, {}}}, "",
       Rows{"1|Caja|1|100|16|iva|0|-|0|0|NUE010101AB1"}, ""},
      {"the local retention on the first line", "true",
       {{"01010101", "", "1", "H87", "Pieza", "Obra", "100.00", "100.00", "", {iva}, {}}}, implocal,
       Rows{"1|Obra|1|100|16|iva|0|-|0|5|NUE010101AB1"}, ""},
      {"an unreadable retained amount", "true",
       {{"01010101", "", "1", "H87", "Pieza", "Mal", "100.00", "100.00", "", {iva},
         {{"100.00", "001", "Tasa", "0.100000", "diez"}}}},
       "", Rows{}, "Error al grabar XML tablas purchases_sales"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Every case has a document of its own, so lines cannot mix: the first is q1 with number 11
    // and folio 101, the next q2 with 12 and 102.
    const std::string doc = "q" + std::to_string(++n);
    Document(doc, 0, 10 + n);
    Open(doc);
    // Set before the upload, because InsertUploadedCfdi reads the parameter for each CFDI. Any
    // value other than "false" means one line per concept.
    kit.Data(d.App()).KVRUserSession().ParametersEntitySet(std::string("[PurchasesSales]\r\nInsert_XML_Transactions=") +
                                                           c.perConcept + "\r\n");
    Upload({{"f.xml", Cfdi(c.concepts, std::to_string(100 + n), {iva}, c.complement)}});
    EXPECT_EQ(Alert(), c.alert) << c.what;
    EXPECT_EQ(Lines(doc), c.lines) << c.what;
    Fire("btnToolBarBack", "click");
  }
}

// The kind of document chooses the partner and the line's defaults: on a
// purchase the issuer, known, with his CFDI account (a credit note his
// credit account) and item; on a sale the receiver, here new.
TEST_F(SupplierCfdiTest, TheKindOfDocumentChoosesThePartnerAndTheLinesAccount) {
  // The partner is found by RFC. This contact has the issuer's, so both purchases find it and take
  // its defaults. The sale looks for the receiver's RFC, finds no contact, and so gets a new one
  // without account or item.
  kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name],[Tax_Id],"
           "[GL_CFDI_Default_Account_Purchases],[GL_CFDI_Default_Account_Purchases_credit],[Item_CFDI_Default_Id]) "
           "VALUES ('sup1','c1','Proveedor Nuevo','NUE010101AB1','acc_pi','acc_pc','itm1')");
  const struct {
    const char* type;
    const char* line;  // contact|account|item of the line and its partner's RFC
  } cases[] = {
      {"PI", "sup1|acc_pi|itm1|NUE010101AB1"},
      {"PC", "sup1|acc_pc|itm1|NUE010101AB1"},
      {"SI", "new|-|-|EKU9003173C9"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string doc = "k" + std::to_string(++n);
    Document(doc, 0, 20 + n, c.type);
    Open(doc, c.type);
    Upload({{"f.xml", Cfdi({{"01010101", "", "1", "H87", "Pieza", "Servicio", "100.00", "100.00", "",
                              {{"100.00", "002", "Tasa", "0.160000", "16.00"}}, {}}},
                            std::to_string(200 + n))}});
    EXPECT_EQ(Alert(), "");
    // The inner joins give no row if the line or the contact is missing, so the single row
    // asserted below proves both.
    const Rows got = kit.Rows(
        "SELECT M.[Customer_Supplier_Contact_Legal_Entity_Id],COALESCE(D.[Auxiliary_Account_Id],'-'),"
        "COALESCE(D.[Item_Id],'-'),P.[Tax_Id] FROM *database*.[purchases_sales_master] M JOIN "
        "*database*.[purchases_sales_detail] D ON D.[Purchases_Sales_Id]=M.[Id] JOIN "
        "*database*.[contacts_legal_entities] P ON P.[Id]=M.[Customer_Supplier_Contact_Legal_Entity_Id] WHERE "
        "M.[Id]='" + doc + "'");
    ASSERT_EQ(got.size(), 1u);
    std::string line = got[0];
    // A new partner's Id is not known beforehand, so it is replaced by "new" for the comparison.
    // If the sale wrongly took sup1, the row is left alone and the comparison below fails showing
    // it.
    if (std::string(c.line).rfind("new|", 0) == 0 && line.rfind("sup1|", 0) != 0) {
      // A new partner: named by the receiver, with its ledger mirror.
      const std::string id = line.substr(0, line.find('|'));
      EXPECT_EQ(kit.Rows("SELECT [Name] FROM *database*.[contacts_legal_entities] WHERE [Id]='" + id + "'"),
                Rows{"Empresa Demo"});
      EXPECT_EQ(kit.Rows("SELECT [Type] FROM *database*.[gl_auxiliaries] WHERE [Id]='" + id + "'"), Rows{"2"});
      line = "new" + line.substr(line.find('|'));
    }
    EXPECT_EQ(line, c.line);
    Fire("btnToolBarBack", "click");
  }
}

// The demo's purchase invoice of the supplier's first demo CFDI, per concept
// and as one line: the lines, contact and description the editor makes from
// that CFDI, the CFDI's total, and a second seeding adds nothing.
TEST_F(SupplierCfdiTest, TheDemoPurchaseInvoiceHasTheLinesTheEditorMakesAndIsSeededOnce) {
  Document("p0", 0, 50);
  // Nothing is entered into p0. It is opened and left again only to have a session, with its REST
  // client set, for the seeding below.
  Open("p0");
  Fire("btnToolBarBack", "click");
  auto& s = kit.Data(d.App()).KVRUserSession();
  ASSERT_EQ(SeedDemoSupplierCfdi(s.KVRDatabase(), kit.EntityDatabase(), "c1").size(), 3u);
  const Rows cfdi = kit.Rows("SELECT [Id],[Total_Amount] FROM *database*.[electronic_invoice] WHERE "
                             "[Sender_TaxId]='DEN020202CD2' AND [Folio]='1001'");
  ASSERT_EQ(cfdi.size(), 1u);
  const std::string cfdiId = cfdi[0].substr(0, cfdi[0].find('|'));
  TKVRMoney4 cfdiTotal;
  ASSERT_TRUE(TKVRMoney4::TryParse(cfdi[0].substr(cfdi[0].find('|') + 1), cfdiTotal)) << cfdi[0];
  // The IVA is 16% in both forms: 5920 on 37000 for the first concept alone, 6032 on 37700 for the
  // two as one line. The second concept thus brings 700 and 112.
  const struct {
    const char* perConcept;
    size_t lines;
    const char* first;
  } cases[] = {{"true", 2, "1|Computadora portátil|2|37000|5920|iva|0|-|0|0|DEN020202CD2"},
               {"false", 1, "1|Computadora portátil, Ratón inalámbrico|1|37700|6032|iva|0|-|0|0|DEN020202CD2"}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.perConcept);
    // The seeding gets this choice through the session's parameters, while the editor's call below
    // gets the same choice as an argument.
    s.ParametersEntitySet(std::string("[PurchasesSales]\r\nInsert_XML_Transactions=") + c.perConcept + "\r\n");
    // The seeded invoice holds the CFDI: a new one is seeded only once the
    // first is gone.
    kit.Exec("DELETE FROM *database*.[purchases_sales_detail] WHERE [SAT_Cfdi_Id]='" + cfdiId + "'");
    const std::string seeded = SeedPurchaseInvoiceFromCfdi(s, kDemoSupplierRfc, "1001");
    ASSERT_FALSE(seeded.empty());
    const std::string editor = "pe" + std::to_string(++n);
    Document(editor, 0, 100 + n);
    // What the upload handler does once the CFDI is in the register.
    auto& f = Open(editor);
    // Called directly rather than through InsertUploadedCfdi, whose check for other documents
    // would refuse this CFDI: the seeded invoice already holds it.
    EXPECT_EQ(f.Add_CFDI33_purchases(editor, cfdiId, std::string(c.perConcept) != "false"), "");
    // The upload handler recalculates after adding the lines, so this must run before the editor's
    // lines are compared with the seeded ones.
    f.RecalculateAllLines();
    Fire("btnToolBarBack", "click");
    const Rows lines = Lines(seeded);
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines[0], c.first);
    EXPECT_EQ(lines, Lines(editor));
    // Covers the columns that Lines leaves out: unit prices, discount, totals, SAT codes, accounts
    // and the CFDI's own Id and UUID. The cells are compared as stored, without evening out the
    // amounts.
    const auto every = [&](const std::string& doc) {
      return kit.Rows(
          "SELECT [Line],[BaseItem_Unit_Cost_Price],[Document_Unit_Cost_Price],[Document_Discount_Amount],"
          "[Document_Tax_Sales_Total],[Document_Tax_Retentions_Total],[Document_Total_Amount],[SAT_ClaveProdServ],"
          "[SAT_ClaveUnidad],[Auxiliary_Contact_Id],[Auxiliary_Account_Id],[Item_Id],[SAT_Cfdi_Id],[SAT_Cfdi_UUID] "
          "FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]='" + doc + "' ORDER BY [Line]");
    };
    EXPECT_EQ(every(seeded), every(editor));
    const std::string master =
        "SELECT [Type_Code],[Status],[Customer_Supplier_Contact_Legal_Entity_Id],[Description],[SAT_UsoCFDI_Id] FROM "
        "*database*.[purchases_sales_master] WHERE [Id]='";
    const Rows head = kit.Rows(master + seeded + "'");
    // The header is the same in both rounds, because the description joins all concepts even when
    // each has its own line. The supplier is the known contact supp1, so none is created.
    EXPECT_EQ(head, Rows{"PI|0|supp1|Compra: Computadora portátil, Ratón inalámbrico|G03"});
    EXPECT_EQ(kit.Rows(master + editor + "'"), head);
    TKVRMoney4 total;
    const Rows totals = kit.Rows("SELECT [Total_Amount] FROM *database*.[purchases_sales_master] WHERE [Id]='" +
                                 seeded + "'");
    ASSERT_EQ(totals.size(), 1u);
    ASSERT_TRUE(TKVRMoney4::TryParse(totals[0], total)) << totals[0];
    EXPECT_EQ(total.ToText(), cfdiTotal.ToText());
    // A second seeding adds nothing.
    const Rows before = kit.Rows("SELECT [Id] FROM *database*.[purchases_sales_master] ORDER BY [Id]");
    const size_t held = kit.Rows("SELECT [Id] FROM *database*.[purchases_sales_detail]").size();
    // An empty answer means that nothing was seeded. The documents' Ids and the number of lines
    // are compared as well, to show that no row was written on the way.
    EXPECT_EQ(SeedPurchaseInvoiceFromCfdi(s, kDemoSupplierRfc, "1001"), "");
    EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[purchases_sales_master] ORDER BY [Id]"), before);
    EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[purchases_sales_detail]").size(), held);
  }
}

}  // namespace
}  // namespace kvr
