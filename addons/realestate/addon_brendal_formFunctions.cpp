/*
 * Turns text templates into ledger journals and report files, and books or copies real-estate,
 * contact and contract records from the buttons of one form. A journal template is ini text: its
 * sections carry a query and numbered Master and Detail keys, whose macros are filled from the
 * query's rows, evaluated and inserted as one master with its lines. TfrmFunctions is the engine
 * and keeps state between calls, such as the last id given, the XML block counter and the last
 * report. The free functions open their own transactions and answer "OK" or a Spanish text that
 * callers test with IsOk. TfrmFunctionsForm creates the engine on first use and passes it
 * configured test values, while the due-date run creates one engine per payment.
 */
#include "addons/realestate/addon_brendal_formFunctions.h"

#include <cctype>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>

#include "cfdi/print/KVR.QRCode.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/data/KVR.DBTypes.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/EditExp.h"
#include "core/foundation/KVR.Base64.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Utils.h"
#include "core/foundation/KVR.Zip.h"
#include "core/forms/KVRAddonSettings.h"
#include "core/forms/KVRJournalTemplateSettings.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

// Genera_Poliza gives this answer before its first write. Post_Journals checks section by section,
// so there it can come after earlier sections were booked.
const char* const kRefusedTemplate =
    "Error: la plantilla nombra una base de datos, empresa o sentencia no permitida";

namespace {

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which the bytes of accented UTF-8 letters are where char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Drops blanks and control characters, that is bytes up to 0x20, from both ends. Without the
// unsigned cast the bytes of accented letters could compare as negative and be trimmed too.
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// At most `chars` characters of a UTF-8 text: the columns keep their lengths
// on every server.
std::string Cut(const std::string& s, std::size_t chars) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Continuation bytes (10xxxxxx) are not counted, so a cut falls before a lead byte and does
    // not split a character. Cut("año", 2) counts a and ñ, then stops at the o and returns the
    // three bytes of "añ".
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (n++ == chars) return s.substr(0, i);
  }
  return s;
}

// One statement that reads: a SELECT and nothing after it.
bool OneSelect(const std::string& sql) {
  // Closing semicolons and blanks are tolerated. After they are gone a semicolon anywhere refuses
  // the text, even one inside a quoted literal.
  std::string t = Trim(sql);
  while (!t.empty() && (t.back() == ';' || static_cast<unsigned char>(t.back()) <= ' ')) t.pop_back();
  if (t.find(';') != std::string::npos) return false;
  // The seventh character must not be a letter or digit: "select*" passes and "selected" does not.
  // A query that opens with WITH or with a comment is refused as well.
  return Lower(t.substr(0, 6)) == "select" && (t.size() == 6 || !std::isalnum(static_cast<unsigned char>(t[6])));
}

// The template's record id as a bound value: each '*currentid*' (quoted or
// not) becomes a placeholder.
std::string BindCurrentId(std::string sql, const std::string& vid, TKVRSQLParams& params) {
  // The quoted form goes first so that its quotes vanish with it. In the other order '*currentid*'
  // would become '?', a literal and no placeholder.
  for (const std::string macro : {"'*currentid*'", "*currentid*"}) {
    for (std::size_t p = sql.find(macro); p != std::string::npos; p = sql.find(macro, p + 1)) {
      sql.replace(p, macro.size(), "?");
    }
  }
  // Adds the id once per question mark in the finished text, those the template itself wrote
  // included. "A='*currentid*' OR B=*currentid*" becomes "A=? OR B=?" with the id added twice.
  for (std::size_t p = sql.find('?'); p != std::string::npos; p = sql.find('?', p + 1)) params.Add(vid);
  return sql;
}

// Finds a column whatever case the template's query gave it. The first match in column order wins,
// and nullptr means there is none, which callers must test.
TField* FieldNoCase(TDataSet& ds, const std::string& name) {
  const std::string l = Lower(name);
  for (int i = 0; i < ds.FieldCount(); ++i)
    if (Lower(ds.Field(i).FieldName) == l) return &ds.Field(i);
  return nullptr;
}

// Accepts an optional sign and digits, with blanks around them. On false `out` is left as it was
// or unset, so callers put their own 0 there; "12.5", "-" and empty text are all refused.
bool WholeNumber(const std::string& text, long long& out) {
  const std::string t = Trim(text);
  // Eighteen characters, sign included, fit a long long, so the stoll below cannot overflow.
  if (t.empty() || t.size() > 18) return false;
  std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return false;
  for (std::size_t k = i; k < t.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
  out = std::stoll(t);
  return true;
}

// A template section that passed Genera_Poliza's checks, with its queries still holding their
// macros and its company id as written.
struct TSection {
  std::string query1, query2, company;
};

// Gives seconds since 1970 shifted by the local zone: at 18:00 in a zone six hours behind UTC the
// result is the count for 18:00 UTC, not for midnight.
long long LocalClockSeconds() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The local clock read as if it were UTC.
  return static_cast<long long>(timegm(&local));
}

// "dd/mm/yyyy[ ...]" or "yyyy-mm-dd[ ...]" as the parts of a date.
bool DateParts(const std::string& text, int& y, int& m, int& d) {
  // A failed attempt can already have written some of the parts: "05/03/2024" puts 5 in y before
  // the slash stops it, and the second pattern then sets all three. When both fail the parts are
  // not to be used, so a caller with a fallback must set them again.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d", &y, &m, &d) == 3) return true;
  return std::sscanf(text.c_str(), "%2d/%2d/%4d", &d, &m, &y) == 3;
}

// Only the text is lowered, so the needle has to be passed in lower case or it will not match.
bool Contains(const std::string& text, const std::string& lowerNeedle) {
  return Lower(text).find(lowerNeedle) != std::string::npos;
}

// The block name after "begin dataset " or "end dataset ": from its "ds", up
// to 100 characters, cut before its first blank; none without that blank.
std::string BlockName(const std::string& line, const std::string& marker) {
  // The line is lowered before the search, so the name comes back in lower case and can be
  // compared with "ds01" directly. "<!-- Begin Dataset DS01 -->" gives "ds01".
  const std::string low = Lower(line);
  std::size_t at = low.find(marker);
  if (at == std::string::npos) return {};
  at = low.find("ds", at + marker.size());
  if (at == std::string::npos) return {};
  // Trimming comes before the search for the blank, so something must follow the name on the line,
  // such as a closing "-->". A line that ends in "ds01", even with blanks after it, gives no name.
  const std::string t = Trim(low.substr(at, 100));
  const std::size_t blank = t.find(' ');
  return blank == std::string::npos ? std::string() : Trim(t.substr(0, blank));
}

// A report's output stops at this size: a block that never ends (an XML
// block without a reader) cannot fill the server's memory.
constexpr std::size_t kMaxReportBytes = 32u << 20;
// The template archive: one small text entry is all a report needs.
constexpr std::size_t kMaxTemplateEntries = 16;
constexpr std::uint64_t kMaxTemplateBytes = 16u << 20;

// A journal's number (GL_Journal of `counters`) and its batch, made when
// the company has none of that id yet, in one transaction under the
// counter row's lock; `made` tells a new batch. With `legacyTexts` a failure
// answers the template engine's own words, else the database's.
std::string NumberAndBatch(TKVRUserSession& s, const std::string& counters, const std::string& company,
                           const std::string& batch, const std::string& mm, const std::string& yy, bool legacyTexts,
                           std::int64_t& number, bool& made) {
  // Leaves the callback by exception, so `made` is not set to true for a batch that was not
  // stored.
  const auto fail = [&](const std::string& status, const char* legacy) {
    throw std::runtime_error(legacyTexts ? std::string(legacy) : status);
  };
  return NumberAndStore(
      s,
      [&](std::int64_t& n) {
        // A counter failure is returned as a status, not thrown, unlike the batch failures below.
        const std::string st = NextNumber(s, counters, "GL_Journal", company, n);
        return IsOk(st) || !legacyTexts ? st : std::string("Error al abrir la tabla next_numbers. ");
      },
      [&](std::int64_t n) {
        // Both results are set at the start of the callback, so they describe its latest run even
        // if it runs more than once.
        number = n;
        made = false;
        TKVRQuery b("gl_batches");
        std::string st = s.OpenDataset(
            &b, "SELECT [Id] FROM *database*.[gl_batches] WHERE [Company]=? AND LOWER([Id])=LOWER(?)", "", "", "",
            {company, batch});
        if (!IsOk(st)) fail(st, "Error al abrir la tabla gl_batches.");
        // An existing batch is used as it stands: its month, year, description and status are not
        // touched. The search ignores case, so a batch stored in another case is not made twice.
        if (!b.IsEmpty()) return;
        st = s.ExecuteQuery(&b,
                            "INSERT INTO *database*.[gl_batches] ([Id],[Company],[Month],[Year],[Description],"
                            "[Status]) VALUES (?,?,?,?,?,10)",
                            {batch, company, mm, yy, batch});
        if (!IsOk(st)) fail(st, "Error al abrir la tabla gl_batches.");
        made = true;
      });
}

