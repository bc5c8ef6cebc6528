// The line maths of the documents and the company's local time, run by the
// document editor for one call: ItemCalc recomputes a line from its stored
// values (prices through the rates, subtotal, taxes, totals) and writes it;
// DateTimeZone gives the local time of the company's state.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/foundation/KVR.DateTime.h"

namespace kvr {

class TKVRUserSession;

class TprocessPurchasesSalesFunctions {
 public:
  TprocessPurchasesSalesFunctions();
  ~TprocessPurchasesSalesFunctions();
  TprocessPurchasesSalesFunctions(const TprocessPurchasesSalesFunctions&) = delete;
  TprocessPurchasesSalesFunctions& operator=(const TprocessPurchasesSalesFunctions&) = delete;

  TKVRUserSession* KVRUserSession() const { return FKVRUserSession; }
  void SetKVRUserSession(TKVRUserSession* s) { FKVRUserSession = s; }

  // Recomputes the line `DetailId` and writes it: "OK" (also for an id that
  // names no line, which writes nothing), or the failing statement's status,
  // with the line left as it was stored. The document's status is the
  // caller's to check.
  //
  // The line's currency (the company's local one when empty) gives its rate:
  // 1 for the local currency or one the company does not have; while the
  // document carries no outside total, the rate of the document's day, or 0
  // when there is none above 0, so that a line priced in a currency without
  // a rate prices 0 instead of the same number of pesos; with an outside
  // total the line keeps its rate. Amounts round to the "PurchasesSales" /
  // "Decimals" parameter for documents in MXN or USD, else to the SAT
  // decimals of the document's currency (0 when the catalogue lacks it).
  // The reads are kept from one call to the next, so a run over a
  // document's lines sets them up once.
  std::string ItemCalc(const std::string& DetailId);

  // The checks before approval, read-only: "OK", or the first failed
  // check's text. The header: the reporting currency's rate of the day, the
  // open period, the contact, the rate, the currency, the business unit
  // (with "Invoice"/"Invoice_BU" on) and the receivable/payable account (the
  // period and the account not with "PurchasesSales"/"SI_Express" on). A
  // line: its declared taxes where it carries amounts, and its contact,
  // business unit, account and currency of the company ("Error: Línea n
  // ..."); every line passes with "SI_Express" on.
  std::string ValidatePurchaseMaster(const std::string& MasterId);
  std::string ValidatePurchaseDetail(const std::string& DetailId);

  // The local time of the state of `zipCode` (the company's postal code
  // when empty): the database's clock less 2 hours in "BCN", less 1 in
  // "BCS", "CHH", "NAY", "SIN" and "SON"; `DateTime` for any other state or
  // a postal code the catalogue lacks.
  TKVRDateTime DateTimeZone(const TKVRDateTime& DateTime, const std::string& zipCode);

  // The database's clock, read per provider; a test sets its own.
  std::function<TKVRDateTime()> DatabaseClock;
  TKVRDateTime DatabaseNow();

 private:
  struct TItemCalcReads;
  TKVRUserSession* FKVRUserSession = nullptr;
  std::unique_ptr<TItemCalcReads> FItemCalcReads;
};

// A date-time as the drivers give it ("YYYY-MM-DD", a time "HH:MM[:SS]"
// after a blank or "T", fractions ignored); false for anything else.
bool ParseDocumentDateTime(const std::string& text, TKVRDateTime& out);

}  // namespace kvr
