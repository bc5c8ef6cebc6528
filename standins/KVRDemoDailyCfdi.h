// The demo branch's CFDI of a day (never the product): per ramo, the
// invoice of the day's renewals and the one of its redemptions, as the pawn
// operations system issues them, sealed with a test key and stamped.
#pragma once

#include <string>
#include <vector>

namespace kvr {

struct TDemoDailyCfdi {
  std::string Name, Xml;
};

// `day` is yyyy-mm-dd; the amounts are those of the sample day's renewal
// (100.00 and its VAT) and redemption (200.00 and its VAT) of every ramo.
std::vector<TDemoDailyCfdi> DemoDailyCfdi(const std::string& day);

}  // namespace kvr