// The journal a template run writes its lines to, and how the run writes
// them: Flag_3 marks the run, and one run hashes empty codes and carries the
// lines' CFDI.
struct TTemplateJournal {
  // Date is "yyyy-mm-dd" and goes with Month and Year to the journal's lines. Flag is written into
  // the SQL as digits: Genera_Poliza uses 3 and Post_Journals 7.
  std::string Id, Company, Date;
  int Month = 0, Year = 0;
  int Flag = 0;
  bool HashEmptyCodes = false;      // an empty contact, item or project as "#"
  bool WithCfdi = false;            // SAT_Cfdi_UUID and SAT_Cfdi_TaxId
  bool KeepUnknownAccount = false;  // an account code of no account, as typed
};

// Writes one line of the journal (gl_journals_detail) with its id and
// number, from the line's "Detail." keys: `detail` gives a key's value
// (fields filled in), `key` its text as the template writes it. The account is the
// company's account of the code (any case); the amount is the evaluated
// "Detail.Amount" to the cent (half to even; 0 when it reads as no number or
// passes 9e13), on the debit side when "Detail.Type" says "debit" (`debit`
// tells which); the rest are texts cut to their columns and numbers that do
// not read as 0. Throws what failed, in the run's words.
TKVRMoney4 WriteTemplateJournalLine(TKVRUserSession& s, TKVRQuery& w, TEditExp& evaluator,
                                    const TTemplateJournal& journal, const std::string& id, int line,
                                    const std::function<std::string(const char*)>& detail,
                                    const std::function<std::string(const char*)>& key, bool& debit) {
  // The code has its macros filled in before it is looked up, so a template can take the account
  // from the query's row.
  const std::string code = detail("Detail.Account");
  TKVRQuery a("gl_accounts");
  if (!IsOk(s.OpenDataset(&a, "SELECT [Id] FROM *database*.[gl_accounts] WHERE [Company]=? AND LOWER([Account])=LOWER(?)",
                          "", "", "", {journal.Company, code})))
    throw std::runtime_error("Error al abrir la tabla gl_accounts.");
  // The line stores the account's Id, not its code. A code without an account becomes an empty
  // text, or the code's first 10 characters when KeepUnknownAccount is set; neither case stops the
  // run.
  const std::string account =
      !a.IsEmpty() ? a.FieldByName("Id").AsString() : journal.KeepUnknownAccount ? Cut(code, 10) : std::string();
  // The filled text is evaluated as a formula, so a template can compute an amount from several
  // fields of the row.
  evaluator.Text = detail("Detail.Amount");
  double number = 0;
  if (!TemplateNumber(evaluator.SValue(), number) || std::fabs(number) > 9e13) number = 0;
  // Half to even sends a tie to the even cent: 10.125 gives 10.12 and 10.375 gives 10.38.
  const TKVRMoney4 money = TKVRMoney4::FromDouble(number).RoundTo(2, TKVRRounding::HalfEven);
  const std::string amount = money.ToString(2);
  // Reads the key as typed, without filling macros, so the side is fixed in the template. A text
  // other than "debit", an empty one included, books a credit.
  debit = Lower(key("Detail.Type")) == "debit";
  long long netDays = 0, inventory = 0;
  if (!WholeNumber(detail("Detail.NetDays"), netDays)) netDays = 0;
  if (!WholeNumber(detail("Detail.Inventory"), inventory)) inventory = 0;
  double units = 0, units2 = 0;
  if (!TemplateNumber(detail("Detail.Units"), units)) units = 0;
  if (!TemplateNumber(detail("Detail.Units2"), units2)) units2 = 0;
  // The hash stands in for contact, item and project when they are empty; the other codes of the
  // line stay empty.
  const auto codeOf = [&](const char* name) {
    const std::string v = detail(name);
    return journal.HashEmptyCodes && v.empty() ? std::string("#") : Cut(v, 10);
  };
  // These 22 values must keep the order of the column list below, and the marks must match their
  // count. The template key is spelled "Detail.Bussines_Unit" although the column is
  // Business_Unit; with another spelling here existing templates would lose their unit.
  TKVRSQLParams values{id, journal.Id, journal.Company, line, account, Cut(detail("Detail.Description"), 80),
                       debit ? amount : std::string("0"), debit ? std::string("0") : amount,
                       Cut(detail("Detail.Bussines_Unit"), 10), codeOf("Detail.Contact"), codeOf("Detail.Item"),
                       codeOf("Detail.Project"), Cut(detail("Detail.Document"), 10), static_cast<std::int64_t>(netDays),
                       Cut(detail("Detail.User_Field1"), 40), Cut(detail("Detail.Auxiliary1"), 10),
                       Cut(detail("Detail.Auxiliary2"), 10), Cut(detail("Detail.Auxiliary3"), 10), units, units2,
                       Cut(detail("Detail.Warehouse"), 10), static_cast<std::int64_t>(inventory)};
  std::string columns =
      "[Id],[Id_Journal],[Company],[Line],[Account],[Description],[Debit],[Credit],[Business_Unit],[Contact],"
      "[Item],[Project],[Document],[Net_Days],[User_Field1],[Auxiliary1],[Auxiliary2],[Auxiliary3],[Units],"
      "[Units2],[Warehouse],[Inventory]";
  std::string marks = "?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?";
  // The CFDI columns go between the fixed ones and the date columns. Columns, marks and values
  // must grow together here, because the statement appends DATE, MONTH and YEAR at its end.
  if (journal.WithCfdi) {
    columns += ",[SAT_Cfdi_UUID],[SAT_Cfdi_TaxId]";
    marks += ",?,?";
    values.Add(Cut(detail("Detail.SAT_Cfdi_UUID"), 40));
    values.Add(Cut(detail("Detail.SAT_Cfdi_Taxid"), 15));
  }
  // Date, month and year are added last because the INSERT names them after the optional CFDI
  // columns.
  values.Add(journal.Date);
  values.Add(journal.Month);
  values.Add(journal.Year);
  if (!IsOk(s.ExecuteQuery(&w,
                           "INSERT INTO *database*.[gl_journals_detail] (" + columns +
                               ",[DATE],[MONTH],[YEAR],[Flag_3]) VALUES (" + marks + ",?,?,?," +
                               std::to_string(journal.Flag) + ")",
                           values)))
    throw std::runtime_error("Error al abrir la tabla gl_journals_detail.");
  // The amount does not tell its side: the caller reads `debit` to know which total it belongs to.
  return money;
}

}  // namespace

// Takes the configured pause at construction. WaitMs stays open to change afterwards, and with 0
// or less Wait does nothing.
TfrmFunctions::TfrmFunctions(TKVRUserSession& session)
    : KVRUserSession(&session), WaitMs(JournalTemplateWaitMs()) {}

// The engine's pause after the rows it posted: the session that asked waits
// for it once the event is over (its answer held back, its other requests
// waiting), and no worker sleeps nor any transaction stays open meanwhile.
void TfrmFunctions::Wait(int times) {
  // With WaitMs at 100, Wait(3) asks for one pause of 300 ms. PausedMs adds up what was asked for,
  // even when no web application is current and nothing is held back.
  if (WaitMs <= 0 || times <= 0) return;
  const std::chrono::milliseconds pause(static_cast<long long>(WaitMs) * times);
  PausedMs += pause.count();
  if (web::TIWApplication* app = web::CurrentApplication()) app->PauseAnswer(pause);
}

// Puts ten zeros in front and keeps the last `longitud` characters: "7" to 3 gives "007", while
// "12345" to 3 gives "345". At most ten zeros are added, so a longer request comes back shorter
// than asked.
std::string TfrmFunctions::RellenaIzquierda(const std::string& campo, int longitud) {
  const std::string s = "0000000000" + campo;
  if (longitud <= 0) return {};
  return s.size() <= static_cast<std::size_t>(longitud) ? s : s.substr(s.size() - longitud);
}

