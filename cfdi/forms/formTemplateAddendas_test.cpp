// The buyer addenda capture through the headless driver on the entity
// schema, opened as the electronic-invoice form opens it (by class name, on
// its own record): what each buyer tab's save writes and stores, the tabs
// that store nothing, the remembered values and AddendaInfo.dat, the values
// refused before anything is built, the rights, another company's invoice,
// a database without the addenda text's column, the GSK fill, and two
// sessions saving at once.
#include "cfdi/forms/formTemplateAddendas.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cfdi/forms/KVRAddendaInfo.h"
#include "cfdi/forms/KVRCfdiForms.h"
#include "cfdi/forms/KVRDatePicker.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using namespace web;
namespace fs = std::filesystem;

// Drives the capture form in a headless session and compares what lands in the invoice row and in
// AddendaInfo.dat, mostly character for character. A typical case prepares the invoice's XML or
// source text, calls Open, Choose, Set and Save in that order, and reads the result back through
// Stored or Remembered. The row and the file outlive a session, so within one test an earlier save
// shapes what the next Open finds. The last test leaves the form out and calls the file functions
// directly from three threads.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// The root element is left open so that a test can append concepts or an addenda before closing
// it. Its Serie "A" and Folio "7" come back in built addendas, for example as "A-7" in a delivery
// note.
const std::string kBody =
    "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" Version=\"3.3\" Serie=\"A\" "
    "Folio=\"7\" "
    "TipoDeComprobante=\"I\"><cfdi:Emisor Rfc=\"EKU9003173C9\"/>";
// The line break after the declaration is a marker: Placed has none there. A stored CFDI equal to
// kXml is therefore the invoice's own text, untouched, while one equal to Placed has been written
// anew by the engine.
const std::string kXml = kDecl + "\n" + kBody + "</cfdi:Comprobante>";
// What the engine writes back with one buyer's XML placed.
std::string Placed(const std::string& addenda, bool declaration = true) {
  // With declaration false the expected CFDI starts at the root element. Two cases of the buyer
  // table need that; the others expect the declaration, directly followed by the root.
  return (declaration ? kDecl : "") + kBody + "<cfdi:Addenda>" + addenda +
         "</cfdi:Addenda></cfdi:Comprobante>";
}
// The numbering jumps from 2 to 4. A fill reads concepts from 1 upwards and stops at the first
// gap, so this text gives two rows and the quantity 40 must not show up in a grid.
const std::string kSource =
    "[Comprobante]\r\nSerie=A\r\nFolio=7\r\n[Concepto1]\r\nDescripcion=Tornillo\r\nCantidad=10\r\n"
    "[Concepto2]\r\nDescripcion=Tuerca\r\nCantidad=20\r\n[Concepto4]\r\nDescripcion="
    "Arandela\r\nCantidad=40\r\n";
// Session parameters in INI form, which Open hands to each session it starts. The expected XML
// below repeats these namespaces literally, so a change here has to be made there too.
const std::string kSettings =
    "[Addendas]\r\nCinepolis_Namespace=cinepolis.example.com/schemas/mx/cfd/addenda\r\n"
    "Ford_Namespace=https://ford.example.com/cfdi/addenda\r\n"
    "Deloitte_Namespace=https://deloitte.example.com/CFD/Addenda/Receptor\r\n"
    "Lowes_Namespace=https://lowes.example.com/cfdi/addenda\r\n"
    "COMFU_Namespace=https://comfu.example.com/cfdi/addenda\r\nCOMFU_SchemaDocument=Interfactura.xsd\r\n"
    "Mabe_Namespace=https://mabe.example.com/cfd/addenda/v1\r\n"
    "AmericanStandard_Namespace=https://americanstandard.example.com/esquemas\r\n";

// The electronic-invoice form as far as this form meets it: its record and
// its "Generar", which opens the capture by class name.
class TInvoiceForm : public TfrmTemplateEdit3 {
 public:
  // The name given to the base class is the one under which SetUp grants this form its letter "A";
  // the two strings have to agree.
  explicit TInvoiceForm(TIWApplication& app) : TfrmTemplateEdit3(app, "frmEInvoiceEdit") {
    KVRFormEdit.MasterSQL.SetText(
        "SELECT *limitmssql* * FROM *database*.[electronic_invoice] WHERE *filter* *limit*");
    // The row must match both the id and the session's company, so the id of another company's
    // invoice finds nothing.
    KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
    auto& tab = AddTab("tabInvoice", "Factura", true);
    auto& generate = Add<TIWButton>("btnAddenda", &tab);
    generate.Caption = "Generar";
    // The capture is found by the text of its class name, not by its type. That is why SetUp calls
    // RegisterCfdiForms first, and why the compiler would not notice a renamed class here.
    generate.OnClick = [this] { OpenRegisteredForm("TfrmTemplateAddendas"); };
  }
};

// googletest makes a new fixture object for each test, so every test starts with its own kit,
// driver and openId, and SetUp writes the three invoices again.
class AddendasFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, and googletest then leaves out the test body as well, so no
    // test runs on a half-prepared kit.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    RegisterCfdiForms();
    kit.Server.FilesDirectory = kit.TempDir() + "files/";
    // The path is joined as plain text, so the closing slash of FilesDirectory is needed. Tests
    // read, delete and overwrite this very file.
    info = kit.Server.FilesDirectory + "e1/AddendaInfo.dat";
    kit.Letters("frmEInvoiceEdit", "A");
    // "A" opens the capture and "E" lets it save. The test on rights takes the letters away one
    // after the other to show the difference.
    kit.Letters("frmTemplateAddendas", "AE");
    // inv1 and inv3 belong to company c1 and inv2 to c2. The pair in c1 shows that remembered
    // values are shared within a company, and inv2 that another company's invoice can be neither
    // read nor changed.
    Invoice("inv1", "c1", kXml, kSource);
    Invoice("inv3", "c1", kXml, kSource);
    Invoice("inv2", "c2", kXml, kSource);
    // The lambda reads openId when it is called, not when it is set up here. Open therefore has to
    // store the id before it starts the session.
    kit.MainForm = [this](TIWApplication& app) -> TIWAppForm& {
      auto& f = app.CreateForm<TInvoiceForm>();
      f.KVRFormEdit.CurrentId = openId;
      return f;
    };
  }
  // The long texts go bound: the SQL dialect takes a CR LF of a statement
  // for a blank.
  void Invoice(const std::string& id, const std::string& company, const std::string& xml,
               const std::string& source) {
    TKVRQuery q("invoice");
    // The UUID is derived from the id, so inv1 gets "U-inv1", which the UUID box and one addenda
    // are later expected to show. The addenda columns are not listed, so a new invoice reads back
    // from Stored as "||".
    ASSERT_EQ(kit.Session().ExecuteQuery(&q,
                                         "INSERT INTO *database*.[electronic_invoice] "
                                         "([Id],[Company],[Type_Code],[Serie],[Number],[UUID],"
                                         "[Sender_TaxId],[Status],[XML],[Source_Text]) VALUES "
                                         "(?,?,'ECfdi33In','A',7,?,'EKU9003173C9',70,?,?)",
                                         {id, company, "U-" + id, xml, source}),
              "OK");
  }
  // A long text of an invoice; "NULL" for none.
  void SetText(const std::string& id, const std::string& column, const std::string& value) {
    TKVRQuery q("invoice");
    // A column name cannot be a bound parameter, so it is put into the statement, while the value
    // is bound. The word "NULL" stores a real null and "" stores an empty text. The fills tell the
    // two apart: null gives an error message, an empty text just gives no rows.
    ASSERT_EQ(kit.Session().ExecuteQuery(
                  &q, "UPDATE *database*.[electronic_invoice] SET [" + column + "]=? WHERE [Id]=?",
                  {value == "NULL" ? TKVRValue::Null() : TKVRValue::Text(value), id}),
              "OK");
  }
  // The capture of an invoice, opened from its form's "Generar". (Sessions
  // opened side by side open the same invoice: the id is only read then.)
  TfrmTemplateAddendas& Open(HeadlessDriver& drv, const std::string& id = "inv1") {
    // Assigning without the comparison would make two threads write the same string, which is a
    // data race. With the id unchanged both only read it.
    if (id != openId) openId = id;
    drv.NewSession();
    // The parameters belong to the session, so they go in after NewSession and before anything is
    // built from them.
    kit.Data(drv.App()).KVRUserSession().ParametersEntitySet(kSettings);
    drv.Page();
    EXPECT_EQ(drv.Fire("btnAddenda", "click").Status, 200);
    auto* f = dynamic_cast<TfrmTemplateAddendas*>(drv.ActiveForm());
    // googletest's ASSERT macros only work in functions returning void, and this one returns a
    // reference. The exception stops the test instead, and the two-session test catches it and
    // counts it as a failure.
    if (!f) throw std::runtime_error("the capture did not open");
    drv.Page();
    return *f;
  }
  TfrmTemplateAddendas& Open(const std::string& id = "inv1") { return Open(d, id); }
  // Makes the tab of that caption the active one, as its click does.
  void Choose(const TfrmTemplateAddendas& f, const std::string& caption,
              HeadlessDriver* drv = nullptr) {
    // Pages() also lists the tabs that are not visible, so the index found here is a place among
    // all pages, not among the captions on screen. The select event is sent that same index.
    const auto pages = f.tabsPager.Pages();
    for (std::size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->GetText("Caption") == caption) {
        // A failed ASSERT leaves only Choose, not the test that called it. The test would go on
        // with the tab that was active before.
        ASSERT_EQ((drv ? *drv : d).Fire("tabsPager", "select", std::to_string(i)).Status, 200)
            << caption;
        return;
      }
    // Reached only when no page has the caption, for example after a caption was changed without
    // changing the tests.
    FAIL() << "no tab " << caption;
  }
  // Returns the answer unjudged, because the callers expect different things: no error, a certain
  // message, or status 403.
  EventAnswer Save(HeadlessDriver* drv = nullptr) {
    return (drv ? *drv : d).Fire("btnToolBarPost", "click");
  }
  static std::string Errors(const EventAnswer& a) {
    // Error texts are joined without a separator, and other kinds of notification are left out. An
    // empty result means that no error was reported, and a comparison with one message also proves
    // that there was no second one.
    std::string out;
    for (const auto& n : a.Notifications)
      if (n.Kind == NotifyKind::Error) out += n.Text;
    return out;
  }
  std::vector<std::string> Stored(const std::string& id = "inv1") {
    // Gives one string per row with its columns joined by "|", in the order CFDI, label, text.
    // "||" thus means that all three are empty, that is, nothing was stored.
    return kit.Rows(
        "SELECT [XML_Addenda],[XML_Addenda_Type],[XML_Addenda_Source] FROM "
        "*database*.[electronic_invoice] "
        "WHERE [Id]='" +
        id + "'");
  }
  std::string Remembered(const std::string& key) {
    TKVRMemIni ini;
    ini.LoadText(ReadAddendaInfo(info));
    // The default tells an absent key from one stored with an empty value. Controls that are not
    // remembered give "<missing>", while a remembered box left blank gives "".
    return ini.ReadString("frmTemplateAddendas", key, "<missing>");
  }

  // Members are built in the order of declaration, and the driver below takes the kit, so the kit
  // has to stay first. It is also destroyed last.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
  std::string info;
  // Starts as the id that Open takes by default, so a test that stays with inv1 never writes this
  // string.
  std::string openId = "inv1";
};

TEST_F(AddendasFormTest, OpensOnTheInvoiceWithItsTabsInTheirPlaces) {
  auto& f = Open();
  ASSERT_TRUE(f.KVRFormEdit.Started());
  // Hidden pages are left out, and the list is compared as a whole, so order counts as much as
  // presence. A new tab needs its caption inserted at the right place in the expected list.
  std::vector<std::string> shown;
  for (auto* p : f.tabsPager.Pages())
    if (p->Visible) shown.push_back(*p->GetText("Caption"));
  EXPECT_EQ(shown,
            (std::vector<std::string>{"CFDI", "ADO", "American Standard", "Cinepolis", "Colgate", "COMFU", "Deloitte", "Disney", "FEMSA",
                                      "Ford", "GSK", "Home Depot", "Lowes", "Mabe", "Nadro", "Nestlé", "Pepsico",
                                      "Procter", "Soriana Remisión", "Soriana Servicios",
                                      "VW",
                                      "Yanfeng YFAI"}));
  // The first tab is active at the start. It has no addenda, so a save before any tab is chosen
  // stores nothing in the invoice.
  EXPECT_EQ(f.tabsPager.Pages()[f.tabsPager.ActivePage], &f.tabCFDI);
  // These two values come from the invoice row and prove that the capture opened on the record its
  // caller held, not on an empty one.
  EXPECT_EQ(d.Get<TIWEdit>("ediUUID").Value(), "U-inv1");
  EXPECT_EQ(d.Get<TIWEdit>("ediSender_TaxId").Value(), "EKU9003173C9");
  // An invoice stamped long ago (status 70) still takes its addenda.
  EXPECT_TRUE(f.btnToolBarPost.Enabled);
  for (auto* off : {&f.btnToolBarRefresh, &f.btnToolBarCancel, &f.btnToolBarCloneMainRecord,
                    &f.btnToolBarDelete})
    EXPECT_FALSE(off->Enabled) << off->Name();
  // The same count returns as the number of keys in AddendaInfo.dat in two later tests. Adding or
  // removing a remembered control changes all three places.
  EXPECT_EQ(f.RememberedControls().size(), 194u);
}

