/*
 * Copies catalogues, customers and contracts from an older system's database into the platform's
 * tables, with the source queries kept in Pelu.ini. RunPawnImport loads that file, connects to the
 * source and runs the import chosen by `kind` in one transaction. Source rows come through
 * TImportRun::EachRow, which accepts a lone SELECT and turns a refused value into an alert naming
 * section, row and column; the first refusal ends the run. Due dates and pledge lines are passed
 * over unless the master import has brought in their contract, so that one goes first. The source
 * is only read; TImportRun holds the session, settings, source connection and write count the
 * steps share.
 */
#include "pawnshop/KVRPawnImport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.DBTypes.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Scrambler.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/KVRPawnSteps.h"

namespace kvr {

using namespace pawnsteps;

namespace {

// Section of Pelu.ini with the connection settings that ConnectLegacy reads and the branch (BU)
// that ImportContracts puts on contracts.
constexpr const char* kLegacySection = "SQL_SERVER_TARVOLIND";
// Stands for an unknown provider name as well as a failed connection, since ConnectLegacy answers
// false to both.
constexpr const char* kNoConnection = "Error al conectarse a SQL Server.";

// Works byte by byte. The cast is needed because tolower is undefined for negative values, which
// the bytes of an accented UTF-8 letter can be in a plain char. In the C locale only A to Z
// change, so "É" and "é" remain different when TTree compares descriptions.
std::string Lower(std::string v) {
  for (auto& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return v;
}
std::string Upper(std::string v) {
  for (auto& c : v) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return v;
}
// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "año" has four bytes and
// gives 3. The limits passed to Text are therefore in characters, not bytes.
std::size_t Chars(const std::string& v) {
  std::size_t n = 0;
  for (unsigned char c : v) n += (c & 0xC0) != 0x80;
  return n;
}
// At most `max` characters, never cutting one of UTF-8 in two.
std::string CutChars(const std::string& v, std::size_t max) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    // `n` rises on lead bytes only, so the cut falls where character max+1 begins: "añb" with max
    // 2 has lead bytes at 0, 1 and 3, and returns the first three bytes, "añ".
    if ((static_cast<unsigned char>(v[i]) & 0xC0) != 0x80 && n++ == max) return v.substr(0, i);
  }
  return v;
}

// A refusal of one source row: the frame names section and row around it.
struct ERowRefused : std::runtime_error {
  // Kept apart from the message so that EachRow can place it between the row number and the
  // reason.
  std::string Column;
  ERowRefused(std::string column, const std::string& what)
      : std::runtime_error(what), Column(std::move(column)) {}
};

// One source row read by column name, null-safe, every value checked
// against what its target column takes.
class TLegacyRow {
 public:
  // Holds a reference to the result, not a copy, so a row must not be kept beyond the `take` call
  // that receives it.
  TLegacyRow(const TKVRDBResult& r, std::size_t row) : R(r), Row(row) {}

  // Column names match in any case. A column the query doesn't deliver is refused instead of being
  // read as null, so a wrong alias in Pelu.ini stops the import rather than filling the target
  // with blanks.
  const TKVRValue& Cell(const std::string& col) const {
    for (std::size_t i = 0; i < R.Columns.size(); ++i)
      if (Lower(R.Columns[i].Name) == Lower(col)) return R.Rows[Row][i];
    throw ERowRefused(col, "la consulta no entrega esta columna");
  }
  // Null becomes an empty text. A text over the limit is refused, not cut, so no part of it is
  // lost unnoticed.
  std::string Text(const std::string& col, std::size_t max) const {
    const TKVRValue& v = Cell(col);
    if (v.IsNull()) return {};
    std::string t = v.AsString();
    if (Chars(t) > max)
      throw ERowRefused(col, "el texto excede " + std::to_string(max) + " caracteres");
    return t;
  }
  // Null counts as 0, so a caller for whom a missing value matters must ask Cell first, as Id
  // does.
  double Number(const std::string& col) const {
    const TKVRValue& v = Cell(col);
    switch (v.kind) {
      case TKVRValue::Kind::Null: return 0;
      case TKVRValue::Kind::Integer: return static_cast<double>(v.i);
      case TKVRValue::Kind::Float: return v.f;
      case TKVRValue::Kind::Text: break;
    }
    const std::string t = v.s;
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    // `*end` refuses anything left after the number: "12.5" passes, "12 kg" doesn't. The finite
    // check is there because strtod also reads "inf" and "nan".
    if (t.empty() || !end || *end || !std::isfinite(d))
      throw ERowRefused(col, "el valor '" + CutChars(t, 40) + "' no es un número");
    return d;
  }
  long long Whole(const std::string& col) const {
    const double d = Number(col);
    // 9e15 lies just under 2^53, up to which a double holds whole numbers exactly, so the cast
    // below loses nothing. NaN fails the first comparison, since it is unequal to itself, and
    // infinity the second.
    if (d != std::floor(d) || std::fabs(d) > 9e15)
      throw ERowRefused(col, "el valor no es un número entero");
    return static_cast<long long>(d);
  }
  // A legacy key kept as the record id: present and a whole number.
  std::string Id(const std::string& col) const {
    // Must come before Whole, which would read a null as 0 and yield the id "0".
    if (Cell(col).IsNull()) throw ERowRefused(col, "falta el identificador");
    const long long v = Whole(col);
    // The id is rebuilt from the number, so the texts "00123" and "123.0" both give "123" and
    // match across sections. At most ten digits are taken.
    const std::string t = std::to_string(v);
    if (v < 0 || t.size() > 10) throw ERowRefused(col, "el identificador no es válido");
    return t;
  }
  // A date or date-time as "YYYY-MM-DD HH:MM:SS"; empty when missing.
  std::string Date(const std::string& col) const {
    const TKVRValue& v = Cell(col);
    if (v.IsNull()) return {};
    const std::string t = v.AsString();
    // Gives -1 for a missing or non-digit position; the range checks below refuse it without a
    // test of its own.
    auto digits = [&](std::size_t at, std::size_t n) {
      if (t.size() < at + n) return -1;
      int r = 0;
      for (std::size_t i = at; i < at + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return -1;
        r = r * 10 + (t[i] - '0');
      }
      return r;
    };
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    // The length is tested first so that t[4] and t[7] are in range. A bare date leaves the time
    // at zero: "2024-03-05" gives "2024-03-05 00:00:00".
    bool ok = t.size() >= 10 && t[4] == '-' && t[7] == '-' && y >= 1900 && m >= 1 && m <= 12 &&
              d >= 1 && d <= 31;
    int hh = 0, mi = 0, ss = 0;
    if (ok && t.size() > 10) {
      hh = digits(11, 2), mi = digits(14, 2), ss = digits(17, 2);
      // Takes a blank or "T" between date and time, and drops a fraction of a second without
      // reading it: "2024-03-05T10:20:30.123" gives "2024-03-05 10:20:30".
      ok = (t[10] == ' ' || t[10] == 'T') && t.size() >= 19 && t[13] == ':' && t[16] == ':' &&
           hh >= 0 && hh < 24 && mi >= 0 && mi < 60 && ss >= 0 && ss < 60 &&
           (t.size() == 19 || t[19] == '.');
    }
    if (!ok) throw ERowRefused(col, "el valor '" + CutChars(t, 40) + "' no es una fecha");
    char buf[72];  // room for any int in each field
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, hh, mi, ss);
    return buf;
  }

