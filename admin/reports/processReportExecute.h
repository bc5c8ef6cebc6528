// The report loader: reads a report definition (`reports`, `reports_config`)
// of the entity database into the report engine, puts the request's
// variables into its statements and runs it.
//
// Variables text (VarsValuesList): line 1 a section header ("[ReportVars]");
// every later line "name=value" (a value of at most 200 characters), the
// sections "[SQL]" (SQL01..SQL03, the list form's statements) and
// "[Filters]" following. "##" + name in a dataset's statement takes the
// value: inside a string literal ('##Name') as literal content, quotes
// doubled (and backslashes on MySQL, whose sessions let them escape);
// outside one only a plain number (sign, digits, one "."), anything else
// ending the run with "Error: La variable ##" + name + " no es numérica".
// The entries of [SQL] and [Filters] are statement text the list forms
// wrote and go in unchanged. Lines earlier in the text win over later ones.
//
// Contract: ReportManager().KVRDatabase is set before Execute. Rows whose
// dataset number is outside 0..10 are skipped. A stored template that is no
// ZIP archive gives "Error: La plantilla no es un archivo ZIP válido"; one
// whose workbook is larger than the reader takes, the engine's text.
#pragma once

#include <string>
#include <vector>

#include "admin/reports/KVRReportManager.h"

namespace kvr {

// A template larger than this (unpacked) is refused before it is read.
constexpr size_t kMaxReportTemplateBytes = 64u << 20;

class TProcessReportExecute {
 public:
  TProcessReportExecute() = default;
  TProcessReportExecute(const TProcessReportExecute&) = delete;
  TProcessReportExecute& operator=(const TProcessReportExecute&) = delete;

  std::string ReportId;
  std::string FilterQueryExtra;
  // The variables text, one line per entry.
  std::vector<std::string> VarsValuesList;
  void SetVarsValuesText(const std::string& text);

  TKVRReportManager& ReportManager() { return FReportManager; }

  // "OK" or the error text of the loader or the engine.
  std::string Execute();
  // Fills the manager from the definition: "OK" or an error text (a
  // template that cannot be unpacked, a variable that is no number).
  std::string LoadReportDefinition(const std::string& AReportId);
  // The statement with the variables of VarsValuesList put in; raises
  // EKVRReportError with the text above for a bare marker given no number.
  std::string ReplaceReportVars(const std::string& AStatement) const;

 private:
  std::string SQLSectionValue(const std::string& key) const;
  TKVRReportManager FReportManager;
};

}  // namespace kvr