// The mirror of RellenaIzquierda: "AB" to 4 gives "AB00", and a longer text keeps its first
// characters. Here too at most ten zeros are added.
std::string TfrmFunctions::RellenaDerecha(const std::string& campo, int longitud) {
  if (longitud <= 0) return {};
  return (campo + "0000000000").substr(0, static_cast<std::size_t>(longitud));
}

// Builds a 10-character id from seven hexadecimal digits of time and a three-digit counter.
// ClockSeconds, when set, replaces the local clock.
std::string TfrmFunctions::Create_Id_local() {
  // The counter runs from 1 to 999 and starts again, so it fits the three digits it gets below.
  if (++vFolio_interno > 999) vFolio_interno = 1;
  const long long seconds = (ClockSeconds ? ClockSeconds() : LocalClockSeconds()) - 915100000LL;
  char hex[32];
  std::snprintf(hex, sizeof hex, "%07llX", seconds);
  // A count of 0x10000000 seconds or more prints eight hexadecimal digits and keeps the first
  // seven: 0x2F000000 with counter 1 gives "2F00000001". The time part then changes every 16
  // seconds, and in between the counter tells ids apart.
  return RellenaDerecha(hex, 7) + RellenaIzquierda(std::to_string(vFolio_interno), 3);
}

// Asks the session for ids until one differs from the last id this engine gave. Only that last one
// is remembered, so a new engine starts with no memory of earlier ids.
std::string TfrmFunctions::Create_Id_local_Tested() {
  std::string id;
  do id = KVRUserSession->NewId10();
  while (id == vId_Last_Id);
  vId_Last_Id = id;
  return id;
}

std::string TfrmFunctions::Replace_value(TDataSet* Dataset1, TDataSet* Dataset2, const std::string& vValue) {
  // The XML detail index goes in and the end-of-details flag goes in and comes back. Reporter
  // depends on that flag to leave an XML block; the index is advanced by Reporter alone, so it is
  // not copied back.
  TTemplateValueState st{iDetalleXML01, vFinDetalles};
  std::string out = ReplaceTemplateValue(Dataset1, Dataset2, vValue, st);
  vFinDetalles = st.vFinDetalles;
  return out;
}

// Fills macros from a single dataset and without the XML state. Post_Journals uses it, as its
// sections have one query.
std::string TfrmFunctions::Replace_value_Dataset(TDataSet* Dataset1, const std::string& vValue) {
  return ReplaceTemplateValueDataset(Dataset1, vValue);
}

// Memo must hold the template text before this is called. The run's answer is kept in
// RegistraCobrosAnswer and not shown.
void TfrmFunctions::btnRegistraCobrosClick() {
  RegistraCobrosAnswer = Genera_Poliza(Memo, RealEstateTestMovementId());
}

// Evaluates the formula in ediValores and leaves the result in edisaldo, without touching the
// database.
void TfrmFunctions::PruebaClick() {
  TEditExp evaluator;
  evaluator.Text = ediValores;
  edisaldo = evaluator.SValue();
}

// A failed query and a missing template both give empty text. Genera_Poliza finds no section in it
// and answers "Error desconocido", so the failure still reaches the caller.
std::string TfrmFunctions::ReadTemplate(TKVRUserSession& s, const std::string& key) {
  TKVRQuery q("Journals_config");
  if (!IsOk(s.OpenDataset(&q, "SELECT [Config] FROM *database*.[journals_config] WHERE [Id]=?", "", "",
                        "addon_brendal_formFunctions", {key})) ||
      q.IsEmpty())
    return {};
  return q.FieldByName("Config").AsString();
}

// Books the template's journals for one record, whose id `vid` replaces the *currentid* macros. It
// first checks the sections and their companies, then for each section opens the queries, takes a
// number and stores the masters one by one. The first failure ends the run.
std::string TfrmFunctions::Genera_Poliza(const std::string& IniFile, const std::string& vid) {
  TKVRUserSession& s = *KVRUserSession;
  // This answer stays when the template has no section, or when none of its sections has a master.
  std::string result = "Error desconocido";
  TKVRMemIni ini;
  ini.LoadText(IniFile);
  const std::string own = Lower(s.EntityDatabase());

  // The whole template is checked before anything is written.
  std::vector<TSection> sections;
  // Sections are read as Asiento1, Asiento2 and so on up to the first without Query1, so a gap in
  // the numbering hides those behind it.
  for (int n = 1;; ++n) {
    const std::string sec = "Asiento" + std::to_string(n);
    TSection t{ini.ReadString(sec, "Asiento.Query1", ""), ini.ReadString(sec, "Asiento.Query2", ""),
               ini.ReadString(sec, "Asiento.Company", "")};
    if (t.query1.empty()) break;
    // A template may leave the database names out or name the session's own database, in any case;
    // another name refuses the whole template.
    for (const char* key : {"Asiento.SourceDataBase", "Asiento.TargetDataBase"}) {
      const std::string db = Lower(Trim(ini.ReadString(sec, key, "")));
      if (!db.empty() && db != own) return kRefusedTemplate;
    }
    if (!OneSelect(t.query1) || (!t.query2.empty() && !OneSelect(t.query2))) return kRefusedTemplate;
    sections.push_back(std::move(t));
  }
  // The ledger of each named company, read once.
  std::vector<std::string> ledgers;
  // Fills `ledgers` in the order of `sections`, so that both share one index in the loop below.
  for (const TSection& t : sections) {
    TKVRQuery c("legal_entities");
    if (!IsOk(s.OpenDataset(&c, "SELECT [Id],[GL_Ledger_Id] FROM *database*.[legal_entities] WHERE [Id]=?", "", "",
                          "", {t.company})))
      return "Error al abrir la Base de datos legal_entities";
    if (t.company.empty() || c.IsEmpty()) return kRefusedTemplate;
    ledgers.push_back(c.FieldByName("GL_Ledger_Id").AsString());
  }

  for (std::size_t n = 0; n < sections.size(); ++n) {
    const TSection& t = sections[n];
    const std::string sec = "Asiento" + std::to_string(n + 1);
    TKVRQuery q1("ds01"), q2("ds02");
    TKVRSQLParams p1;
    const std::string sql1 = BindCurrentId(t.query1, vid, p1);
    if (!IsOk(s.OpenDataset(&q1, sql1, "", vid, "", p1))) return "Error al abrir Query1 ";
    if (q1.IsEmpty()) return "Asiento.Query1 sin Registros";
    if (!t.query2.empty()) {
      TKVRSQLParams p2;
      const std::string sql2 = BindCurrentId(t.query2, vid, p2);
      // Query2 is optional and its failure is not final: the run goes on with q2 closed, and a
      // master stored later replaces this answer with "OK".
      if (!IsOk(s.OpenDataset(&q2, sql2, "", vid, "", p2))) {
        q2.Close();
        result = "Error al abrir Query2 ";
      }
    }
    // The Fecha column dates the journals and decides their month, year and batch, so a section
    // without it cannot go on.
    TField* fecha = FieldNoCase(q1, "Fecha");
    if (!fecha || fecha->IsNull()) return "Error: Asiento.Query1 sin la columna Fecha";
    int year = 0, month = 0, day = 0;
    if (std::sscanf(fecha->AsString().c_str(), "%4d-%2d-%2d", &year, &month, &day) != 3)
      return "Error: Asiento.Query1 con una Fecha no válida";
    char ymd[16], ym[8], mm[4], yy[8];
    std::snprintf(ymd, sizeof ymd, "%04d-%02d-%02d", year, month, day);
    std::snprintf(ym, sizeof ym, "%04d%02d", year, month);
    std::snprintf(mm, sizeof mm, "%02d", month);
    std::snprintf(yy, sizeof yy, "%04d", year);
    // A Fecha of 2024-03-05 gives the batch "202403-IN" with month "03" and year "2024".
    const std::string batch = std::string(ym) + "-IN";
    const std::string& company = t.company;

    // The batch and the number, together under the counter row's lock.
    std::int64_t number = 0;
    bool newBatch = false;
    // The number is taken once per section, before its masters are written, so the masters of one
    // section share it.
    const std::string step = NumberAndBatch(s, "next_numbers", company, batch, mm, yy, true, number, newBatch);
    if (!IsOk(step)) return step;
    // A new batch counts as three pauses and an existing one as one. The batch and number step has
    // ended by now.
    Wait(newBatch ? 3 : 1);

    // Reads a numbered key as typed: position 2 and field "Detail.Account" give
    // "Asiento.2.Detail.Account". A missing key reads as empty, which is how the loops below find
    // their end.
    const auto key = [&](int pos, const std::string& field) {
      return ini.ReadString(sec, "Asiento." + std::to_string(pos) + "." + field, "");
    };
    const auto value = [&](int pos, const std::string& field) { return Replace_value(&q1, &q2, key(pos, field)); };
    const TKVRDateTime now = TKVRDateTime::Now();
    char today[16], clock[16];
    std::snprintf(today, sizeof today, "%04d-%02d-%02d", now.Year, now.Month, now.Day);
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", now.Hour, now.Minute, now.Second);

    // Positions run through masters and details in one sequence. With a master at 1, details at 2
    // and 3 and a master at 4, the first master takes two lines and the loop goes on at 4. It ends
    // at the first position without a master description.
    for (int p = 1; !key(p, "Master.Description").empty();) {
      int q = p + 1;
      int rows = 0;
      try {
        // The master and its lines are committed together, so a line that fails leaves no half
        // journal. Masters stored earlier in this call have had their own commit.
        TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
        TKVRQuery w("gl_journals");
        const std::string masterId = Create_Id_local_Tested();
        const TTemplateJournal journal{
            .Id = masterId, .Company = company, .Date = ymd, .Month = month, .Year = year, .Flag = 3};
        std::string st = s.ExecuteQuery(
            &w,
            "INSERT INTO *database*.[gl_journals_master] ([Id],[Company],[Number],[Date],[Month],[Year],"
            "[Description],[Ledger],[Id_Batch],[Status],[Type_Doc],[Reference],[Last_Edit_User],"
            "[Last_Edit_Date],[Last_Edit_Time],[Flag_3]) VALUES (?,?,?,?,?,?,?,?,?,0,?,?,?,?,?,3)",
            {masterId, company, number, std::string(ymd), std::string(mm), std::string(yy),
             Cut(value(p, "Master.Description"), 80), ledgers[n], batch, Cut(value(p, "Master.Type_Doc"), 2),
             Cut(value(p, "Master.Reference"), 15), s.UserId(), std::string(today), std::string(clock)});
        if (!IsOk(st)) throw std::runtime_error("Error al abrir la tabla gl_journals_master.");
        // Counts the inserted rows, master included, because the pause after the commit grows with
        // them.
        ++rows;
        TEditExp evaluator;
        // On leaving the loop q stands at the first position that is not a detail, which is where
        // the next master is looked for.
        for (int line = 1; !key(q, "Detail.Account").empty(); ++q, ++line) {
          bool debit = false;
          WriteTemplateJournalLine(
              s, w, evaluator, journal, Create_Id_local_Tested(), line,
              [&](const char* field) { return value(q, field); }, [&](const char* field) { return key(q, field); },
              debit);
          ++rows;
        }
        tx.Commit();
      } catch (const std::exception& e) {
        // The answer is made to start with "Error", with the prefix added when the exception's
        // text lacks it.
        const std::string why = e.what();
        return why.rfind("Error", 0) == 0 ? why : "Error: " + why;
      }
      // Placed after the try block so that the transaction is already closed when the pause is
      // asked for.
      Wait(rows);
      result = "OK";
      p = q;
    }
  }
  return result;
}