 private:
  const TKVRDBResult& R;
  std::size_t Row;
};

// A missing date is bound as null, not as an empty text.
TKVRValue DateValue(const std::string& d) { return d.empty() ? TKVRValue() : TKVRValue::Text(d); }
// Rounds to six decimals, which clears binary noise such as that left by multiplying a fraction by
// 100.
TKVRValue Rate(double v) { return TKVRValue::Real(std::round(v * 1e6) / 1e6); }
// Bound as text so that the amount doesn't pass through a double on its way to the database.
TKVRValue Amount(const TKVRMoney4& m) { return TKVRValue::Text(m.ToString(4)); }

// The whole import, failed: its alert as the frame shows it.
struct EImportFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// State of one run. `S` is the session written to and `Legacy` the source read from; `Section` is
// the section of the chosen button, used to label reads, while the section actually being imported
// is passed to EachRow.
class TImportRun {
 public:
  TImportRun(TKVRUserSession& s, std::string section) : S(s), Section(std::move(section)) {}
  TKVRUserSession& S;
  std::string Section;
  TKVRMemIni Ini;
  TKVRDBConnection Legacy;
  // Statements sent through Write, reported to the user as rows. Steps that call Exec directly,
  // such as totals and clean-up, stay out of the count.
  int Written = 0;

  // Rows of the section's key, each handed to `take` with its number.
  template <class Take>
  void EachRow(const std::string& section, const std::string& key, Take&& take) {
    // A missing key reads as an empty text, which the check below refuses too, so it gets the same
    // alert as a query that isn't a single SELECT.
    const std::string sql = Ini.ReadString(section, key, "");
    if (!IsSinglePawnSelect(sql))
      throw EImportFailed("Error en " + section + ": la clave " + key +
                          " debe tener una sola consulta SELECT");
    TKVRDBResult r;
    try {
      Legacy.Query(sql, {}, r);
    } catch (const std::exception& e) {
      // The driver's message may repeat connection details, so it goes through MaskSecrets before
      // it reaches the alert.
      throw EImportFailed("Error en " + section + ", consulta " + key + ": " +
                          Legacy.MaskSecrets(e.what()));
    }
    // The whole result is in memory before the first row is handed over. Row numbers in alerts
    // start at 1 and follow the order of the query's result.
    for (std::size_t i = 0; i < r.Rows.size(); ++i) {
      const std::string where = "Error en " + section + ", renglón " + std::to_string(i + 1);
      try {
        take(TLegacyRow(r, i));
      } catch (const ERowRefused& e) {
        // The two specific types must be caught before std::exception, their base; otherwise the
        // column would be lost and a finished alert would get a second prefix.
        throw EImportFailed(where + ", columna " + e.Column + ": " + e.what());
      } catch (const EImportFailed&) {
        throw;
      } catch (const std::exception& e) {
        throw EImportFailed(where + ": " + std::string(e.what()));
      }
    }
  }
  // Returns the fields of all rows in one flat list, row after row: two rows of three fields give
  // six strings. Callers step through it by the number of fields they asked for, so the step must
  // change along with the field list.
  std::vector<std::string> Read(const std::string& sql, const TKVRSQLParams& v,
                                const std::vector<std::string>& fields) {
    TKVRQuery q("PawnImport");
    // The qualified name is required, because inside the class this member hides the function of
    // the same name.
    pawnsteps::Read(S, q, sql, v, "Importación Pelu " + Section);
    std::vector<std::string> out;
    for (q.First(); !q.Eof(); q.Next())
      for (const auto& f : fields) out.push_back(FieldText(q, f));
    return out;
  }
  bool Exists(const std::string& table, const std::string& id) {
    // The table name goes into the SQL text, so callers pass literals; only the id is bound.
    return !Read("SELECT [Id] FROM *database*.[" + table + "] WHERE [Id]=?", {id}, {"Id"}).empty();
  }
  void Write(const std::string& sql, const TKVRSQLParams& v) {
    // Counted after Exec has returned, so a statement that raises adds nothing.
    Exec(S, sql, v);
    ++Written;
  }
};

// ---- the classification tree ----

struct TRoot {
  // Root class of one ramo. `Ramo` serves as description, detailed description and ramo id of the
  // root row, and as the ramo of the classes ImportClasses puts under it.
  const char* Id;
  const char* Ramo;
};
constexpr TRoot kGoldRoot{"1234567890", "Alhajas"}, kSilverRoot{"1234567891", "Plata"},
    kMiscRoot{"1234567892", "Varios"}, kCarRoot{"1234567893", "Autos"},
    kWatchRoot{"1234567894", "Relojes"};

struct TNode {
  std::string Id, Parent, Description, Path;
};

