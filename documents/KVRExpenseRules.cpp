/*
 * Turns raw expense report input (a status number, a receipt's text, a service reply, a stored
 * field, a document number) into a decision or a text to show. The functions share no state and
 * can be called in any order. Input they cannot use comes back as a value, not an exception:
 * nullopt, the default kind, a refusal text or a zero amount.
 */
#include "documents/KVRExpenseRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/data/KVR.Dataset.h"
#include "core/session/KVR.Rest.h"

namespace kvr {

std::optional<int> ExpenseCancelStatus(int status) {
  if (status == 0 || status == 9) return 75;
  if (status == 70) return 15;
  return std::nullopt;
}

TExpenseReceiptKind ClassifyExpenseReceipt(const std::string& text) {
  std::string lower(text);
  // std::tolower is undefined for negative values, which the bytes of accented letters are where
  // char is signed, hence the unsigned char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  TExpenseReceiptKind k;
  if (lower.find("<cfdi:comprobante") == std::string::npos &&
      lower.find("http://www.sat.gob.mx/cfd/3") == std::string::npos)
    return k;
  k.FileType = "cfdi";
  // Found anywhere in the lowered text, so Version="3.3" matches too.
  k.SendToRegister = lower.find("version=\"3.3\"") != std::string::npos;
  return k;
}

TExpenseInsertAnswer ReadExpenseInsertAnswer(const std::string& reply) {
  TExpenseInsertAnswer a;
  a.CfdiId = KVRInsertedEInvoiceId(reply);
  if (!a.CfdiId.empty()) return a;
  a.Refusal = reply.empty() ? "Error: El servicio no devolvió el registro del CFDI" : reply;
  return a;
}

TKVRMoney4 ExpenseAmountOf(const TField* field) {
  if (!field || field->IsNull()) return {};
  if (field->Value().kind == TKVRValue::Kind::Float) {
    const double v = field->Value().f;
    // NaN and the infinities have no decimal value and count 0.
    return std::isfinite(v) ? TKVRMoney4::FromDouble(v) : TKVRMoney4{};
  }
  TKVRMoney4 m;
  return TKVRMoney4::TryParse(field->AsString(), m) ? m : TKVRMoney4{};
}

std::string ExpenseDuplicateText(const std::string& typeCode, const std::string& number) {
  // The number as an integer: a stored "12.0" reads 12.
  std::string n = number;
  if (const auto dot = n.find('.'); dot != std::string::npos) n = n.substr(0, dot);
  return "El comprobante ya esta incluido en otro documento = " + typeCode + "-" + n;
}

}  // namespace kvr