// Merges the report's template with its datasets ds01 and ds02 and keeps the result in
// ReportContent and ReportFileName. The return value is empty in every case, so a caller has to
// look at ReportAlert to learn of a failure.
std::string TfrmFunctions::Reporter(const std::string& id_report, const std::string& vid) {
  TKVRUserSession& s = *KVRUserSession;
  ReportFileName.clear();
  ReportContent.clear();
  ReportAlert.clear();
  // Stores the message and returns the empty string, which lets a failing step leave with one
  // statement. The report fields were cleared above, so no earlier report remains.
  const auto alert = [&](const std::string& text) {
    ReportAlert = text;
    return std::string();
  };
  TKVRQuery r("reports");
  if (!IsOk(s.OpenDataset(&r, "SELECT [Template] FROM *database*.[reports] WHERE [Id]=?", "", "", "Reporter", {id_report})))
    return alert("No se puede cargar el Template del reporte");
  const std::string archive = r.IsEmpty() ? std::string() : r.FieldByName("Template").AsString();
  std::vector<TKVRZipEntry> entries;
  try {
    entries = ReadZipEntries(archive, kMaxTemplateEntries, kMaxTemplateBytes);
  } catch (const std::exception&) {
    entries.clear();
  }
  if (entries.empty()) return alert("Archivo erróneo");
  // The output's extension: the entry's, lower-cased, letters and digits only.
  std::string extension;
  // Only the archive's first entry is used. Its folder part is removed before the dot is looked
  // for, so "a.b/report.HTML" gives "html" and "a.b/report" gives no extension.
  const std::string& entryName = entries[0].Name;
  const std::size_t slash = entryName.find_last_of("/\\");
  const std::string base = slash == std::string::npos ? entryName : entryName.substr(slash + 1);
  if (const std::size_t dot = base.rfind('.'); dot != std::string::npos)
    for (char c : Lower(base.substr(dot + 1)))
      if (std::isalnum(static_cast<unsigned char>(c))) extension += c;

  TKVRQuery items("reports_config"), ds1("ds01"), ds2("ds02");
  if (!IsOk(s.OpenDataset(&items,
                        "SELECT [Item],[SQL_Text] FROM *database*.[reports_config] WHERE [Id_Report]=? AND "
                        "[Type]='Query' ORDER BY [Item]",
                        "", "", "Reporter", {id_report})))
    return alert("No se puede cargar la configuración resports_config");
  for (items.First(); !items.Eof(); items.Next()) {
    const std::string sql = items.FieldByName("SQL_Text").AsString();
    // A row with an empty query ends the list, so items sorted after it are not opened.
    if (sql.empty()) break;
    const std::string item = items.FieldByName("Item").AsString();
    if (item != "ds01" && item != "ds02") continue;
    TKVRQuery& ds = item == "ds01" ? ds1 : ds2;
    TKVRSQLParams params;
    // The query must be a single SELECT and open without error. ds01 is essential and its failure
    // ends the report; a failed ds02 stays closed and its block is written once.
    const bool opened = OneSelect(sql) && IsOk(s.OpenDataset(&ds, BindCurrentId(sql, vid, params), "", vid, "", params));
    if (!opened) {
      ds.Close();
      if (item == "ds01") return alert("Se necesita al menos el dataset 01 para poder ejecutar el reporte");
    }
  }

  std::vector<std::string> lines;
  {
    // The UTF-8 byte order mark is removed and both line endings are accepted. The output ends
    // every line with CR LF whatever the template had.
    std::string text = entries[0].Bytes;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::size_t from = 0;
    for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) {
      std::string l = text.substr(from, nl - from);
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(std::move(l));
    }
    // Keeps a last line that has no line break. A template that ends in a break does not gain an
    // empty line.
    if (from < text.size()) lines.push_back(text.substr(from));
  }
  const std::size_t n = lines.size();
  std::string out;
  // The start indexes point to the line after each begin marker, so a repeated block does not
  // write that marker again.
  std::size_t idx = 0, ds01Start = 0, ds02Start = 0, xmlStart = 0;
  bool in1 = false, in2 = false;
  // An earlier report by the same engine may have left the detail index advanced.
  iDetalleXML01 = 0;
  if (ds1.Active()) ds1.First();
  if (ds2.Active()) ds2.First();
  for (;;) {
    // Whether this is the last line is noted before idx moves. `back` records a jump, so a block
    // whose end marker closes the template can still repeat.
    const bool last = idx + 1 >= n;
    bool back = false;
    std::string value = idx < n ? lines[idx] : std::string();
    if (Contains(value, "begin dataset ds")) {
      const std::string name = BlockName(value, "begin dataset ");
      if (name == "ds01") {
        ds01Start = idx + 1;
        in1 = true;
        in2 = false;
      } else if (name == "ds02") {
        in2 = true;
        in1 = false;
        ds02Start = idx + 1;
      }
    }
    if (Contains(value, "begin xml 01")) {
      xmlStart = idx + 1;
      iDetalleXML01 = 0;
      vFinDetalles = false;
    }
    if (Contains(value, "end xml 01")) {
      ++iDetalleXML01;
      // Replace_value sets vFinDetalles when the details are used up. Until then the pass jumps
      // back to the line after the begin marker, with the index one higher.
      if (!vFinDetalles) {
        idx = xmlStart;
        back = true;
      }
    }
    const std::string current = idx < n ? lines[idx] : std::string();
    if (in1) value = Replace_value(&ds1, &ds2, current);
    // Within ds02 both arguments are ds2, so ds1 is not passed for its lines.
    if (in2) value = Replace_value(&ds2, &ds2, current);
    // The markers are removed after the values are filled in, so the replacement still sees them.
    for (const char* marker : {"*begin value*", "*end value*"})
      for (std::size_t p; (p = value.find(marker)) != std::string::npos;) value.erase(p, std::string(marker).size());
    out += value + "\r\n";
    if (out.size() > kMaxReportBytes) return alert("Error: el reporte excede el tamaño permitido");
    ++idx;
    if (Contains(value, "end dataset ds")) {
      const std::string name = BlockName(value, "end dataset ");
      if (name == "ds01") {
        if (ds1.Active()) ds1.Next();
        if (!ds1.Active() || ds1.Eof()) {
          in1 = false;
        } else {
          in1 = true;
          in2 = false;
          // More rows remain, so the block starts over at the line after its begin marker, now on
          // the next row.
          idx = ds01Start;
          back = true;
        }
      } else if (name == "ds02") {
        if (ds2.Active()) ds2.Next();
        if (!ds2.Active() || ds2.Eof()) {
          // When ds02 runs out, the lines that follow are filled from ds01 again, which lets a
          // ds02 block sit inside a ds01 block.
          in2 = false;
          in1 = true;
        } else {
          in2 = true;
          idx = ds02Start;
          back = true;
        }
      }
    }
    if (last && !back) break;
  }
  ReportFileName = s.NewId10() + (extension.empty() ? std::string() : "." + extension);
  ReportContent = std::move(out);
  // Without an application the report is not sent and can only be read from ReportContent.
  if (App) App->SendContent(ReportContent, ReportFileName);
  return {};
}