// The company's tree as the import sees it: read once, grown by the run.
class TTree {
 public:
  explicit TTree(TImportRun& run) : Run(run) {
    const auto v = run.Read(
        "SELECT [Id],[Parent],[Description] FROM *database*.[items_clasification] WHERE "
        "[Company]=?",
        {run.S.CompanyId()}, {"Id", "Parent", "Description"});
    // Read delivers three strings per class, in the order of the field list above.
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) Nodes.push_back({v[i], v[i + 1], v[i + 2], {}});
  }
  // The pointer leads into `Nodes`, and Add or EnsureRoot may move that vector, so callers take
  // what they need from it before the tree grows.
  const TNode* ById(const std::string& id) const {
    for (const auto& n : Nodes)
      if (Lower(n.Id) == Lower(id)) return &n;
    return nullptr;
  }
  const TNode* ByParent(const std::string& parent, const std::string& description) const {
    for (const auto& n : Nodes)
      if (Lower(n.Parent) == Lower(parent) && Lower(n.Description) == Lower(description)) return &n;
    return nullptr;
  }
  // The descriptions from the root down to the node, joined by blanks.
  std::string PathOf(const std::string& id) const {
    std::vector<std::string> parts;
    std::string at = id;
    // Eight steps are more than the five levels built here; the limit ends the walk if parents
    // form a circle. An unknown parent ends it too, leaving the path built so far.
    for (int guard = 0; guard < 8 && !at.empty(); ++guard) {
      const TNode* n = ById(at);
      if (!n) break;
      // The walk goes upwards, so each description is put in front: a class "Anillo" under the
      // gold root gives "Alhajas Anillo".
      parts.insert(parts.begin(), n->Description);
      at = n->Parent;
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
    return CutChars(out, 250);
  }
  void EnsureRoot(const TRoot& root) {
    // The root is shared by the imports of its ramo and by later runs, so an existing one is kept
    // as it is.
    if (ById(root.Id)) return;
    Run.Write(
        "INSERT INTO *database*.[items_clasification] ([Id],[Company],[Parent],[Level],"
        "[Last_level],[Description],[Description_detailed],[Ramo_Id]) VALUES (?,?,'',1,0,?,?,?)",
        {root.Id, Run.S.CompanyId(), root.Ramo, root.Ramo, root.Ramo});
    Nodes.push_back({root.Id, "", root.Ramo, {}});
  }
  // A new class under `parent`; the id column names the source column for
  // a refusal.
  void Add(const std::string& idColumn, const std::string& id, const std::string& parent,
           int level, int last, const std::string& description, const std::string& ramo,
           const std::string& method, const TKVRValue& peso, const TKVRValue& hechura) {
    // Existing classes are refused, not updated. ImportClasses relies on this, so a second run
    // over the same rows fails; ImportMisc looks the node up first and never gets here with a
    // known one.
    if (ById(id)) throw ERowRefused(idColumn, "la clasificación " + id + " ya existe");
    // The node must be in the list before the insert, because PathOf(id) below starts from it;
    // otherwise the detailed description would be empty.
    Nodes.push_back({id, parent, description, {}});
    Run.Write(
        "INSERT INTO *database*.[items_clasification] ([Id],[Company],[Parent],[Level],"
        "[Last_level],[Description],[Description_detailed],[Ramo_Id],[xx_Valuation_method],"
        "[xx_Id_peso],[xx_Tipo_Hechura]) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
        {id, Run.S.CompanyId(), parent, level, last, description, PathOf(id), ramo, method, peso,
         hechura});
  }

 private:
  TImportRun& Run;
  std::vector<TNode> Nodes;
};

// Puts the section's rows as last-level classes straight under the root. With `byWeight` false
// neither `id_peso` nor `hechuraColumn` is looked up, which is why callers may pass an empty
// column name and why those queries needn't deliver the columns.
void ImportClasses(TImportRun& run, const std::string& section, const TRoot& root, bool byWeight,
                   const char* hechuraColumn) {
  TTree tree(run);
  tree.EnsureRoot(root);
  run.EachRow(section, "SQL", [&](const TLegacyRow& r) {
    const std::string id = r.Id("Categoria");
    const std::string description = r.Text("Descripcion", 80);
    TKVRValue peso, hechura;
    // Both values stay null for classes valued by unit.
    if (byWeight) {
      peso = TKVRValue::Text(r.Id("id_peso"));
      hechura = TKVRValue::Text(r.Text(hechuraColumn, 3));
    }
    tree.Add("Categoria", id, root.Id, 2, 1, description, root.Ramo, byWeight ? "Peso" : "Unidad",
             peso, hechura);
  });
}

void ImportMisc(TImportRun& run) {
  TTree tree(run);
  tree.EnsureRoot(kMiscRoot);
  run.EachRow("Varios", "SQL", [&](const TLegacyRow& r) {
    // One source row describes a whole branch: family (level 2), subfamily (3), type (4) and
    // subtype (5) under the root. The family's id comes from the source and the leaf's from its
    // code; the two levels between have none and get new ids.
    const std::string family = r.Id("Familia");
    const std::string dFamily = r.Text("Descripcion_Familia", 80);
    const std::string dSub = r.Text("Descripcion_SubFamilia", 80);
    const std::string dType = r.Text("Descripcion_Tipo", 80);
    const std::string dLeaf = r.Text("Descripcion_SubTipo", 80);
    const std::string code = r.Text("Clave", 12);
    if (code.empty()) throw ERowRefused("Clave", "falta la clave");
    const std::string leaf = PawnMiscCodeToId(code);
    // Finds the node by parent and description, or creates it. Rows sharing a subfamily or type
    // thus share one node, while the same description under another parent makes a separate one.
    auto node = [&](const std::string& parent, const std::string& d, int level) {
      if (const TNode* n = tree.ByParent(parent, d)) return n->Id;
      const std::string id = run.S.NewId10();
      tree.Add("Clave", id, parent, level, 0, d, "Varios", "Unidad", {}, {});
      return id;
    };
    if (!tree.ById(family))
      tree.Add("Familia", family, kMiscRoot.Id, 2, 0, dFamily, "Varios", "Unidad", {}, {});
    const std::string sub = node(family, dSub, 3);
    const std::string type = node(sub, dType, 4);
    // A known leaf is passed over, descriptions included, so a repeated run adds only codes that
    // are new.
    if (!tree.ById(leaf)) tree.Add("Clave", leaf, type, 5, 1, dLeaf, "Varios", "Unidad", {}, {});
  });
}

