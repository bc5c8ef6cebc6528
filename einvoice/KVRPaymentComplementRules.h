// The payment complement's rules, apart from the editor that applies them:
// the cancellation's statuses, the balance of a related document, the
// register rows a line may pick, which exchange rates may be typed, the
// gate of the stamped CFDI's downloads, the archive names and the mail.
#pragma once

#include <cstdint>
#include <string>

#include "core/foundation/KVR.Money.h"

struct TKVRMailRequest;

namespace kvr::einvoice {

// The series every payment complement takes, and its counter column.
inline constexpr const char* kPaymentSerie = "PA";
inline constexpr const char* kPaymentCounter = "Sat_Payments";
// The register's kind of a stamped payment CFDI.
inline constexpr const char* kPaymentTypeCode = "ECfdi33Pa";

// The status a cancellation moves a document to: 0 or 9 give 75 (cancelled
// here), 70 to 74 give 15 (asked of the process server); -1 for every
// other status, which admits none.
int PaymentCancelStatus(int status);

// The balance left of a related document: before minus paid, an empty or
// unreadable text counting as 0; no rounding, a negative result kept.
TKVRMoney4 PaymentBalance(const std::string& before, const std::string& paid);

// The condition over electronic_invoice that the register list takes when a
// line picks its CFDI: the company's rows in a stamped status (70 to 74) or
// 1, and, unless the documents may be a third party's, the customer's RFC
// as a bound value (one "?": QueryFilterValues holds it).
std::string PaymentCfdiFilter(bool thirdParty);

// "Tipo de Cambio" of the payment may be typed unless it is in pesos; a
// line's "Tipo Cambio" unless its CFDI is in the payment's currency.
bool PaymentRateEditable(const std::string& paymentCurrency);
bool LineRateEditable(const std::string& cfdiCurrency, const std::string& paymentCurrency);

// The number of a new line: after the highest one stored (0 without lines),
// so that a number freed by a deletion is never given twice.
std::int64_t NextPaymentLine(std::int64_t highestStored);

// The stamped CFDI's files are handed out while it is stamped (70) or
// cancelled (75); without a stamped row, never.
bool PaymentDownloadsOpen(bool stamped, int cfdiStatus);

// The XML archive of a register row and its one entry.
std::string PaymentXmlArchiveName(const std::string& id);
std::string PaymentXmlEntryName(const std::string& id);

// The mail of a payment CFDI: subject and body as the user wrote them.
struct TPaymentMailFacts {
  std::string From, To, Subject, Body;
  std::string FileName;              // the download name, without extension
  std::string PdfBase64, XmlBase64;  // empty for a file that was not made
};
TKVRMailRequest PaymentMailRequest(const TPaymentMailFacts& facts);

}  // namespace kvr::einvoice