// Books journals from the configured template file; the text passed in is ignored. Unlike
// Genera_Poliza, the detail lines repeat for each row of the query, the company comes from the
// query's first row, and each section is checked just before it is booked.
std::string TfrmFunctions::Post_Journals(const std::string& /*IniFile*/, const std::string& vid) {
  TKVRUserSession& s = *KVRUserSession;
  // A bare file name of the configuration folder: no path reaches further.
  const std::string file = DocumentJournalTemplateFile();
  // Slashes, backslashes and ".." are refused before the name is joined to the configuration
  // folder.
  if (file.empty() || file.find('/') != std::string::npos || file.find('\\') != std::string::npos ||
      file.find("..") != std::string::npos || !s.KVRServerController)
    return "Error: archivo de plantilla no permitido";
  std::ifstream in(s.KVRServerController->ConfigDirectory + file, std::ios::binary);
  if (!in) return "Error: no se encontró el archivo de plantilla";
  std::ostringstream text;
  text << in.rdbuf();
  TKVRMemIni ini;
  ini.LoadText(text.str());
  std::string result = "Error desconocido";
  for (int n = 1;; ++n) {
    const std::string sec = "Asiento" + std::to_string(n);
    const std::string query1 = ini.ReadString(sec, "Asiento.Query1", "");
    // The normal way out: the first section without Query1 ends the run, and the answer is that of
    // the last master booked.
    if (query1.empty()) return result;
    for (const char* key : {"Asiento.SourceDataBase", "Asiento.TargetDataBase"}) {
      const std::string db = Lower(Trim(ini.ReadString(sec, key, "")));
      if (!db.empty() && db != Lower(s.EntityDatabase())) return kRefusedTemplate;
    }
    if (!OneSelect(query1)) return kRefusedTemplate;
    TKVRQuery q1("ds01");
    TKVRSQLParams p1;
    if (!IsOk(s.OpenDataset(&q1, BindCurrentId(query1, vid, p1), "", vid, "", p1))) return "Error al abrir Query1 ";
    if (q1.IsEmpty()) return "Asiento.Query1 sin Registros";
    q1.First();
    // The company is a column of the query here, not a key of the section. A query without that
    // column gives an empty company and is refused below.
    const std::string company = FieldNoCase(q1, "Company") ? FieldNoCase(q1, "Company")->AsString() : std::string();
    TKVRQuery c("legal_entities");
    if (!IsOk(s.OpenDataset(&c, "SELECT [Id],[GL_Ledger_Id] FROM *database*.[legal_entities] WHERE [Id]=?", "", "", "",
                          {company})))
      return "Error al abrir la Base de datos gr_companies";
    if (company.empty() || c.IsEmpty()) return kRefusedTemplate;
    const std::string ledger = c.FieldByName("GL_Ledger_Id").AsString();
    TField* fecha = FieldNoCase(q1, "Fecha");
    int year = 0, month = 0, day = 0;
    if (!fecha || !DateParts(fecha->AsString(), year, month, day))
      return "Error: Asiento.Query1 sin la columna Fecha";
    char ym[8], mm[4], yy[8];
    std::snprintf(ym, sizeof ym, "%04d%02d", year, month);
    std::snprintf(mm, sizeof mm, "%02d", month);
    std::snprintf(yy, sizeof yy, "%04d", year);
    // The year and month with the hyphen take 7 of the 10 characters, so three of the code remain:
    // March 2024 with "EGRE" gives "202403-EGR".
    const std::string batch = Cut(std::string(ym) + "-" + (FieldNoCase(q1, "Type_code") ? FieldNoCase(q1, "Type_code")->AsString() : ""), 10);
    std::int64_t number = 0;
    bool newBatch = false;
    // This run counts in gr_next_numbers and, with the last flag false, passes on the database's
    // own error text.
    const std::string step = NumberAndBatch(s, "gr_next_numbers", company, batch, mm, yy, false, number, newBatch);
    if (!IsOk(step)) return step;
    Wait(1);
    const auto key = [&](int pos, const std::string& field) {
      return ini.ReadString(sec, "Asiento." + std::to_string(pos) + "." + field, "");
    };
    const auto value = [&](int pos, const std::string& field) { return Replace_value_Dataset(&q1, key(pos, field)); };
    const TKVRDateTime now = TKVRDateTime::Now();
    char today[16], clock[16];
    std::snprintf(today, sizeof today, "%04d-%02d-%02d", now.Year, now.Month, now.Day);
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", now.Hour, now.Minute, now.Second);
    for (int p = 1; !key(p, "Master.Description").empty();) {
      // The end of the details is found beforehand, because positions p + 1 to q - 1 are walked
      // again for every row of the query.
      int q = p + 1;
      while (!key(q, "Detail.Account").empty()) ++q;
      TKVRMoney4 debits, credits;
      int rows = 0;
      try {
        TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
        TKVRQuery w("gl_journals");
        // The previous master left the query at its end, so it goes back to the first row, from
        // which the master's own fields are filled.
        q1.First();
        int y = year, m = month, d = day;
        const std::string masterDate = value(p, "Master.Date");
        // A master date that cannot be read falls back to Fecha. All three parts are set again
        // because the failed reading may have changed some of them.
        if (!DateParts(masterDate, y, m, d)) y = year, m = month, d = day;
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", y, m, d);
        const std::string masterId = s.NewId10();
        const TTemplateJournal journal{.Id = masterId, .Company = company, .Date = date, .Month = m, .Year = y,
                                       .Flag = 7, .HashEmptyCodes = true, .WithCfdi = true,
                                       .KeepUnknownAccount = true};
        // Columns, marks and values are extended side by side below and must stay in the same
        // order. Status 10 and flag 7 stand in the marks as literals and have no bound value.
        std::string columns = "[Id],[Company],[Number],[Date],[Month],[Year],[Description],[Ledger],[Id_Batch],"
                              "[Status],[Type_Doc],[Reference],[Last_Edit_User],[Last_Edit_Date],[Last_Edit_Time],"
                              "[Flag_3]";
        std::string marks = "?,?,?,?,?,?,?,?,?,10,?,?,?,?,?,7";
        TKVRSQLParams mp{masterId, company, number, std::string(date), std::string(mm), std::string(yy),
                         Cut(value(p, "Master.Description"), 80), ledger, batch, Cut(value(p, "Master.Type_Doc"), 2),
                         Cut(value(p, "Master.Reference"), 15), s.UserId(), std::string(today), std::string(clock)};
        // Each name serves twice, as the column and as the template key after "Master."; the size
        // is the length its value is cut to.
        const struct {
          const char* field;
          std::size_t size;
        } further[] = {{"Treasury_Type", 2}, {"Treasury_Check_Number", 20}, {"Treasury_Source_Bank_Id", 10},
                       {"Treasury_Source_Bank_Account", 50}, {"Treasury_Beneficiary", 120},
                       {"Treasury_Beneficiary_Tax_Id", 15}, {"Treasury_Beneficiary_Bank_Id", 10},
                       {"Treasury_Beneficiary_Bank_Account", 50}};
        for (const auto& f : further) {
          columns += std::string(",[") + f.field + "]";
          marks += ",?";
          mp.Add(Cut(value(p, std::string("Master.") + f.field), f.size));
        }
        // Adds ten pairs, each a text of up to 80 characters and a code of up to 10.
        for (int k = 1; k <= 10; ++k) {
          columns += ",[User_Field" + std::to_string(k) + "],[User_Group_Code" + std::to_string(k) + "]";
          marks += ",?,?";
          mp.Add(Cut(value(p, "Master.User_Field" + std::to_string(k)), 80));
          mp.Add(Cut(value(p, "Master.User_Group_Code" + std::to_string(k)), 10));
        }
        if (!IsOk(s.ExecuteQuery(&w, "INSERT INTO *database*.[gl_journals_master] (" + columns + ") VALUES (" + marks + ")",
                               mp)))
          throw std::runtime_error("Error al abrir la tabla gl_journals_master.");
        ++rows;
        TEditExp evaluator;
        int line = 1;
        for (q1.First(); !q1.Eof(); q1.Next()) {
          for (int l = p + 1; l < q; ++l, ++line) {
            bool debit = false;
            const TKVRMoney4 money = WriteTemplateJournalLine(
                s, w, evaluator, journal, s.NewId10(), line, [&](const char* field) { return value(l, field); },
                [&](const char* field) { return key(l, field); }, debit);
            (debit ? debits : credits) += money;
            ++rows;
          }
        }
        tx.Commit();
      } catch (const std::exception& e) {
        const std::string why = e.what();
        return why.rfind("Error", 0) == 0 ? why : "Error: " + why;
      }
      Wait(rows);
      // The totals are compared after the commit, so a master whose debits and credits differ
      // stays stored and the answer reports it.
      result = debits == credits ? "OK" : "No cuadra la póliza";
      p = q;
    }
  }
}