// ---- catalogues and terms ----

void ImportPrices(TImportRun& run, const std::string& section, const char* idColumn,
                  const char* typeColumn) {
  const std::string company = run.S.CompanyId();
  // SQL1 must run before SQL2: it creates or renames the catalogue rows, and prices are set only
  // on rows that exist. Oro and Plata both write to this table, so their ids share one range.
  run.EachRow(section, "SQL1", [&](const TLegacyRow& r) {
    const std::string id = r.Id(idColumn);
    const std::string d = r.Text("Descripcion", 80);
    if (run.Exists("xx_pelu_peso", id))
      run.Write("UPDATE *database*.[xx_pelu_peso] SET [Descripcion]=?,[Company]=? WHERE [Id]=?",
                {d, company, id});
    else
      run.Write("INSERT INTO *database*.[xx_pelu_peso] ([Id],[Descripcion],[Company]) VALUES (?,?,?)",
                {id, d, company});
  });
  run.EachRow(section, "SQL2", [&](const TLegacyRow& r) {
    const std::string id = r.Id(idColumn);
    const long long type = r.Whole(typeColumn);
    const TKVRMoney4 price = TKVRMoney4::FromDouble(r.Number("Importe_prestamo"));
    // SQL2 brings one price per row and the type picks its column: type 2 sets Precio_HN and
    // leaves the other two alone. The names are literals, so joining one into the SQL below brings
    // in no source text.
    const char* column = type == 1 ? "Precio_PF" : type == 2 ? "Precio_HN" : type == 3 ? "Precio_HE" : nullptr;
    // Other types and ids outside the catalogue are passed over without an alert. Type and amount
    // have been read by then, so a malformed value still refuses the row.
    if (!column || !run.Exists("xx_pelu_peso", id)) return;
    run.Write(std::string("UPDATE *database*.[xx_pelu_peso] SET [") + column + "]=? WHERE [Id]=?",
              {Amount(price), id});
  });
}

void ImportTerms(TImportRun& run) {
  run.EachRow("Plazos", "SQL", [&](const TLegacyRow& r) {
    const std::string id = r.Id("Id_Plazo");
    // Terms are only added. An id that exists ends the import, so a second run over the same terms
    // fails instead of overwriting them.
    if (run.Exists("xx_pelu_plazos", id))
      throw ERowRefused("Id_Plazo", "el plazo " + id + " ya existe");
    // The source names are close to each other: Dias_Gracia_Renovacion fills Dias_espera, and
    // Dias_PeriodoGracia_Renovacion fills Dias_gracia. The period is fixed as 'Semana'.
    run.Write(
        "INSERT INTO *database*.[xx_pelu_plazos] ([Id],[Company],[Descripcion],[Numero_periodos],"
        "[Dias_espera],[Dias_gracia],[Periodicidad],[Costo_anual_total]) VALUES (?,?,?,?,?,?,"
        "'Semana',?)",
        {id, run.S.CompanyId(), r.Text("Descripcion", 50),
         static_cast<std::int64_t>(r.Whole("Numero_Periodos")),
         static_cast<std::int64_t>(r.Whole("Dias_Gracia_Renovacion")),
         static_cast<std::int64_t>(r.Whole("Dias_PeriodoGracia_Renovacion")),
         Rate(r.Number("Porcentaje_CAT"))});
  });
}

void ImportCustomers(TImportRun& run) {
  // Taken once before the rows, so every customer of the run carries the same local date, as
  // YYYYMMDD, even if the run passes midnight.
  char today[16];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(today, sizeof today, "%Y%m%d", &local);
  run.EachRow("Clientes", "SQL", [&](const TLegacyRow& r) {
    const std::string id = r.Id("Id_Cliente");
    if (run.Exists("contacts_legal_entities", id))
      throw ERowRefused("Id_Cliente", "el cliente " + id + " ya existe");
    // Ciudad_Delegacion goes to District and Colonia to Place; Identificacion, Beneficiario and
    // the import date go to user fields. Missing texts are stored empty, not null.
    run.Write(
        "INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name],[Street],"
        "[External_Number],[Internal_Number],[Zip_Code],[User_Field1],[District],[Place],[State],"
        "[Phone1],[Tax_Id],[User_Field2],[User_Field10]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        {id, run.S.CompanyId(), r.Text("Name", 120), r.Text("Calle", 120),
         r.Text("numero_exterior", 15), r.Text("numero_interior", 15), r.Text("CP", 10),
         r.Text("Identificacion", 80), r.Text("Ciudad_Delegacion", 60), r.Text("Colonia", 60),
         r.Text("Entidad", 25), r.Text("Telefono", 20), r.Text("RFC", 15),
         r.Text("Beneficiario", 80), std::string(today)});
  });
}

// ---- contracts ----

