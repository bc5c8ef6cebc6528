// The back-end stand-in's CFDI services as the front end meets them: the
// validation of 3.3 and 3.2 texts and the insertion into the register of the
// demo company (tax id EKU9003173C9), with CFDI made and stamped by the
// test-CFDI library.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/foundation/KVR.Base64.h"
#include "core/foundation/KVR.TextEncoding.h"
#include "core/session/KVR.Rest.h"
#include "standins/KVRTestCfdi.h"
#include "standins/StandinProcess.h"

namespace kvr {
namespace {

using namespace standin_testing;
using json = nlohmann::json;
namespace tc = testcfdi;

// Returns the text of a sample under the reference directory, where Cert below returns only a
// path.
std::string Sample(const std::string& relative) {
  return ReadFile(fs::path(tc::ReferenceDir()) / "samples" / relative);
}

// Gives the path and not the content, since FromFiles opens the key and the certificate itself.
std::string Cert(const std::string& name) {
  return (fs::path(tc::ReferenceDir()) / "certs" / name).string();
}

class BackendStandinCfdiTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The helpers dereference these pointers without a
  // check, so all of them must be set here.
  static void SetUpTestSuite() {
    FStandin = new StandinProcess();
    FDemoKey = new tc::TTestSigner(tc::TTestSigner::FromFiles(Cert("EKU9003173C9.key"), "12345678a",
                                                              Cert("EKU9003173C9.cer")));
    // The supplier's RFC here has to match the EmisorRfc of the drafts that are sealed with this
    // key. The provider below signs the stamp only, never the invoice.
    FSupplier =
        new tc::TTestSigner(tc::TTestSigner::Generate("DEN020202CD2", "Distribuidora del Norte"));
    FProvider =
        new tc::TTestSigner(tc::TTestSigner::Generate("SAT970701NN3", "Proveedor de prueba"));
  }
  static void TearDownTestSuite() {
    delete FStandin;
    delete FDemoKey;
    delete FSupplier;
    delete FProvider;
  }
  // Each test gets a new fixture object and so a new FClient, which has to be given the host and
  // log in again. The host comes first because the token exchange already goes through this
  // client.
  void SetUp() override {
    FClient.SetHost(FStandin->Host());
    FClient.SetTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(30000));
    // The last two arguments tie the token to an entity and a company. The insertion tests rely on
    // that company: a row is written under cmp0000001, and a CFDI of another RFC is refused.
    const std::string token =
        FClient.Send(krmPost, "Auth/AuthTokens/TokenCreate",
                     KVRTokenRequestBody("UserFrontEnd", kUserPIN, "admin", "admin-demo-pass",
                                         "ent0000001", "cmp0000001"),
                     "value");
    // Send returns plain text, so a refused login shows up as a reply that isn't a long token. The
    // fatal assertion prints that reply and keeps the test body from running without a token.
    ASSERT_GT(token.size(), 40u) << token;
    FClient.SetBearerToken(token);
  }
  // Wraps the XML in the JSON body the services take. With member left empty the callers parse the
  // reply as a JSON object; the insertion tests pass "Id" and hand the result to
  // KVRInsertedEInvoiceId.
  std::string Call(const std::string& service, const std::string& xml,
                   const std::string& member = "") {
    return FClient.Send(krmPost, "Services/ServiceCFDI/" + service,
                        "{\"XmlB64\":" + JsonQuote(EncodeBase64(xml)) + ",\"ResultType\":0}",
                        member);
  }
  // A supplier's invoice to the demo company, stamped.
  static std::string SupplierInvoice(const std::string& folio, const std::string& uuid,
                                     bool stamp = true) {
    // The draft leaves Version and Kind at their defaults, which the tests below use as a 3.3
    // invoice.
    tc::TCfdiDraft d;
    d.Serie = "F";
    d.Folio = folio;
    d.Fecha = "2026-11-03T10:15:00";
    d.EmisorRfc = "DEN020202CD2";
    d.EmisorNombre = "Distribuidora del Norte";
    d.ReceptorRfc = "EKU9003173C9";
    d.ReceptorNombre = "Empresa Demo SA de CV";
    // The quotation marks and the accents must survive XML, Base64 and the database, and the
    // insertion test compares them. The amounts are 2 x 18500.00 = 37000 and 3 x 350.50 = 1051.50,
    // a subtotal of 38051.50.
    d.Lines = {{"43211503", "2", "H87", "Pieza", "Computadora \"portátil\"", "18500.00"},
               {"43211708", "3", "H87", "Pieza", "Ratón", "350.50"}};
    // The seal comes before the stamp, as the stamp is put on a sealed CFDI. With stamp false the
    // uuid is ignored and the text has a seal but no stamp, which the services must refuse.
    const std::string sealed = tc::SealCfdi(tc::DraftXml(d), *FSupplier);
    return stamp ? tc::StampCfdi(sealed, uuid, "2026-11-03T10:16:00", *FProvider) : sealed;
  }
  std::vector<std::string> Rows(const std::string& sql) {
    TKVRDatabase0 db;
    db.DBConnectionProperties.LoadINIFileParams((FStandin->Dir() / "db.ini").string());
    db.DBConnect();
    TKVRDBResult r;
    db.DBConnection()->Query(sql, {}, r);
    std::vector<std::string> out;
    for (const auto& row : r.Rows) {
      std::string line;
      for (size_t i = 0; i < row.size(); ++i) line += (i ? "|" : "") + row[i].AsString();
      out.push_back(line);
    }
    return out;
  }

