// The electronic-invoice register's rules, apart from the forms that apply
// them: which rows may ask for their cancellation, the series restriction
// of the lists, the address a CFDI is mailed to, the names its files are
// downloaded under and the mail that carries them.
#pragma once

#include <string>
#include <vector>

struct TKVRMailRequest;

namespace kvr {

namespace einvoice {

// What the cancel button of a register row depends on.
struct TCancelButtonCase {
  std::string SourceType;  // Source_Type
  std::string TypeCode;    // Type_Code
  int Status = 0;          // Status, null read as 0
  std::string Letters;     // the user's rights letters on the record form
  // The database parameters of section TfrmEInvoiceEdit, as read (any case).
  std::string CancelEnabledParameter = "true";    // btnToolBarCancel.Enabled
  std::string SecurityExtra0Parameter = "false";  // btnToolBarCancel_SetSecurityExtra0
};
// The cancel button is on for a stamped invoice, credit note, payment
// complement or retention certificate made from a document or a file,
// except while its cancellation is asked for (15) or done (75). A user
// without "*" is held further by the parameters: "FALSE" turns the button
// off, and "TRUE" of the extra-security one asks for the letter "0".
bool CancelButtonEnabled(const TCancelButtonCase& c);

// The status from which the record form asks for a cancellation, and the
// one it asks for.
inline constexpr int kCancellableStatus = 70;
inline constexpr int kCancelRequestedStatus = 15;

// The condition the lists append for a user who is not an administrator
// when `Security_FilterSerie_BU` reads "TRUE": the series of the business
// units of the user's security groups. It holds one "?", the user's id.
std::string SeriesRestrictionCondition();
// Whether the restriction applies: not for administrators; the parameter
// compared without regard to case.
bool SeriesRestrictionApplies(bool administrator, const std::string& parameter);

// The mail address of a CFDI from its source text: [Comprobante] Correo,
// else [Extras] Correo, trimmed; empty without source text.
std::string MailAddressFromSource(const std::string& sourceText);

// The printout a type code takes: retention certificates by their own entry.
bool PrintsAsRetention(const std::string& typeCode);

// The download name of a CFDI text without extension (the default pattern).
std::string DownloadName(const std::string& xml);

// The log texts the record form offers: item, column, entry extension.
struct TLogEntry {
  const char* Item;
  const char* Column;
  const char* Extension;
};
const std::vector<TLogEntry>& LogEntries();
const TLogEntry* FindLogEntry(const std::string& item);
// The archive's single entry and the archive itself for a log text.
std::string LogEntryName(const TLogEntry& e, const std::string& id);
std::string LogArchiveName(const TLogEntry& e, const std::string& id);

// What the mail of a CFDI says about it.
struct TCfdiMailFacts {
  std::string From;    // the server's CFDIMailFrom
  std::string To;      // the address box as typed
  std::string Serie;   // empty when missing
  std::string Number;  // "0" when missing
  std::string SenderName, ReceptorName;
  std::string FileName;              // the download name, without extension
  std::string PdfBase64, XmlBase64;  // empty for a file that was not made
};
TKVRMailRequest CfdiMailRequest(const TCfdiMailFacts& facts);

// The text of an error notice: cut before " SQL:" (the statement is logged,
// not shown).
std::string NoticeText(const std::string& status);

}  // namespace einvoice
}  // namespace kvr
