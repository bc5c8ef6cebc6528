/*
 * Turns plain values into the payment complement's decisions and texts, keeping no state between
 * calls. The balance relies on the amount parser below; the other functions stand alone.
 */
#include "einvoice/KVRPaymentComplementRules.h"

#include "core/session/KVR.Rest.h"

namespace kvr::einvoice {

int PaymentCancelStatus(int status) {
  if (status == 0 || status == 9) return 75;
  if (status >= 70 && status <= 74) return 15;
  return -1;
}

namespace {
TKVRMoney4 AmountOr0(const std::string& text) {
  TKVRMoney4 v;
  // A rejected text returns a fresh zero, so nothing a failed parse left in v can get out.
  if (!TKVRMoney4::TryParse(text, v)) return TKVRMoney4();
  return v;
}
}  // namespace

TKVRMoney4 PaymentBalance(const std::string& before, const std::string& paid) {
  return AmountOr0(before) - AmountOr0(paid);
}

std::string PaymentCfdiFilter(bool thirdParty) {
  std::string filter = "[Company]='*company*' ";
  if (!thirdParty) filter += "AND [Receptor_TaxId]=? ";
  // The outer parentheses keep the OR inside the company and customer conditions; without them
  // status 1 would match rows of any company. The closing space lets further conditions follow.
  return filter + "AND (([Status]>=70 AND [Status]<75) OR [Status]=1) ";
}

bool PaymentRateEditable(const std::string& paymentCurrency) { return paymentCurrency != "MXN"; }

bool LineRateEditable(const std::string& cfdiCurrency, const std::string& paymentCurrency) {
  return cfdiCurrency != paymentCurrency;
}

std::int64_t NextPaymentLine(std::int64_t highestStored) {
  return (highestStored > 0 ? highestStored : 0) + 1;
}

bool PaymentDownloadsOpen(bool stamped, int cfdiStatus) {
  return stamped && (cfdiStatus == 70 || cfdiStatus == 75);
}

std::string PaymentXmlArchiveName(const std::string& id) { return "XML" + id + ".zip"; }
std::string PaymentXmlEntryName(const std::string& id) { return "XML" + id + ".xml"; }

TKVRMailRequest PaymentMailRequest(const TPaymentMailFacts& f) {
  TKVRMailRequest m;
  m.From = f.From;
  m.ToMultiple = f.To;
  m.Subject = f.Subject;
  m.Body = f.Body;
  m.FileAttachments = {{f.FileName + ".pdf", f.PdfBase64}, {f.FileName + ".xml", f.XmlBase64}};
  return m;
}

}  // namespace kvr::einvoice