// The text each writer makes of its tab, written from the buyer's keys.
TEST_F(AddendasFormTest, EachBuyerTabWritesItsTextAndStoresTheBuiltCfdi) {
  // One save per entry: values go to the controls by name, text is what XML_Addenda_Source must
  // hold, label what XML_Addenda_Type must hold, and addenda the XML placed in the CFDI. Blanks
  // can differ between text and XML: the first entry keeps " 01 " in the text and gives "01" in
  // the XML, while the ASN entry is already trimmed in the text and leaves out its blank second
  // number, so ASN1 is followed by ASN3.
  struct Case {
    const char* tab;
    std::vector<std::pair<std::string, std::string>> values;
    std::string text, label, addenda;
    bool declaration = true;
  } cases[] = {
      {"ADO",
       {{"ediTipoDeAddenda", " 01 "}, {"ediValorAddenda", "A&B"}},
       "[Addenda_ADO]\r\nTipoAddenda= 01 \r\nValor=A&B\r\n\r\n",
       "Ado",
       "<Addenda><proveedor tipoAddenda=\"01\"/><addenda valor=\"A&amp;B\"/></Addenda>"},
      {"Cinepolis",
       {{"ediCinepolisNumContrato", "C-9"}},
       "[Addenda_Cinepolis]\r\nIdProveedor=\r\nNotaRecepcion=\r\nContrato=C-9\r\n\r\n",
       "Cinepolis",
       "<CinepolisRecepcion "
       "xmlns=\"cinepolis.example.com/schemas/mx/cfd/addenda\"><idProveedor/><NotaRecepcion/>"
       "<Contrato>C-9</Contrato></CinepolisRecepcion>",
       false},
      {"Deloitte",
       {{"ediDeloittePedido", "45"}, {"ediDeloitteMoneda", "1"}, {"ediDeloitteOficina", "5"}},
       "[Addenda_Deloitte]\r\nNoPedido=45\r\nMoneda=USD\r\nMailContactoDeloitte=\r\nOficina="
       "MTY\r\nOrigenFactura=\r\n"
       "NumeroProveedor=\r\nMailProveedor=\r\nNombreContactoProveedor=\r\n\r\n",
       "Deloitte",
       "<AddendaDeloitte xmlns=\"https://deloitte.example.com/CFD/Addenda/Receptor\" "
       "noPedido=\"45\" moneda=\"USD\" "
       "mailContactoDeloitte=\"\" oficina=\"MTY\" origenFactura=\"\" numeroProveedor=\"\" "
       "mailProveedor=\"\" "
       "nombreContactoProveedor=\"\"/>",
       false},
      {"Disney",
       {{"ediNomContacto", "Ana"}, {"ediEmailCasualBuyer", "b@x"}},
       "[Addenda_Disney]\r\nSupplierInformation_ContactName=Ana\r\nSupplierInformation_PhoneNumber="
       "\r\n"
       "SupplierInformation_Email=\r\nSupplierInformation_Number=\r\nTransaction_PurchaseOrder=\r\n"
       "Transaction_GoodReceipt=\r\nTransaction_CasualBuyerEmail=b@x\r\n\r\n",
       "Disney",
       "<Disney><SupplierInformation ContactName=\"Ana\" PhoneNumber=\"\" Email=\"\" Number=\"\"/>"
       "<Transaction PurchaseOrder=\"\" GoodReceipt=\"\" CasualBuyerEmail=\"b@x\"/></Disney>"},
      {"FEMSA",
       {{"NoSociedadLst", "9"},
        {"NumProveedor", "123"},
        {"NumEntrada", "12345678901"},
        {"aTipoOp", "3"},
        {"ediMoneda", "0"}},
       "[Addenda_Femsa]\r\nNoSociedad=0082\r\nNoProveedor=0000000123\r\nNoPedido=\r\nMoneda=MXP\r\n"
       "NoEntrada=12345678901\r\nNoRemision=\r\nEmail=\r\nTipoOperacion=3\r\n\r\n",
       "Femsa",
       "<Addenda "
       "xmlns=\"http://www.sat.gob.mx/cfd/2\"><Documento><FacturaFemsa><noVersAdd>1</noVersAdd>"
       "<claseDoc>1</claseDoc><noSociedad>0082</noSociedad><noProveedor>0000000123</"
       "noProveedor><noPedido/>"
       "<moneda>MXP</moneda><noEntrada>12345678901</noEntrada><noRemision/><noSocio/><centro/"
       "><iniPerLiq/>"
       "<finPerLiq/><retencion1/><retencion2/><email/><tipoOperacion>3</tipoOperacion></"
       "FacturaFemsa></Documento>"
       "</Addenda>"},
      {"Ford",
       {{"ediGSDB", " AB1 "}, {"ediASN1", " 1 "}, {"ediASN2", "   "}, {"ediASN3", "3"}},
       "[Addenda_Ford]\r\nGSDB=AB1\r\nASN1=1\r\nASN3=3\r\n\r\n",
       "Ford",
       "<fomadd:addenda xmlns:fomadd=\"https://ford.example.com/cfdi/addenda\" "
       "xsi:schemaLocation=\"https://ford.example.com/cfdi/addenda "
       "https://ford.example.com/cfdi/addenda/cfdiAddendaFord_1_0.xsd\"><fomadd:FOMASN "
       "version=\"1.0\">"
       "<fomadd:GSDB>AB1</fomadd:GSDB><fomadd:ASN>1</fomadd:ASN><fomadd:ASN>3</fomadd:ASN></"
       "fomadd:FOMASN>"
       "</fomadd:addenda>"},
      // The invoice row's UUID; a CFDI without lines, no receptions.
      {"Pepsico",
       {{"EdiNumpedidoPepsico", " P-1 "}, {"EdiNumRecepcionPepsico", "R&1"}},
       "[Addenda_Pepsico]\r\nIdPedido= P-1 \r\nDocumento_FolioUUID=U-inv1\r\n"
       "Proveedor_IdProveedor=\r\nIdRecepcion=R&1\r\n\r\n",
       "Pepsico",
       "<RequestCFD tipo=\"AddendaPCO\" version=\"2.0\" idPedido=\"P-1\"><Documento "
       "folioUUID=\"U-inv1\" tipoDoc=\"1\"/><Proveedor idProveedor=\"\"/></RequestCFD>"},
      {"Yanfeng YFAI",
       {{"ediFYPlant", " P01\t"}, {"ediFYCompanyName", "Compañía Ñandú"}},
       "[Addenda_YanFeng]\r\nPlant=P01\r\nFiscalDoc=\r\nCompanyCode=\r\nCompanyName=Compañía "
       "Ñandú\r\nCurrency=\r\n"
       "SuppCode=\r\nPurchaseOrder=\r\nDeliveryNote=\r\n\r\n",
       "Yanfeng",
       "<AddendaYFAI><Factura Plant=\"P01\" FiscalDoc=\"\" CompanyCode=\"\" CompanyName=\"Compañía "
       "Ñandú\"/>"
       "<Moneda Currency=\"\"/><Proveedor SuppCode=\"\"/><Pur PurchaseOrder=\"\" "
       "DeliveryNote=\"\"/></AddendaYFAI>"},
      {"Procter",
       {{"TipoAddenda", "1"},
        {"NumPO", "451"},
        {"CmbSAPBox", "0"},
        {"NumGoodReceipt", "77"},
        {"Delivery_Note", "991"},
        {"ParkNumber", "P1"},
        {"ContactoBuyer", "Ana"},
        {"TipoDeMonedaProcter", "1"}},
       "[Addenda_ProcterGamble]\r\n"
       "RequestForPayment_RequestForPaymentIdentification_UniqueCreatorIdentification=0\r\n"
       "RequestForPayment_OrderIdentification_ReferenceIdentification_0_Text=451\r\n"
       "RequestForPayment_AdditionalInformation_0_1_Text=G4P\r\n"
       "RequestForPayment_AdditionalInformation_0_2_Text=77\r\n"
       "RequestForPayment_AdditionalInformation_0_2_Type=DQ\r\n"
       "RequestForPayment_DeliveryNote_ReferenceIdentification_2=991\r\n"
       "RequestForPayment_Buyer_ContactInformation_PersonOrDepartmentName_Text=0\r\n"
       "RequestForPayment_Currency_CurrencyISOCode=USD\r\n"
       "RequestForPayment_Currency_ShipmentDetail=P1\r\n\r\n",
       "Procter",
       "<requestForPayment xmlns=\"http://www.sat.gob.mx/cfd/2\" type=\"SimpleInvoiceType\" "
       "contentVersion=\"1.3.1\" documentStructureVersion=\"AMC7.1\" documentStatus=\"ORIGINAL\">"
       "<requestForPaymentIdentification><entityType>INVOICE</entityType>"
       "<uniqueCreatorIdentification>0</uniqueCreatorIdentification>"
       "</requestForPaymentIdentification><orderIdentification><referenceIdentification "
       "type=\"ON\">451</referenceIdentification></orderIdentification><AdditionalInformation>"
       "<referenceIdentification type=\"IV\">G4P</referenceIdentification><referenceIdentification "
       "type=\"DQ\">77</referenceIdentification></AdditionalInformation><DeliveryNote>"
       "<referenceIdentification>991</referenceIdentification></DeliveryNote><buyer><gln>"
       "XXXXXXXXXXXXX</gln><contactInformation><personOrDepartmentName><text>0</text>"
       "</personOrDepartmentName></contactInformation></buyer><currency currencyISOCode=\"USD\">"
       "<currencyFunction>BILLING_CURRENCY</currencyFunction></currency><shipmentDetail>P1"
       "</shipmentDetail></requestForPayment>"},
      // Reopened: the values of the save before are back (SAP box, cost
      // center, currency), its mode is not. Without a mode: the keys of the
      // mode without order, the contact "0".
      {"Procter",
       {{"NumPO", "123"}, {"ContactoBuyer", "Ana"}, {"ParkNumber", "P1"}, {"Delivery_Note", "9"}},
       "[Addenda_ProcterGamble]\r\n"
       "RequestForPayment_RequestForPaymentIdentification_UniqueCreatorIdentification=123\r\n"
       "RequestForPayment_OrderIdentification_ReferenceIdentification_0_Text=0\r\n"
       "RequestForPayment_AdditionalInformation_0_1_Text=G4P\r\n"
       "RequestForPayment_AdditionalInformation_0_2_Text=77\r\n"
       "RequestForPayment_AdditionalInformation_0_2_Type=CK\r\n"
       "RequestForPayment_DeliveryNote_ReferenceIdentification_2=0\r\n"
       "RequestForPayment_Buyer_ContactInformation_PersonOrDepartmentName_Text=0\r\n"
       "RequestForPayment_Currency_CurrencyISOCode=USD\r\n"
       "RequestForPayment_Currency_ShipmentDetail=\r\n\r\n",
       "Procter",
       "<requestForPayment xmlns=\"http://www.sat.gob.mx/cfd/2\" type=\"SimpleInvoiceType\" "
       "contentVersion=\"1.3.1\" documentStructureVersion=\"AMC7.1\" documentStatus=\"ORIGINAL\">"
       "<requestForPaymentIdentification><entityType>INVOICE</entityType>"
       "<uniqueCreatorIdentification>123</uniqueCreatorIdentification>"
       "</requestForPaymentIdentification><orderIdentification><referenceIdentification "
       "type=\"ON\">0</referenceIdentification></orderIdentification><AdditionalInformation>"
       "<referenceIdentification type=\"IV\">G4P</referenceIdentification><referenceIdentification "
       "type=\"CK\">77</referenceIdentification>"
       "</AdditionalInformation><DeliveryNote><referenceIdentification>0</referenceIdentification>"
       "</DeliveryNote><buyer><gln>XXXXXXXXXXXXX</gln><contactInformation><personOrDepartmentName>"
       "<text>0</text></personOrDepartmentName></contactInformation></buyer><currency "
       "currencyISOCode=\"USD\">"
       "<currencyFunction>BILLING_CURRENCY</currencyFunction></currency></requestForPayment>"},
  };
  // The entries share one invoice and one AddendaInfo.dat, so their order matters. The last entry
  // relies on the one before it: it sets neither account box nor currency, yet expects "G4P", "77"
  // and "USD" from the remembered values.
  for (const auto& c : cases) {
    auto& f = Open();
    Choose(f, c.tab);

    // Drop-downs are set by position and the writer turns that into the buyer's word: currency "1"
    // gives USD and office "5" gives MTY. Numbers may be padded too: supplier "123" becomes
    // "0000000123", while an eleven-digit entry number stays whole.
    for (const auto& [name, value] : c.values) d.Set(name, value);
    const auto a = Save();
    EXPECT_EQ(Errors(a), "") << c.tab;
    // A save that succeeds closes the form, so another form is active afterwards. A refused save
    // leaves the same object active, which is how later tests recognise a refusal.
    EXPECT_NE(d.ActiveForm(), &f) << c.tab << ": the form closed";
    // The build starts from the invoice's XML column, not from the CFDI stored by the entry
    // before, so the stored CFDI holds one addenda however many saves came first.
    EXPECT_EQ(Stored(), (std::vector<std::string>{Placed(c.addenda, c.declaration) + "|" + c.label +
                                                  "|" + c.text}))
        << c.tab;
  }
}

