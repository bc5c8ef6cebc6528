/*
 * Works out the register's decisions and texts from plain arguments, without touching a form or
 * running a query. Parameter values pass through Trim and Lower before they are compared, while
 * type codes and log items are mostly compared as they stand. The log functions share one constant
 * table: an entry found there supplies both the column and the file names.
 */
#include "einvoice/KVREInvoiceRules.h"

#include <algorithm>
#include <cctype>

#include "cfdi/model/cfdi.Main.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/session/KVR.Rest.h"

namespace kvr::einvoice {

namespace {

// The cast matters: tolower is undefined for a negative char, which bytes of accented letters can
// be.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  // A blank text has to leave here, since the length below would be computed from two npos values.
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool OneOf(const std::string& v, std::initializer_list<const char*> list) {
  return std::any_of(list.begin(), list.end(), [&](const char* x) { return v == x; });
}

}  // namespace

bool CancelButtonEnabled(const TCancelButtonCase& c) {
  // The button starts from the two lists; every later step can only turn it off.
  bool on = OneOf(c.SourceType, {"SIIn1", "PAIn1", "RetPaIn1", "File"}) &&
            OneOf(c.TypeCode,
                  {"ECfdi32In", "ECfdi32Eg", "ECfdi33In", "ECfdi33Eg", "ECfdiRet", "ECfdi33Pa"});
  // Tested outside the star's branch, so "*" does not lift it.
  if (c.Status == 15 || c.Status == 75) on = false;
  if (c.Letters.find('*') == std::string::npos) {
    // Only the word "false" counts; an empty parameter leaves the button on.
    if (Lower(Trim(c.CancelEnabledParameter)) == "false") on = false;
    if (Lower(Trim(c.SecurityExtra0Parameter)) == "true" &&
        c.Letters.find('0') == std::string::npos)
      on = false;
  }
  return on;
}

std::string SeriesRestrictionCondition() {
  // Read from the inside out: user, groups, business units, series. A user without groups matches
  // no series and so sees no rows.
  return "[Serie] IN (SELECT S.[Serie] FROM *database*.[series] S WHERE S.[Id] IN "
         "(SELECT BU.[Serie] FROM *database*.[business_units] BU WHERE BU.[Id] IN "
         "(SELECT SGB.[Business_Unit_Id] FROM *database*.[security_group_business_units] SGB "
         "WHERE SGB.[Group_Id] IN (SELECT SUG.[Group_Id] FROM *database*.[security_user_groups] "
         "SUG "
         "WHERE SUG.[User_Id]=?))))";
}

bool SeriesRestrictionApplies(bool administrator, const std::string& parameter) {
  return !administrator && Lower(Trim(parameter)) == "true";
}

std::string MailAddressFromSource(const std::string& sourceText) {
  if (sourceText.empty()) return {};
  TKVRMemIni ini;
  ini.LoadText(sourceText);
  std::string mail = Trim(ini.ReadString("Comprobante", "Correo", ""));
  if (mail.empty()) mail = Trim(ini.ReadString("Extras", "Correo", ""));
  return mail;
}

bool PrintsAsRetention(const std::string& typeCode) {
  // Matches anywhere in the code, so "ECfdiRetR" counts as well as "ECfdiRet".
  return Lower(typeCode).find("ret") != std::string::npos;
}

std::string DownloadName(const std::string& xml) { return cfdi::CfdiFileName(xml, ""); }

const std::vector<TLogEntry>& LogEntries() {
  // Built once and never changed, so pointers from FindLogEntry stay valid.
  static const std::vector<TLogEntry> entries = {
      {"Archivo Origen", "Source_Text", ".INI"},
      {"Validación", "Validation", ".xml"},
      {"XML Cancelación", "XML_Cancel", ".xml"},
      {"Archivo Origen Addenda", "XML_Addenda_Source", ".INI"},
  };
  return entries;
}

const TLogEntry* FindLogEntry(const std::string& item) {
  for (const auto& e : LogEntries())
    if (item == e.Item) return &e;
  return nullptr;
}

std::string LogEntryName(const TLogEntry& e, const std::string& id) {
  return std::string(e.Column) + id + e.Extension;
}

std::string LogArchiveName(const TLogEntry& e, const std::string& id) {
  return std::string(e.Column) + id + ".zip";
}

TKVRMailRequest CfdiMailRequest(const TCfdiMailFacts& f) {
  const std::string number = f.Number.empty() ? "0" : f.Number;
  TKVRMailRequest m;
  m.From = f.From;
  m.ToMultiple = f.To;
  m.Subject = "CFDI Factura: " + f.Serie + "-" + number;
  m.Body = "Anexamos CFDI Factura\r\n\r\nEmisor: " + f.SenderName +
           "\r\nReceptor: " + f.ReceptorName + "\r\nComprobante: " + f.Serie + "-" + number +
           "\r\n";
  m.FileAttachments = {{f.FileName + ".pdf", f.PdfBase64}, {f.FileName + ".xml", f.XmlBase64}};
  return m;
}

std::string NoticeText(const std::string& status) {
  // Without " SQL:" find gives npos, and substr then keeps the whole text.
  std::string text = status.substr(0, status.find(" SQL:"));
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

}  // namespace kvr::einvoice
