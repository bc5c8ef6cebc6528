#include "pawnshop/closing/KVRDailyDemoArchives.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/data/KVR.Dataset.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/closing/KVRDailyReports.h"

namespace kvr {

namespace {

const char* const kTag = "WriteDemoDailyArchives";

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
  if (!out.flush()) throw std::runtime_error(std::string(kTag) + ": no se pudo escribir " + file.string());
}

}  // namespace

TKVRDailyDemoArchives WriteDemoDailyArchives(TKVRUserSession& s, const std::string& branch,
                                             const TKVRDateTime& day, const std::string& dir,
                                             const std::vector<TKVRDailySampleReport>& cfdi) {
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
  const TKVRDateTime before = TKVRDateTime::FromOleDate(day.ToOleDate() - 1);
  char previous[16];
  std::snprintf(previous, sizeof previous, "%04d-%02d-%02d", before.Year, before.Month, before.Day);
  for (std::size_t r = 0; r < kDailyRamos.size(); ++r) {
    sample.Ramos[r] = unit.FieldByName(flags[r]).AsInteger() == 1;
    if (!sample.Ramos[r]) continue;
    TKVRQuery q(kTag);
    Check(s.OpenDataset(&q,
                        "SELECT [CARTERA_BOVEDA],[CARTERA_VENCIDOS],[CARTERA_VENCIDOS_EN_VENTA] FROM "
                        "*database*.[xx_operacion_diaria] WHERE [COMPANY]=? AND [UNIDAD_NEGOCIO]=? AND "
                        "[FECHA]=? AND [RAMO_PRENDARIO]=?",
                        "", "", kTag, {s.CompanyId(), branch, std::string(previous), std::string(kDailyRamos[r])}));
    if (!q.IsEmpty())
      sample.PreviousPortfolio[r] = q.FieldByName("CARTERA_BOVEDA").AsFloat() +
                                    q.FieldByName("CARTERA_VENCIDOS").AsFloat() +
                                    q.FieldByName("CARTERA_VENCIDOS_EN_VENTA").AsFloat();
  }
  std::filesystem::create_directories(dir);
  TKVRDailyDemoArchives out;
  out.Reports = (std::filesystem::path(dir) / ("reportes_" + sample.Day + ".zip")).string();
  out.Xmls = (std::filesystem::path(dir) / ("xmls_" + sample.Day + ".zip")).string();
  Write(out.Reports, DailySampleArchive(DailySampleReports(sample)));
  Write(out.Xmls, DailySampleArchive(cfdi));
  return out;
}

}  // namespace kvr