// Two outcomes look alike but differ in the row: a tab without an addenda leaves all three columns
// empty, while a tab whose addenda comes out empty stores the unchanged CFDI together with its
// label and text.
TEST_F(AddendasFormTest, TabsWithoutAnAddendaAndAnEmptyMarkerStoreAsTheyShould) {
  // "CFDI", "GSK", "VW", "Soriana Servicios": nothing stored, the file
  // written, the form closed.
  for (const char* tab : {"CFDI", "GSK", "VW", "Soriana Servicios"}) {
    // Without this the supplier name typed in the third round would be remembered and come back in
    // the fourth, where an empty one is expected.
    fs::remove(info);
    auto& f = Open();
    Choose(f, tab);
    // This box sits on one tab only. With another tab active the posted value is not taken, so the
    // file gets the key with an empty value; only the round on the box's own tab keeps the text.
    d.Set("NomProveedor", "visto en VW");
    EXPECT_EQ(Errors(Save()), "") << tab;
    EXPECT_NE(d.ActiveForm(), &f) << tab;
    EXPECT_EQ(Stored(), std::vector<std::string>{"||"}) << tab;
    EXPECT_EQ(Remembered("NomProveedor"), std::string(tab) == "VW" ? "visto en VW" : "") << tab;
  }
  // "ADO" with no type: the CFDI unchanged, with the label and the text.
  auto& f = Open();
  // The type box stays blank. The expected CFDI is kXml with its line break, which shows that the
  // invoice's text was copied and not rebuilt.
  Choose(f, "ADO");
  d.Set("ediValorAddenda", "V");
  EXPECT_EQ(Errors(Save()), "");
  EXPECT_NE(d.ActiveForm(), &f);
  EXPECT_EQ(
      Stored(),
      (std::vector<std::string>{kXml + "|Ado|[Addenda_ADO]\r\nTipoAddenda=\r\nValor=V\r\n\r\n"}));
  // "Procter" without an order and without its internal account: no
  // addenda, the CFDI unchanged, with the label and the text.
  auto& p = Open();
  Choose(p, "Procter");
  d.Set("TipoAddenda", "0");
  // With the first mode chosen the contact typed here reaches the text. In the table above, with
  // the second mode or with none, the same box is written as "0".
  d.Set("ContactoBuyer", "Ana");
  EXPECT_EQ(Errors(Save()), "");
  const auto procter = Stored();
  ASSERT_EQ(procter.size(), 1u);
  // rfind with position 0 can only match at the very start, so this is a check of the prefix. The
  // empty UniqueCreatorIdentification inside it is the order number left blank.
  EXPECT_EQ(procter[0].rfind(kXml + "|Procter|[Addenda_ProcterGamble]\r\n"
                             "RequestForPayment_RequestForPaymentIdentification_"
                             "UniqueCreatorIdentification=\r\n",
                             0),
            0u)
      << procter[0];
  EXPECT_NE(procter[0].find("PersonOrDepartmentName_Text=Ana\r\n"), std::string::npos);
  // Cinepolis, then Ford on the reopened form: each save builds from the
  // invoice's own XML, so only Ford's stays.
  Open();
  // Open has just made the capture the active form, so the driver gives back the same object whose
  // reference was not kept.
  Choose(*dynamic_cast<TfrmTemplateAddendas*>(d.ActiveForm()), "Cinepolis");
  d.Set("ediCinepolisId", "P1");
  EXPECT_EQ(Errors(Save()), "");
  auto& again = Open();
  Choose(again, "Ford");
  d.Set("ediGSDB", "G1");
  EXPECT_EQ(Errors(Save()), "");
  const auto row = Stored();
  ASSERT_EQ(row.size(), 1u);
  EXPECT_NE(row[0].find("<fomadd:GSDB>G1</fomadd:GSDB>"), std::string::npos);
  // The search covers the CFDI, the label and the text at once, so nothing of the earlier save may
  // be left in any of the three columns.
  EXPECT_EQ(row[0].find("Cinepolis"), std::string::npos);
  EXPECT_NE(row[0].find("|Ford|[Addenda_Ford]"), std::string::npos);
}

// A line break would open another buyer's section, which the engine would
// build into the CFDI: refused before anything is built, stored or
// remembered, with the form open and its values kept.
TEST_F(AddendasFormTest, AValueALineCannotCarryIsRefusedNamingItsField) {
  // The value goes into the named control, and field is the caption the error has to quote. The
  // cases cover CR LF, a lone LF, a lone CR and another control character, so a check for CR LF
  // alone would not be enough.
  struct Case {
    const char* tab;
    const char* control;
    const char* value;
    const char* field;
  } cases[] = {
      {"ADO", "ediValorAddenda", "1\r\n[Addenda_Ford]\r\nGSDB=X", "Valor"},
      {"ADO", "ediTipoDeAddenda", "0\n1", "Tipo de Addenda"},
      {"Ford", "ediASN4", "a\x01z", "ASN (Advanced Shipping Notice)"},
      {"Yanfeng YFAI", "ediFYPO", "PO\r1", "Orden de Compra"},
      // A tab without an addenda: AddendaInfo.dat would take the break.
      {"VW", "NomProveedor", "x\ny", "Nombre de proveedor"},
      // Another tab's remembered value, while ADO saves.
      {"ADO", "ediNomContacto", "Ana\r\n", "Nombre del Contacto"},
  };
  for (const auto& c : cases) {
    auto& f = Open();
    Choose(f, c.tab);
    if (std::string(c.control) == "ediNomContacto") {
      // Set would not work here: the box is on a tab that is not active, and a value posted for it
      // is not taken. The text is therefore put into the control object itself.
      auto* edit = dynamic_cast<TIWEdit*>(f.FindComponent(c.control));
      edit->Text = c.value;  // typed earlier on its own tab
      // The active tab gets a valid value, so the refusal can only come from the remembered box on
      // the other tab.
      d.Set("ediTipoDeAddenda", "01");
    } else {
      d.Set(c.control, c.value);
    }
    const std::string error = Errors(Save());
    // The caption is searched with its quotation marks, so a field name that merely occurs in
    // other words of the message does not count.
    EXPECT_NE(error.find(std::string("\"") + c.field + "\""), std::string::npos)
        << c.control << ": " << error;
    EXPECT_EQ(d.ActiveForm(), &f) << c.control << ": the form stays";
    EXPECT_EQ(dynamic_cast<TIWEdit*>(f.FindComponent(c.control))->Text, c.value) << c.control;
    // The value is checked before the build: neither the columns nor the file show a trace of it.
    // The file can be expected to be absent because no save in this test succeeds.
    EXPECT_EQ(Stored(), std::vector<std::string>{"||"}) << c.control;
    EXPECT_FALSE(fs::exists(info)) << c.control;
  }
}

// Takes away one condition at a time: the right to save, the right to open, the right company, the
// XML, the namespace. No save in this test succeeds, which is why the last check can still expect
// that the file does not exist.
TEST_F(AddendasFormTest, RightsAndTheInvoiceItSavesFor) {
  // Without E the page offers no save, and a save posted anyway is refused.
  kit.Letters("frmTemplateAddendas", "A");
  auto& f = Open();
  EXPECT_FALSE(f.btnToolBarPost.Enabled);
  Choose(f, "ADO");
  // Enabled is the state on the server; this looks at the page as drawn, so both have to agree.
  EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), "btnToolBarPost"));
  d.Set("ediTipoDeAddenda", "01");
  // The click is sent although the button is drawn disabled. An empty result means that the server
  // refused it for the missing letter, so the right does not hang on the page alone.
  EXPECT_EQ(testkit::RefusedForLetters(kit, d, "btnToolBarPost", "click"), "");
  EXPECT_EQ(d.ActiveForm(), &f);
  EXPECT_EQ(Stored(), std::vector<std::string>{"||"});
  EXPECT_FALSE(fs::exists(info));
  // Without A only the access-denied tab.
  kit.Letters("frmTemplateAddendas", "");
  // The capture still opens without "A", so Open does not throw. What changes is its content: the
  // access-denied tab is shown and active.
  auto& denied = Open();
  EXPECT_TRUE(denied.tabAccessDeny.Visible);
  EXPECT_EQ(denied.tabsPager.Pages()[denied.tabsPager.ActivePage], &denied.tabAccessDeny);
  EXPECT_FALSE(denied.btnToolBarPost.Enabled);
  // The refusal comes as a status here, not as an error message in a normal answer.
  EXPECT_EQ(Save().Status, 403);
  EXPECT_FALSE(fs::exists(info));

  // Another company's invoice opens empty and takes nothing.
  kit.Letters("frmTemplateAddendas", "AE");
  Open("inv1");
  // The form is made directly, past the invoice form, so that it can be given the id of a c2
  // invoice within a session that works in c1.
  auto& alien = d.App().CreateForm<TfrmTemplateAddendas>();
  alien.KVRFormEdit.CurrentId = "inv2";
  alien.Show();
  d.Page();
  Choose(alien, "ADO");
  d.Set("ediTipoDeAddenda", "01");
  // The company filter finds no row, so the form has no XML to build from, and the message is the
  // same as for an invoice that has none.
  EXPECT_EQ(Errors(Save()), "La factura no tiene XML");
  // Reads the other company's row itself; the message alone would not prove that nothing was
  // written to it.
  EXPECT_EQ(Stored("inv2"), std::vector<std::string>{"||"});
  // An invoice without XML.
  SetText("inv1", "XML", "NULL");
  auto& empty = Open();
  Choose(empty, "ADO");
  d.Set("ediTipoDeAddenda", "01");
  EXPECT_EQ(Errors(Save()), "La factura no tiene XML");
  EXPECT_EQ(d.ActiveForm(), &empty);
  EXPECT_EQ(Stored(), std::vector<std::string>{"||"});
  // A buyer whose namespace is not set.
  SetText("inv1", "XML", kXml);
  auto& unset = Open();
  // Replaces the parameters Open has just set, so it has to come after it. That the save notices
  // shows that the namespace is looked up when the addenda is built, not when the form opens.
  kit.Data(d.App()).KVRUserSession().ParametersEntitySet("");
  Choose(unset, "Ford");
  d.Set("ediGSDB", "G1");
  EXPECT_EQ(Errors(Save()), "Error: falta configurar el espacio de nombres de la addenda Ford");
  EXPECT_EQ(Stored(), std::vector<std::string>{"||"});
  // Back builds, stores and remembers nothing.
  d.Fire("btnToolBarBack", "click");
  EXPECT_NE(d.ActiveForm(), &unset);
  EXPECT_EQ(Stored(), std::vector<std::string>{"||"});
  EXPECT_FALSE(fs::exists(info));
}

TEST_F(AddendasFormTest, ADatabaseWithoutTheAddendaTextColumnStoresTheRest) {
  // Makes the table look like a database that does not have the column yet. The label and the CFDI
  // must still be stored, and the save must report no error.
  kit.Exec("ALTER TABLE *database*.[electronic_invoice] DROP COLUMN [XML_Addenda_Source]");
  // The destructor adds the column again on every way out of the test, including an ASSERT that
  // returns early or an exception from Open. It runs before the fixture and its kit are destroyed.
  struct Restore {
    testkit::TFormsTestKit& kit;
    ~Restore() {
      kit.Exec("ALTER TABLE *database*.[electronic_invoice] ADD [XML_Addenda_Source] LONGTEXT");
    }
  } restore{kit};
  auto& f = Open();
  Choose(f, "ADO");
  d.Set("ediTipoDeAddenda", "01");
  EXPECT_EQ(Errors(Save()), "");
  EXPECT_NE(d.ActiveForm(), &f);
  // Stored cannot be used here, because it selects the column that was dropped.
  EXPECT_EQ(
      kit.Rows("SELECT [XML_Addenda_Type] FROM *database*.[electronic_invoice] WHERE [Id]='inv1'"),
      std::vector<std::string>{"Ado"});
}

// Writes the labels with plain SQL and reads them back to see that none is cut or refused. The
// longest of the three has 17 characters, so a narrower column would show here.
TEST_F(AddendasFormTest, TheLabelsOfLaterBuyersFitTheirColumn) {
  for (const char* label : {"American Standard", "SorianaRemision", "Home Depot"}) {
    kit.Exec(std::string("UPDATE *database*.[electronic_invoice] SET [XML_Addenda_Type]='") +
             label + "' WHERE [Id]='inv1'");
    EXPECT_EQ(
        kit.Rows(
            "SELECT [XML_Addenda_Type] FROM *database*.[electronic_invoice] WHERE [Id]='inv1'"),
        std::vector<std::string>{label});
  }
}