// ---- the due-date run and the tool form

namespace {

// Decides which of the two due-date templates applies. The names are matched exactly, and a
// contract without a property has an empty type and gets the other template.
bool Housing(const std::string& type) { return type == "Apartamento" || type == "Casa" || type == "Unidades"; }

}  // namespace

// Books one journal run per payment that is due and still open, and returns how many succeeded. A
// failure is added to `failures`, if given, and the next payment is tried.
int ProcesaVencimientos(TKVRUserSession& s, const std::string& today, std::vector<TKVRDueFailure>* failures) {
  TKVRQuery due("addon_brendal_formFunctions");
  const std::string st = s.OpenDataset(
      &due,
      "SELECT P.[Id],C.[Numero_Contrato],P.[No_Pago],I.[Tipo]\r\n"
      "FROM *database*.[xx_programacion_de_cobros] P\r\n"
      "JOIN *database*.[xx_contratos] C ON C.[Id]=P.[Id_master]\r\n"
      "LEFT JOIN *database*.[xx_inmuebles] I ON I.[Id]=C.[id_inmueble]\r\n"
      "WHERE P.[Company]=? AND C.[Status]=10 AND COALESCE(P.[Status],0)=0 AND P.[Fecha_Vencimiento]<=? AND "
      "EXISTS (SELECT 1 FROM *database*.[xx_clientes_firma] F WHERE F.[Id_Contrato]=C.[Id] AND "
      "F.[Categoria]='Propietario')\r\nORDER BY C.[Numero_Contrato],P.[No_Pago],P.[Id]",
      "", "", "addon_brendal_formFunctions Vencimientos", {s.CompanyId(), today});
  if (!IsOk(st)) {
    // A failure of the query itself is recorded with an empty Id, which is how the form tells it
    // from a failed payment.
    if (failures) failures->push_back({"", "", "", st});
    return 0;
  }
  struct Row {
    std::string Id, Contract, Payment, Type;
  };
  std::vector<Row> rows;
  // The rows are copied out before the loop starts to write to the table they come from.
  for (due.First(); !due.Eof(); due.Next())
    rows.push_back({FieldText(due, "Id"), FieldText(due, "Numero_Contrato"), FieldText(due, "No_Pago"),
                    FieldText(due, "Tipo")});
  const std::string housing = TfrmFunctions::ReadTemplate(s, "Vencidos");
  const std::string other = TfrmFunctions::ReadTemplate(s, "Venciiva");
  int booked = 0;
  for (const Row& r : rows) {
    std::string answer;
    try {
      // The journal and the row's status together: a failed journal leaves
      // the row open for the next run, with none of its journals.
      TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
      TKVRQuery q("addon_brendal_formFunctions");
      answer = s.OpenDataset(&q,
                             "SELECT [Status] FROM *database*.[xx_programacion_de_cobros] WHERE [Id]=? AND "
                             "COALESCE([Status],0)=0",
                             "", "", "addon_brendal_formFunctions Vencimiento", {r.Id});
      // The status is read again inside the transaction, since the list may be old by now. A
      // payment that is no longer open is skipped and does not count as a failure.
      if (IsOk(answer) && q.IsEmpty()) continue;  // booked meanwhile
      if (IsOk(answer)) {
        TfrmFunctions f(s);
        f.WaitMs = JournalTemplateWaitMs();
        // The payment's id is what *currentid* stands for in the template's queries.
        answer = f.Genera_Poliza(Housing(r.Type) ? housing : other, r.Id);
      }
      if (IsOk(answer))
        answer = s.ExecuteQuery(
            &q, "UPDATE *database*.[xx_programacion_de_cobros] SET [Status]=10 WHERE [Id]=? AND COALESCE([Status],0)=0",
            {r.Id});
      if (IsOk(answer)) {
        tx.Commit();
        ++booked;
        continue;
      }
    } catch (const std::exception& e) {
      answer = e.what();
    }
    // Reached when a step answered something other than OK or threw. The transaction has ended
    // without a commit by then.
    if (failures) failures->push_back({r.Id, r.Contract, r.Payment, answer});
  }
  return booked;
}

// Copies the contacts of the session's database to the configured target databases, updating those
// whose id exists and inserting the rest. It runs for one configured company only. Contacts found
// only in a target are left alone.
std::string SincronizarContactos(TKVRUserSession& s) {
  const std::vector<std::string>& targets = ContactSyncDatabases();
  if (ContactSyncCompanyName().empty() || s.CompanyName() != ContactSyncCompanyName() || targets.empty())
    return "No hay bases de datos configuradas para sincronizar los contactos de esta empresa";
  // The names are checked before the first target is opened, so a bad one stops the run with
  // nothing written.
  for (const auto& t : targets)
    if (!KVRValidDatabaseName(t)) return "Error: nombre de base de datos no permitido: " + t;
  TKVRQuery source("addon_brendal_formFunctions");
  if (!IsOk(s.OpenDataset(&source,
                        "SELECT [Id],[Name],[Trade_Name],[Tax_Id],[Street],[District],[External_Number],"
                        "[Internal_Number],[Phone1],[Company] FROM *database*.[contacts_legal_entities] ORDER BY [Id]",
                        "", "", "addon_brendal_formFunctions Contactos")))
    return "No se puede abrir contacts_legal_entities";
  for (const auto& t : targets) {
    // The session's parameters are copied and only the database changed, so the session itself
    // keeps working on its own.
    TKVRUserSesionParams target = s.Params();
    target.EntityDatabase = t;
    TKVRDatabase0& db = s.KVRDatabase();
    TKVRQuery stored("addon_brendal_formFunctions");
    if (!IsOk(db.OpenDatasetParams(&stored, "SELECT [Id] FROM *database*.[gr_contacts]", "", "",
                                 "addon_brendal_formFunctions gr_contacts", target)))
      return "No se puede abrir gr_contacts en " + t;
    std::map<std::string, std::string> ids;  // by the id in lower case
    for (stored.First(); !stored.Eof(); stored.Next()) {
      const std::string id = FieldText(stored, "Id");
      // The key ignores case and the value keeps the stored spelling, which the update needs to
      // find its row. Of two ids that differ only in case the first one read stays.
      ids.emplace(Lower(id), id);
    }
    try {
      // Each target has its own transaction. A failure undoes that target and ends the run, while
      // earlier targets keep what they received.
      TKVRDBTransaction tx(db.DBConnection());
      for (source.First(); !source.Eof(); source.Next()) {
        const std::string id = FieldText(source, "Id");
        TKVRSQLParams values;
        for (const char* f : {"Name", "Trade_Name", "Tax_Id", "Street", "District", "External_Number",
                              "Internal_Number", "Phone1", "Company"})
          values.Add(FieldText(source, f));
        values.Add("Sarvik");
        const auto found = ids.find(Lower(id));
        // The id comes last because both statements want it there: in the UPDATE it fills the
        // WHERE, in the INSERT the last column.
        values.Add(found != ids.end() ? found->second : id);
        TKVRQuery q("addon_brendal_formFunctions");
        const std::string st = db.ExecuteQueryParams(
            &q,
            found != ids.end()
                ? "UPDATE *database*.[gr_contacts] SET [Name]=?,[Trade_Name]=?,[Tax_id]=?,[Address1]=?,[Address2]=?,"
                  "[Outside_number]=?,[Internal_number]=?,[Phone1]=?,[Company]=?,[Last_edit_user]=? WHERE [Id]=?"
                : "INSERT INTO *database*.[gr_contacts] ([Name],[Trade_Name],[Tax_id],[Address1],[Address2],"
                  "[Outside_number],[Internal_number],[Phone1],[Company],[Last_edit_user],[Id]) VALUES "
                  "(?,?,?,?,?,?,?,?,?,?,?)",
            target, values);
        if (!IsOk(st)) throw std::runtime_error(st);
        // Remembers the new id, so that a later source row with the same id in another case
        // updates it and does not insert a second one.
        if (found == ids.end()) ids.emplace(Lower(id), id);
      }
      tx.Commit();
    } catch (const std::exception& e) {
      const std::string why = e.what();
      return why.rfind("Error", 0) == 0 ? why : "Error: " + why;
    }
  }
  return "Sincronización Terminada";
}

