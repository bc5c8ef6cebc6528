/*
 * Prepares a demo day for a branch and takes it through the whole daily closing.
 * WriteDemoDailyArchives builds the two zip files from the branch's settings and the previous
 * day's portfolio; LoadDemoDailyDay feeds them to the report load and the CFDI check, makes the
 * closing lines, works out and counts the cash, and confirms. The steps depend on this order, as
 * each reads what earlier ones stored. The result is a list of messages, one per step reached, and
 * an empty list means that the day had its lines already.
 */
#include "pawnshop/closing/KVRDailyDemoArchives.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/data/KVR.Dataset.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Money.h"
#include "pawnshop/closing/KVRDailyCash.h"
#include "pawnshop/closing/KVRDailyClosingLines.h"
#include "pawnshop/closing/KVRDailyConfirm.h"
#include "pawnshop/closing/KVRDailyLoad.h"
#include "pawnshop/closing/KVRDailyReports.h"
#include "pawnshop/closing/KVRDailyXmlCheck.h"

namespace kvr {

namespace {

const char* const kTag = "WriteDemoDailyArchives";

// Accepts a status that merely begins with OK; the load and check steps further down compare with
// exactly "OK" and report instead of throwing.
void Check(const std::string& status) {
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(std::string(kTag) + ": " + status);
}

std::string Compact(const TKVRDateTime& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.Year, d.Month, d.Day);
  return buf;
}

void Write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushing before the test brings out errors that would otherwise stay in the stream's buffer,
  // such as a full disk.
  if (!out.flush()) throw std::runtime_error(std::string(kTag) + ": no se pudo escribir " + file.string());
}

}  // namespace

TKVRDailyDemoArchives WriteDemoDailyArchives(TKVRUserSession& s, const std::string& branch,
                                             const TKVRDateTime& day, const std::string& dir,
                                             const std::vector<TKVRDailySampleReport>& cfdi) {
  TKVRDailyDemoArchives out;
  out.Reports = (std::filesystem::path(dir) / ("reportes_" + Compact(day) + ".zip")).string();
  out.Xmls = (std::filesystem::path(dir) / ("xmls_" + Compact(day) + ".zip")).string();
  // Both files must be there to be reused; if one is missing, both are written again.
  if (std::filesystem::exists(out.Reports) && std::filesystem::exists(out.Xmls)) return out;
  TKVRDailySampleDay sample;
  sample.Day = Compact(day);
  TKVRQuery unit(kTag);
  Check(s.OpenDataset(&unit,
                      "SELECT [xx_ramo_alhajas],[xx_ramo_plata],[xx_ramo_varios],[xx_ramo_relojes],[xx_ramo_autos] "
                      "FROM *database*.[gr_business_units] WHERE [Id]=? AND [Company]=?",
                      "", "", kTag, {branch, s.CompanyId()}));
  if (unit.IsEmpty()) throw std::runtime_error(std::string(kTag) + ": no branch " + branch);
  const char* const flags[] = {"xx_ramo_alhajas", "xx_ramo_plata", "xx_ramo_varios", "xx_ramo_relojes",
                               "xx_ramo_autos"};
  // Goes through the day number so that month and year ends come out right: 2024-03-01 gives
  // 2024-02-29.
  const TKVRDateTime before = TKVRDateTime::FromOleDate(day.ToOleDate() - 1);
  char previous[16];
  std::snprintf(previous, sizeof previous, "%04d-%02d-%02d", before.Year, before.Month, before.Day);
  for (std::size_t r = 0; r < kDailyRamos.size(); ++r) {
    // The flags are paired with kDailyRamos by index, so the two lists must keep the same order
    // and length. A ramo whose flag is not 1 gets no previous portfolio.
    sample.Ramos[r] = unit.FieldByName(flags[r]).AsInteger() == 1;
    if (!sample.Ramos[r]) continue;
    TKVRQuery q(kTag);
    Check(s.OpenDataset(&q,
                        "SELECT [CARTERA_BOVEDA],[CARTERA_VENCIDOS],[CARTERA_VENCIDOS_EN_VENTA] FROM "
                        "*database*.[xx_operacion_diaria] WHERE [COMPANY]=? AND [UNIDAD_NEGOCIO]=? AND "
                        "[FECHA]=? AND [RAMO_PRENDARIO]=?",
                        "", "", kTag, {s.CompanyId(), branch, std::string(previous), std::string(kDailyRamos[r])}));
    // The opening portfolio is the sum of the three stored parts, so vault 100, expired 20 and
    // expired on sale 5 give 125. Without a row for the previous day the sample's initial value
    // stays.
    if (!q.IsEmpty())
      sample.PreviousPortfolio[r] = q.FieldByName("CARTERA_BOVEDA").AsFloat() +
                                    q.FieldByName("CARTERA_VENCIDOS").AsFloat() +
                                    q.FieldByName("CARTERA_VENCIDOS_EN_VENTA").AsFloat();
  }
  // Opening an output file does not create its folder, so this has to come before the first Write.
  std::filesystem::create_directories(dir);
  Write(out.Reports, DailySampleArchive(DailySampleReports(sample)));
  Write(out.Xmls, DailySampleArchive(cfdi));
  out.Written = true;
  return out;
}