// Saves on inv1, reads the values back on inv3, then damages the file by hand and opens inv3
// again. The three parts build on each other and cannot be reordered.
TEST_F(AddendasFormTest, ValuesAreRememberedForTheCompanyOnEveryTab) {
  // No file: the design values; the first save makes it with every key.
  auto& f = Open();
  EXPECT_EQ(d.Get<TIWEdit>("ediGSDB").Text, "");
  // -1 is the position for "nothing chosen", and it is written to the file as "-1" as well.
  EXPECT_EQ(d.Get<TIWComboBox>("ediDeloitteMoneda").ItemIndex(), -1);
  // A tab is made active before its boxes are set, since values posted for other tabs are not
  // taken. The controls keep their values when the tab changes, so the single save at the end
  // writes all of them.
  Choose(f, "Deloitte");
  d.Set("ediDeloittePedido", "45");
  d.Set("ediDeloitteOficina", "2");
  Choose(f, "GSK");
  Choose(f, "Soriana Servicios");
  d.Set("ediSorianaServFolioRef", "F-1");
  Choose(f, "Procter");
  d.Set("TipoAddenda", "0");
  d.Set("NumPO", "123");
  d.Set("TipoDeMonedaProcter", "2");
  // The save runs on a tab without an addenda. The values typed on the other tabs are remembered
  // all the same, as remembering does not depend on the tab being saved.
  Choose(f, "VW");
  d.Set("NomProveedor", "Proveedor VW");
  d.Set("cboTipoMoneda", "2");
  auto& date = dynamic_cast<TKVRDatePicker&>(*f.FindComponent("FechaDePago_"));
  // The picker is set through its object because it is not a control of the active tab. The time
  // of day is given too, to show that it is kept along with the date.
  date.SetDateTimeText("2024-02-29 10:20:30");
  EXPECT_EQ(Errors(Save()), "");
  TKVRMemIni ini;
  ini.LoadText(ReadAddendaInfo(info));
  // The file gets a key for every remembered control, not just for those that were touched; the
  // untouched currency box is there as "-1".
  EXPECT_EQ(ini.ReadSection("frmTemplateAddendas").size(), 194u);
  EXPECT_EQ(Remembered("ediDeloittePedido"), "45");
  EXPECT_EQ(Remembered("ediDeloitteOficina"), "2");
  EXPECT_EQ(Remembered("ediDeloitteMoneda"), "-1");
  EXPECT_EQ(Remembered("cboTipoMoneda"), "2");
  EXPECT_EQ(Remembered("FechaDePago_"), "2024-02-29 10:20:30");
  EXPECT_EQ(Remembered("ediSorianaServFolioRef"), "F-1");
  EXPECT_EQ(Remembered("NumPO"), "123");
  EXPECT_EQ(Remembered("TipoDeMonedaProcter"), "2");
  EXPECT_EQ(Remembered("TipoAddenda"), "<missing>");  // each capture chooses its mode

  // Another invoice of the company: the values are back, on every tab.
  auto& g = Open("inv3");
  // inv3 was never saved, so these values can only come from the file it shares with inv1.
  EXPECT_EQ(d.Get<TIWEdit>("NumPO").Text, "123");
  EXPECT_EQ(d.Get<TIWComboBox>("TipoDeMonedaProcter").ItemIndex(), 2);
  // Mode "0" was chosen in the save before, but its key is not in the file, so the new capture
  // opens without a mode.
  EXPECT_EQ(d.Get<TIWRadioGroup>("TipoAddenda").ItemIndex, -1);
  EXPECT_EQ(d.Get<TIWEdit>("ediDeloittePedido").Text, "45");
  EXPECT_EQ(d.Get<TIWComboBox>("ediDeloitteOficina").ItemIndex(), 2);
  EXPECT_EQ(d.Get<TIWComboBox>("ediDeloitteMoneda").ItemIndex(), -1);
  EXPECT_EQ(d.Get<TIWEdit>("NomProveedor").Text, "Proveedor VW");
  EXPECT_EQ(d.Get<TIWComboBox>("cboTipoMoneda").ItemIndex(), 2);
  EXPECT_EQ(dynamic_cast<TKVRDatePicker&>(*g.FindComponent("FechaDePago_")).DateTimeText(),
            "2024-02-29 10:20:30");

  // A file without a key: the edit empties, the drop-down has no choice; a
  // value that is no number or no date changes nothing chosen or dated.
  TKVRMemIni edited;
  // The edit starts from the file as saved, so the other keys stay valid and only the five changed
  // below can explain a difference.
  edited.LoadText(ReadAddendaInfo(info));
  edited.DeleteKey("frmTemplateAddendas", "ediDeloittePedido");
  edited.DeleteKey("frmTemplateAddendas", "ediDeloitteOficina");
  edited.WriteString("frmTemplateAddendas", "cboTipoMoneda", "dos");
  // 7 is a number, but the list has three entries, so the position does not exist and nothing is
  // chosen. "dos" above ends the same way by being no number at all.
  edited.WriteString("frmTemplateAddendas", "CiaFactura", "7");
  edited.WriteString("frmTemplateAddendas", "FechaDePago_", "mañana");
  {
    // Binary mode keeps the line ends as they are, and trunc drops the old content. The
    // surrounding block closes the stream, so the text is on disk before the next Open reads it.
    std::ofstream out(info, std::ios::binary | std::ios::trunc);
    out << edited.GetText();
  }
  auto& h = Open("inv3");
  EXPECT_EQ(d.Get<TIWEdit>("ediDeloittePedido").Text, "");
  EXPECT_EQ(d.Get<TIWComboBox>("ediDeloitteOficina").ItemIndex(), -1);
  EXPECT_EQ(d.Get<TIWComboBox>("cboTipoMoneda").ItemIndex(), -1);
  EXPECT_EQ(d.Get<TIWComboBox>("CiaFactura").ItemIndex(), -1);
  const auto& picker = dynamic_cast<TKVRDatePicker&>(*h.FindComponent("FechaDePago_"));
  // 19 is the length of a text such as "2024-02-29 10:20:30". The picker thus still holds a
  // complete date and time, only not the remembered one; which one it holds is not tested.
  EXPECT_EQ(picker.DateTimeText().size(), 19u);
  EXPECT_NE(picker.DateTimeText(), "2024-02-29 10:20:30");
  // A date posted that is no date is refused before anything is applied.
  Choose(h, "GSK");
  // There is no month 13. The post itself is turned down with a status, so the save does not run
  // and there is no error message to look for.
  d.Set("FechaDeOrdenDeCompra_", "2024-13-01");
  EXPECT_EQ(Save().Status, 403);
}

// "Llenar Datos" fills the grid from the source text; the cells the user
// completes reach the line sections, one per row, in the writer's order.
TEST_F(AddendasFormTest, HomeDepotFillsItsGridAndWritesOneSectionPerRow) {
  // The three concepts differ on purpose of the test: the first is complete, the second has
  // neither code nor amount, the third has an amount that gives a tax with decimals.
  SetText("inv1", "Source_Text",
          "[Comprobante]\r\nFolio=7\r\n[Concepto1]\r\nNoIdentificacion=MAT-1\r\n"
          "Descripcion=Martillo\r\nCantidad=2\r\nUnidad=Pieza\r\nValorUnitario=125\r\n"
          "Importe=250\r\n[Concepto2]\r\nDescripcion=Clavos\r\n[Concepto3]\r\n"
          "NoIdentificacion=GLOBAL_TRADE_ITEM_IDENTIFICATION\r\nImporte=10.5\r\n");
  // Expected from every save in this test that stores something. Currency position "0" is written
  // as "MXN", and the boxes left blank keep their key with nothing after the equals sign.
  const std::string header =
      "[Addenda_HomeDepot]\r\nPedido-Numero=4500\r\nPedido-NoAprobacion=\r\nComprador-GLN=\r\n"
      "Proveedor-GLN=\r\nProveedor-Numero=\r\nMoneda=MXN\r\nTipoCambio=\r\n\r\n";
  // A save before "Llenar Datos": the header alone.
  auto& f = Open();
  Choose(f, "Home Depot");
  d.Set("ediHomeDepotPedidoNumero", "4500");
  d.Set("ediHomeDepotMoneda", "0");
  EXPECT_EQ(Errors(Save()), "");
  auto row = Stored();
  ASSERT_EQ(row.size(), 1u);
  EXPECT_NE(row[0].find("<cfdi:Addenda><requestForPayment type=\"SimpleInvoiceType\""),
            std::string::npos)
      << row[0];
  EXPECT_NE(row[0].find("<referenceIdentification type=\"ON\">4500</referenceIdentification>"),
            std::string::npos);
  // Cuts the CFDI off and compares label and text exactly. If the label were not there, find would
  // give npos and substr would throw, so the test fails in that case too.
  EXPECT_EQ(row[0].substr(row[0].find("|Home Depot|")), "|Home Depot|" + header);
  EXPECT_EQ(Remembered("ediHomeDepotPedidoNumero"), "4500");
  // The address box has no key in the text above but is remembered nevertheless. The customs date
  // is not remembered at all, hence the different expectations.
  EXPECT_EQ(Remembered("ediHomeDepotEntregaDirección"), "");
  EXPECT_EQ(Remembered("ediHomeDepotAduanaFecha"), "<missing>");

  // Filled: "VAT", 16 and 16 % of the amount; then the user's cells.
  auto& g = Open();
  Choose(g, "Home Depot");
  // The header boxes come back from the file, but the grid does not: its rows have to be filled
  // again in each capture.
  EXPECT_EQ(g.homeDepotRows.RowCount(), 0u) << "the grid starts empty";
  ASSERT_EQ(d.Fire("btnHomeDepotFill", "click").Status, 200);
  ASSERT_EQ(g.homeDepotRows.RowCount(), 3u);
  // The tax is derived from the concept's amount: 250 at 16 percent gives 40.
  EXPECT_EQ(g.homeDepotRows.Value(0, "Tipo_Impuesto"), "VAT");
  EXPECT_EQ(g.homeDepotRows.Value(0, "Porcentaje_Impuesto"), "16");
  EXPECT_EQ(g.homeDepotRows.Value(0, "Importe_Impuesto"), "40");
  auto& grid = d.Get<TIWGrid>("gridHomeDepot");
  // Cells are addressed by a row key that starts at "1", while Value on the rows above counts from
  // 0. Key "1" and index 0 are the same line.
  d.Set(grid.CellName("1", "SKUHomeDepot"), "1002003");
  d.Set(grid.CellName("2", "Cantidad_Paleta"), "2.5");
  d.Set(grid.CellName("3", "Descripcion_Paleta"), "Tarima");
  EXPECT_EQ(Errors(Save()), "");
  row = Stored();
  ASSERT_EQ(row.size(), 1u);
  // One cell was typed per row, so the rest shows the defaults: "0" for the number columns and
  // nothing for the texts. The second row has no amount and gets tax 0; the third gets 10.5 at 16
  // percent, which is 1.68.
  EXPECT_EQ(row[0].substr(row[0].find("|Home Depot|")),
            "|Home Depot|" + header +
                "[Addenda_HomeDepot_Concepto1]\r\nSKU-HomeDepot=1002003\r\nCodigoArticulos=MAT-1\r\n"
                "Cantidad-Paleta=0\r\nDescripcion-Paleta=\r\nTipo-Impuesto=VAT\r\n"
                "Porcentaje-Impuesto=16\r\nMonto-Impuesto=40\r\n\r\n"
                "[Addenda_HomeDepot_Concepto2]\r\nSKU-HomeDepot=0\r\nCodigoArticulos=\r\n"
                "Cantidad-Paleta=2.5\r\nDescripcion-Paleta=\r\nTipo-Impuesto=VAT\r\n"
                "Porcentaje-Impuesto=16\r\nMonto-Impuesto=0\r\n\r\n"
                "[Addenda_HomeDepot_Concepto3]\r\nSKU-HomeDepot=0\r\n"
                "CodigoArticulos=GLOBAL_TRADE_ITEM_IDENTIFICATION\r\nCantidad-Paleta=0\r\n"
                "Descripcion-Paleta=Tarima\r\nTipo-Impuesto=VAT\r\nPorcentaje-Impuesto=16\r\n"
                "Monto-Impuesto=1.68\r\n\r\n");

  // Without "Concepto1" the fill leaves the grid empty.
  SetText("inv1", "Source_Text", "[Comprobante]\r\nFolio=7\r\n[Concepto2]\r\nImporte=1\r\n");
  auto& h = Open();
  // The concepts start at 2, so reading from 1 ends at once and the second one is not reached.
  Choose(h, "Home Depot");
  ASSERT_EQ(d.Fire("btnHomeDepotFill", "click").Status, 200);
  EXPECT_EQ(h.homeDepotRows.RowCount(), 0u);
}

// A cell that could add a section to the text, or a number column's cell
// that holds no number, is refused in the cell naming row and column:
// nothing built or stored, the form open with its values.
TEST_F(AddendasFormTest, HomeDepotCellsRefuseWhatTheTextCannotCarry) {
  SetText("inv1", "Source_Text",
          "[Concepto1]\r\nImporte=250\r\n[Concepto2]\r\nImporte=100\r\n");
  // The refusal is compared as a whole, so row, column caption and reason all have to be right.
  // "12a" is no number at all, while "1.5" is one that this column does not take, and the two give
  // different messages. The case with line breaks carries a complete section of another buyer.
  const struct {
    const char* row;
    const char* field;
    std::string value, refusal;
  } cases[] = {
      {"1", "SKUHomeDepot", "12a",
       "Error: la celda de la fila 1, columna \"SKU HomeDepot\" admite solo un número"},
      {"2", "SKUHomeDepot", "1.5",
       "Error: la celda de la fila 2, columna \"SKU HomeDepot\" no admite el valor \"1.5\""},
      {"2", "Importe_Impuesto", "16%",
       "Error: la celda de la fila 2, columna \"Importe Impuesto\" admite solo un número"},
      {"2", "Descripcion_Paleta", "Tarima\r\n[Addenda_ADO]\r\nTipoAddenda=1",
       "Error: la celda de la fila 2, columna \"Descripcion Paleta\" no puede tener saltos de "
       "línea"},
      {"1", "Tipo_Impuesto", std::string("V\x1b", 2),
       "Error: la celda de la fila 1, columna \"Tipo Impuesto\" tiene un carácter de control no "
       "válido"},
  };
  for (const auto& c : cases) {
    auto& f = Open();
    Choose(f, "Home Depot");
    d.Set("ediHomeDepotPedidoNumero", "4500");
    // The grid has to be filled first, as there is no cell to type into before that. The fill
    // alone gives valid rows, so the one cell set next is what the save refuses.
    ASSERT_EQ(d.Fire("btnHomeDepotFill", "click").Status, 200);
    d.Set(d.Get<TIWGrid>("gridHomeDepot").CellName(c.row, c.field), c.value);
    EXPECT_EQ(Errors(Save()), c.refusal) << c.field;
    EXPECT_EQ(d.ActiveForm(), &f) << c.field << ": the form stays open";
    EXPECT_EQ(Stored(), std::vector<std::string>{"||"}) << c.field;
    // The header box still holds what was typed, so the user can correct the cell and save again.
    EXPECT_EQ(d.Get<TIWEdit>("ediHomeDepotPedidoNumero").Text, "4500") << c.field;
    // Leaves the refused form without saving, so neither the bad cell nor the order number reaches
    // the next case through the file.
    d.Fire("btnToolBarBack", "click");
  }
}

