// The process server's stamping of approved documents, for its stand-in
// (never the product): a sales invoice ("SI") or credit note ("SC") at 10 is
// claimed (10 to 11 only where it still stands at 10), its CFDI source text
// and its CFDI 3.3 are written from its rows, sealed with the company's
// certificate and key from the certificate store, stamped by the stand-in's
// own test PAC and put in the register ("SIIn1" as the source, status 70);
// the document ends at 70 with its series and folio, or at 9 with the
// reason and no register row. The cancellation of such a register row
// (75) carries its document at 15 along. A payment complement
// (sat_payments_master) at 10 is claimed the same way and issued as a CFDI of
// type P with the payments complement 1.0 ("PAIn1" as the source). A
// payslip's request row ("PYIn1") is stamped in its own place. A retention
// certificate (sat_cfdi_retenciones_pagos_master) at 10 is claimed the same
// way and issued as a Retenciones 1.0 with the complements its flags ask
// for ("RetPaIn1" as the source, type "ECfdiRet").
#pragma once

#include <string>

namespace kvr {

class TKVRDatabase0;
namespace testcfdi {
class TTestSigner;
}

// The CFDI printouts' default templates of the build beside the stand-ins
// (the front end's "cfdi-templates/" in the program folder), or
// KVR_CFDI_TEMPLATES_DIR when set.
std::string StandinCfdiTemplatesDirectory();

// The stand-in's PAC: its key and certificate kept in `folder` (made once,
// shared by the stand-ins of that folder).
testcfdi::TTestSigner StandinPacSigner(const std::string& folder);

class TDocumentStamper {
 public:
  // `globalDatabase` is read at each call (its owner may set it later).
  TDocumentStamper(TKVRDatabase0& db, const testcfdi::TTestSigner& pac, const std::string& globalDatabase);
  // Every waiting SI and SC of the entity database; answers how many it
  // took (stamped or failed).
  int StampWaiting(const std::string& entityDatabase);
  // One document, already claimed at 11: "OK" or the reason it failed.
  std::string Stamp(const std::string& entityDatabase, const std::string& documentId);
  // The documents at 15 whose "SIIn1", "PAIn1" or "RetPaIn1" register row is cancelled (75).
  int FollowCancellations(const std::string& entityDatabase);
  // Every waiting payment complement: one payment from the header, a
  // related document per line, the related payment CFDI.
  int StampPaymentsWaiting(const std::string& entityDatabase);
  std::string StampPayment(const std::string& entityDatabase, const std::string& documentId);
  // Every waiting retention certificate: receiver, period, totals, its
  // lines as withheld taxes, the dividends, interests and retirement-plan
  // complements whose flags are "1".
  int StampRetentionsWaiting(const std::string& entityDatabase);
  std::string StampRetention(const std::string& entityDatabase, const std::string& documentId);
  // Every register row the payroll engine asks to stamp (at 10, source
  // "PYIn1"): its payslip source text made a payroll CFDI, sealed with the
  // company's certificate and stamped; XML, UUID and 70 on the row, or 9
  // with the reason in `Last_Status`.
  int StampPayslipsWaiting(const std::string& entityDatabase);
  std::string StampPayslip(const std::string& entityDatabase, const std::string& requestId);

 private:
  TKVRDatabase0& FDb;
  const testcfdi::TTestSigner& FPac;
  const std::string& FGlobal;
};

}  // namespace kvr
