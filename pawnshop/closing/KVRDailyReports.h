// The day's report archive of a branch: the CSV reports the pawn operations
// system exports at the end of each day, recognised by their head and title
// lines, their cells read into the day's record of each ramo and the sale
// lines of the sales reports. Pure reading: no database, no files; the load
// writes what this answers in one transaction.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/KVR.Money.h"

namespace kvr {

// The five ramos in their fixed order, as stored in `Ramo_prendario`.
extern const std::array<const char*, 5> kDailyRamos;
// Index of a ramo name in kDailyRamos, -1 when it is none.
int DailyRamoIndex(std::string_view ramo);

// Cell `vColumn` (from 1) of a comma-separated line, no quoting: 0 gives
// "0", a negative number nothing, a number past the last cell the last cell.
std::string get_column(std::string_view vValue, int vColumn);

// The report kind a title names (tested upper-cased, the last matching row
// wins); `formatLabel` decides the layaway agreements (format 74).
std::string DailyReportKind(std::string_view title, std::string_view formatLabel,
                            std::string kind = "");
// The ramo named in a title ("alhajas" ... "autos", the last one found);
// empty when none.
std::string DailyReportRamo(std::string_view title);
// The date text a title gives for `kind` ("dd/mm/yyyy", trimmed).
std::string DailyReportDate(std::string_view title, std::string_view kind);

// What the day is loaded into, from the branch and the stored day.
struct TKVRDailyLoadContext {
  std::string Day;                 // the process date, yyyymmdd
  std::array<bool, 5> Works{};     // the branch works the ramo
  std::array<bool, 5> Kept{};      // the ramo's stored record stays as it is
  bool Format61 = false;           // the company reads the format-6.1 VAT
};

// One ramo's record as the reports fill it: amount columns by name (a
// column not written is absent), the processed-files text and marks.
struct TKVRDailyRecordValues {
  std::map<std::string, double> Values;
  std::string LastStatus;
  int F23 = 0, F23A = 0, F31 = 0;
  bool Finished = false;  // a report of its own was read into it
  double Get(const std::string& column) const;
};

// One sold contract of a sales report.
struct TKVRDailySaleRow {
  int Ramo = 0;
  std::string TipoVenta, Contrato;
  double Capital = 0, Interes = 0, Comision = 0, Iva = 0, Remanente = 0;
};

struct TKVRDailyReading {
  std::array<std::optional<TKVRDailyRecordValues>, 5> Records;
  std::vector<TKVRDailySaleRow> Sales;
  std::vector<std::string> Messages;  // the memo's lines
  std::string FormatLabel;            // carried from file to file
  std::string Error;                  // what stopped the reading; empty when none
};

// Reads one report (`name` as the messages show it) into `reading`. False,
// with `reading.Error` naming the file and line, for a report that cannot
// be read (not text, a date cell that is no date).
bool ReadDailyReport(const std::string& name, std::string_view text, const TKVRDailyLoadContext& ctx,
                     TKVRDailyReading& reading);
// Every ".csv" entry of the archive held in `bytes`, read in memory in the
// order of their names (a later entry of the same name replacing an earlier
// one). Not an archive, or one the archive reader refuses: false with
// "Archivo ZIP Inválido..."; a report that cannot be read: false with its
// error. Either way nothing of the reading counts.
bool ReadDailyArchive(const std::string& bytes, const TKVRDailyLoadContext& ctx,
                      TKVRDailyReading& reading);

// "dd/mm/yyyy" of a yyyymmdd day.
std::string DailyShownDate(const std::string& day);

}  // namespace kvr