// Lowes: "Llenar Datos" takes concepts 1 and 2 of the source text (a gap
// ends them), the user types UPC, unit and rate in the grid and the ids
// above it; the save stores the Lowes element with the CFDI's quantities
// and amounts and their sums. Ids that are no whole number, and a fill
// without source text, stop where they are.
TEST_F(AddendasFormTest, LowesFillsItsGridAndBuildsFromTheCfdisLines) {
  // The amounts have up to three decimals so that rounding or binary sums would show: 100.005 and
  // 0.01 must add up to exactly 100.015.
  const std::string conceptos =
      "<cfdi:Conceptos><cfdi:Concepto Cantidad=\"1\" ValorUnitario=\"100.005\" "
      "Importe=\"100.005\"/><cfdi:Concepto Cantidad=\"2.5\" ValorUnitario=\"0.004\" "
      "Importe=\"0.01\"/></cfdi:Conceptos>";
  SetText("inv1", "XML", kDecl + "\n" + kBody + conceptos + "</cfdi:Comprobante>");
  // Holds the same two lines as the XML, plus a concept 4 behind a gap that must not be read. The
  // grid takes its rows from here, the built element its quantities and amounts from the XML.
  SetText("inv1", "Source_Text",
          "[Concepto1]\r\nNoIdentificacion=ART-1\r\nCantidad=1\r\nValorUnitario=100.005\r\n"
          "Importe=100.005\r\n[Concepto2]\r\nNoIdentificacion=ART-2\r\nCantidad=2.5\r\n"
          "Importe=0.01\r\n[Concepto4]\r\nNoIdentificacion=ART-4\r\n");
  auto& f = Open();
  Choose(f, "Lowes");
  ASSERT_EQ(d.Fire("btnLowesFill", "click").Status, 200);
  ASSERT_EQ(f.lowesRows.RowCount(), 2u);
  EXPECT_EQ(f.lowesRows.Value(1, "Id"), "ART-2");
  EXPECT_EQ(f.lowesRows.Value(1, "Cantidad"), "2.5");
  auto& grid = d.Get<TIWGrid>("gridLowes");
  d.Set(grid.CellName("1", "UPC"), "750100");
  d.Set(grid.CellName("1", "UOM"), "PZA");
  d.Set(grid.CellName("1", "IVA"), "0.16");
  // The second row gets a unit but neither UPC nor rate. The save must then give an empty upc and
  // an iva of "0" for it.
  d.Set(grid.CellName("2", "UOM"), "KG");
  // The leading zeros stay in the text and in the remembered value, while the element holds the
  // number 123.
  d.Set("ediLowesIdProveedor", "00123");
  d.Set("ediLowesdIdOrden", "45A");
  d.Set("ediLowesMoneda", "1");
  // The blanks around the series are gone both in the text and in the element, unlike on tabs that
  // write the box as typed.
  d.Set("ediLowesSerie", " A ");
  // An order id that is no whole number: nothing stored, the form open.
  EXPECT_EQ(Errors(Save()), "Error: la addenda Lowes necesita un número entero en Id Orden: \"45A\"");
  // The failed build leaves the form as it was. The next save only corrects the order id and still
  // expects the grid cells typed before.
  EXPECT_EQ(d.ActiveForm(), &f);
  EXPECT_EQ(Stored(), std::vector<std::string>{"||"});
  EXPECT_EQ(d.Get<TIWEdit>("ediLowesdIdOrden").Text, "45A");
  d.Set("ediLowesdIdOrden", "4500");
  EXPECT_EQ(Errors(Save()), "");
  const auto row = Stored();
  ASSERT_EQ(row.size(), 1u);
  // The totals come from the CFDI's lines: articulos is 1 + 2.5 = 3.5 and subtotal is 100.005 +
  // 0.01 = 100.015. The rates and units come from the grid.
  EXPECT_NE(row[0].find("<cfdi:Addenda><Lowes xmlns=\"https://lowes.example.com/cfdi/addenda\">"
                        "<Proveedor id=\"123\"/><Orden id=\"4500\" articulos=\"3.5\"/>"
                        "<Comprobante moneda=\"USD\" serie=\"A\" folio=\"\" subtotal=\"100.015\"/>"
                        "<Articulos><Articulo id=\"ART-1\" upc=\"750100\" cantidad=\"1\" uom=\"PZA\" "
                        "valorUnitario=\"100.005\" importe=\"100.005\" iva=\"0.16\" ieps=\"0\"/>"
                        "<Articulo id=\"ART-2\" upc=\"\" cantidad=\"2.5\" uom=\"KG\" "
                        "valorUnitario=\"0.004\" importe=\"0.01\" iva=\"0\" ieps=\"0\"/></Articulos>"
                        "</Lowes></cfdi:Addenda>"),
            std::string::npos)
      << row[0];
  EXPECT_EQ(row[0].substr(row[0].find("|Lowes|")),
            "|Lowes|[Addenda_Lowes]\r\nProveedor_Id=00123\r\nOrden_Id=4500\r\n"
            "Comprobante_Moneda=USD\r\nComprobante_Serie=A\r\nComprobante_Folio=\r\n\r\n"
            "[Addenda_Lowes_Concepto1]\r\nId=ART-1\r\nUpc=750100\r\nUom=PZA\r\nIva=0.16\r\n"
            "Ieps=0\r\n\r\n[Addenda_Lowes_Concepto2]\r\nId=ART-2\r\nUpc=\r\nUom=KG\r\nIva=0\r\n"
            "Ieps=0\r\n\r\n");
  EXPECT_EQ(Remembered("ediLowesIdProveedor"), "00123");
  EXPECT_EQ(Remembered("ediLowesMoneda"), "1");

  // Reopened: the header is back, the grid is not.
  auto& g = Open();
  EXPECT_EQ(d.Get<TIWEdit>("ediLowesdIdOrden").Text, "4500");
  EXPECT_EQ(g.lowesRows.RowCount(), 0u);
  // A cell that would open a section of its own is refused in the grid.
  Choose(g, "Lowes");
  ASSERT_EQ(d.Fire("btnLowesFill", "click").Status, 200);
  // The UPC column takes free text, so only the check for line breaks keeps the bracketed line
  // from starting a section of its own.
  d.Set(d.Get<TIWGrid>("gridLowes").CellName("2", "UPC"), "1\r\n[Addenda_Pepsico]");
  EXPECT_NE(Errors(Save()).find("no puede tener saltos de línea"), std::string::npos);
  EXPECT_EQ(d.ActiveForm(), &g);
  d.Fire("btnToolBarBack", "click");

  // No source text: the message, and the grid emptied.
  auto& h = Open();
  Choose(h, "Lowes");
  ASSERT_EQ(d.Fire("btnLowesFill", "click").Status, 200);
  ASSERT_EQ(h.lowesRows.RowCount(), 2u);
  SetText("inv1", "Source_Text", "NULL");
  // The form read the invoice when it opened. Without the refresh it would still hold the old
  // source text and fill two rows again.
  h.dataset1.Refresh();
  EXPECT_EQ(Errors(d.Fire("btnLowesFill", "click")), "La factura no tiene texto fuente");
  // The grid had two rows a moment ago, so this proves that a failed fill empties it instead of
  // leaving lines that no longer belong to the invoice.
  EXPECT_EQ(h.lowesRows.RowCount(), 0u);
}

// Nadro: the fill takes each line's amount as its order total (two
// decimals in the text), the user completes the lines; the save writes one
// section per row and one DatosNadro per line. An emptied order total
// would end the lines there: refused, naming it.
TEST_F(AddendasFormTest, NadroFillsItsGridAndWritesOneSectionPerRow) {
  // The second amount, "x", is no number and has to become an order total of 0. Concept 4 lies
  // behind a gap and stays out.
  SetText("inv1", "Source_Text",
          "[Concepto1]\r\nClaveProdServ=51101500\r\nNoIdentificacion=MED-1\r\nCantidad=3\r\n"
          "Unidad=Caja\r\nDescripcion=Paracetamol\r\nImporte=1500\r\n[Concepto2]\r\n"
          "Descripcion=Sin importe\r\nImporte=x\r\n[Concepto4]\r\nImporte=9\r\n");
  auto& f = Open();
  Choose(f, "Nadro");
  // Saved before a fill: nothing to build, the label stored all the same.
  EXPECT_EQ(Errors(Save()), "");
  // With no rows there are no sections, so the text after the label is empty, and the CFDI is the
  // invoice's own, line break included.
  EXPECT_EQ(Stored(), std::vector<std::string>{kXml + "|Nadro|"});
  auto& g = Open();
  Choose(g, "Nadro");
  ASSERT_EQ(d.Fire("btnFillNadro", "click").Status, 200);
  ASSERT_EQ(g.nadroRows.RowCount(), 2u);
  EXPECT_EQ(g.nadroRows.Value(0, "ClaveProdServ"), "51101500");
  EXPECT_EQ(g.nadroRows.Value(0, "TotalOC"), "1500");
  EXPECT_EQ(g.nadroRows.Value(1, "TotalOC"), "0");
  auto& grid = d.Get<TIWGrid>("gridNadro");
  d.Set(grid.CellName("1", "Orden"), "OC-1");
  d.Set(grid.CellName("1", "CODEAN"), "7501");
  // An emptied cell is not the same as 0: the fill gave this row 0, which would be accepted,
  // whereas the empty one is refused.
  d.Set(grid.CellName("2", "TotalOC"), "");
  EXPECT_EQ(Errors(Save()), "Error: falta el Total OC de la línea 2");
  EXPECT_EQ(d.ActiveForm(), &g);
  // Written with two decimals, 12.345 is expected as 12.34 and not 12.35, both in the text and in
  // the XML. A change in how amounts are shortened would show here.
  d.Set(grid.CellName("2", "TotalOC"), "12.345");
  EXPECT_EQ(Errors(Save()), "");
  // PosicionOC has no key in the text; it follows the number of the section, 1 and 2. The total
  // 1500 gets its two decimals already in the text.
  EXPECT_EQ(Stored(),
            std::vector<std::string>{
                Placed("<DatosNadro><Orden>OC-1</Orden><Plazo></Plazo><EntregaEntrante>"
                       "</EntregaEntrante><PosicionOC>1</PosicionOC><TotalOC>1500.00</TotalOC>"
                       "<CodEAN>7501</CodEAN></DatosNadro><DatosNadro><Orden></Orden><Plazo>"
                       "</Plazo><EntregaEntrante></EntregaEntrante><PosicionOC>2</PosicionOC>"
                       "<TotalOC>12.34</TotalOC><CodEAN></CodEAN></DatosNadro>") +
                "|Nadro|[Addenda_Nadro_Concepto1]\r\nOrden=OC-1\r\nPlazo=\r\nEntregaEntrante=\r\n"
                "TotalOC=1500.00\r\nCodEAN=7501\r\n\r\n[Addenda_Nadro_Concepto2]\r\nOrden=\r\n"
                "Plazo=\r\nEntregaEntrante=\r\nTotalOC=12.34\r\nCodEAN=\r\n\r\n"});

  // No source text: the message, and the grid emptied.
  SetText("inv1", "Source_Text", "NULL");
  // The text was set to null before this Open, so the form reads it that way and no refresh is
  // needed.
  auto& h = Open();
  Choose(h, "Nadro");
  EXPECT_EQ(Errors(d.Fire("btnFillNadro", "click")), "La factura no tiene texto fuente");
  EXPECT_EQ(h.nadroRows.RowCount(), 0u);
}

// COMFU: "Llenar Datos" takes the total and purchase order of the source
// text and shows its concepts 1 and 2 (a gap ends them); the save writes
// the three keys as typed and builds one line per CFDI concept, whatever
// the grid holds. Without source text the grid empties, the boxes stay.
TEST_F(AddendasFormTest, ComfuFillsItsBoxesAndBuildsFromTheCfdisLines) {
  // The two concepts carry the same names as the first two of the source text. Only the grid edit
  // below makes the two sources differ.
  SetText("inv1", "XML",
          kDecl + "\n" + kBody +
              "<cfdi:Conceptos><cfdi:Concepto Cantidad=\"10\" Descripcion=\"Tornillo\"/>"
              "<cfdi:Concepto Cantidad=\"20\" Descripcion=\"Tuerca\"/></cfdi:Conceptos>"
              "</cfdi:Comprobante>");
  // kSource is taken from its first concept on, so that its own "[Comprobante]" does not follow
  // the one written here, which holds the total.
  SetText("inv1", "Source_Text", "[Comprobante]\r\nTotal=116.00\r\n[Extras]\r\nYourReference=OC-77\r\n" +
                                     kSource.substr(kSource.find("[Concepto1]")));
  auto& f = Open();
  Choose(f, "COMFU");
  // Typed before the fill to show that the fill sets the total and the purchase order but leaves
  // the cost center alone.
  d.Set("ediCentrodeCostosComfu", "CC&1");
  ASSERT_EQ(d.Fire("btnComfuFill", "click").Status, 200);
  EXPECT_EQ(d.Get<TIWEdit>("ediTotalComfu").Text, "116.00");
  EXPECT_EQ(d.Get<TIWEdit>("ediPOComfu").Text, "OC-77");
  EXPECT_EQ(d.Get<TIWEdit>("ediCentrodeCostosComfu").Text, "CC&1");
  ASSERT_EQ(f.comfuRows.RowCount(), 2u);
  EXPECT_EQ(f.comfuRows.Value(1, "Articulo"), "Tuerca");
  // Changes the grid to a word the CFDI does not have. The stored XML must still say "Tornillo",
  // because its lines come from the CFDI and the grid is only shown.
  d.Set(d.Get<TIWGrid>("gridComfu").CellName("1", "Articulo"), "Otro");
  // The blanks stay in the text, which is written as typed, and are removed in the Total
  // attribute.
  d.Set("ediTotalComfu", " 116.00 ");
  EXPECT_EQ(Errors(Save()), "");
  const auto row = Stored();
  ASSERT_EQ(row.size(), 1u);
  // The blank before the equals sign after CentrodeCostos belongs to the expected output, here and
  // in the key of the text below. Tidying it up would break both comparisons.
  EXPECT_NE(row[0].find("xmlns:if=\"https://comfu.example.com/cfdi/addenda\"><if:FacturaInterfactura "
                        "TipoDocumento=\"Factura\"><if:Encabezado Total=\"116.00\" "
                        "FolioOrdenCompra=\"OC-77\"><if:Cuerpo Cantidad=\"10\" Concepto=\"Tornillo\" "
                        "CentrodeCostos =\"CC&amp;1\" Renglon=\"1\"></if:Cuerpo><if:Cuerpo "
                        "Cantidad=\"20\" Concepto=\"Tuerca\" CentrodeCostos =\"CC&amp;1\" "
                        "Renglon=\"2\"></if:Cuerpo></if:Encabezado></if:FacturaInterfactura>"
                        "</cfdi:Addenda>"),
            std::string::npos)
      << row[0];
  EXPECT_EQ(row[0].substr(row[0].find("|Comfu|")),
            "|Comfu|[Addenda_COMFU]\r\nTotal= 116.00 \r\nFolioOrdenCompra=OC-77\r\n"
            "CentrodeCostos =CC&1\r\n\r\n");
  EXPECT_EQ(Remembered("ediCentrodeCostosComfu"), "CC&1");

  SetText("inv1", "Source_Text", "NULL");
  auto& g = Open();
  Choose(g, "COMFU");
  // The message is about the source text only; the remembered purchase order is still in its box
  // afterwards, since a failed fill does not clear the header.
  EXPECT_EQ(Errors(d.Fire("btnComfuFill", "click")), "La factura no tiene texto fuente");
  EXPECT_EQ(g.comfuRows.RowCount(), 0u);
  EXPECT_EQ(d.Get<TIWEdit>("ediPOComfu").Text, "OC-77");
}