namespace {

// The master's columns a copy takes from its source, and the line's.
const char* const kCopiedMaster[] = {
    "Id_Contacto",          "Id_Docto_contacto",       "Id_Cotitular",          "Id_Docto_Cotitular",
    "Id_Beneficiario",      "Id_Docto_Beneficiario",   "Prestamo",              "Avaluo",
    "Descripcion_Plazo",    "Numero_Periodos",         "Periodicidad",          "Dias_espera_liquidacion",
    "Dias_gracia_liquidacion", "Dias_espera_refrendo", "Dias_gracia_refrendo",  "Periodo_Comercializacion",
    "Costo_anual_total",    "Porcentaje_Importe",      "Interes",               "Almacenaje",
    "Seguro",               "Iva",                     "Notas",                 "Bolsa_Id",
    "Company"};
const char* const kCopiedLine[] = {"Linea",    "Tipo",       "Id_item_clasification", "Cantidad",
                                   "Peso",     "Peso_otros", "Avaluo",                "Prestamo",
                                   "Promociones", "Color",   "No_serie",              "Caracteristicas",
                                   "Estado_general", "Prueba_funcionamiento", "Company"};

// A null or missing column is passed on as a default TKVRValue, so it does not turn into an empty
// text. Other values travel as text.
TKVRValue ValueOf(const TDataSet& ds, const char* field) {
  const TField* f = ds.FindField(field);
  if (!f || f->IsNull()) return TKVRValue();
  return TKVRValue::Text(f->AsString());
}

// Turns a failed status into an exception, so that a chain of statements leaves its transaction
// without a commit at the first failure.
void Must(const std::string& st) {
  if (!IsOk(st)) throw std::runtime_error(st);
}

}  // namespace

// Copies the contract `from`, with its lines, onto the id `to`, creating that contract or
// overwriting it while its status is below 10. Reading the target, numbering it and writing it
// share one transaction.
std::string Importa_Contrato(TKVRUserSession& s, const std::string& from, const std::string& to,
                             const std::string& numberingCompany) {
  const std::string tag = "frmFunctions";
  if (to.empty()) return "Error desconocido";
  TKVRQuery source(tag);
  if (!IsOk(s.OpenDataset(&source, "SELECT * FROM *database*.[xx_pelu_contrato_master] WHERE [Id]=?", "", "", tag,
                        {from})))
    return "Error desconocido";
  if (source.IsEmpty()) return "No existe el contrato indicado";
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery target(tag);
    Must(s.OpenDataset(&target, "SELECT [Status],[NumContrato] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]=?",
                       "", "", tag, {to}));
    const bool exists = !target.IsEmpty();
    if (exists && !target.FieldByName("Status").IsNull() && target.FieldByName("Status").AsFloat() >= 10)
      return "El nuevo contrato ya existe y no puede ser modificado";
    // An existing target keeps its number. A new one, or one whose number is null or 0, takes the
    // next of the numbering company inside this transaction.
    std::int64_t number =
        exists && !target.FieldByName("NumContrato").IsNull() ? target.FieldByName("NumContrato").AsInteger() : 0;
    if (number == 0) Must(NextNumber(s, "xx_contratos", numberingCompany, number));
    const std::string now = TKVRDateTime::Now().SQLText();
    // The six values added below follow this order; the copied columns come after them and the id
    // is last. Id_Plazos starts empty and the status at 0 whatever the source has.
    std::string columns = "[NumContrato],[Fecha_Inicio],[Id_Plazos],[Last_Edit_Date_Time],[Last_Edit_User],[Status]";
    TKVRSQLParams values;
    values.Add(static_cast<std::int64_t>(number));
    values.Add(now);
    values.Add("");
    values.Add(now);
    values.Add(s.UserId());
    values.Add(0);
    for (const char* c : kCopiedMaster) {
      columns += std::string(",[") + c + "]";
      values.Add(ValueOf(source, c));
    }
    values.Add(to);
    TKVRQuery q(tag);
    if (exists) {
      std::string set = columns;
      // Turns the column list into assignments: "[A],[B]" becomes "[A]=?,[B]=?". The step of 3
      // passes the bracket and the inserted "=?", so the search does not find the same bracket
      // again.
      for (size_t at = 0; (at = set.find(']', at)) != std::string::npos; at += 3) set.insert(at + 1, "=?");
      Must(s.ExecuteQuery(&q, "UPDATE *database*.[xx_pelu_contrato_master] SET " + set + " WHERE [Id]=?", values));
    } else {
      std::string marks;
      // The 7 are the six fixed columns and the Id, added to the copied ones. It has to change
      // when a fixed column is added or removed.
      for (size_t i = 0; i < std::size(kCopiedMaster) + 7; ++i) marks += i ? ",?" : "?";
      Must(s.ExecuteQuery(&q, "INSERT INTO *database*.[xx_pelu_contrato_master] (" + columns + ",[Id]) VALUES (" +
                                  marks + ")",
                          values));
    }
    // The target's old lines are removed first, so the copy replaces them and does not add to
    // them.
    Must(s.ExecuteQuery(&q, "DELETE FROM *database*.[xx_pelu_contrato_detail] WHERE [Id_Master]=?", {to}));
    TKVRQuery lines(tag);
    Must(s.OpenDataset(&lines, "SELECT * FROM *database*.[xx_pelu_contrato_detail] WHERE [Id_Master]=? ORDER BY [Linea],[Id]",
                       "", "", tag, {from}));
    std::string lineColumns = "[Id],[Id_master]", lineMarks = "?,?";
    for (const char* c : kCopiedLine) {
      lineColumns += std::string(",[") + c + "]";
      lineMarks += ",?";
    }
    for (lines.First(); !lines.Eof(); lines.Next()) {
      TKVRSQLParams v;
      // Lines get new ids, while their order survives through the copied Linea column.
      v.Add(s.NewId10());
      v.Add(to);
      for (const char* c : kCopiedLine) v.Add(ValueOf(lines, c));
      Must(s.ExecuteQuery(&q, "INSERT INTO *database*.[xx_pelu_contrato_detail] (" + lineColumns + ") VALUES (" +
                                  lineMarks + ")",
                          v));
    }
    tx.Commit();
  } catch (const std::exception& e) {
    const std::string why = e.what();
    return why.rfind("Error", 0) == 0 ? why : "Error: " + why;
  }
  return "OK";
}

// Evaluates the left side of a condition and puts the result in its place, leaving the comparison
// itself undecided. Text without an operator is evaluated whole.
std::string CondicionEvaluada(const std::string& text) {
  const std::string operand = text.substr(0, text.find_first_of("=<>"));
  // A condition that begins with its operator has nothing to evaluate and comes back unchanged.
  if (operand.empty()) return text;
  TEditExp evaluator;
  evaluator.Text = operand;
  const std::string value = evaluator.SValue();
  std::string out = text;
  // The operand is replaced wherever it appears, on the right side too: if 1+1 evaluates to 2,
  // "1+1=1+1" becomes "2=2". Stepping by the value's length keeps the inserted text out of the
  // search.
  for (size_t at = 0; (at = out.find(operand, at)) != std::string::npos; at += value.size())
    out.replace(at, operand.size(), value);
  return out;
}

