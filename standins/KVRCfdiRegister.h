// The back end's insertion of a CFDI text into a company's register, for
// the back-end stand-in and the demo data (never the product): the row of
// `electronic_invoice` (type code by version and kind, "R" when the company
// receives it, `Source_Type` "File", status 70, the validation result) with
// its breakdown rows, read through the CFDI bindings, in one transaction.
#pragma once

#include <string>

namespace kvr {

class TKVRDatabase0;

struct TCfdiInsertResult {
  std::string Id;    // the register row (new, or the one holding the UUID); empty when refused
  std::string Text;  // "OK Id:<id>", or the refusal "Error: ..."
  bool Existing = false;
};

// The document a CFDI was made from, when the process server writes it:
// `Source_Type`, `Source_Id`, `Source_Text` and `Last_Status` of the row.
struct TCfdiRegisterSource {
  std::string Type, Id, Text, LastStatus;
};

// Refuses a text that is no CFDI 3.3 or 3.2, one without a stamp's UUID,
// and one whose issuer and receiver are both not the company's RFC; a UUID
// the company holds already answers that row.
// The writes join a transaction the caller holds.
TCfdiInsertResult InsertCfdiIntoRegister(TKVRDatabase0& db, const std::string& entityDatabase,
                                         const std::string& company, const std::string& xml,
                                         const TCfdiRegisterSource* source = nullptr);

}  // namespace kvr