// Nestle's prices show four significant digits and its quantities two,
// both against the right edge, the stored value as the cell's title.
TEST_F(AddendasFormTest, NestlePricesAndQuantitiesShowTheirSignificantDigits) {
  SetText("inv1", "Source_Text",
          "[Concepto1]\r\nDescripcion=Café\r\nValorUnitario=12.34567\r\nCantidad=1.26\r\n"
          "[Concepto2]\r\nDescripcion=Leche\r\nValorUnitario=1234.5678\r\nCantidad=3\r\n");
  auto& f = Open();
  Choose(f, "Nestlé");
  ASSERT_EQ(d.Fire("btnNestleFill", "click").Status, 200);
  const std::string page = d.Page();
  // Worked out: 12.34567 to four digits is 12.35, 1234.5678 is 1235 without decimals, and 1.26 to
  // two digits is 1.3. The 3 is shown as stored, so its cell has no title.
  for (const char* cell : {"<td class=\"text-end kvr-num\" title=\"12.34567\">12.35</td>",
                           "<td class=\"text-end kvr-num\" title=\"1.26\">1.3</td>",
                           "<td class=\"text-end kvr-num\" title=\"1234.5678\">1235</td>",
                           "<td class=\"text-end kvr-num\">3</td>"})
    EXPECT_NE(page.find(cell), std::string::npos) << cell;
  // Only the drawing is shortened; anything that reads the rows gets all digits.
  EXPECT_EQ(f.nestleRows.Value(0, "Precio"), "12.34567") << "the value itself stays whole";
}

// Nestle: "Llenar Datos" puts the typed order on every line and takes each
// line's code from the source text, or, when the concept has none, the item
// number of the sales document's line (bound values: the invoice's
// Source_Id and the line); a line the document lacks has no code. The save
// writes the tab and builds from the CFDI's lines ("1.000000" is 1). A
// lookup that fails shows the database's words, not the statement.
TEST_F(AddendasFormTest, NestleFillsItsLinesFromTheSalesDocument) {
  kit.Exec("INSERT INTO *database*.[items] ([Id],[Company],[Item_Number]) VALUES ('it1','c1','IT-1'),"
           "('it2','c1','IT-2')");
  kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id]) VALUES ('ps1'),('ps2')");
  kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Purchases_Sales_Id],[Line],[Item_Id]) "
           "VALUES ('d1','ps1',1,'it1'),('d2','ps1',2,'it2'),('d3','ps2',3,'it1')");
  // Source_Id ties the invoice to its sales document. Without it the lookup would have no document
  // to search.
  kit.Exec("UPDATE *database*.[electronic_invoice] SET [Source_Id]='ps1' WHERE [Id]='inv1'");
  SetText("inv1", "XML",
          kDecl + "\n" + kBody +
              "<cfdi:Conceptos><cfdi:Concepto Cantidad=\"1.000000\" Descripcion=\"Café\" "
              "Unidad=\"Caja\" ValorUnitario=\"12.500000\" Importe=\"12.500000\"/><cfdi:Concepto "
              "Cantidad=\"2\" Descripcion=\"Leche\" ValorUnitario=\"5\" Importe=\"10\"/>"
              "</cfdi:Conceptos></cfdi:Comprobante>");
  SetText("inv1", "Source_Text",
          "[Concepto1]\r\nNoIdentificacion=N-1\r\nCodigo=X\r\nDescripcion=Café\r\nCantidad=1\r\n"
          "[Concepto2]\r\nNoIdentificacion=N-2\r\nCodigo= \r\nCantidad=2\r\n"
          "[Concepto3]\r\nNoIdentificacion=N-3\r\n");
  auto& f = Open();
  Choose(f, "Nestlé");
  // The order number has to be typed before the fill, which copies it onto the lines at that
  // moment.
  d.Set("ediNestlePO", "PO-9");
  ASSERT_EQ(d.Fire("btnNestleFill", "click").Status, 200);
  std::vector<std::string> rows;
  for (std::size_t r = 0; r < f.nestleRows.RowCount(); ++r)
    rows.push_back(f.nestleRows.Value(r, "POLn") + " " + f.nestleRows.Value(r, "Codigo"));
  EXPECT_EQ(rows, (std::vector<std::string>{"PO-9 N-1", "PO-9 IT-2", "PO-9 "}));
  // A line may carry its own number. The save must keep "20" for this line and "PO-9" for the
  // others.
  d.Set(d.Get<TIWGrid>("grid1").CellName("2", "POLn"), "20");
  d.Set("ediNestleGR", "G&1");
  EXPECT_EQ(Errors(Save()), "");
  auto row = Stored();
  ASSERT_EQ(row.size(), 1u);
  // Shows which side each value comes from: order line and code from the grid, description, unit,
  // price and quantity from the CFDI, with "12.500000" shortened to 12.5.
  EXPECT_NE(row[0].find("<cfdi:Addenda><Encabezado poNumber=\"PO-9\" FacturaOriginalNC=\"\" "
                        "NumeroOB10Cliente=\"\" FechaEntrega=\"\" GR=\"G&amp;1\"/><Envio calle=\"\" "
                        "noExterior=\"\" colonia=\"\" localidad=\"\" municipio=\"\" estado=\"\" "
                        "pais=\"\" codigoPostal=\"\"/><Detalle poLineNumber=\"PO-9\" Codigo=\"N-1\" "
                        "descripcion=\"Café\" UnidadMedida=\"Caja\" PrecioUnitario=\"12.5\" "
                        "Cantidad=\"1\" Total=\"12.5\"/><Detalle poLineNumber=\"20\" Codigo=\"IT-2\" "
                        "descripcion=\"Leche\" UnidadMedida=\"\" PrecioUnitario=\"5\" Cantidad=\"2\" "
                        "Total=\"10\"/></cfdi:Addenda>"),
            std::string::npos)
      << row[0];
  // The text has three sections because the grid has three rows, while the XML above has two lines
  // because the CFDI has two concepts.
  EXPECT_EQ(row[0].substr(row[0].find("|Nestle|")),
            "|Nestle|[Addenda_Nestle]\r\nEncabezado_PoNumber=PO-9\r\nEncabezado_FacturaOriginalNC=\r\n"
            "Encabezado_NumeroOB10Cliente=\r\nEncabezado_FechaEntrega=\r\nEncabezado_GR=G&1\r\n"
            "Envio_Calle=\r\nEnvio_NoExterior=\r\nEnvio_Colonia=\r\nEnvio_Localidad=\r\n"
            "Envio_Municipio=\r\nEnvio_Estado=\r\nEnvio_Pais=\r\nEnvio_CodigoPostal=\r\n\r\n"
            "[Addenda_Nestle_Concepto1]\r\nPoLineNumber=PO-9\r\nCodigo=N-1\r\n\r\n"
            "[Addenda_Nestle_Concepto2]\r\nPoLineNumber=20\r\nCodigo=IT-2\r\n\r\n"
            "[Addenda_Nestle_Concepto3]\r\nPoLineNumber=PO-9\r\nCodigo=\r\n\r\n");
  EXPECT_EQ(Remembered("ediNestleGR"), "G&1");
  // The date is not in the file, so the part below has to choose it in the new capture.
  EXPECT_EQ(Remembered("ediNestleFecha"), "<missing>");

  // The lookup fails: its words, the grid empty; a date chosen is written
  // day first.
  auto& g = Open();
  Choose(g, "Nestlé");
  d.Set("ediNestleFecha", "2026-03-05");
  TKVRDBConnection& cn = *kit.Data(d.App()).KVRUserSession().KVRDatabase().DBConnection();
  // Makes the lookup fail: the marker is a column name that the lookup's statement contains.
  cn.FailStatement({1, "Item_Number", "simulated failure"});
  const std::string error = Errors(d.Fire("btnNestleFill", "click"));
  // The simulated failure is taken away before the next step, so the save that follows runs on a
  // working connection.
  cn.ClearFailure();
  EXPECT_NE(error.find("simulated failure"), std::string::npos) << error;
  // The user sees what the database said, but the statement that would follow " SQL:" must not be
  // part of the message.
  EXPECT_EQ(error.find(" SQL:"), std::string::npos) << error;
  EXPECT_EQ(g.nestleRows.RowCount(), 0u);
  // A failed fill does not block the save: with an empty grid the header alone is written.
  EXPECT_EQ(Errors(Save()), "");
  row = Stored();
  ASSERT_EQ(row.size(), 1u);
  // 2026-03-05 becomes 05/03/2026. A day below 13 would hide nothing here, because day and month
  // differ and swapping them would fail the check.
  EXPECT_NE(row[0].find("Encabezado_FechaEntrega=05/03/2026\r\n"), std::string::npos) << row[0];
  EXPECT_NE(row[0].find("FechaEntrega=\"05/03/2026\""), std::string::npos) << row[0];
}

// Mabe: "Llenar Datos" reviews each line with its sales-document line
// (amounts, tax rate; the item number only when the concept has no code);
// a line the document lacks keeps empty amounts; a lookup that fails shows
// the database's words. The save writes every key and builds from the CFDI.
TEST_F(AddendasFormTest, MabeReviewsItsLinesAndWritesEveryKey) {
  kit.Exec("INSERT INTO *database*.[items] ([Id],[Company],[Item_Number]) VALUES ('it1','c1','IT-1'),"
           "('it2','c1','IT-2')");
  kit.Exec("INSERT INTO *database*.[taxes] ([Id],[Percentage]) VALUES ('tx1',16)");
  kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id]) VALUES ('ps1')");
  // The second line has an amount but null tax and null tax id, to set "no tax" apart from "no
  // line".
  kit.Exec("INSERT INTO *database*.[purchases_sales_detail] ([Id],[Purchases_Sales_Id],[Line],[Item_Id],"
           "[Document_Subtotal],[Document_Tax_Sales1_Amount],[Document_Tax_Sales1_Id]) VALUES "
           "('d1','ps1',1,'it1',250.5,40.08,'tx1'),('d2','ps1',2,'it2',100,NULL,NULL)");
  kit.Exec("UPDATE *database*.[electronic_invoice] SET [Source_Id]='ps1' WHERE [Id]='inv1'");
  SetText("inv1", "Source_Text",
          "[Concepto1]\r\nDescripcion=Estufa\r\nCodigo= \r\n[Concepto2]\r\nDescripcion=Filtro\r\n"
          "Codigo=C-2\r\n[Concepto3]\r\nDescripcion=Flete\r\n");
  auto& f = Open();
  Choose(f, "Mabe");
  ASSERT_EQ(d.Fire("btnMabeFill", "click").Status, 200);
  std::vector<std::string> rows;
  for (std::size_t r = 0; r < f.mabeRows.RowCount(); ++r)
    rows.push_back(f.mabeRows.Value(r, "Desc") + "|" + f.mabeRows.Value(r, "CodArt") + "|" +
                   f.mabeRows.Value(r, "Importe") + "|" + f.mabeRows.Value(r, "IvaImporte") + "|" +
                   f.mabeRows.Value(r, "IvaTasa"));
  // Null tax values become "0" on a line that exists, while a line the document lacks leaves every
  // amount empty, so the two can be told apart in the grid.
  EXPECT_EQ(rows, (std::vector<std::string>{"Estufa|IT-1|250.5|40.08|16", "Filtro|C-2|100|0|0",
                                            "Flete||||"}));
  TKVRDBConnection& cn = *kit.Data(d.App()).KVRUserSession().KVRDatabase().DBConnection();
  // The fill has just succeeded with the same data, so the failure below can only come from this
  // marker, and the rows it empties were really there.
  cn.FailStatement({1, "Tax_Perc", "simulated failure"});
  const std::string error = Errors(d.Fire("btnMabeFill", "click"));
  cn.ClearFailure();
  EXPECT_NE(error.find("simulated failure"), std::string::npos) << error;
  EXPECT_EQ(error.find(" SQL:"), std::string::npos) << error;
  EXPECT_EQ(f.mabeRows.RowCount(), 0u);

  // The grid is empty after the failed fill, so this save writes the header section alone.
  d.Set("ediMabeOC", "OC-1");
  d.Set("ediMabeMoneda", "1");
  d.Set("ediMabeNumInt", "10");
  EXPECT_EQ(Errors(Save()), "");
  const auto row = Stored();
  ASSERT_EQ(row.size(), 1u);
  EXPECT_NE(row[0].find("<cfdi:Addenda><mabe:Factura xmlns:mabe=\"https://mabe.example.com/cfd/addenda/v1\""),
            std::string::npos)
      << row[0];
  EXPECT_NE(row[0].find("tipoDocumento=\"FACTURA\" folio=\"7\""), std::string::npos) << row[0];
  // The CFDI of this test has no totals, so the amount in words is zero and the last two elements
  // have no attributes. The currency still comes from the position chosen in the box.
  EXPECT_NE(row[0].find("<mabe:Moneda tipoMoneda=\"USD\" importeConLetra=\"Cero pesos 00/100 m.n.\"/>"
                        "<mabe:Subtotal/><mabe:Total/></mabe:Factura>"),
            std::string::npos)
      << row[0];
  EXPECT_EQ(row[0].substr(row[0].find("|Mabe|")),
            "|Mabe|[Addenda_Mabe]\r\nSemana=\r\nOrdenCompra=OC-1\r\nReferencia1=\r\nReferencia2=\r\n"
            "Moneda_TipoMoneda=USD\r\nMoneda_TipoCambio=\r\nProveedor_Codigo=\r\n"
            "Entrega_PlantaEntrega=\r\nEntrega_Calle=\r\nEntrega_NoExterior=10\r\n"
            "Entrega_NoInterior=\r\nEntrega_CodigoPostal=\r\n\r\n");
}