std::vector<std::string> LoadDemoDailyDay(TKVRUserSession& s, const std::string& branch, const TKVRDateTime& day,
                                          const std::string& dir, const std::vector<TKVRDailySampleReport>& cfdi) {
  const std::string compact = Compact(day);
  TKVRQuery lines(kTag);
  Check(s.OpenDataset(&lines,
                      "SELECT [Id] FROM *database*.[xx_pelu_cierre_caja] WHERE [Company]=? AND [Unidad_negocio]=? "
                      "AND [Fecha]>=? AND [Fecha]<?",
                      "", "", kTag, {s.CompanyId(), branch, DailyDayValue(compact), DailyNextDayValue(compact)}));
  // The closing lines mark a day as done. They are made after the load and the CFDI check, so a
  // day that stopped at either is tried again on the next call.
  if (!lines.IsEmpty()) return {};
  // The days before are closed ones: an open demo day of a fixed date, once
  // past, would keep this day (and so today) from approval.
  TKVRQuery past(kTag);
  // Touches earlier days alone, and of those just the ones with no status or one below 10; higher
  // statuses are kept.
  Check(s.ExecuteQuery(&past,
                       "UPDATE *database*.[xx_operacion_diaria] SET [STATUS_REPORTES]=10 WHERE [COMPANY]=? AND "
                       "[UNIDAD_NEGOCIO]=? AND [FECHA]<? AND ([STATUS_REPORTES] IS NULL OR [STATUS_REPORTES]<10)",
                       {s.CompanyId(), branch, DailyDayValue(compact)}));
  const TKVRDailyDemoArchives files = WriteDemoDailyArchives(s, branch, day, dir, cfdi);
  // Reads the whole file as bytes. One that cannot be opened gives an empty string, which is left
  // to the loader to judge.
  auto read = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  std::vector<std::string> done;
  TKVRDailyLoadOutcome loaded;
  if (const std::string st = LoadDailyArchive(s, branch, compact, read(files.Reports), loaded); st != "OK")
    return {"day " + compact + " of " + branch + " not loaded: " + st};
  done.push_back("day " + compact + " of " + branch + " loaded from " + files.Reports);
  TKVRDailyXmlOutcome checked;
  if (const std::string st = CheckDailyXmlArchive(s, branch, compact, read(files.Xmls), checked); st != "OK")
    return {done.front(), "CFDI of " + compact + " not checked: " + st};
  // An archive that was processed but does not match is reported and the day goes on; just a
  // status other than "OK" stops it above.
  done.push_back(std::string("CFDI of ") + compact + (checked.Valid ? " checked" : " checked, not matching"));
  TKVRClosingLinesMade made;
  if (const std::string st = EnsureDailyClosingLines(s, branch, s.CompanyId(), compact, made); st != "OK")
    done.push_back("closing lines of " + compact + " not made: " + st);
  else
    done.push_back("closing lines of " + compact + " made");
  // A receivable of the day with its partner, for the money step to show.
  TKVRQuery partner(kTag);
  // Must run before ComputeCash, which takes other means of payment off the cash: concepts of 5000
  // with this 1500 as the sole other means leave 3500. The remark is needed too, because the
  // confirmation stops at a receivable with an amount and no Observaciones. If the update fails,
  // its message is simply not added.
  if (s.ExecuteQuery(&partner,
                     "UPDATE *database*.[xx_pelu_cierre_caja_origen] SET [Id_Contacto]=?,[Ingreso]=1500,"
                     "[Observaciones]=? WHERE [Company]=? AND [Unidad_negocio]=? AND [Fecha]>=? AND [Fecha]<? AND "
                     "[Linea]=8",
                     {"cle0002001", "Crédito a cliente frecuente", s.CompanyId(), branch, DailyDayValue(compact),
                      DailyNextDayValue(compact)}) == "OK")
    done.push_back("receivable of " + compact + " given its partner");
  // Closed as its branch closes it: the cash worked out, counted with the
  // branch's fund note by note, confirmed and posted to treasury.
  try {
    const TKVRClosingDay closing{branch, s.CompanyId(), compact};
    const TKVRMoney4 deposit = ComputeCash(s, closing);
    TKVRQuery bu(kTag);
    Check(s.OpenDataset(&bu, "SELECT [xx_fondo_operativo] FROM *database*.[gr_business_units] WHERE [Id]=?", "", "",
                        kTag, {branch}));
    // Starts from deposit plus fund, the same sum the confirmation compares the count with.
    TKVRMoney4 left = deposit;
    if (!bu.IsEmpty() && !FieldText(bu, "xx_fondo_operativo").empty())
      left += TKVRMoney4::FromDouble(bu.FieldByName("xx_fondo_operativo").AsFloat());
    std::array<std::string, 13> pieces;
    // Takes as many of each piece as fit, largest first. For 1786.70 that is one each of 1000,
    // 500, 200, 50, 20, 10, 5, 1, 0.50 and 0.20, and none of 100, 2 and 0.10. A rest below 0.10
    // stays uncounted.
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      const TKVRMoney4 unit = TKVRMoney4::Parse(kClosingDenominations[k]);
      // Both raw values share one scale, so the integer division gives whole pieces. A zero or
      // negative rest gives 0 pieces all the way down.
      const std::int64_t n = left.Raw() > 0 ? left.Raw() / unit.Raw() : 0;
      pieces[k] = std::to_string(n);
      left -= unit * n;
    }
    // Reports its own failures in Status; the catch below serves ComputeCash and the fund query,
    // which throw.
    const TKVRDailyConfirmation c = ConfirmDailyClosing(s, closing, &pieces);
    done.push_back(c.Status == "OK" ? "day " + compact + " closed, its deposit of " + deposit.ToString(2) + " posted"
                                    : "day " + compact + " not closed: " + c.Status);
  } catch (const std::exception& e) {
    done.push_back("day " + compact + " not closed: " + e.what());
  }
  return done;
}

}  // namespace kvr