void ImportContracts(TImportRun& run) {
  const std::string company = run.S.CompanyId();
  // The source rows carry no branch, so it comes from the settings. It is checked before the query
  // runs, since without it no contract could be written.
  const std::string bu = run.Ini.ReadString(kLegacySection, "BU", "");
  if (bu.empty() || bu.size() > 10)
    throw EImportFailed("Error en " + std::string(kLegacySection) +
                        ": falta la sucursal (BU) de los contratos");
  // A contract may come in several rows, one per type of charge. The first inserts it and the
  // later ones update it; ids inserted in this run are kept here to save a lookup.
  std::set<std::string> seen;
  run.EachRow("Contratos_Master", "SQL", [&](const TLegacyRow& r) {
    const std::string id = r.Id("ID_Prestamo");
    const long long kind = r.Whole("Id_Tipo_Importe");
    const double amount = r.Number("Importe");
    const long long ramoNo = r.Whole("Id_ramo_prendario");
    static const char* kRamos[] = {"Alhajas", "Relojes", "Autos", "Varios", "Plata"};
    // The source numbers ramos from 1, hence the -1: 4 gives "Varios", the same number
    // ImportPledgeLines tests. Any other number gives null.
    const TKVRValue ramo =
        ramoNo >= 1 && ramoNo <= 5 ? TKVRValue::Text(kRamos[ramoNo - 1]) : TKVRValue();
    // The UPDATE and the INSERT below share this list, so both must name their columns in this
    // order, with company and id last. The ramo appears twice because the CASE uses it twice.
    const TKVRSQLParams values{
        bu,
        static_cast<std::int64_t>(r.Whole("Numero_Contrato")),
        r.Id("ID_Plazo"),
        static_cast<std::int64_t>(r.Whole("Numero_Periodos")),
        r.Text("Descripcion", 50),
        r.Id("ID_Cliente"),
        r.Text("Identificacion", 50),
        Amount(TKVRMoney4::FromDouble(r.Number("Importe_Avaluo"))),
        Amount(TKVRMoney4::FromDouble(r.Number("Importe_Prestamo"))),
        DateValue(r.Date("Fecha_inicio")),
        DateValue(r.Date("Fecha_Vencimiento")),
        r.Cell("Numero_Identificacion").IsNull()
            ? std::string()
            : std::to_string(r.Whole("Numero_Identificacion")),
        static_cast<std::int64_t>(r.Whole("Dias_Periodo_Gracia_Liquidacion")),
        static_cast<std::int64_t>(r.Whole("Dias_Periodo_Gracia_Renovacion")),
        r.Id("Id_Bolsa_Expediente"),
        r.Text("Status_contrato", 50),
        ramo,
        ramo,
        company,
        id};
    const bool exists = seen.count(id) || run.Exists("xx_pelu_contrato_master", id);
    if (exists) {
      // A row without a known ramo keeps the one stored before. 'Importado' is the mark by which
      // ImportPledgeLines later finds the contracts it may remove, so both statements must set it.
      run.Write(
          "UPDATE *database*.[xx_pelu_contrato_master] SET [Unidad_negocio]=?,[NumContrato]=?,"
          "[Id_Plazos]=?,[Numero_periodos]=?,[Descripcion_plazo]=?,[Id_contacto]=?,"
          "[Id_docto_contacto]=?,[Avaluo]=?,[Prestamo]=?,[Fecha_inicio]=?,[Fecha_vencimiento]=?,"
          "[Id_docto_cotitular]=?,[Dias_gracia_liquidacion]=?,[Dias_gracia_refrendo]=?,"
          "[Bolsa_Id]=?,[Status_contrato]=?,[Ramo]=CASE WHEN ? IS NULL THEN [Ramo] ELSE ? END,"
          "[Status]=10,[Id_contrato_anterior]='Importado' WHERE [Company]=? AND [Id]=?",
          values);
    } else {
      run.Write(
          "INSERT INTO *database*.[xx_pelu_contrato_master] ([Unidad_negocio],[NumContrato],"
          "[Id_Plazos],[Numero_periodos],[Descripcion_plazo],[Id_contacto],[Id_docto_contacto],"
          "[Avaluo],[Prestamo],[Fecha_inicio],[Fecha_vencimiento],[Id_docto_cotitular],"
          "[Dias_gracia_liquidacion],[Dias_gracia_refrendo],[Bolsa_Id],[Status_contrato],[Ramo],"
          "[Status],[Id_contrato_anterior],[Company],[Id]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
          "?,CASE WHEN ? IS NULL THEN NULL ELSE ? END,10,'Importado',?,?)",
          values);
      seen.insert(id);
    }
    // Each row sets one charge and leaves the others. Interest comes as a fraction and is stored
    // as a percentage, so 0.04 becomes 4; storage and insurance are stored as they come. Another
    // type changes no charge, though the contract is still written.
    const char* charge = kind == 1 ? "Interes" : kind == 2 ? "Almacenaje" : kind == 3 ? "Seguro" : nullptr;
    if (charge)
      Exec(run.S,
           std::string("UPDATE *database*.[xx_pelu_contrato_master] SET [") + charge +
               "]=? WHERE [Company]=? AND [Id]=?",
           {Rate(kind == 1 ? amount * 100 : amount), company, id});
    // Checked by contract, so the further rows of the same contract don't add a second bag.
    if (run.Read("SELECT [Id] FROM *database*.[xx_pelu_bolsas] WHERE [Contrato_Id]=?", {id},
                 {"Id"})
            .empty()) {
      const std::string bag = r.Id("Id_Bolsa_Expediente");
      // The bag's number is its id read as a number; Id() has made sure it is digits only and at
      // most ten of them.
      run.Write(
          "INSERT INTO *database*.[xx_pelu_bolsas] ([Id],[Numero],[Contrato_Id],[Status],"
          "[Company]) VALUES (?,?,?,1,?)",
          {bag, static_cast<std::int64_t>(std::atoll(bag.c_str())), id, company});
    }
  });
}

// The row's contract, empty when the company has none of that id: the
// lines and due dates of a contract the pledge-line import left out (all
// sold) come again on a later run and are passed over.
std::string ImportedContract(TImportRun& run, const TLegacyRow& r) {
  const std::string id = r.Id("ID_Prestamo");
  if (run.Read("SELECT [Id] FROM *database*.[xx_pelu_contrato_master] WHERE [Company]=? AND "
               "[Id]=?",
               {run.S.CompanyId(), id}, {"Id"})
          .empty())
    return {};
  return id;
}

// Text that TryParse refuses counts as zero instead of raising.
TKVRMoney4 MoneyOf(const std::string& text) {
  TKVRMoney4 m;
  return TKVRMoney4::TryParse(text, m) ? m : TKVRMoney4();
}

