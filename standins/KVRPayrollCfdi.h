// The payroll CFDI of the process server's stand-in (never the product): the
// payslip source text the payroll engine writes, read section by section
// into a CFDI 3.3 of type "N" with the payroll complement 1.2, unsealed.
// Keys of its own ("Ext_"), the [Extras] and [eMail] sections and the
// addresses stay out: the tax authority's document has no room for them.
#pragma once

#include <stdexcept>
#include <string>

#include "standins/KVRTestCfdi.h"

namespace kvr {

// A source text that makes no payroll CFDI; the text is the reason, in the
// system's words.
struct EPayrollCfdiRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The document of the text (its `RegimenFiscal` as the text holds it).
// Refuses a text whose certificate number carries "¡ERROR!" and one without
// its [Comprobante], [Emisor], [Receptor], [Concepto1] or [Nomina].
testcfdi::TCfdi33Document PayrollCfdiDocument(const std::string& sourceText);

}  // namespace kvr