  static StandinProcess* FStandin;
  static tc::TTestSigner *FDemoKey, *FSupplier, *FProvider;
  // Not static, unlike the members above: a token or host changed in one test doesn't reach the
  // next.
  TKVRRestClient FClient;
};
StandinProcess* BackendStandinCfdiTest::FStandin = nullptr;
tc::TTestSigner* BackendStandinCfdiTest::FDemoKey = nullptr;
tc::TTestSigner* BackendStandinCfdiTest::FSupplier = nullptr;
tc::TTestSigner* BackendStandinCfdiTest::FProvider = nullptr;

TEST_F(BackendStandinCfdiTest, ValidationAnswersErrorsAndTheParties) {
  const std::string valid = Sample("cfdiutils/cfdi33-valid.xml");
  std::string tampered = valid;
  // Puts a 9 before the first amount whose attribute name ends in Total, SubTotal included. The
  // XML stays well formed, but the sealed data no longer match the seal.
  tampered.replace(tampered.find("Total=\""), 7, "Total=\"9");
  const std::string unstamped = SupplierInvoice("77", "", false);
  // An empty emisor means the reply must hold an empty RfcEmisor, as for a text refused for its
  // version or its root element. An empty message means that no text is looked for.
  const struct {
    const char* why;
    const char* service;
    std::string xml;
    bool valid;
    const char* emisor;
    const char* message;
  } cases[] = {
      {"the reference sample", "Cfdi33Valida", valid, true, "EKU9003173C9", ""},
      {"a stamped supplier invoice", "Cfdi33Valida", SupplierInvoice("78", tc::NewUUID()), true,
       "DEN020202CD2", ""},
      {"a tampered amount", "Cfdi33Valida", tampered, false, "EKU9003173C9", "sello"},
      {"a 3.2 through the 3.3 service", "Cfdi33Valida", Sample("cfdiutils/cfdi32-real.xml"), false,
       "", "versión 3.2"},
      {"a 3.3 through the 3.2 service", "Cfdi32Valida", valid, false, "", "versión 3.3"},
      {"an unstamped CFDI", "Cfdi33Valida", unstamped, false, "DEN020202CD2", "timbrado"},
      {"a text that is no CFDI", "Cfdi33Valida", "<factura/>", false, "", "no es un CFDI"},
  };
  for (const auto& c : cases) {
    const std::string reply = Call(c.service, c.xml);
    // With exceptions off, a reply that isn't JSON gives a discarded value, which fails the
    // is_object check and is printed instead of ending the test with a parse error.
    const json j = json::parse(reply, nullptr, false);
    ASSERT_TRUE(j.is_object()) << c.why << ": " << reply;
    // Works in both directions: a valid CFDI must have no errors, and an invalid one at least one.
    EXPECT_EQ(j["Errors"].get<int>() == 0, c.valid) << c.why << ": " << reply;
    EXPECT_EQ(j["Cfdi"]["RfcEmisor"], c.emisor) << c.why;
    // The count in the JSON and the one in the validation report must agree; for Errors 0 the
    // report has to contain TotalErrores="0.
    EXPECT_NE(j["Validation"].get<std::string>().find("TotalErrores=\"" +
                                                      std::to_string(j["Errors"].get<int>())),
              std::string::npos)
        << c.why;
    if (*c.message) {
      EXPECT_NE(reply.find(c.message), std::string::npos) << c.why << ": " << reply;
    }
  }
}

