// The global sales invoices to the general public of a branch's closed
// days: one per daily record of a ramo from its operation totals, and one
// per day of the branch's other income from its closing lines. The sources
// wait at status 11; each document (its number, the general-public
// customer, header, lines and the sources marked 12 with the document) is
// one transaction, so an interrupted run leaves no document, no number used
// and its sources still waiting. The documents are written at status 14,
// where the process server takes them.
#pragma once

#include <string>
#include <vector>

namespace kvr {

class TKVRUserSession;

inline constexpr const char* kGeneralPublicTaxId = "XAXX010101000";
inline constexpr const char* kGeneralPublicName = "VENTA AL PUBLICO EN GENERAL";

// The invoice of one daily record (`id` of xx_operacion_diaria): "OK" when
// written or nothing to invoice, else why not (a refusal beginning
// "ERROR" or the missing currency's text).
std::string Genera_SI_OP(TKVRUserSession& s, const std::string& id);

// The invoice of the other income of branch `branch` of `company` on `day`
// (yyyymmdd); `masterId` the day's master row, or empty when it has none.
std::string Genera_SI_Otros_Ingresos(TKVRUserSession& s, const std::string& branch, const std::string& company,
                                     const std::string& day, const std::string& masterId);

// Both over every source of `company` still waiting: one text line per
// source ("<what> - <branch> - <day>: <answer>").
std::vector<std::string> RunPendingGlobalInvoices(TKVRUserSession& s, const std::string& company);

}  // namespace kvr
