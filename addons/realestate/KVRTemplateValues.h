// The value language of journal templates and text reports: a value is
// plain text in which calls of eight functions are replaced by what they
// compute over two query datasets ("ds01", "ds02"): dataset, readxml,
// readini, numtoword, format, wraptext, imageto64, bidimensionalbarcode,
// evaluated in passes in that order. A field's text inserted by dataset()
// stands between value markers that the later functions use to find where
// it ends; no marker survives the evaluation.
//
// Numbers, dates and format() follow one fixed format whatever the server's
// locale: "." decimal, "," thousands, "$" before an amount, dates
// "dd/mm/yyyy" with " hh:nn:ss" unless at midnight.
#pragma once

#include <string>

namespace kvr {

class TDataSet;
class TField;

// What readxml shares with the report engine that repeats a detail block:
// the detail index it reads and the flag it raises at the last detail.
struct TTemplateValueState {
  int iDetalleXML01 = 0;
  bool vFinDetalles = false;
};

// The value evaluated over ds01 and ds02 (either may be null or closed: its
// fields are then undefined). A call that cannot be resolved (no comma, no
// closing parenthesis, a dataset name other than ds01/ds02, readxml or
// readini without a field value) stays as written and ends the evaluation.
// An XML text that does not parse throws.
std::string ReplaceTemplateValue(TDataSet* ds1, TDataSet* ds2, const std::string& value,
                                 TTemplateValueState& state);
// Only dataset() calls over ds01; other calls stay as written.
std::string ReplaceTemplateValueDataset(TDataSet* ds1, const std::string& value);

// A field's text in the fixed format (empty for null).
std::string TemplateFieldText(const TField& field);
// format(number, kind, precision, digits) of the language.
std::string TemplateFormat(const std::string& number, const std::string& kind, int precision, int digits);
// A text read as a number in the fixed format: "." decimal, optional sign
// and exponent; false for anything else (thousands separators included).
bool TemplateNumber(const std::string& text, double& value);

}  // namespace kvr