TEST_F(BackendStandinCfdiTest, A32SealedStampedAndSchemaValidPasses) {
  tc::TCfdiDraft d;
  d.Version = "3.2";
  d.Serie = "B";
  d.Folio = "12";
  d.Fecha = "2016-05-10T11:00:00";
  d.EmisorRfc = "DEN020202CD2";
  d.EmisorNombre = "Distribuidora del Norte";
  d.ReceptorRfc = "EKU9003173C9";
  d.ReceptorNombre = "Empresa Demo";
  // The product key stays empty because CFDI 3.2 has no ClaveProdServ.
  d.Lines = {{"", "1", "1000", "Pieza", "Servicio", "1000.00"}};
  d.RetencionISR = "100.00";
  d.RetencionIVA = "16.00";
  const std::string xml = tc::StampCfdi(tc::SealCfdi(tc::DraftXml(d), *FSupplier), tc::NewUUID(),
                                        "2016-05-10T11:01:00", *FProvider);
  const json j = json::parse(Call("Cfdi32Valida", xml));
  EXPECT_EQ(j["Errors"], 0) << j.dump();
  EXPECT_EQ(j["Cfdi"]["RfcReceptor"], "EKU9003173C9");
  std::string broken = xml;
  // The 27 is the exact length of the text searched for, quotation marks included. If the
  // attribute were missing, find would return npos and replace would throw.
  broken.replace(broken.find("tipoDeComprobante=\"ingreso\""), 27, "tipoDeComprobante=\"otro\"");
  EXPECT_GE(json::parse(Call("Cfdi32Valida", broken))["Errors"].get<int>(), 1)
      << "the schema holds a 3.2";
}

TEST_F(BackendStandinCfdiTest, InsertionRefusesWhatIsNoCfdiOfTheCompany) {
  const struct {
    const char* why;
    std::string body;
    const char* message;
  } cases[] = {
      {"bad Base64", "{\"XmlB64\":\"@@no base64@@\"}", "Base64"},
      {"no XmlB64", "{}", "Base64"},
      {"a text that is no CFDI", "{\"XmlB64\":" + JsonQuote(EncodeBase64("<html/>")) + "}",
       "no es un CFDI"},
      {"an unstamped CFDI",
       "{\"XmlB64\":" + JsonQuote(EncodeBase64(SupplierInvoice("79", "", false))) + "}",
       "timbrado"},
      {"another company's CFDI",
       "{\"XmlB64\":" +
           JsonQuote(EncodeBase64(Sample("satcfdi/comprobante33/cfdv33-signed-tfd.xml"))) + "}",
       "RFC de la empresa"},
  };
  // Uses SendForReply and not Call, because the HTTP status counts here as well as the text. A
  // refusal must be a 400 with an "Error: " text from which no id can be read.
  for (const auto& c : cases) {
    const TKVRRestReply r =
        FClient.SendForReply(krmPost, "Services/ServiceCFDI/Cfdi33InsertToEInvoice", c.body, "Id");
    EXPECT_EQ(r.Status, 400) << c.why << ": " << r.Text;
    EXPECT_EQ(KVRInsertedEInvoiceId(r.Text), "") << c.why;
    EXPECT_NE(r.Text.find("Error: "), std::string::npos) << c.why;
    EXPECT_NE(r.Text.find(c.message), std::string::npos) << c.why << ": " << r.Text;
  }
  // A token without a company is no caller of these services.
  TKVRRestClient bare;
  // Logs in with the same user but an empty entity and company. The login itself is accepted, so
  // the refusal comes from the service, as 403 and not the 400 of a bad body.
  bare.SetHost(FStandin->Host());
  bare.SetBearerToken(bare.Send(
      krmPost, "Auth/AuthTokens/TokenCreate",
      KVRTokenRequestBody("UserFrontEnd", kUserPIN, "admin", "admin-demo-pass", "", ""), "value"));
  EXPECT_EQ(bare.SendForReply(krmPost, "Services/ServiceCFDI/Cfdi33Valida",
                              "{\"XmlB64\":\"PGEvPg==\"}", "")
                .Status,
            403);
}

