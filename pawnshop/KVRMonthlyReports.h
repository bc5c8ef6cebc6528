// The monthly report archive of a branch: the CSV reports the pawn
// operations system exports once a month, recognised by their title lines,
// their totals copied into the month's value columns and, per ramo and
// format, a mark of which reports came. Pure reading: no database, no files;
// the upload form stores what this answers.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kvr {

// The five ramos in their fixed order: column and flag prefixes.
extern const std::array<const char*, 5> kMonthlyRamoPrefixes;

// Column `column` of a report line (commas split, no quoting): column 0 is
// "0", a column past the last one or a negative one is empty.
std::string MonthlyColumn(std::string_view line, int column);
// A column as a number ("." decimals, no thousands, blanks around ignored);
// empty or not a number: 0.
double MonthlyNumber(std::string_view text);

// The format named by a joined title ("Formato 23", ...), empty when none;
// format 5 already split ("Formato 5 Fundicion" without "TIPO DE VENTA TODO").
std::string MonthlyReportFormat(std::string_view title);
// The ramo of a joined title: 0..4 in the order of kMonthlyRamoPrefixes, -1
// when it names none.
int MonthlyReportRamo(std::string_view title);

// What an upload's reports gave: flags seen (names upper case, "F0",
// "ALHAJAS_F23", ...) and value columns ("ALHAJAS_EGRESOS_EMPENO", ...).
struct TKVRMonthlyReading {
  std::map<std::string, int> Flags;
  std::map<std::string, double> Values;
  bool Has(const std::string& flag) const;
};

// Reads one report's text into `reading`. `format6AddsIva`: the company's
// switch that adds format 6's VAT to the VAT of the yield.
void ReadMonthlyReport(std::string_view text, bool format6AddsIva, TKVRMonthlyReading& reading);

// Every ".csv" entry of the archive held in `bytes`, read in memory. Not an
// archive, or one the archive reader refuses (unsafe names, too many
// entries, beyond the caps): false and `error` says why in Spanish; the
// reading is then left empty.
bool ReadMonthlyArchive(const std::string& bytes, bool format6AddsIva, TKVRMonthlyReading& reading,
                        std::string& error);

// The period check of an upload: empty when accepted, else the message.
std::string MonthlyPeriodRefusal(const std::string& year, const std::string& month);

// The missing-format lines of the ramos a branch works (`works` in the
// order of kMonthlyRamoPrefixes), each without its line end.
std::vector<std::string> MissingMonthlyFormats(const TKVRMonthlyReading& reading,
                                               const std::array<bool, 5>& works);
// The lines joined, each followed by CR LF (the stored LOG).
std::string MissingMonthlyFormatsLog(const TKVRMonthlyReading& reading,
                                     const std::array<bool, 5>& works);

// The 160 value columns, prefix by prefix in the ramo order.
std::vector<std::string> MonthlyValueColumns();

}  // namespace kvr