void ImportDueDates(TImportRun& run) {
  const std::string company = run.S.CompanyId();
  // Contracts touched by this run, once each, for the pass after the rows.
  std::vector<std::string> contracts;
  run.EachRow("Contratos_Vencimientos", "SQL", [&](const TLegacyRow& r) {
    const std::string master = ImportedContract(run, r);
    if (master.empty()) return;
    const std::string due = r.Date("Fecha_vencimiento_Periodo");
    if (due.empty()) throw ERowRefused("Fecha_vencimiento_Periodo", "falta la fecha");
    const double capitalValue = r.Number("Capital");
    const TKVRMoney4 capital = TKVRMoney4::FromDouble(capitalValue);
    const long long kind = r.Whole("Id_Tipo_Importe");
    // `Importe` is a rate on the capital: 0.04 on 1000 gives 40. The product is made in doubles
    // and converted once, so the rate itself isn't rounded to money first.
    const TKVRMoney4 charge = TKVRMoney4::FromDouble(r.Number("Importe") * capitalValue);
    // A due date comes in one row per type of charge too. The record held for the same contract
    // and date supplies the charges that earlier rows have set.
    const auto held = run.Read(
        "SELECT [Id],[Intereses],[Almacenaje],[Seguro] FROM "
        "*database*.[xx_pelu_contrato_vencimientos] WHERE [Company]=? AND [Id_master]=? AND "
        "[Fecha_vencimiento]=?",
        {company, master, due}, {"Id", "Intereses", "Almacenaje", "Seguro"});
    TKVRMoney4 i = held.empty() ? TKVRMoney4() : MoneyOf(held[1]);
    TKVRMoney4 a = held.empty() ? TKVRMoney4() : MoneyOf(held[2]);
    TKVRMoney4 g = held.empty() ? TKVRMoney4() : MoneyOf(held[3]);
    if (kind == 1) i = charge;
    if (kind == 2) a = charge;
    if (kind == 3) g = charge;
    // Tax is worked out again on the sum with every row, so it is right after the last one
    // whatever their order: interest 40 and storage 10 give 50 * 0.16 = 8.
    const TKVRMoney4 iva = (i + a + g) * TKVRMoney4::Parse("0.16");
    const std::string id = run.S.NewId10();
    if (held.empty())
      run.Write(
          "INSERT INTO *database*.[xx_pelu_contrato_vencimientos] ([Id],[Company],[Id_master],"
          "[Fecha_vencimiento],[Capital],[Intereses],[Almacenaje],[Seguro],[Iva]) VALUES "
          "(?,?,?,?,?,?,?,?,?)",
          {id, company, master, due, Amount(capital), Amount(i), Amount(a), Amount(g), Amount(iva)});
    else
      run.Write(
          "UPDATE *database*.[xx_pelu_contrato_vencimientos] SET [Id]=?,[Capital]=?,"
          "[Intereses]=?,[Almacenaje]=?,[Seguro]=?,[Iva]=? WHERE [Id]=?",
          {id, Amount(capital), Amount(i), Amount(a), Amount(g), Amount(iva), held[0]});
    // The linear search keeps the contracts in the order they came.
    if (std::find(contracts.begin(), contracts.end(), master) == contracts.end())
      contracts.push_back(master);
  });
  // The charges of the k-th due date become cumulative: k periods of them.
  for (const auto& master : contracts) {
    // This has to wait for the last source row, since a date's position is known only when all
    // dates are in. It takes the stored charges as those of one period, so it must run just once
    // per import.
    const auto rows = run.Read(
        "SELECT [Id],[Intereses],[Almacenaje],[Seguro],[Iva] FROM "
        "*database*.[xx_pelu_contrato_vencimientos] WHERE [Company]=? AND [Id_master]=? ORDER "
        "BY [Fecha_vencimiento]",
        {company, master}, {"Id", "Intereses", "Almacenaje", "Seguro", "Iva"});
    // Five strings per record. With 40 of interest per period the first three dates end at 40, 80
    // and 120; tax grows by the same factor and the capital stays as it was.
    for (std::size_t n = 0; n * 5 < rows.size(); ++n) {
      const std::int64_t k = static_cast<std::int64_t>(n + 1);
      const std::string* v = &rows[n * 5];
      Exec(run.S,
           "UPDATE *database*.[xx_pelu_contrato_vencimientos] SET [Intereses]=?,[Almacenaje]=?,"
           "[Seguro]=?,[Iva]=? WHERE [Id]=?",
           {Amount(MoneyOf(v[1]) * k), Amount(MoneyOf(v[2]) * k), Amount(MoneyOf(v[3]) * k),
            Amount(MoneyOf(v[4]) * k), v[0]});
    }
  }
}