TEST_F(BackendStandinCfdiTest, InsertionTwiceGivesOneRowWithTheBreakdownOfItsXml) {
  const std::string uuid = tc::NewUUID();
  const std::string xml = SupplierInvoice("80", uuid);
  const std::string first = Call("Cfdi33InsertToEInvoice", xml, "Id");
  const std::string id = KVRInsertedEInvoiceId(first);
  ASSERT_EQ(id.size(), 10u) << first;
  // The whole reply must be equal, not just the id: a repeated insertion answers like the first
  // one and reports no duplicate. The count below shows that no second row was written.
  EXPECT_EQ(Call("Cfdi33InsertToEInvoice", xml, "Id"), first)
      << "the UUID the company holds answers its row";
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_demo.electronic_invoice WHERE UUID='" + uuid + "'"),
            std::vector<std::string>{"1"});
  // The expected amounts follow from SupplierInvoice: 38051.50 plus 16 % IVA of 6088.24 gives
  // 44139.74. Numbers come back without trailing zeros, so 38051.50 reads 38051.5.
  EXPECT_EQ(Rows("SELECT Type_Code, Source_Type, Status, Sender_TaxId, Receptor_TaxId, Serie, "
                 "Folio, SubTotal, "
                 "Total_Amount, Impuestos_Traslado_IVA, XML_Version, Company FROM "
                 "ent_demo.electronic_invoice WHERE Id='" +
                 id + "'"),
            std::vector<std::string>{"ECfdi33InR|File|70|DEN020202CD2|EKU9003173C9|F|80|38051.5|"
                                     "44139.74|6088.24|3.3|cmp0000001"});
  const auto validation =
      Rows("SELECT Validation FROM ent_demo.electronic_invoice WHERE Id='" + id + "'");
  ASSERT_EQ(validation.size(), 1u);
  EXPECT_NE(validation[0].find("TotalErrores=\"0\""), std::string::npos) << validation[0];
  // The tax is kept per line: 16 % of 37000 is 5920 and of 1051.50 is 168.24, which add up to the
  // 6088.24 of the invoice row.
  EXPECT_EQ(Rows("SELECT Line, Cantidad, Description, ValorUnitario, Importe, SAT_ClaveProdServ, "
                 "Impuestos_Traslado1_Clave, Impuestos_Traslado1_Importe FROM "
                 "ent_demo.electronic_invoice_detail "
                 "WHERE Electronic_Invoice_Id='" +
                 id + "' ORDER BY Line"),
            (std::vector<std::string>{"1|2|Computadora \"portátil\"|18500|37000|43211503|002|5920",
                                      "2|3|Ratón|350.5|1051.5|43211708|002|168.24"}));

  // The demo company's own reference sample is the demo data's issued row.
  EXPECT_EQ(Call("Cfdi33InsertToEInvoice", Sample("cfdiutils/cfdi33-valid.xml"), "Id"),
            "OK Id:ein0000001");
}

TEST_F(BackendStandinCfdiTest, APaymentComplementWritesItsPaymentsAndRelatedDocuments) {
  tc::TCfdiDraft d;
  d.Kind = "P";
  d.Serie = "P";
  d.Folio = "5";
  d.Fecha = "2026-12-02T09:30:00";
  d.EmisorRfc = "DEN020202CD2";
  d.EmisorNombre = "Distribuidora del Norte";
  d.ReceptorRfc = "EKU9003173C9";
  d.ReceptorNombre = "Empresa Demo";
  // The UUID of the invoice being paid. No test inserts an invoice with it, so the payment must be
  // stored without its related document being in the register.
  d.PagoUUID = "11111111-2222-4333-8444-555555555555";
  d.PagoMonto = "4872.00";
  d.PagoFecha = "2026-12-01T12:00:00";
  const std::string xml = tc::StampCfdi(tc::SealCfdi(tc::DraftXml(d), *FSupplier), tc::NewUUID(),
                                        "2026-12-02T09:31:00", *FProvider);
  const std::string id = KVRInsertedEInvoiceId(Call("Cfdi33InsertToEInvoice", xml, "Id"));
  ASSERT_FALSE(id.empty());
  // The same insertion service takes payments; the kind of the CFDI decides the type code,
  // ECfdi33PaR here against ECfdi33InR for the supplier's invoice.
  EXPECT_EQ(Rows("SELECT Type_Code FROM ent_demo.electronic_invoice WHERE Id='" + id + "'"),
            std::vector<std::string>{"ECfdi33PaR"});
  // The join proves that the detail row points to its master. The 4872.00 is paid in full in one
  // instalment, so ImpPagado equals Monto and the balance left is 0.
  EXPECT_EQ(Rows("SELECT M.Monto, M.MonedaP, M.FormaDePagoP, D.IdDocumento, D.NumParcialidad, "
                 "D.ImpPagado, "
                 "D.ImpSaldoInsoluto FROM ent_demo.electronic_invoice_pago_master M JOIN "
                 "ent_demo.electronic_invoice_pago_detail D ON "
                 "D.Electronic_invoice_pago_master_id=M.Id WHERE "
                 "M.electronic_invoice_id='" +
                 id + "'"),
            std::vector<std::string>{"4872|MXN|03|11111111-2222-4333-8444-555555555555|1|4872|0"});
}

