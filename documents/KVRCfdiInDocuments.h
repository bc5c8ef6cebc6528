// A CFDI of the register in the sales and purchase documents: whether a
// document holds it already (the check of the supplier CFDIs of a document
// and of the receipts of an expense report), the contact and lines a
// document takes from it (the editor's upload and the demo seeding), and
// the demo's purchase invoice made from a supplier's CFDI.
#pragma once

#include <string>

#include "documents/KVRDocumentMath.h"

namespace kvr {

class TKVRUserSession;

// "OK" with `refusal` set to "El comprobante ya esta incluido en otro
// documento = " and the first such document's type and number (empty when
// none), or the failing statement's status.
std::string CfdiHeldByOtherDocument(TKVRUserSession& s, const std::string& cfdiId,
                                    const std::string& documentId, const std::string& tag,
                                    std::string& refusal);

// What a failed AddCfdi33ToDocument tells the user.
inline constexpr const char* kCfdiLinesWriteError = "Error al grabar XML tablas purchases_sales";

// Document `documentId` of the session's company takes CFDI 3.3 `cfdiId`:
// its contact by the partner's tax id (a new one with its ledger mirror),
// the concepts' descriptions after its description, the CFDI's use, and one
// line per concept (`perConcept`) or one for the whole CFDI, after its
// highest line, the taxes on the company's catalogue and the CFDI-wide local
// retentions on the first line made. Throws std::runtime_error on a failure;
// the caller holds the transaction.
void AddCfdi33ToDocument(TKVRUserSession& s, const std::string& documentId,
                         const std::string& cfdiId, bool perConcept, const std::string& tag);

// The editor's sums of document `documentId`'s stored lines, in line order,
// rounded to the "PurchasesSales" / "Decimals" parameter. Throws
// std::runtime_error when the lines cannot be read.
TKVRDocumentTotals StoredDocumentTotals(TKVRUserSession& s, const std::string& documentId,
                                        const std::string& tag);

// The demo: a purchase invoice (Status 0, the next "Purchase_Invoice"
// number) made from the session company's received CFDI of `senderRfc` and
// `folio` as the editor makes it from a dropped CFDI: AddCfdi33ToDocument,
// per concept as the entity's "Insert_XML_Transactions" says, each line
// recomputed by ItemCalc and the totals by StoredDocumentTotals; all in one
// transaction. Its id, or empty when a document line holds that CFDI
// already. Throws when the CFDI is missing or a statement fails.
std::string SeedPurchaseInvoiceFromCfdi(TKVRUserSession& s, const std::string& senderRfc,
                                        const std::string& folio);

}  // namespace kvr
