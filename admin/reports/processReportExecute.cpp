/*
 * Loads a stored report definition into the report manager and runs it. Execute calls
 * LoadReportDefinition, which fills eleven dataset items from the configuration rows, unpacks the
 * template and picks the output type; the engine runs only if that answers "OK". On the way each
 * dataset statement passes through ReplaceReportVars, and then datasets 1 to 3 take the list
 * form's statements. VarsValuesList feeds both steps, so it must be filled before Execute.
 */
#include "admin/reports/processReportExecute.h"

#include <cctype>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Utils.h"
#include "core/foundation/KVR.Zip.h"

namespace kvr {

namespace {

const char* const kNoZip = "Error: La plantilla no es un archivo ZIP válido";

// The first `n` characters of a UTF-8 text.
std::string FirstChars(const std::string& text, size_t n) {
  // Counts characters but returns whole byte sequences: with n = 1, "ñandú" gives the two bytes of
  // "ñ". A cut inside a sequence would leave invalid UTF-8.
  size_t i = 0, chars = 0;
  while (i < text.size() && chars < n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    ++chars;
  }
  return text.substr(0, i);
}

// Sign, digits and at most one ".", at least one digit.
bool PlainNumber(const std::string& s) {
  // "-12.5", "5." and ".5" pass; "", "-" and "." have no digit and fail, and "1.2.3" fails at its
  // second dot.
  size_t i = 0, digits = 0;
  bool dot = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  for (; i < s.size(); ++i) {
    if (s[i] == '.' && !dot) {
      dot = true;
    } else if (std::isdigit(static_cast<unsigned char>(s[i]))) {
      ++digits;
    } else {
      return false;
    }
  }
  return digits > 0;
}

// The dataset number of two characters of `Item` ("01", "1"); -1 when they
// are no number.
int DatasetNumber(const std::string& digits) {
  // Callers pass at most two characters, so the result stays within 99 and cannot overflow.
  if (digits.empty()) return -1;
  int n = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The test for "=" keeps a variable line such as "[x]=[1]" from being taken for a section.
bool IsSectionHeader(const std::string& line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']' &&
         line.find('=') == std::string::npos;
}

// A stream that refuses to grow past its cap: a template archive whose
// entry inflates past what the reader takes stops here, not in memory.
class TCappedStream final : public TKVRStream {
 public:
  explicit TCappedStream(size_t cap) : FCap(cap) {}
  std::size_t Read(void* buffer, std::size_t count) override { return FData.Read(buffer, count); }
  void Write(const void* buffer, std::size_t count) override {
    // Checked before the bytes are stored, so memory does not grow for the refused block. Exactly
    // FCap bytes still fit.
    if (FData.Position() + count > FCap)
      throw EKVRReportError("EKVRZipError",
                            "la plantilla excede " + std::to_string(FCap >> 20) + " MB");
    FData.Write(buffer, count);
  }
  std::uint64_t Size() const override { return FData.Size(); }
  void SetSize(std::uint64_t size) override { FData.SetSize(size); }
  std::uint64_t Position() const override { return FData.Position(); }
  void SetPosition(std::uint64_t position) override { FData.SetPosition(position); }
  TKVRMemoryStream& Data() { return FData; }

 private:
  size_t FCap;
  TKVRMemoryStream FData;
};

// Whether the archive could not be read at all (as opposed to an entry the
// caps refuse, which keeps its own text).
bool NotAnArchive(const EKVRZipError& e) {
  // The kind of failure is told by the wording of the exception, so these fragments must stay in
  // step with the texts the ZIP code raises.
  const std::string m = e.what();
  return m.find("no se puede leer") != std::string::npos || m.find("vacío") != std::string::npos ||
         m.find("no tiene archivos") != std::string::npos;
}

}  // namespace

void TProcessReportExecute::SetVarsValuesText(const std::string& text) {
  VarsValuesList = report::SplitTextLines(text);
}

std::string TProcessReportExecute::Execute() {
  const std::string status = LoadReportDefinition(ReportId);
  if (status != "OK") return status;
  FReportManager.FilterQueryExtra = FilterQueryExtra;
  return FReportManager.Execute();
}

std::string TProcessReportExecute::SQLSectionValue(const std::string& key) const {
  std::string text;
  // The lines are joined again because the INI reader takes one text. A key that is absent gives
  // "", which makes the matching *InternalSQL0n* marker vanish from the statement.
  for (const auto& l : VarsValuesList) text += l + "\r\n";
  TKVRMemIni ini;
  ini.LoadText(text);
  return ini.ReadString("SQL", key, "");
}

std::string TProcessReportExecute::ReplaceReportVars(const std::string& AStatement) const {
  const TKVRDatabase0* db = FReportManager.KVRDatabase;
  // On MySQL the sessions let a backslash escape inside a literal.
  const bool backslashEscapes = db && db->DBConnection() &&
                                db->DBConnection()->ProviderName() == TKVRDBProviderName::KVRMySQL;
  std::string statement = AStatement;
  bool statementText = false;  // inside [SQL] or [Filters]: text the list forms wrote
  // Entry 0 is the section header and is passed over, so a variable placed there would not be
  // used.
  for (size_t n = 1; n < VarsValuesList.size(); ++n) {
    const std::string& line = VarsValuesList[n];
    if (IsSectionHeader(line)) statementText = line == "[SQL]" || line == "[Filters]";
    // Split at the first "=", so "A=x=1" is name "A" with value "x=1". A line without "=" has an
    // empty name, and its marker is the bare "##".
    const size_t eq = line.find('=');
    const std::string name = eq == std::string::npos ? std::string() : line.substr(0, eq);
    const std::string value = FirstChars(eq == std::string::npos ? line : line.substr(eq + 1), 200);
    const std::string marker = "##" + name;
    // The result is built apart from the statement being scanned, so a value that contains its own
    // marker, as in "A=##A", is not replaced again and cannot loop.
    std::string out;
    out.reserve(statement.size());
    // Each variable scans the statement from its start, so the literal state starts afresh too.
    bool literal = false;
    for (size_t i = 0; i < statement.size();) {
      if (statement.compare(i, marker.size(), marker) == 0) {
        if (statementText) {
          out += value;
        } else if (literal) {
          out += SQLQuoteValue(value);
        } else if (PlainNumber(value) || (name.empty() && value.empty())) {
          out += value;
        } else {
          throw EKVRReportError("EKVRReportVars",
                                "Error: La variable ##" + name + " no es numérica");
        }
        i += marker.size();
        continue;
      }
      const char c = statement[i];
      if (c == '\'') {
        // '' inside a literal is a quote of its content
        if (literal && i + 1 < statement.size() && statement[i + 1] == '\'') {
          out += "''";
          i += 2;
          continue;
        }
        literal = !literal;
      } else if (c == '\\' && literal && backslashEscapes && i + 1 < statement.size()) {
        // The pair is copied whole. Otherwise the quote in 'a\'##X' would seem to end the literal,
        // and ##X would be judged as a bare marker.
        out += statement.substr(i, 2);
        i += 2;
        continue;
      }
      out += c;
      ++i;
    }
    // The next line works on this result: a marker already replaced is gone, which is why the
    // earlier of two lines with the same name wins.
    statement = std::move(out);
  }
  return statement;
}

std::string TProcessReportExecute::LoadReportDefinition(const std::string& AReportId) {
  TKVRReportManager& m = FReportManager;
  auto& items = m.Datasets();
  items.Clear();
  // Indexes 0 to 10 must exist before the rows are read, because items are addressed directly by
  // dataset number.
  for (int i = 0; i < 11; ++i) items.Add();
  if (!m.KVRDatabase) return "Error: FKVRDatabase=nil";
  TKVRDatabase0& db = *m.KVRDatabase;
  TKVRQuery report("ReportManager"), config("ReportManager");
  db.OpenDataset(&report, "SELECT * FROM `*database*`.`reports` WHERE `Id`='*currentid*'", "",
                 AReportId, "ReportManager");
  db.OpenDataset(
      &config,
      "SELECT * FROM `*database*`.`reports_config` WHERE `Id_Report`='*currentid*' ORDER BY `Item`",
      "", AReportId, "ReportManager");
  if (config.Active()) {
    try {
      for (config.First(); !config.Eof(); config.Next()) {
        const std::string item = config.FieldByName("Item").AsString();
        const std::string sqlText = config.FieldByName("SQL_Text").AsString();
        int n;
        // The digits come from fixed positions: "ds01" gives "01" and so 1, and "ds105" gives
        // "10".
        if (item.find("ds") != std::string::npos) {
          const std::string digits = item.size() > 2 ? item.substr(2, 2) : std::string();
          n = DatasetNumber(digits);
          if (n < 0 || n > 10) continue;
          // Variables go in before the list statement, so "##" inside that statement is left
          // alone.
          std::string statement = ReplaceReportVars(sqlText);
          if (n >= 1 && n <= 3) {
            const std::string key = "SQL0" + std::to_string(n);
            const std::string marker = "*InternalSQL0" + std::to_string(n) + "*";
            const std::string inserted = SQLSectionValue(key);
            // The search resumes behind the inserted text; a list statement holding the marker
            // itself would otherwise be expanded without end.
            for (size_t p = statement.find(marker); p != std::string::npos;
                 p = statement.find(marker, p + inserted.size()))
              statement.replace(p, marker.size(), inserted);
          }
          auto& it = items.Items(n);
          it.SQL = report::SplitTextLines(statement);
          const std::string masterFields = config.FieldByName("Master_Fields").AsString();
          const std::string detailFields = config.FieldByName("Detail_Fields").AsString();
          // The link to a master needs both field lists. With only one filled the item keeps what
          // it had, even from an earlier row of the same number.
          if (!masterFields.empty() && !detailFields.empty()) {
            it.MasterFields = masterFields;
            it.DetailFields = detailFields;
            const TField& md = config.FieldByName("Master_Dataset");
            it.MasterSource = md.IsNull() ? 0 : static_cast<int>(md.AsInteger());
          }
        } else if (item.find("filter") != std::string::npos) {
          const std::string digits = item.size() > 6 ? item.substr(6, 2) : std::string();
          n = DatasetNumber(digits);
          if (n < 0 || n > 10) continue;
          // Filter text is stored as it stands; no variables are put into it here.
          items.Items(n).Filter = report::SplitTextLines(sqlText);
        }
      }
    } catch (const EKVRReportError& e) {
      return e.what();
    }
  }
  // A definition that is not there is no error at this point: template and type stay untouched and
  // the status is still "OK".
  if (report.Active() && !report.IsEmpty()) {
    const std::string stored = report.FieldByName("Template").AsString();
    if (!stored.empty()) {
      try {
        TKVRMemoryStream zip(stored);
        TCappedStream templ(kMaxReportTemplateBytes);
        UnzipFirstEntry(zip, templ);
        m.SetStreamTemplate(templ.Data());
      } catch (const EKVRZipError& e) {
        // Only an unreadable archive gets the fixed text; other ZIP errors keep their own.
        return NotAnArchive(e) ? std::string(kNoZip) : std::string(e.what());
      } catch (const EKVRReportError& e) {
        return std::string("Error: ") + e.what();
      }
    }
    const std::string type = report.FieldByName("Type").AsString();
    if (type == "Flexxlsx")
      m.ReportType = KVRReportType::KVRFlexCel_xlsx;
    else if (type == "Flexpdf")
      m.ReportType = KVRReportType::KVRFlexCel_pdf;
    else
      m.ReportType = KVRReportType::KVRFlexCel6_xlsx;
  }
  return "OK";
}

}  // namespace kvr