TEST_F(BackendStandinCfdiTest, AFuelStatementWritesItsConcepts) {
  tc::TCfdiDraft d;
  d.Serie = "EC";
  d.Folio = "1";
  d.Fecha = "2026-12-05T08:00:00";
  d.EmisorRfc = "DEN020202CD2";
  d.EmisorNombre = "Distribuidora del Norte";
  d.ReceptorRfc = "EKU9003173C9";
  d.ReceptorNombre = "Empresa Demo";
  d.Lines = {{"15101506", "1", "LTR", "Litro", "Estado de cuenta", "100.00"}};
  std::string xml = tc::DraftXml(d);
  // A replace of length 0 inserts. The ecc12 prefix must be declared on an element that encloses
  // the complement added below, or the XML would not be well formed in its namespaces.
  xml.replace(xml.find("xmlns:xsi="), 0,
              "xmlns:ecc12=\"http://www.sat.gob.mx/EstadoDeCuentaCombustible12\" ");
  // Searches from the end, so the complement becomes the last child of the root. Its concept has
  // amounts of its own: 40.5 x 20.00 = 810.00, with 16 % IVA of 129.60.
  xml.replace(
      xml.rfind("</cfdi:Comprobante>"), 0,
      "<cfdi:Complemento><ecc12:EstadoDeCuentaCombustible Version=\"1.2\" "
      "TipoOperacion=\"Tarjeta\" "
      "NumeroDeCuenta=\"0001\" SubTotal=\"100.00\" Total=\"116.00\"><ecc12:Conceptos>"
      "<ecc12:ConceptoEstadoDeCuentaCombustible Identificador=\"T-1\" "
      "Fecha=\"2026-12-01T07:30:00\" "
      "Rfc=\"GAS010101AAA\" ClaveEstacion=\"E0001\" Cantidad=\"40.5\" TipoCombustible=\"1\" "
      "Unidad=\"Litro\" NombreCombustible=\"Magna\" FolioOperacion=\"F-77\" "
      "ValorUnitario=\"20.00\" "
      "Importe=\"810.00\"><ecc12:Traslados><ecc12:Traslado Impuesto=\"IVA\" "
      "TasaOCuota=\"0.160000\" "
      "Importe=\"129.60\"/></ecc12:Traslados></ecc12:ConceptoEstadoDeCuentaCombustible></"
      "ecc12:Conceptos>"
      "</ecc12:EstadoDeCuentaCombustible></cfdi:Complemento>");
  // Sealing has to wait until both edits are done, as the seal covers the complement; text added
  // afterwards would make the validation below fail.
  xml = tc::StampCfdi(tc::SealCfdi(xml, *FSupplier), tc::NewUUID(), "2026-12-05T08:01:00",
                      *FProvider);
  EXPECT_EQ(json::parse(Call("Cfdi33Valida", xml))["Errors"], 0)
      << "the complement takes part in the seal";
  const std::string id = KVRInsertedEInvoiceId(Call("Cfdi33InsertToEInvoice", xml, "Id"));
  ASSERT_FALSE(id.empty());
  // One concept gives one row, so no ORDER BY is needed. Its tax sits in numbered columns of the
  // same row, not in a table of its own.
  EXPECT_EQ(
      Rows("SELECT Line, Identificador, RFC, ClaveEstacion, Cantidad, NombreCombustible, Importe, "
           "Traslados1Impuesto, Traslados1Importe FROM "
           "ent_demo.electronic_invoice_combustibles_conceptos "
           "WHERE electronic_invoice_id='" +
           id + "'"),
      std::vector<std::string>{"1|T-1|GAS010101AAA|E0001|40.5|Magna|810|IVA|129.6"});
}

}  // namespace
}  // namespace kvr