void ImportPledgeLines(TImportRun& run) {
  const std::string company = run.S.CompanyId();
  run.EachRow("Contratos_Detail", "SQL", [&](const TLegacyRow& r) {
    const std::string master = ImportedContract(run, r);
    if (master.empty()) return;
    const long long ramo = r.Whole("Id_Ramo_Prendario");
    std::string item;
    if (ramo == 4) {
      // Must be the same conversion ImportMisc used for the leaf's id, or the line would point to
      // a class that doesn't exist. The other ramos use the numeric id that ImportClasses kept.
      item = PawnMiscCodeToId(r.Text("Categoria", 12));
    } else {
      item = r.Id("Categoria");
    }
    const auto path = run.Read(
        "SELECT [Description_detailed] FROM *database*.[items_clasification] WHERE [Id]=?", {item},
        {"Description_detailed"});
    // The class path makes the first line and the source text follows below it. A class that isn't
    // found leaves the first line empty; the line is imported all the same.
    const std::string text = (path.empty() ? std::string() : path[0]) + "\r\n" +
                             r.Text("DescriPartida", 4000);
    const std::int64_t line = r.Whole("Orden_Partida");
    // Shared by both statements below: company, contract and line come last because they are the
    // UPDATE's key, and the INSERT names its columns in the same order.
    const TKVRSQLParams values{item,
                               r.Number("Cantidad_Prendas"),
                               Amount(TKVRMoney4::FromDouble(r.Number("Importe_Avaluo"))),
                               Amount(TKVRMoney4::FromDouble(r.Number("Importe_Prestamo"))),
                               r.Id("Estado_Partida"),
                               r.Number("Peso"),
                               r.Number("Peso_Otros"),
                               text,
                               company,
                               master,
                               line};
    // A line the contract has already is written again, never doubled.
    if (!run.Read("SELECT [Id] FROM *database*.[xx_pelu_contrato_detail] WHERE [Company]=? AND "
                  "[Id_master]=? AND [Linea]=?",
                  {company, master, line}, {"Id"})
             .empty())
      run.Write(
          "UPDATE *database*.[xx_pelu_contrato_detail] SET [Id_item_clasification]=?,"
          "[Cantidad]=?,[Avaluo]=?,[Prestamo]=?,[Status_Partida]=?,[Peso]=?,[Peso_otros]=?,"
          "[Caracteristicas]=?,[Tipo]='Prenda' WHERE [Company]=? AND [Id_master]=? AND [Linea]=?",
          values);
    else
      run.Write(
          "INSERT INTO *database*.[xx_pelu_contrato_detail] ([Id_item_clasification],[Cantidad],"
          "[Avaluo],[Prestamo],[Status_Partida],[Peso],[Peso_otros],[Caracteristicas],[Company],"
          "[Id_master],[Linea],[Tipo],[Id]) VALUES (?,?,?,?,?,?,?,?,?,?,?,'Prenda',?)",
          [&] {
            // The INSERT needs one value more, the new id, added at the end of a copy where its
            // column list expects it.
            TKVRSQLParams v = values;
            v.Add(run.S.NewId10());
            return v;
          }());
  });
  // A contract whose lines were all sold, or that has none, is left out.
  const auto ids = run.Read(
      "SELECT m.[Id],(SELECT COUNT(*) FROM *database*.[xx_pelu_contrato_detail] d WHERE "
      "d.[Id_master]=m.[Id]) AS [Lines],(SELECT COUNT(*) FROM "
      "*database*.[xx_pelu_contrato_detail] d WHERE d.[Id_master]=m.[Id] AND "
      "d.[Status_Partida]='6') AS [Sold] FROM *database*.[xx_pelu_contrato_master] m WHERE "
      "m.[Company]=? AND m.[Id_contrato_anterior]='Importado' ORDER BY m.[NumContrato]",
      {company}, {"Id", "Lines", "Sold"});
  for (std::size_t i = 0; i + 2 < ids.size(); i += 3) {
    // The counts are compared as text. Three lines with three sold are equal and the contract
    // goes; three with two sold stay. No lines at all is "0" and "0", so it goes too. The query
    // covers all imported contracts of the company, not just those in this run's rows.
    if (ids[i + 1] != ids[i + 2]) continue;
    // Lines and due dates go first, while the contract they hang from is still there.
    Exec(run.S, "DELETE FROM *database*.[xx_pelu_contrato_detail] WHERE [Id_master]=?", {ids[i]});
    Exec(run.S, "DELETE FROM *database*.[xx_pelu_contrato_vencimientos] WHERE [Id_master]=?",
         {ids[i]});
    // 99 is the mark for the delete after the loop. That delete goes by company and mark alone, so
    // the value must not stand for anything else in this table.
    Exec(run.S, "UPDATE *database*.[xx_pelu_contrato_master] SET [Status]=99 WHERE [Id]=?",
         {ids[i]});
  }
  Exec(run.S, "DELETE FROM *database*.[xx_pelu_contrato_master] WHERE [Company]=? AND [Status]=99",
       {company});
}

bool ConnectLegacy(TImportRun& run) {
  // Several spellings lead to the same driver, in any case; an empty or unknown name is answered
  // with false before a connection is tried.
  const std::string provider = Upper(run.Ini.ReadString(kLegacySection, "Provider", ""));
  TKVRDBConnectionProperties p;
  if (provider == "SQLSERVER" || provider == "MSSQL" || provider == "ODBC")
    p.ProviderName = TKVRDBProviderName::KVRSQLServer;
  else if (provider == "MYSQL" || provider == "MARIADB")
    p.ProviderName = TKVRDBProviderName::KVRMySQL;
  else if (provider == "SQLITE" || provider == "SQLLITE")
    p.ProviderName = TKVRDBProviderName::KVRSQLite;
  else if (provider == "ORACLE")
    p.ProviderName = TKVRDBProviderName::KVROracle;
  else
    return false;
  p.Server = run.Ini.ReadString(kLegacySection, "Server", "");
  p.UserName = run.Ini.ReadString(kLegacySection, "Username", "");
  p.Database = run.Ini.ReadString(kLegacySection, "DB", "");
  std::string password = run.Ini.ReadString(kLegacySection, "Password", "");
  const std::string scrambled = run.Ini.ReadString(kLegacySection, "PasswordEncrypt", "");
  // A plain password wins; the scrambled one is used only when Password is empty.
  if (password.empty() && !scrambled.empty())
    password = UnscrambleText(scrambled, ScramblerSettings().DatabasePasswordKey);
  p.Password = password;
  try {
    run.Legacy.Connect(p, password);
  } catch (const std::exception&) {
    // The driver's reason is dropped here, so the user sees only the general message in
    // kNoConnection.
    return false;
  }
  return run.Legacy.Connected();
}

}  // namespace

const std::vector<TPawnImportButton>& PawnImportButtons() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. RunPawnImport takes from here the section for its messages; the sections really read
  // are named again in its switch, so a renamed one has to change in both places.
  static const std::vector<TPawnImportButton> buttons{
      {TPawnImport::Plazos, "btnPlazos", "Plazos (SQL Server)", "Plazos"},
      {TPawnImport::Clientes, "btnClientes", "Clientes  (SQL Server)", "Clientes"},
      {TPawnImport::Oro, "btnOro", "Oro  (SQL Server)", "Oro"},
      {TPawnImport::Relojes, "btnRelojes", "Relojes  (SQL Server)", "Relojes"},
      {TPawnImport::Autos, "btnAutos", "Autos  (SQL Server)", "Autos"},
      {TPawnImport::Plata, "btnPlata", "Plata  (SQL Server)", "Plata"},
      {TPawnImport::Varios, "btnVarios", "Varios  (SQL Server)", "Varios"},
      {TPawnImport::ContratosMaster, "btnContratosMaster", "Contratos Master  (SQL Server)",
       "Contratos_Master"},
      {TPawnImport::Vencimientos, "btnVencimientos", "Contratos Vencimientos  (SQL Server)",
       "Contratos_Vencimientos"},
      {TPawnImport::ContratosDetail, "btnContratosDetail", "Contratos Detail  (SQL Server)",
       "Contratos_Detail"},
      {TPawnImport::KilatajeOro, "btnCargaKilatajeOro", "Catalogo Kilatajes ORO (SQL Server)",
       "Kilataje_Oro"},
      {TPawnImport::LeyPlata, "btnCargaLeyPlata", "Catalogo Ley Plata (SQL Server)", "Ley_Plata"},
  };
  return buttons;
}

