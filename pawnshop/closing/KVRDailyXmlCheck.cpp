/*
 * Sums the invoices of a day's XML archive per ramo and kind of operation and checks them against
 * the amounts in the day's records. ReadDailyXmlArchive works on the bytes alone;
 * CheckDailyXmlArchive calls it before touching disk or database, so an archive that cannot be
 * read leaves nothing behind. The archive is then stored, and one transaction writes the master
 * row and goes through the five ramos. Column names, phrases, expected terms and sums are parallel
 * tables sharing one kind index, 0 to 4, so their order has to change together.
 */
#include "pawnshop/closing/KVRDailyXmlCheck.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <system_error>

#include "cfdi/model/cfdi.Main.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.Zip.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/closing/KVRDailyLoad.h"
#include "pawnshop/closing/KVRDailyReports.h"

namespace kvr {

const std::array<const char*, 5> kXmlSumColumns = {"LIQ_NOR_RENDIMIENTO_XML", "LIQ_EXT_RENDIMIENTO_XML",
                                                   "REF_NOR_RENDIMIENTO_XML", "REF_EXT_RENDIMIENTO_XML",
                                                   "REF_AUT_RENDIMIENTO_XML"};

namespace {

using M = TKVRMoney4;

// Looked for in a description already lowered by LowerAtoZ, so the phrases have to stay in lower
// case.
const char* const kPhrases[5] = {"operaciones de desempeño soportadas", "operaciones de desempeñoextemporaneo",
                                 "operaciones de refrendo soportadas", "operaciones de refrendoextemporaneo",
                                 "operaciones de refrendoautomatico"};

// What each kind's sum should be, from the day's record.
const std::vector<std::string> kExpected[5] = {
    {"+LIQ_NOR_RENDIMIENTO", "-LIQ_NOR_INTERES_A_FAVOR", "-LIQ_NOR_DESCUENTO", "-LIQ_NOR_DESCUENTO_FIDELIDAD",
     "+LIQ_NOR_IVA", "+DESEMPENO_CONTRATO_LP_RENDIMIENTO", "-DESEMPENO_CONTRATO_LP_INTERES_A_FAVOR",
     "-DESEMPENO_CONTRATO_LP_DESCUENTO", "+DESEMPENO_CONTRATO_LP_IVA"},
    {"+LIQ_EXT_RENDIMIENTO", "-LIQ_EXT_INTERES_A_FAVOR", "-LIQ_EXT_DESCUENTO", "-LIQ_EXT_DESCUENTO_FIDELIDAD",
     "+LIQ_EXT_CARGO_EXT", "+LIQ_EXT_IVA"},
    {"+REF_NOR_RENDIMIENTO", "-REF_NOR_INTERES_A_FAVOR", "-REF_NOR_DESCUENTO", "-REF_NOR_DESCUENTO_FIDELIDAD",
     "+REF_NOR_IVA"},
    {"+REF_EXT_RENDIMIENTO", "-REF_EXT_INTERES_A_FAVOR", "-REF_EXT_DESCUENTO", "-REF_EXT_DESCUENTO_FIDELIDAD",
     "+REF_EXT_CARGO_EXT", "+REF_EXT_IVA"},
    {"+REF_AUT_RENDIMIENTO", "-REF_AUT_INTERES_A_FAVOR", "-REF_AUT_DESCUENTO", "+REF_AUT_IVA"},
};

// The ramo words in the order they are looked for, the last one found
// winning: the indexes in kDailyRamos.
const std::pair<const char*, int> kRamoWords[5] = {{"alhajas", 0}, {"plata", 1}, {"varios", 2}, {"autos", 4},
                                                   {"relojes", 3}};

// Only A to Z are lowered: an upper-case Ñ stays as it is.
std::string LowerAtoZ(std::string s) {
  // Goes byte by byte, which suits UTF-8: the bytes of a multibyte letter all lie above the ASCII
  // range and are left alone.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Fills `out` only when the whole text is a finite number: "1160" passes, while "", "1160 MXN" and
// "nan" are refused and `out` keeps its value.
bool Amount(const std::string& text, M& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  out = M::FromDouble(v);
  return true;
}

// Turns a failed statement into an exception, which leaves the transaction block before its
// commit. A status that merely starts with "OK" is accepted here, whereas Open wants exactly "OK".
void Exec(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values) {
  TKVRQuery q("DailyXml");
  const std::string st = s.ExecuteQuery(&q, sql, values);
  if (st.rfind("OK", 0) != 0) throw std::runtime_error(st);
}

void Open(TKVRUserSession& s, TKVRQuery& q, const std::string& sql, const TKVRSQLParams& values) {
  const std::string st = s.OpenDataset(&q, sql, "", "", "DailyXml", values);
  if (st != "OK") throw std::runtime_error(st);
}

// A missing column, a null and an empty text count as zero, so a record filled only in part can
// still be compared.
M Column(const TDataSet& ds, const std::string& name) {
  TField* f = ds.FindField(name);
  return f && !f->IsNull() && !f->AsString().empty() ? M::FromDouble(f->AsFloat()) : M();
}

}  // namespace

bool ReadDailyXmlArchive(const std::string& bytes, TKVRDailyXmlSums& sums) {
  sums = {};
  std::vector<TKVRZipEntry> entries;
  try {
    entries = ReadZipEntries(bytes, 20000, 512ULL << 20);
  } catch (const EKVRZipError&) {
    sums.Error = "Archivo ZIP Inválido...";
    return false;
  }
  // UUIDs already counted, in lower case, so the same invoice is recognised whatever the case of
  // its UUID.
  std::set<std::string> seen;
  for (const auto& e : entries) {
    // Only the last part of the path is kept, with either slash: "marzo/a.XML" gives "a.XML". The
    // size test comes first because size() - 4 would wrap around on a shorter name.
    const auto slash = e.Name.find_last_of("/\\");
    const std::string name = e.Name.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.size() < 4 || LowerAtoZ(name.substr(name.size() - 4)) != ".xml") continue;
    const std::string version = cfdi::CfdiVersionOf(e.Bytes);
    std::string total, description, uuid;
    // Set only once a first concept was found. An unknown version, a failed load and an invoice
    // without concepts therefore all end in the same error below.
    bool read = false;
    if (version == "3.3") {
      cfdi::TCfdi33 c;
      if (c.LoadFromString(e.Bytes) && c.CFDPriv) {
        total = c.CFDPriv->Total();
        auto list = c.CFDPriv->Conceptos();
        if (list && list->Count() > 0) {
          description = list->Concepto(0)->Descripcion();
          read = true;
        }
        uuid = c.UUID;
      }
    } else if (version == "3.2" || version == "3.0" || version == "2.2" || version == "2.0") {
      cfdi::TCfdi32 c;
      if (c.LoadFromString(e.Bytes) && c.CFDPriv) {
        total = c.CFDPriv->total();
        auto list = c.CFDPriv->Conceptos();
        if (list && list->Count() > 0) {
          description = list->Concepto(0)->descripcion();
          read = true;
        }
        uuid = c.UUID;
      }
    }
    M amount;
    if (!read || !Amount(total, amount)) {
      sums.Error = "El archivo " + name + " no es un CFDI válido";
      return false;
    }
    // An invoice without a UUID cannot be recognised as repeated and is counted. The test stands
    // before the sums, so a repeated one adds to neither `Total` nor `Sums`.
    if (!uuid.empty() && !seen.insert(LowerAtoZ(uuid)).second) {
      sums.Notes.push_back("El CFDI " + uuid + " viene repetido (" + name + "): se cuenta una vez");
      continue;
    }
    sums.Total += amount;
    const std::string text = LowerAtoZ(description);
    // With no ramo word found the index stays -1: the invoice counts in `Total` but in no ramo's
    // sum.
    int ramo = -1;
    for (const auto& [word, index] : kRamoWords)
      if (text.find(word) != std::string::npos) ramo = index;
    for (int k = 0; k < 5; ++k)
      if (ramo >= 0 && text.find(kPhrases[k]) != std::string::npos) sums.Sums[ramo][k] += amount;
  }
  return true;
}

std::string CheckDailyXmlArchive(TKVRUserSession& s, const std::string& branch, const std::string& day,
                                 const std::string& archive, TKVRDailyXmlOutcome& out) {
  out = {};
  TKVRDailyXmlSums sums;
  if (!ReadDailyXmlArchive(archive, sums)) return sums.Error;
  TKVRQuery bu("DailyXmlBranch");
  try {
    Open(s, bu, "SELECT [COMPANY] FROM *database*.[gr_business_units] WHERE [Id]=?", {branch});
  } catch (const std::exception& e) {
    return std::string("Error: ") + e.what();
  }
  if (bu.IsEmpty()) return "Registro Inexistente";
  const std::string company = FieldText(bu, "COMPANY");
  // Kept beside the day's report archives, told apart by its prefix.
  const std::string folder = s.EntityFilesDirectoryPath() + s.CompanyId() + "/" + day.substr(0, 6) + "/";
  // For the day 20240315 the folder ends in "202403/". The new id in the name keeps a second check
  // of the same day from overwriting the first archive.
  const std::string stored = folder + "XML_" + company + "_" + branch + "_" + day + "_" + s.NewId10() + ".zip";
  {
    // A failure to create the folder is not reported here; it shows when the stream cannot be
    // written. The block closes the stream before the transaction starts, so the file is no longer
    // open if the catch below has to remove it.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream f(stored, std::ios::binary);
    f.write(archive.data(), static_cast<std::streamsize>(archive.size()));
    if (!f) return "No se pudo grabar el archivo en el servidor.";
  }
  const std::string from = DailyDayValue(day), to = DailyNextDayValue(day);
  TKVRDBConnection* cn = s.KVRDatabase().DBConnection();
  const bool mariadb = cn->ProviderName() == TKVRDBProviderName::KVRMySQL;
  // Becomes false when a ramo disagrees. That is a result and not an error: the transaction still
  // commits and the answer is still "OK".
  bool valid = true;
  try {
    TKVRDBTransaction tx(cn);
    TKVRQuery master("DailyXmlMaster");
    const std::string locked = LockedRows(
        s, master, "xx_operacion_diaria_master",
        {{"Unidad_negocio", branch}, {"Company", company}, {"Fecha", from, ">="}, {"Fecha", to, "<"}}, "Status", {"Id"},
        "DailyXml", "DailyXml");
    if (locked != "OK") throw std::runtime_error(locked);
    // The master row takes the total of every counted invoice, including those that fit no ramo or
    // kind, and goes back to status 0 whether it is new or already there.
    const TKVRValue total = TKVRValue::Text(sums.Total.ToText());
    if (master.IsEmpty())
      Exec(s,
           "INSERT INTO *database*.[xx_operacion_diaria_master] ([Id],[Company],[Unidad_negocio],[Fecha],[Status],"
           "[XMLS_Archivo],[Total_xmls]) VALUES (?,?,?,?,0,?,?)",
           {s.NewId10(), company, branch, from, stored, total});
    else
      Exec(s, "UPDATE *database*.[xx_operacion_diaria_master] SET [XMLS_Archivo]=?,[Total_xmls]=?,[Status]=0 WHERE [Id]=?",
           {stored, total, FieldText(master, "Id")});
    for (int r = 0; r < 5; ++r) {
      TKVRQuery rec("DailyXmlRecord");
      Open(s, rec,
           std::string("SELECT * FROM *database*.[xx_operacion_diaria] WHERE [UNIDAD_NEGOCIO]=? AND [COMPANY]=? AND "
                       "[FECHA]>=? AND [FECHA]<? AND [RAMO_PRENDARIO]=?") +
               (mariadb ? " FOR UPDATE" : ""),
           {branch, company, from, to, kDailyRamos[r]});
      if (rec.IsEmpty()) continue;
      const std::string id = FieldText(rec, "ID");
      const bool validated = FieldText(rec, "STATUS_XMLS") == "10";
      // A validated ramo keeps its sums: its invoices are not counted again.
      std::array<M, 5> current{};
      // What is compared below: the columns already stored for a validated ramo, this archive's
      // sums for the others.
      for (int k = 0; k < 5; ++k) current[k] = validated ? Column(rec, kXmlSumColumns[k]) : sums.Sums[r][k];
      if (!validated) {
        TKVRSQLParams v;
        for (int k = 0; k < 5; ++k) v.Add(TKVRValue::Text(current[k].ToText()));
        v.Add(id);
        // Stored before the comparison, so a ramo that disagrees still keeps the sums found and
        // can be looked into.
        Exec(s,
             std::string("UPDATE *database*.[xx_operacion_diaria] SET [") + kXmlSumColumns[0] + "]=?,[" +
                 kXmlSumColumns[1] + "]=?,[" + kXmlSumColumns[2] + "]=?,[" + kXmlSumColumns[3] + "]=?,[" +
                 kXmlSumColumns[4] + "]=? WHERE [ID]=?",
             v);
      }
      bool ramoOk = true;
      for (int k = 0; k < 5; ++k) {
        // The first character of a term is its sign and the rest its column, so a term written
        // without a sign would lose its first letter. For the automatic renewal, a yield of 100,
        // interest in favour 5, discount 10 and tax 16 expect 100 - 5 - 10 + 16 = 101.
        M expected;
        for (const auto& term : kExpected[k]) {
          const M v = Column(rec, term.substr(1));
          expected = term[0] == '+' ? expected + v : expected - v;
        }
        const M diff = expected - current[k];
        // A difference of exactly 1 either way is accepted: with 1160.00 expected, 1159.00 agrees
        // and 1158.99 does not. One kind out of range fails the whole ramo.
        if (diff > M::FromInteger(1) || diff < -M::FromInteger(1)) ramoOk = false;
      }
      if (!ramoOk) {
        valid = false;
        // The ramo's statuses stay untouched and the remaining ramos are still checked.
        continue;
      }
      // The record's own status moves to 10 only when its reports status is already 10 or 11;
      // otherwise just the XML status is marked.
      const std::string reportes = FieldText(rec, "STATUS_REPORTES");
      Exec(s,
           std::string("UPDATE *database*.[xx_operacion_diaria] SET [STATUS_XMLS]=10") +
               (reportes == "10" || reportes == "11" ? ",[STATUS]=10" : "") + " WHERE [ID]=?",
           {id});
    }
    tx.Commit();
  } catch (const std::exception& e) {
    // `tx` went out of scope before this point without a commit. The stored archive lies outside
    // the transaction, so it has to be removed by hand.
    std::error_code ec;
    std::filesystem::remove(stored, ec);
    const std::string what = e.what();
    return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
  // Filled only after the commit: on any error the caller sees the empty outcome set at the start.
  out.Valid = valid;
  out.Notes = sums.Notes;
  out.StoredArchive = stored;
  return "OK";
}

}  // namespace kvr
