// The retention certificate's rules, apart from the editor: its counter and
// type code, the retention keys and dividend types stored as codes and shown
// as texts, the years a certificate or the fuel report offers, and the cap
// on a retirement plan's contributions.
#pragma once

#include <string>
#include <vector>

#include "core/web/Controls.h"

namespace kvr::einvoice {

inline constexpr const char* kRetentionTypeCode = "RetPa";
inline constexpr const char* kRetentionCounter = "Sat_Cfdi_Retenciones_Pagos";
// The register's kind of a stamped certificate and the source it names.
inline constexpr const char* kRetentionCfdiTypeCode = "ECfdiRet";
inline constexpr const char* kRetentionSourceType = "RetPaIn1";
// A retirement row holds at most this many contributions.
inline constexpr int kMaxRetirementContributions = 3;
// The first fiscal year a certificate may name.
inline constexpr int kFirstFiscalYear = 2005;

// The 25 retention keys, "01" to "25", each with its text.
const std::vector<web::ListItem>& RetentionKeys();
// The 6 dividend types, "01" to "06".
const std::vector<web::ListItem>& DividendTypes();
// The text of a stored code of `items`; empty for an unknown one.
std::string TextOfCode(const std::vector<web::ListItem>& items, const std::string& code);

// The years a certificate names: 2005 up to the current year, no gap.
std::vector<web::ListItem> FiscalYears(int currentYear);
// The years the fuel report offers: the current year down to 2005, no gap.
std::vector<web::ListItem> ReportYears(int currentYear);

// Whether one more contribution may be added to a retirement row that
// holds `stored` of them.
bool ContributionAllowed(int stored);

}  // namespace kvr::einvoice