// American Standard: the lists write their buyer's words and numbers
// ("Acrílicos" as 64 and "Acrilicos", "M/S"), the grid's codes "A", empty
// and "C" three sections of which the build takes the first, a row never
// dated day zero; without a plant the build stops naming it, nothing
// stored, the values kept.
TEST_F(AddendasFormTest, AmericanStandardWritesItsListsAndLines) {
  SetText("inv1", "Source_Text", kSource);
  auto& f = Open();
  Choose(f, "American Standard");
  ASSERT_EQ(d.Fire("btnAmStdFill", "click").Status, 200);
  // Concept 4 of this text lies behind the gap and gives no row. The second source text below
  // tests sections without keys instead.
  ASSERT_EQ(f.amStdRows.RowCount(), 2u);
  d.Fire("btnToolBarBack", "click");
  SetText("inv1", "Source_Text", "[Concepto1]\r\nCantidad=1\r\n[Concepto2]\r\n[Concepto3]\r\n");
  auto& g = Open();
  Choose(g, "American Standard");
  ASSERT_EQ(d.Fire("btnAmStdFill", "click").Status, 200);
  // "[Concepto2]" and "[Concepto3]" have no keys at all, yet they count as lines: it is the
  // section that matters, not its content.
  ASSERT_EQ(g.amStdRows.RowCount(), 3u);
  auto& grid = d.Get<TIWGrid>("gridAmStd");
  d.Set(grid.CellName("1", "CodigoMaterial"), "A");
  // The second row is left without a code. Its section is still written, but the build stops
  // there, so this third code appears in the text and not in the XML.
  d.Set(grid.CellName("3", "CodigoMaterial"), "C");
  d.Set(grid.CellName("3", "FechaEmbarque"), "2026-03-05");
  d.Set("ediAmStdTipoProveedor", "0");
  // The position is only an index into the buyer's own numbers: unit 4 is written as 64 with its
  // name, and plant 3 further down as 79 with its name.
  d.Set("ediAmStdUnidadNegocio", "4");
  d.Set("ediAmStdUnidadMedida", "30");
  d.Set("ediAmStdNumeroDocumento", "DOC-1");
  EXPECT_EQ(Errors(Save()),
            "Error: la addenda American Standard necesita el número de la Planta: \"\"");
  EXPECT_EQ(d.ActiveForm(), &g);
  EXPECT_EQ(Stored(), std::vector<std::string>{"||"});
  // Only the plant is added. The lists and cells set before the refused save are expected in the
  // result, so the form must have kept them.
  d.Set("ediAmStdPlanta", "3");
  EXPECT_EQ(Errors(Save()), "");
  const auto row = Stored();
  ASSERT_EQ(row.size(), 1u);
  // Blank boxes are not written alike: some keys get "0" and others, such as OrdenCompra and Peso,
  // get nothing. Rows without a shipping date get day zero, 30/12/1899.
  EXPECT_EQ(row[0].substr(row[0].find("|American Standard|")),
            "|American Standard|[Addenda_AmericanStandard]\r\nTipoProveedor=NACIONAL\r\n"
            "NumeroProveedor=0\r\nOrdenCompra=\r\nIdUnidadNegocio=64\r\nUnidadNegocio=Acrilicos\r\n"
            "IdPlanta=79\r\nPlanta=Aguascalientes Ceramica\r\nEmailAutoriza=0\r\nGastosAduanales=0\r\n"
            "CategoriaDocumento=0\r\nDocumentoSoporte=0\r\nRFCEmisor=0\r\nPeso=\r\nUnidadMedida=M/S\r\n"
            "NumeroFacturaImportacion=0\r\nIdentificacionActivoFijo=0\r\nPedimentoExportacion=0\r\n\r\n"
            "[Addenda_AmericanStandard_Concepto1]\r\nCodigoMaterial=A\r\nFechaEmbarque=30/12/1899\r\n\r\n"
            "[Addenda_AmericanStandard_Concepto2]\r\nCodigoMaterial=\r\nFechaEmbarque=30/12/1899\r\n\r\n"
            "[Addenda_AmericanStandard_Concepto3]\r\nCodigoMaterial=C\r\nFechaEmbarque=05/03/2026\r\n\r\n");
  EXPECT_NE(row[0].find("<cfdi:Addenda><AmericanStandard xmlns=\"https://americanstandard.example.com/"
                        "esquemas\"><tipoProveedor>NACIONAL</tipoProveedor>"),
            std::string::npos)
      << row[0];
  // The closing tag of detalle directly after the first line proves that no second line was built.
  EXPECT_NE(row[0].find("<detalle><linea id=\"1\"><codigoMaterial>A</codigoMaterial><fechaEmbarque>"
                        "30/12/1899</fechaEmbarque></linea></detalle></AmericanStandard>"),
            std::string::npos)
      << row[0];
  EXPECT_EQ(Remembered("ediAmStdUnidadNegocio"), "4");
}

// Soriana Remisión: the packaging by its position plus one ("0" with none
// chosen), the packages and the delivery date as the boxes hold them; the
// delivery note in the CFDI in the SAT's CFD 2 namespace.
TEST_F(AddendasFormTest, SorianaRemisionWritesItsTenKeys) {
  // Each pair holds the position to choose and the number expected. The round without a choice
  // comes first, before a save of this test can have left one behind. After that position 0 gives
  // 1 and position 1 gives 2.
  for (const auto& [choice, bulto] : std::vector<std::pair<std::string, std::string>>{
           {"", "0"}, {"0", "1"}, {"1", "2"}}) {
    auto& f = Open();
    Choose(f, "Soriana Remisión");
    d.Set("ediSorianaRemNumProv", "P-1");
    if (!choice.empty()) d.Set("ediSorianaRemTipoEmpaque", choice);
    d.Set("ediSorianaRemCantBultos", "3");
    // The box holds a date only; the text is expected with midnight added, "2026-03-06T00:00:00".
    d.Set("ediSorianaRemFechaEntrega", "2026-03-06");
    d.Set("ediSorianaRemFolioPedido", "PED&1");
    EXPECT_EQ(Errors(Save()), "") << bulto;
    const auto row = Stored();
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].substr(row[0].find("|SorianaRemision|")),
              "|SorianaRemision|[Addenda_SorianaRemision]\r\nDSCargaRemisionProv_Remision_Proveedor=P-1\r\n"
              "DSCargaRemisionProv_Remision_Tienda=\r\nDSCargaRemisionProv_Remision_TipoBulto=" +
                  bulto +
                  "\r\nDSCargaRemisionProv_Remision_EntregaMercancia=\r\n"
                  "DSCargaRemisionProv_Remision_CantidadBultos=3\r\n"
                  "DSCargaRemisionProv_Remision_FechaEntregaMercancia=2026-03-06T00:00:00\r\n"
                  "DSCargaRemisionProv_Remision_Cita=\r\nDSCargaRemisionProv_Remision_FolioNotaEntrada=\r\n"
                  "DSCargaRemisionProv_Pedido_FolioPedido=PED&1\r\n"
                  "DSCargaRemisionProv_Pedido_PedidoEmitidoProveedor=\r\n\r\n");
    // "A-7" is not typed anywhere in the tab: it is the Serie and the Folio of the invoice's CFDI
    // joined by a hyphen.
    EXPECT_NE(row[0].find("<cfdi:Addenda><DSCargaRemisionProv xmlns=\"http://www.sat.gob.mx/cfd/2\">"
                          "<Remision Id=\"Remision1\" RowOrder=\"0\"><Proveedor>P-1</Proveedor>"
                          "<Remision>A-7</Remision>"),
              std::string::npos)
        << row[0];
    EXPECT_NE(row[0].find("<TipoBulto>" + bulto + "</TipoBulto>"), std::string::npos) << row[0];
    // The ampersand is plain in the text and escaped only in the XML, so escaping has to happen
    // once, when the XML is built.
    EXPECT_NE(row[0].find("<FolioPedido>PED&amp;1</FolioPedido>"), std::string::npos) << row[0];
  }
  // The packages are a whole number.
  auto& g = Open();
  Choose(g, "Soriana Remisión");
  d.Set("ediSorianaRemNumProv", "P-1");
  // "3a" starts with a digit, so a reading that stops at the first letter would accept it as 3.
  d.Set("ediSorianaRemCantBultos", "3a");
  EXPECT_NE(Errors(Save()).find("Cantidad de Bultos"), std::string::npos);
  EXPECT_EQ(d.ActiveForm(), &g);
}

// Colgate's credit days take whole days only, the box a number box; the
// remembered currency sits at the written one's place, with no caption of
// its own.
TEST_F(AddendasFormTest, ColgateCreditDaysAreWholeDaysAndBothCurrenciesShow) {
  auto& f = Open();
  Choose(f, "Colgate");
  const std::string page = d.Page();
  const auto box = page.find("id=\"PeriodoDeCredito\"");
  ASSERT_NE(box, std::string::npos);
  // Goes back from the id to the start of its tag and forward to its end, so that type="number" is
  // looked for in this one input and not somewhere else on the page.
  const auto open = page.rfind("<input", box);
  EXPECT_NE(page.substr(open, page.find('>', box) - open).find("type=\"number\""), std::string::npos);
  const auto written = page.find("id=\"TipoDeMoneda\""), remembered = page.find("id=\"cboTipoDeMoneda\"");
  ASSERT_NE(remembered, std::string::npos);
  // Order is compared by place in the page: the written currency, then the remembered one, then
  // the exchange rate. If the written one were not drawn, its place would be npos, the largest
  // value, and this check would fail too.
  EXPECT_LT(written, remembered);
  EXPECT_LT(remembered, page.find("id=\"TipoDeCambio\""));
  EXPECT_EQ(page.find("id=\"lblcboTipoDeMoneda\""), std::string::npos);
  // Four ways of not being whole days: a letter, decimals, a minus sign and an exponent. The form
  // is not opened again in between, as each refusal has to leave it usable.
  for (const char* days : {"30a", "7.5", "-3", "1e2"}) {
    SCOPED_TRACE(days);
    d.Set("NotaEntrega", "DN-77");
    d.Set("PeriodoDeCredito", days);
    EXPECT_EQ(Errors(Save()), "Error: el campo \"Días de crédito\" admite solo un número entero");
    EXPECT_EQ(d.ActiveForm(), &f);
    EXPECT_EQ(Stored(), std::vector<std::string>{"||"});
  }
  d.Set("PeriodoDeCredito", "45");
  // Sets the remembered currency only. The written one stays without a choice, so its key is
  // expected to be empty below.
  d.Set("cboTipoDeMoneda", "1");
  EXPECT_EQ(Errors(Save()), "");
  const auto row = Stored();
  ASSERT_EQ(row.size(), 1u);
  EXPECT_NE(row[0].find("PaymentTerms_NetPayment_PaymentTimePeriod_TimePeriodDue_Value=45\r\n"), std::string::npos);
  EXPECT_NE(row[0].find("Currency_CurrencyISOCode=\r\n"), std::string::npos) << "the remembered one writes no key";
  EXPECT_EQ(Remembered("PeriodoDeCredito"), "45");
  EXPECT_EQ(Remembered("cboTipoDeMoneda"), "1");
}