// Returns the QR code of up to four comma-separated values as a Base64 bitmap. The result is empty
// when the development does not belong to the session's company or the query fails.
std::string ImagenQR64(TKVRUserSession& s, const std::string& development, const std::string& values) {
  TKVRQuery q("frmFunctions");
  if (!IsOk(s.OpenDataset(&q, "SELECT [Id] FROM *database*.[xx_centro_de_costos] WHERE [Id]=? AND [Company]=?", "", "",
                        "frmFunctions Imagen", {development, s.CompanyId()})) ||
      q.IsEmpty())
    return {};
  std::vector<std::string> parts;
  // The added comma closes the last value, so the loop needs no special case. "a,b" gives "a", "b"
  // and two empty parts, and values after the fourth are dropped.
  std::string rest = values + ",";
  for (size_t at = 0, c; parts.size() < 4 && (c = rest.find(',', at)) != std::string::npos; at = c + 1)
    parts.push_back(rest.substr(at, c - at));
  while (parts.size() < 4) parts.emplace_back();
  std::string bmp;
  {
    // The inner block ends the use of qr before the bitmap is encoded.
    auto qr = TCodigoDeBarras::Acquire();
    qr->QRCodeBMP(parts[0], parts[1], parts[2], parts[3]);
    bmp = qr->BMP.SaveToBMP();
  }
  return EncodeBase64Ansi(bmp, bmp.size());
}

// One engine serves the form for as long as it lives, so its last id and report outlast a click.
// The result is nullptr without a session, which callers must test.
TfrmFunctions* TfrmFunctionsForm::Engine() {
  if (!KVRUserSession) return nullptr;
  if (!FEngine) {
    FEngine = std::make_unique<TfrmFunctions>(*KVRUserSession);
    FEngine->WaitMs = JournalTemplateWaitMs();
    FEngine->App = &App();
  }
  return FEngine.get();
}

void TfrmFunctionsForm::btnReporteFinalClick() {
  TfrmFunctions* e = Engine();
  // The test buttons are hidden, so their handlers look at whether btn1 is enabled; the same test
  // guards the other handlers that book journals or copy a contract.
  if (!e || !btn1->Enabled) return;
  const auto& t = FunctionsTestSettings();
  e->Reporter(t.ReportId, t.ReportRecordId);
  if (!e->ReportAlert.empty()) IWCGJQShowMessage.ShowMessage(e->ReportAlert);
}

void TfrmFunctionsForm::btnPolizaSarvikClick() {
  TfrmFunctions* e = Engine();
  if (!e || !btn1->Enabled) return;
  const auto& t = FunctionsTestSettings();
  // The answer is kept in a field and not shown. Post_Journals takes its template from the
  // configured file, not from the first argument.
  PolizaSarvikAnswer = e->Post_Journals(t.JournalTemplate, t.JournalRecordId);
}

// The result overwrites the input, so a second click works on the text already evaluated.
void TfrmFunctionsForm::btnCondicionClick() { ediValores = CondicionEvaluada(ediValores); }

// Leaves the picture in Imagen64, or empty text when ImagenQR64 finds no matching development.
void TfrmFunctionsForm::btnImageClick() {
  if (!KVRUserSession) return;
  const auto& t = FunctionsTestSettings();
  Imagen64 = ImagenQR64(*KVRUserSession, t.QRDevelopmentId, t.QRValues);
}

TfrmFunctionsForm::TfrmFunctionsForm(web::TIWApplication& app) : TfrmTemplateEdit3(app, "frmFunctions") {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[journals_config] WHERE *filter*");
  KVRFormEdit.MasterFilter.SetText("[Id]='***'");
  auto& tab = AddTab("tabFunciones", "Funciones", true);
  auto& g = AddGroup(tab, "grpFunciones", "Funciones");
  btnVencimientos = &web::NeedsLetters(Add<web::TIWButton>("btnVencimientos", &g), "E*");
  btnVencimientos->Caption = "Procesa Vencimientos";
  btnVencimientos->OnClick = [this] { btnVencimientosClick(); };
  btn1 = &web::NeedsLetters(Add<web::TIWButton>("btn1", &g), "E*");
  btn1->Caption = "Sincronizar Contactos";
  btn1->OnClick = [this] { btn1Click(); };
  btnClonaContrato = &web::NeedsLetters(Add<web::TIWButton>("btnClonaContrato", &g), "E*");
  btnClonaContrato->Caption = "Copia Contrato PELU";
  btnClonaContrato->Visible = false;
  btnClonaContrato->OnClick = [this] { btnClonaContratoClick(); };
  // One row per hidden button: the member that receives its pointer, its name, its caption and its
  // handler. A new test button needs a row here and a member to point to it.
  struct Hidden {
    web::TIWButton** button;
    const char *name, *caption;
    std::function<void()> click;
  } hidden[] = {
      {&btnReporteFinal, "btnReporteFinal", "Reporte Final", [this] { btnReporteFinalClick(); }},
      {&btnPolizaSarvik, "btnPolizaSarvik", "Pólizas Sarvik", [this] { btnPolizaSarvikClick(); }},
      {&btnCondicion, "btnCondicion", "Condición", [this] { btnCondicionClick(); }},
      {&btnImage, "btnImage", "Imagen 64", [this] { btnImageClick(); }},
      {&btnRegistraCobros, "btnRegistraCobros", "Registra Cobros",
       [this] {
         if (TfrmFunctions* e = Engine(); e && btn1->Enabled) {
           // The template has to be in Memo before the call, because the engine's handler reads it
           // from there.
           e->Memo = FunctionsTestSettings().JournalTemplate;
           e->btnRegistraCobrosClick();
         }
       }},
      {&Prueba, "Prueba", "Prueba Formula",
       [this] {
         if (TfrmFunctions* e = Engine()) e->PruebaClick();
       }},
  };
  for (auto& h : hidden) {
    *h.button = &Add<web::TIWButton>(h.name, &g);
    // The ones that book journals write as the run does.
    if (h.button == &btnPolizaSarvik || h.button == &btnRegistraCobros) web::NeedsLetters(**h.button, "E*");
    (*h.button)->Caption = h.caption;
    (*h.button)->Visible = false;
    (*h.button)->OnClick = h.click;
  }
  // Gives the date as "yyyy-mm-dd", the first 10 characters of the SQL timestamp. It is a member
  // function object, so the due-date run can be given another day.
  Today = [] { return TKVRDateTime::Now().SQLText().substr(0, 10); };
}

void TfrmFunctionsForm::IWAppFormRender() {
  // The base class renders first, so the buttons end up disabled whatever state it gave them.
  TfrmTemplateEdit3::IWAppFormRender();
  // The record is not this form's business: only the run writes.
  for (auto* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarCloneMainRecord}) b->Enabled = false;
}

// Copies between the two configured contract ids. The answer stays in ClonaContratoAnswer and no
// message appears.
void TfrmFunctionsForm::btnClonaContratoClick() {
  if (!KVRUserSession || !btn1->Enabled) return;
  ClonaContratoAnswer = Importa_Contrato(*KVRUserSession, PawnContractCopySourceId(), PawnContractCopyTargetId(),
                                         PawnContractNumberingCompany());
}

// Runs the contact copy and shows its answer, which is either the closing text or the reason it
// stopped.
void TfrmFunctionsForm::btn1Click() {
  if (!KVRUserSession || !btn1->Enabled) return;
  IWCGJQShowMessage.ShowMessage(SincronizarContactos(*KVRUserSession));
}

// Runs the due payments up to Today() and shows one message. The count of booked payments is not
// used.
void TfrmFunctionsForm::btnVencimientosClick() {
  if (!KVRUserSession || !btnVencimientos->Enabled) return;
  std::vector<TKVRDueFailure> failures;
  ProcesaVencimientos(*KVRUserSession, Today(), &failures);
  std::string alert = "Proceso de vencimientos terminado.";
  // An entry without an Id is a failure of the query and shows its answer alone. The others name
  // their payment, for example "Contrato 15, pago 3: " followed by the answer.
  for (const auto& f : failures)
    alert += f.Id.empty() ? "\n" + f.Answer
                          : "\nContrato " + f.Contract + ", pago " + f.Payment + ": " + f.Answer;
  IWCGJQShowMessage.ShowMessage(alert);
}

}  // namespace kvr