// Turns the first six digits into upper-case hexadecimal and appends up to six more bytes
// unchanged: "123456AB" gives 1E240 and "AB", so "1E240AB". Leading zeros vanish: "000012" gives
// "C".
std::string PawnMiscCodeToId(const std::string& code) {
  const std::string head = code.substr(0, 6);
  long long n = 0;
  bool digits = !head.empty();
  for (char c : head) {
    if (!std::isdigit(static_cast<unsigned char>(c))) digits = false;
    else n = n * 10 + (c - '0');
  }
  // A single non-digit among the first six makes the number 0, so "12A" gives "0", and so does an
  // empty code.
  if (!digits) n = 0;
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llX", n);
  return buf + (code.size() > 6 ? code.substr(6, 6) : std::string());
}

// Decides whether a text from the settings may be sent to the source. It scans the text without
// parsing SQL, so it can refuse harmless queries, such as one with a comment, one starting with
// WITH, or "SELECT*" without a blank.
bool IsSinglePawnSelect(const std::string& sql) {
  std::size_t b = 0, e = sql.size();
  while (b < e && std::isspace(static_cast<unsigned char>(sql[b]))) ++b;
  // Removes blanks and one closing semicolon at most: "SELECT 1 ;" passes, while "SELECT 1;;"
  // keeps a semicolon and is refused below.
  while (e > b && (std::isspace(static_cast<unsigned char>(sql[e - 1])) || sql[e - 1] == ';')) {
    if (sql[e - 1] == ';') {
      --e;
      while (e > b && std::isspace(static_cast<unsigned char>(sql[e - 1]))) --e;
      break;
    }
    --e;
  }
  const std::string body = sql.substr(b, e - b);
  // The length test stands before body[6] so that the index is valid. The blank is required so
  // that a longer word starting with "SELECT" doesn't pass.
  if (Upper(body.substr(0, 6)) != "SELECT" || body.size() < 7 ||
      !std::isspace(static_cast<unsigned char>(body[6])))
    return false;
  // No second statement: no ";" and no comment outside quoted texts.
  char quote = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (quote) {
      // A doubled quote inside a text closes it and opens it again at the next character, so
      // 'it''s; ok' is still read as quoted.
      if (c == quote) quote = 0;
      continue;
    }
    // Bracketed names count as quoted, which lets a column be called [a;b].
    if (c == '\'' || c == '"' || c == '[') {
      quote = c == '[' ? ']' : c;
      continue;
    }
    if (c == ';') return false;
    if ((c == '-' && i + 1 < body.size() && body[i + 1] == '-') ||
        (c == '/' && i + 1 < body.size() && body[i + 1] == '*'))
      return false;
  }
  // A quote left open means the end of the text was never checked as SQL, so it is refused.
  return quote == 0;
}

// Source connection and settings are dealt with before the transaction opens, so a missing file or
// a failed connection returns with nothing written.
TPawnImportResult RunPawnImport(TKVRUserSession& s, const std::string& configDir,
                                TPawnImport kind) {
  TPawnImportResult out;
  std::string section;
  for (const auto& b : PawnImportButtons())
    if (b.Kind == kind) section = b.Section;
  TImportRun run(s, section);
  {
    // The file name is appended as it is, so `configDir` must end in a separator. The braces close
    // the file before the connection is tried.
    std::ifstream in(configDir + "Pelu.ini", std::ios::binary);
    if (!in) {
      out.Text = "Error: no se encontró el archivo de configuración Pelu.ini";
      return out;
    }
    std::ostringstream text;
    text << in.rdbuf();
    run.Ini.LoadText(text.str());
  }
  if (!ConnectLegacy(run)) {
    out.Text = kNoConnection;
    return out;
  }
  const std::string status = InTransaction(s, [&](bool&) -> std::string {
    // Reset inside the body, so the count covers only the transaction it belongs to.
    run.Written = 0;
    try {
      switch (kind) {
        case TPawnImport::Plazos: ImportTerms(run); break;
        case TPawnImport::Clientes: ImportCustomers(run); break;
        case TPawnImport::Oro: ImportClasses(run, "Oro", kGoldRoot, true, "Tipo_Oro_Desc"); break;
        case TPawnImport::Plata:
          ImportClasses(run, "Plata", kSilverRoot, true, "Tipo_Plata_Desc");
          break;
        case TPawnImport::Autos: ImportClasses(run, "Autos", kCarRoot, false, ""); break;
        case TPawnImport::Relojes:
          // Watches come from two sections under one root. Each call names its own section, so an
          // alert tells Relojes from Gema.
          ImportClasses(run, "Relojes", kWatchRoot, false, "");
          ImportClasses(run, "Gema", kWatchRoot, false, "");
          break;
        case TPawnImport::Varios: ImportMisc(run); break;
        case TPawnImport::ContratosMaster: ImportContracts(run); break;
        case TPawnImport::Vencimientos: ImportDueDates(run); break;
        case TPawnImport::ContratosDetail: ImportPledgeLines(run); break;
        case TPawnImport::KilatajeOro:
          ImportPrices(run, "Kilataje_Oro", "ID_Kilataje", "Id_tipo_oro");
          break;
        case TPawnImport::LeyPlata: ImportPrices(run, "Ley_Plata", "ID_Ley", "Id_tipo_plata"); break;
      }
    } catch (const EImportFailed& e) {
      // Already a full alert, passed on unchanged. Other errors, such as a failed insert of a root
      // class, carry no section yet and get it below.
      throw std::runtime_error(e.what());
    } catch (const std::exception& e) {
      throw std::runtime_error("Error en " + section + ": " + std::string(e.what()));
    }
    return "OK";
  });
  run.Legacy.Disconnect();
  out.Ok = IsOk(status);
  // A status other than OK reports no rows, whatever had been counted before the failure, and
  // becomes the text shown.
  out.Rows = out.Ok ? run.Written : 0;
  out.Text = out.Ok ? "Importación de " + section + " terminada: " + std::to_string(out.Rows) +
                          " renglones escritos."
                    : status;
  return out;
}

}  // namespace kvr