// The Colgate writer: the twenty header keys in their order (an unset date
// writes nothing), then, once "Llenar Datos" filled the grid, one section
// per row with its EAN and the order number.
TEST_F(AddendasFormTest, ColgateWritesItsHeaderAndOneSectionPerItem) {
  SetText("inv1", "Source_Text",
          "[Concepto1]\r\nDescripcion=Jabón\r\nCantidad=2\r\n[Concepto2]\r\nDescripcion=Pasta\r\n"
          "Cantidad=1\r\n[Concepto3]\r\nDescripcion=Cepillo\r\nCantidad=4\r\n");
  // Expected from both successful saves. The date of the delivery note is written as chosen, the
  // customs date has its key with nothing after it, and currency position 2 gives "XEU".
  const std::string header =
      "[Addenda_Colgate]\r\nOrderIdentification_ReferenceIdentification_0_Text=4500099\r\n"
      "AdditionalInformation_0_Text=\r\nDeliveryNote_ReferenceIdentification_2_Text=DN-77\r\n"
      "DeliveryNote_ReferenceIdentification_2_ReferenceDate=2020-12-31\r\nBuyer_GLN=\r\n"
      "Seller_GLN=\r\nSeller_AlternatePartyIdentification_0_Text=\r\nInvoiceCreator_GLN=\r\n"
      "InvoiceCreator_NameAndAddress_1_Name=\r\nInvoiceCreator_NameAndAddress_1_StreetAddressOne=\r\n"
      "InvoiceCreator_NameAndAddress_1_City=Monterrey\r\n"
      "InvoiceCreator_NameAndAddress_1_PostalCode=64000\r\nCustoms_0_GLN=\r\n"
      "Customs_0_AlternatePartyIdentification_2_Text=\r\nCustoms_0_ReferenceDate=\r\n"
      "Customs_0_NameAndAddress_2_Name=\r\nCustoms_0_NameAndAddress_2_City=\r\n"
      "Currency_CurrencyISOCode=XEU\r\nCurrency_RateOfChange=\r\n"
      "PaymentTerms_NetPayment_PaymentTimePeriod_TimePeriodDue_Value=30\r\n\r\n";
  // Before "Llenar Datos": the header alone.
  auto& f = Open();
  Choose(f, "Colgate");
  d.Set("NumPedido", "4500099");
  d.Set("NotaEntrega", "DN-77");
  d.Set("FechaNotaEntrega", "2020-12-31");
  d.Set("EmisorCiudad", "Monterrey");
  d.Set("EmisorCP", "64000");
  d.Set("TipoDeMoneda", "2");
  d.Set("PeriodoDeCredito", "30");
  EXPECT_EQ(Errors(Save()), "");
  auto row = Stored();
  ASSERT_EQ(row.size(), 1u);
  // No section per item may follow the header here, because the grid has not been filled yet. The
  // comparison runs to the end of the text, so an extra section would fail it.
  EXPECT_EQ(row[0].substr(row[0].find("|Colgate|")), "|Colgate|" + header);
  EXPECT_NE(row[0].find("<cfdi:Addenda><requestForPayment type=\"SimpleInvoiceType\""),
            std::string::npos);
  EXPECT_NE(row[0].find("<DeliveryNote><referenceIdentification>DN-77</referenceIdentification>"
                        "<ReferenceDate>2020-12-31</ReferenceDate></DeliveryNote>"),
            std::string::npos);
  EXPECT_EQ(Remembered("FechaPedimento"), "") << "an unset date stays unset";
  // The written currency is not remembered, so each capture has to choose it again. The next part
  // does so before it expects the same header.
  EXPECT_EQ(Remembered("TipoDeMoneda"), "<missing>");

  // Reopened (the values are back but the currency written), filled, EANs typed.
  auto& g = Open();
  Choose(g, "Colgate");
  d.Set("TipoDeMoneda", "2");
  // The fill button and the grid sit on the second of the inner tabs, so that tab is selected
  // before they are used.
  ASSERT_EQ(d.Fire("tabsColgate", "select", "1").Status, 200);  // "Items"
  ASSERT_EQ(d.Fire("btnColgateFill", "click").Status, 200);
  ASSERT_EQ(g.colgateRows.RowCount(), 3u);
  EXPECT_EQ(g.colgateRows.Value(0, "Descripcion"), "Jabón");
  auto& grid = d.Get<TIWGrid>("IWCGJQGrid1");
  d.Set(grid.CellName("1", "EAN"), "7501000000011");
  // Rows 1 and 3 get an EAN and row 2 does not. Its section must still be written, with an empty
  // Gtin, so that section numbers keep matching the rows.
  d.Set(grid.CellName("3", "EAN"), "7501000000035");
  EXPECT_EQ(Errors(Save()), "");
  row = Stored();
  ASSERT_EQ(row.size(), 1u);
  // The order number typed once in the header is repeated in each section. The header itself is
  // the same as before, which shows that the remembered values came back complete.
  EXPECT_EQ(row[0].substr(row[0].find("|Colgate|")),
            "|Colgate|" + header +
                "[Addenda_Colgate_Concepto1]\r\nTradeItemIdentification_Gtin=7501000000011\r\n"
                "AdditionalInformation_1_ReferenceIdentification_3_Text=4500099\r\n\r\n"
                "[Addenda_Colgate_Concepto2]\r\nTradeItemIdentification_Gtin=\r\n"
                "AdditionalInformation_1_ReferenceIdentification_3_Text=4500099\r\n\r\n"
                "[Addenda_Colgate_Concepto3]\r\nTradeItemIdentification_Gtin=7501000000035\r\n"
                "AdditionalInformation_1_ReferenceIdentification_3_Text=4500099\r\n\r\n");

  // An EAN with a line break could open another buyer's section: refused
  // in its cell, nothing stored.
  auto& h = Open();
  Choose(h, "Colgate");
  ASSERT_EQ(d.Fire("tabsColgate", "select", "1").Status, 200);  // "Items"
  ASSERT_EQ(d.Fire("btnColgateFill", "click").Status, 200);
  // A lone LF is enough to start a new line in the text, so it has to be refused like CR LF.
  d.Set(d.Get<TIWGrid>("IWCGJQGrid1").CellName("2", "EAN"), "75\n[Addenda_ADO]");
  EXPECT_EQ(Errors(Save()),
            "Error: la celda de la fila 2, columna \"EAN\" no puede tener saltos de línea");
  EXPECT_EQ(d.ActiveForm(), &h);
  // The row still equals the one from the last good save: a refused save neither clears nor
  // changes an addenda that is already there.
  EXPECT_EQ(Stored(), row);
  d.Fire("btnToolBarBack", "click");

  // An invoice with a concept but no transferred tax cannot give the lines
  // their tax: the build fails, nothing is stored, the tab keeps its values.
  SetText("inv1", "XML",
          kDecl + "\n" + kBody +
              "<cfdi:Conceptos><cfdi:Concepto Cantidad=\"1\" Importe=\"10.00\"/></cfdi:Conceptos>"
              "</cfdi:Comprobante>");
  auto& k = Open();
  Choose(k, "Colgate");
  // Differs from the remembered "DN-77", so the last check can tell the typed value from one
  // loaded again.
  d.Set("NotaEntrega", "DN-78");
  EXPECT_EQ(Errors(Save()),
            "Error: la addenda Colgate necesita un impuesto trasladado del comprobante");
  EXPECT_EQ(d.ActiveForm(), &k);
  // Stored reads the addenda columns only, so the XML changed above does not show, and equality
  // means that the earlier addenda is still in place.
  EXPECT_EQ(Stored(), row);
  EXPECT_EQ(d.Get<TIWEdit>("NotaEntrega").Text, "DN-78");
}

TEST_F(AddendasFormTest, TheGSKFillTakesTheSourceTextsConcepts) {
  // error is the message expected, or "" for none. The last two cases differ only in empty against
  // null: an empty source text quietly gives no rows, a null one is reported.
  struct Case {
    const char* what;
    std::string source;
    std::vector<std::string> rows;
    const char* error;
  } cases[] = {
      {"concepts 1, 2 and 4", kSource, {"10 Tornillo", "20 Tuerca"}, ""},
      {"no first concept", "[Comprobante]\r\nSerie=A\r\n[Concepto2]\r\nDescripcion=X\r\n", {}, ""},
      {"an empty source text", "", {}, ""},
      {"no source text", "NULL", {}, "La factura no tiene texto fuente"},
  };
  for (const auto& c : cases) {
    SetText("inv1", "Source_Text", c.source);
    auto& f = Open();
    Choose(f, "GSK");
    ASSERT_EQ(d.Fire("tabsGSK", "select", "1").Status, 200);
    // The fill is pressed twice, because a fill that added to the grid would show four rows the
    // second time instead of two.
    for (int press = 0; press < 2; ++press) {
      const auto a = d.Fire("btnGSKFill", "click");
      EXPECT_EQ(Errors(a), c.error) << c.what;
      std::vector<std::string> rows;
      for (std::size_t r = 0; r < f.gskRows.RowCount(); ++r)
        rows.push_back(f.gskRows.Value(r, "Cantidad") + " " + f.gskRows.Value(r, "Descripcion"));
      EXPECT_EQ(rows, c.rows) << c.what << ", press " << press + 1;
    }
    // A full grid, then a source text taken away: the grid empties first.
    if (c.rows.empty()) continue;
    SetText("inv1", "Source_Text", "NULL");
    // The update went straight to the database, so the open form has to read its row again before
    // the fill can see the null.
    f.dataset1.Refresh();
    EXPECT_EQ(Errors(d.Fire("btnGSKFill", "click")), "La factura no tiene texto fuente");
    EXPECT_EQ(f.gskRows.RowCount(), 0u);
  }
}

// Saves of one company's file take turns: two sessions saving over and
// over leave a whole file holding one session's values, never a mix.
TEST_F(AddendasFormTest, TwoSessionsSavingAtOnceLeaveAWholeFile) {
  // A second driver on the same kit is a second session on the same server and files. Each thread
  // works with one driver only, so the drivers themselves are not shared.
  HeadlessDriver other{kit};
  // Both threads count here, hence the atomic. The total is checked after both have finished.
  std::atomic<int> failures{0};
  auto run = [&](HeadlessDriver& drv, const std::string& mark) {
    for (int round = 0; round < 8; ++round) {
      // An exception that leaves a thread's function ends the whole program, so one thrown by Open
      // is caught and counted.
      try {
        auto& f = Open(drv);
        // The driver has to be passed along: without it Choose would act on d, which belongs to
        // the other thread in one of the two runs.
        Choose(f, "VW", &drv);
        // Each value starts with the session's letter, such as "A-Email", so the file shows later
        // who wrote it. Each round sets all eight boxes and so replaces what the capture loaded
        // from the other session.
        for (const char* name : {"NomProveedor", "NumProveedorVW", "Email", "SolicitanteNombre",
                                 "OrdenCompra", "OrgCodigo", "DestCodigo", "RefProveedor"})
          drv.Set(name, mark + "-" + name);
        if (!Errors(Save(&drv)).empty()) ++failures;
      } catch (const std::exception&) {
        ++failures;
      }
    }
  };
  std::thread a([&] { run(d, "A"); });
  std::thread b([&] { run(other, "B"); });
  // Both threads have to be done before the file is read; otherwise the checks could meet a save
  // still under way.
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  TKVRMemIni ini;
  ini.LoadText(ReadAddendaInfo(info));
  // A file cut short or half written would have fewer keys than there are remembered controls.
  EXPECT_EQ(ini.ReadSection("frmTemplateAddendas").size(), 194u);
  const std::string first = ini.ReadString("frmTemplateAddendas", "NomProveedor", "");
  ASSERT_FALSE(first.empty());
  // The first letter of one value names the last writer. If it is "B-NomProveedor", then Email has
  // to be "B-Email" and so on; which session wins is left open.
  for (const char* name : {"NumProveedorVW", "Email", "SolicitanteNombre", "OrdenCompra",
                           "OrgCodigo", "DestCodigo", "RefProveedor"})
    EXPECT_EQ(ini.ReadString("frmTemplateAddendas", name, ""), first.substr(0, 1) + "-" + name);
}

// The file's own rule: each save keeps the keys it does not hold, and two
// writers of different keys lose none of them.
TEST(AddendaInfoFile, WritersTakeTurnsAndKeepEachOthersKeys) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // directory.
  const fs::path dir =
      fs::temp_directory_path() / ("kvr-addendainfo-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "AddendaInfo.dat").string();
  auto writer = [&](char who) {
    for (int round = 0; round < 50; ++round) {
      // Each writer has twenty keys of its own, such as "b0" to "b19", and the value is the number
      // of the round. A write that replaced the file with only its own keys would lose those of
      // the others.
      std::vector<std::pair<std::string, std::string>> values;
      for (int k = 0; k < 20; ++k)
        values.emplace_back(std::string(1, who) + std::to_string(k), std::to_string(round));
      EXPECT_TRUE(WriteAddendaInfo(path, "frmTemplateAddendas", values));
    }
  };
  std::thread a(writer, 'a'), b(writer, 'b'), c(writer, 'c');
  a.join();
  b.join();
  c.join();
  TKVRMemIni ini;
  ini.LoadText(ReadAddendaInfo(path));
  // Three writers with twenty keys each give 60. Fewer would mean that one writer had read the
  // file before another's change and then written over it.
  EXPECT_EQ(ini.ReadSection("frmTemplateAddendas").size(), 60u);
  // The rounds run from 0 to 49, so 49 is the value of the last write; an older number would mean
  // that a later write was lost.
  EXPECT_EQ(ini.ReadString("frmTemplateAddendas", "b7", ""), "49");
  // Nothing but the file itself may be left in its directory, so a helper file used while writing
  // has to be gone by now.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename(), "AddendaInfo.dat");
  // A value with a line break throws, since it is the caller's mistake and would break the file's
  // lines. A path that cannot be written, as in the next check, gives false instead, so callers
  // have to look at the result as well.
  EXPECT_THROW(WriteAddendaInfo(path, "frmTemplateAddendas", {{"k", "a\nb"}}),
               std::invalid_argument);
  EXPECT_FALSE(WriteAddendaInfo((dir / "missing" / "AddendaInfo.dat").string(), "s", {{"k", "v"}}));
  // Runs only when no exception has left the test before; the EXPECT checks above do not stop it.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kvr
