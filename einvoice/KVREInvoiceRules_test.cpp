// The register's rules as tables: the cancel button, the series
// restriction, the address from the source text, download and log names,
// the CFDI mail and the notice of a failed read.
#include "einvoice/KVREInvoiceRules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/forms/formMainMenu.h"
#include "core/session/KVR.Rest.h"

namespace kvr::einvoice {
namespace {

// Reads a sample file as raw bytes, from the directory in KVR_REFERENCE_DIR or else from a path
// relative to the working directory. A file that cannot be opened gives an empty string and no
// error, so a wrong directory shows up later as a failed comparison of names.
std::string Reference(const std::string& relative) {
  const char* dir = std::getenv("KVR_REFERENCE_DIR");
  std::ifstream in(
      std::string(dir ? dir : "tests/fixtures/cfdi-reference") + "/samples/" + relative,
      std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CancelButtonEnabled, SourceTypesTypesStatusesParametersAndTheStar) {
  // Each case fills TCancelButtonCase by position, so reordering that struct's fields changes what
  // these rows mean. Rows that stop after the rights letters keep the defaults "true" and "false"
  // for the two parameters, which hold nobody back.
  const struct {
    const char* why;
    TCancelButtonCase c;
    bool on;
  } cases[] = {
      {"stamped sales invoice", {"SIIn1", "ECfdi33In", 70, "A"}, true},
      {"payment complement", {"PAIn1", "ECfdi33Pa", 70, "A"}, true},
      {"retention certificate", {"RetPaIn1", "ECfdiRet", 70, "A"}, true},
      {"a 3.2 credit note from a file", {"File", "ECfdi32Eg", 70, "A"}, true},
      {"status 10 still offers it (confirming changes nothing)",
       {"SIIn1", "ECfdi33Eg", 10, "A"},
       true},
      {"status 71 too", {"SIIn1", "ECfdi33In", 71, "A"}, true},
      {"cancellation asked for", {"SIIn1", "ECfdi33In", 15, "A*"}, false},
      {"cancelled", {"SIIn1", "ECfdi33In", 75, "A*"}, false},
      {"payroll never", {"PYIn1", "ECfdi33No", 70, "A*"}, false},
      {"a transfer CFDI never", {"SIIn1", "ECfdi33Tr", 70, "A*"}, false},
      {"a received invoice is not the company's to cancel",
       {"File", "ECfdi33InR", 70, "A*"},
       false},
      {"type codes compare whole", {"SIIn1", "ecfdi33in", 70, "A*"}, false},
      {"parameter FALSE in any case", {"SIIn1", "ECfdi33In", 70, "A", "False"}, false},
      {"parameter FALSE skipped with the star", {"SIIn1", "ECfdi33In", 70, "A*", "FALSE"}, true},
      {"extra security asks for 0", {"SIIn1", "ECfdi33In", 70, "A", "true", "TRUE"}, false},
      {"extra security with 0", {"SIIn1", "ECfdi33In", 70, "A0", "true", "True"}, true},
      {"extra security skipped with the star",
       {"SIIn1", "ECfdi33In", 70, "A*", "true", "TRUE"},
       true},
      {"extra security off", {"SIIn1", "ECfdi33In", 70, "A", "true", "false"}, true},
  };
  // The text in why is printed on failure, as the values alone would not tell which row broke.
  for (const auto& c : cases) EXPECT_EQ(CancelButtonEnabled(c.c), c.on) << c.why;
}

// " True " passes because the parameter is trimmed and lowered first. "1" does not, since only the
// word itself switches the restriction on.
TEST(SeriesRestriction, OnlyForOthersThanAdministratorsWhenTheParameterSaysTrue) {
  const struct {
    bool admin;
    const char* parameter;
    bool applies;
  } cases[] = {{false, "TRUE", true}, {false, "true", true},   {false, " True ", true},
               {true, "TRUE", false}, {false, "false", false}, {false, "", false},
               {false, "1", false}};
  for (const auto& c : cases)
    EXPECT_EQ(SeriesRestrictionApplies(c.admin, c.parameter), c.applies)
        << c.admin << " " << c.parameter;
  const std::string condition = SeriesRestrictionCondition();
  // The caller binds one value, so a second placeholder would leave the statement short of a
  // parameter.
  EXPECT_EQ(std::count(condition.begin(), condition.end(), '?'), 1)
      << "the user's id is bound, once";
  EXPECT_EQ(condition.find("*userid*"), std::string::npos);
}

TEST(MailAddressFromSource, ComprobanteThenExtrasTrimmed) {
  // In the third row the first Correo holds only blanks. It is trimmed before the test for empty,
  // so it counts as missing and the address of [Extras] is taken. The last row shows that a text
  // without sections gives an empty address and no failure.
  const struct {
    const char* source;
    const char* mail;
  } cases[] = {
      {"", ""},
      {"[Comprobante]\r\nCorreo= ana@cliente.example \r\n[Extras]\r\nCorreo=otro@x.example\r\n",
       "ana@cliente.example"},
      {"[Comprobante]\r\nCorreo=   \r\n[Extras]\r\nCorreo= extra@x.example\r\n", "extra@x.example"},
      {"[Comprobante]\r\nSerie=A\r\n", ""},
      {"no es un texto INI", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MailAddressFromSource(c.source), c.mail) << c.source;
}

TEST(DownloadName, CfdiRetentionAndEmptyXml) {
  // In the second row series "F/1" and folio "7" join into "F-17": the slash, which cannot stand
  // in a file name, turns into a dash. That text carries no stamp, so the last part stays empty
  // and its dash ends the name. An empty text still gets a usable fixed name.
  const struct {
    std::string xml;
    const char* name;
  } cases[] = {
      {Reference("cfdiutils/cfdi33-valid.xml"), "A167ABC-EKU9003173C9-COSC8001137NA-7F8C83B51894"},
      {"<cfdi:Comprobante Version=\"3.3\" Serie=\"F/1\" Folio=\"7\"><cfdi:Emisor "
       "Rfc=\"AAA010101AAA\"/>"
       "<cfdi:Receptor Rfc=\"XAXX010101000\"/></cfdi:Comprobante>",
       "F-17-AAA010101AAA-XAXX010101000-"},
      {"", "NombreArchivo"},
  };
  for (const auto& c : cases) EXPECT_EQ(DownloadName(c.xml), c.name);
  const std::string ret = Reference("cfdiutils/retenciones/retenciones10.xml");
  const std::string retName = DownloadName(ret);
  // rfind with position 0 can match only at the start, so this is a prefix test: the name has to
  // open with the issuer's RFC.
  EXPECT_EQ(retName.rfind("EKU9003173C9-", 0), 0u) << retName << ": no series or folio part";
  EXPECT_TRUE(PrintsAsRetention("ECfdiRet"));
  EXPECT_TRUE(PrintsAsRetention("ECfdiRetR"));
  EXPECT_FALSE(PrintsAsRetention("ECfdi33In"));
}

// The id follows the column name with no separator, and the archive differs from its entry only in
// the extension.
TEST(LogEntries, ItemsColumnsAndNames) {
  const struct {
    const char* item;
    const char* entry;
    const char* archive;
  } cases[] = {
      {"Archivo Origen", "Source_Textk7m2q9r4t1.INI", "Source_Textk7m2q9r4t1.zip"},
      {"Validación", "Validationk7m2q9r4t1.xml", "Validationk7m2q9r4t1.zip"},
      {"XML Cancelación", "XML_Cancelk7m2q9r4t1.xml", "XML_Cancelk7m2q9r4t1.zip"},
      {"Archivo Origen Addenda", "XML_Addenda_Sourcek7m2q9r4t1.INI",
       "XML_Addenda_Sourcek7m2q9r4t1.zip"},
  };
  // Rows are looked up by item, so their order is free, but an entry added to the table without a
  // row here fails at once.
  ASSERT_EQ(LogEntries().size(), std::size(cases));
  for (const auto& c : cases) {
    const TLogEntry* e = FindLogEntry(c.item);
    // Has to be an ASSERT: the pointer is dereferenced right below.
    ASSERT_NE(e, nullptr) << c.item;
    EXPECT_EQ(LogEntryName(*e, "k7m2q9r4t1"), c.entry);
    EXPECT_EQ(LogArchiveName(*e, "k7m2q9r4t1"), c.archive);
  }
  // "XML" begins the item "XML Cancelación", yet it finds nothing, because items are compared
  // whole.
  EXPECT_EQ(FindLogEntry("XML"), nullptr) << "a column no item names cannot be read";
}

// The request is turned into the service's JSON and parsed back. The quotes, backslash and line
// breaks in the names therefore test the escaping as well as the wording.
TEST(CfdiMailRequest, SubjectBodyAndFilesAsTheServiceTakesThem) {
  TCfdiMailFacts f;
  f.From = "cfdi@empresa.example";
  f.To = "ana@cliente.example; luis@cliente.example";
  f.Serie = "A\"B";
  f.SenderName = "Empresa \"Demo\" \\ SA";
  f.ReceptorName = "Cliente\r\nDos";
  f.FileName = "AB7-EKU9003173C9-COSC8001137NA-7F8C83B51894";
  f.PdfBase64 = "JVBERi0x";
  // parse throws on malformed JSON, so a missing escape fails the test here, before any field is
  // compared.
  const auto body = nlohmann::ordered_json::parse(KVRSendMailBody(CfdiMailRequest(f)));
  EXPECT_EQ(body["From"], "cfdi@empresa.example");
  EXPECT_EQ(body["ToMultiple"], f.To);
  EXPECT_EQ(body["Subject"], "CFDI Factura: A\"B-0") << "a missing number reads 0";
  EXPECT_EQ(
      body["Body"],
      "Anexamos CFDI Factura\r\n\r\nEmisor: Empresa \"Demo\" \\ SA\r\nReceptor: Cliente\r\nDos\r\n"
      "Comprobante: A\"B-0\r\n");
  EXPECT_EQ(body["FileAttachments"][0]["FileName"], f.FileName + ".pdf");
  EXPECT_EQ(body["FileAttachments"][0]["FileBase64"], "JVBERi0x");
  EXPECT_EQ(body["FileAttachments"][1]["FileName"], f.FileName + ".xml");
  EXPECT_EQ(body["FileAttachments"][1]["FileBase64"], "") << "a file not made travels empty";
  // Same facts with the gap on the other side: an empty series leaves the subject's dash in front
  // of the number.
  f.Serie.clear();
  f.Number = "1234";
  EXPECT_EQ(nlohmann::json::parse(KVRSendMailBody(CfdiMailRequest(f)))["Subject"],
            "CFDI Factura: -1234");
}

TEST(NoticeText, CutBeforeTheStatement) {
  EXPECT_EQ(
      NoticeText("Error: EKVRDBError no such column: Validation SQL: SELECT [Validation] FROM x"),
      "Error: EKVRDBError no such column: Validation");
  // Carriage return and line feed are each replaced by one space, hence the two spaces between the
  // words.
  EXPECT_EQ(NoticeText("Error: uno\r\ndos"), "Error: uno  dos");
  EXPECT_EQ(NoticeText("OK"), "OK");
}

TEST(RegisterMenuRows, TypeListsAndSecurityNamesAsTheMenuLanded) {
  // The key names the menu row and security the name its rights are looked up under. They differ
  // in the last four rows, which share the names of the general issued and received lists.
  const struct {
    const char* key;
    std::vector<const char*> codes;
    const char* security;
  } cases[] = {
      {"frmEInvoiceQueryIssued",
       {"ECfdi33In", "ECfdi33Eg", "ECfdi33Tr", "ECfdi33No", "ECfdi33Pa", "ECfdi33*", "ECfdi32In",
        "ECfdi32Eg", "ECfdi32Tr", "ECfdi32*", "ECfdi22In", "ECfdi22Eg", "ECfdi20In", "ECfdi20Eg"},
       "frmEInvoiceQueryIssued"},
      {"frmEInvoiceQueryReceived",
       {"ECfdi33InR", "ECfdi33EgR", "ECfdi33TrR", "ECfdi33NoR", "ECfdi33PaR", "ECfdi32InR",
        "ECfdi32EgR", "ECfdi?R", "ECfdi22InR", "ECfdi22EgR", "ECfdi20InR", "ECfdi20EgR"},
       "frmEInvoiceQueryReceived"},
      {"frmEInvoicePAIssued", {"ECfdi33Pa"}, "frmEInvoiceQueryIssued"},
      {"frmEInvoicePAReceived", {"ECfdi33PaR"}, "frmEInvoiceQueryReceived"},
      {"frmEInvoiceRetIssued", {"ECfdiRet"}, "frmEInvoiceQueryIssued"},
      {"frmEInvoiceRetRIssued", {"ECfdiRetR"}, "frmEInvoiceQueryReceived"},
  };
  for (const auto& c : cases) {
    const TKVRMenuDispatchRow* row = FindMenuDispatchRow(c.key);
    ASSERT_NE(row, nullptr) << c.key;
    EXPECT_EQ(row->ClassName, "TfrmEInvoiceQuery");
    EXPECT_EQ(row->Settings.SecuritySelfName, c.security);
    // The filter is optional; this stops the test before the dereference below.
    ASSERT_TRUE(row->Settings.QueryFilter);
    const std::string& filter = *row->Settings.QueryFilter;
    EXPECT_NE(filter.find("[Company]='*company*'"), std::string::npos) << c.key;
    // Counts the quote marks, two to each quoted value. For "frmEInvoicePAIssued" they enclose
    // '*company*' and 'ECfdi33Pa': 4 marks, so 2 values, which is one code plus the company. The
    // first row has 14 codes and needs 30 marks.
    size_t quoted = 0;
    for (size_t p = filter.find('\''); p != std::string::npos; p = filter.find('\'', p + 1))
      ++quoted;
    EXPECT_EQ(quoted / 2, c.codes.size() + 1)
        << c.key << ": the company and each code, nothing else";
    // The quotes are part of the search, so 'ECfdi33In' is not satisfied by 'ECfdi33InR'. Together
    // with the count above, this pins the filter to exactly the listed codes.
    for (const char* code : c.codes)
      EXPECT_NE(filter.find(std::string("'") + code + "'"), std::string::npos)
          << c.key << " " << code;
  }
}

}  // namespace
}  // namespace kvr::einvoice
