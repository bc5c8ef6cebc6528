/*
 * Gives forms their rights letters, status icons, ledger-auxiliary rows and spreadsheet export.
 * The rights and ledger helpers are written once against an Opener function; the public overloads
 * wrap a TKVRUserSession or a TKVRDatabase0 into it, so both kinds of caller run the same SQL. The
 * export takes its columns from a grid and its rows from an open dataset, builds a workbook in
 * memory and saves it as the last step. The icon helpers and the entity list test touch no
 * database.
 */
#include "core/forms/functionsSarvik.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Utils.h"
#include "core/report/Workbook.h"
#include "core/report/XlsxFile.h"
#include "core/web/Grid.h"

namespace kvr {

namespace {

using Opener = std::function<std::string(TDataSet*, const std::string&, const std::string&,
                                         const std::string&, const std::string&)>;

// Runs two reads: the letters of the user's groups for this form, joined into one string, and then
// the administrator test, which looks only at the company. The form plays no part in the star, so
// an administrator group without a row for this form still yields it.
std::string Privilages(const Opener& open, const std::string& form, const std::string& user,
                       const std::string& company) {
  // User, form and company go into the SQL text between quotes, so each passes through
  // SQLQuoteValue first.
  const std::string u = SQLQuoteValue(user);
  TKVRQuery rights("UserSecurityPrivilages");
  open(&rights,
       "SELECT * FROM *database*.[security_group_forms] WHERE [Group_Id] IN (SELECT [Group_Id] "
       "FROM *database*.[security_user_groups] WHERE [User_Id]='" +
           u + "') AND ([Form]='" + SQLQuoteValue(form) + "')",
       "", "", "UserSecurityPrivilages");
  std::string held;
  // The open's result text is ignored; Active() tells whether there are rows to read. After a
  // failed first read the second one still runs.
  if (rights.Active())
    for (rights.First(); !rights.Eof(); rights.Next())
      held += rights.FieldByName("Privilages").AsString();
  std::string letters;
  // Walking the fixed list rather than the stored text sorts the letters, drops repeats and leaves
  // out characters not in the list: groups holding "EA" and "XI" give "AEIX".
  for (char c : std::string("AEIDFVCRX0156"))
    if (held.find(c) != std::string::npos) letters += c;

  TKVRQuery admin("UserSecurityPrivilages");
  open(&admin,
       " SELECT SUG.[Group_Id], SGRP.[Administrator], SGRP.[Group_Name], SGLE.[Legal_Entity], "
       "LE.[Name]"
       " FROM *database*.[security_user_groups] SUG"
       " LEFT JOIN *database*.[security_group_legal_entities] SGLE ON SUG.[Group_Id] = "
       "SGLE.[Group_Id]"
       " LEFT JOIN *database*.[security_groups] SGRP ON SUG.[Group_Id]=SGRP.[Id]"
       " LEFT JOIN *database*.[legal_entities] LE ON SGLE.[Legal_Entity]=LE.[Id]"
       " WHERE SUG.[User_Id]='" +
           u + "' AND SGLE.[Legal_Entity]='" + SQLQuoteValue(company) +
           "' AND SGRP.[Administrator]=1",
       "", "", "UserSecurityPrivilages");
  // One group with the Administrator flag and a legal-entity row for this company is enough.
  // Several matching rows still add a single star.
  if (admin.Active() && admin.RecordCount() > 0) letters += '*';
  return letters;
}

// The lookup needs both company and id to match, so an id kept under another company does not
// count as found and a new row is appended.
void GlAuxiliaries(const Opener& open, const std::string& id, const std::string& company,
                   const std::string& type, const std::string& auxiliary,
                   const std::string& description) {
  TKVRQuery q("Update_gl_auxiliaries");
  open(
      &q,
      "SELECT [Auxiliary], [Description], [Type], [Company], [Id] FROM *database*.[gl_auxiliaries] "
      "WHERE [Company]='" +
          SQLQuoteValue(company) + "' and [Id]='*currentid*' ",
      "", id, "Update_gl_auxiliaries");
  // Without an open dataset there is nothing to edit or append to, so a failed open raises before
  // a field is touched.
  if (!q.Active()) throw EKVRDatasetError("Error: gl_auxiliaries no disponible");
  if (q.RecordCount() > 0)
    q.Edit();
  else
    q.Append();
  // Insert and update share these assignments. The values go in through fields and not as SQL
  // text, so they are not quoted here.
  q.FieldByName("Auxiliary").SetAsString(auxiliary);
  q.FieldByName("Description").SetAsString(description);
  q.FieldByName("Type").SetAsString(type);
  q.FieldByName("Company").SetAsString(company);
  q.FieldByName("Id").SetAsString(id);
  q.Post();
}

// The returned function holds the session by reference and must not outlive it; the callers here
// use it up within one call.
Opener SessionOpener(TKVRUserSession& s) {
  return [&s](TDataSet* d, const std::string& sql, const std::string& f, const std::string& id,
              const std::string& r) { return s.OpenDataset(d, sql, f, id, r); };
}
Opener DatabaseOpener(TKVRDatabase0& s) {
  return [&s](TDataSet* d, const std::string& sql, const std::string& f, const std::string& id,
              const std::string& r) { return s.OpenDataset(d, sql, f, id, r); };
}

}  // namespace

std::string UserSecurityPrivilages(TKVRUserSession& Session, const std::string& FormName,
                                   const std::string& UserId, const std::string& CompanyId) {
  return Privilages(SessionOpener(Session), FormName, UserId.empty() ? Session.UserId() : UserId,
                    CompanyId.empty() ? Session.CompanyId() : CompanyId);
}
std::string UserSecurityPrivilages(TKVRDatabase0& Session, const std::string& FormName,
                                   const std::string& UserId, const std::string& CompanyId) {
  return Privilages(DatabaseOpener(Session), FormName, UserId.empty() ? Session.UserId() : UserId,
                    CompanyId.empty() ? Session.CompanyId() : CompanyId);
}

// Statuses between the listed ones fall through to no icon, as 20 does. 75 shares the cancelled
// icon with 60 although it follows directly on the range 70 to 74.
std::string GetGridStatusIcon(int Status) {
  if (Status == 0) return "files/_grid_status_edit16.png";
  if (Status == 7) return "files/_grid_status_edit_finish16.png";
  if (Status == 8) return "files/_grid_status_edit_reject16.png";
  if (Status == 9) return "files/_grid_status_process_error16.png";
  if (Status == 10) return "files/_grid_status_edit_ok16.png";
  if (Status >= 11 && Status <= 19) return "files/_grid_status_process16.png";
  if (Status == 60 || Status == 75) return "files/_grid_status_cancelled16.png";
  if (Status == 65) return "files/_grid_flag_yellow.png";
  if (Status >= 70 && Status <= 74) return "files/_grid_status_process_ok16.png";
  return "";
}

std::string GetGridStatusIconOfText(const std::string& Status) {
  // At most nine digits are accepted, so std::stoi cannot overflow: 999999999 still fits an int. A
  // sign, a blank or a point makes the text no number, so "-1" takes the icon of status 0.
  const bool number =
      !Status.empty() && Status.size() < 10 &&
      std::all_of(Status.begin(), Status.end(), [](unsigned char c) { return std::isdigit(c); });
  return GetGridStatusIcon(number ? std::stoi(Status) : 0);
}

std::string GridStatusImage(const std::string& Status) {
  const std::string icon = GetGridStatusIconOfText(Status);
  // "files/_grid_flag_yellow.png" becomes "_grid_flag_yellow.png"; a status without an icon stays
  // empty.
  return icon.rfind("files/", 0) == 0 ? icon.substr(6) : icon;
}

void Update_gl_auxiliaries(TKVRUserSession& Session, const std::string& Id,
                           const std::string& Company, const std::string& Type,
                           const std::string& Auxiliary, const std::string& Description) {
  GlAuxiliaries(SessionOpener(Session), Id, Company, Type, Auxiliary, Description);
}
void Update_gl_auxiliaries(TKVRDatabase0& Session, const std::string& Id,
                           const std::string& Company, const std::string& Type,
                           const std::string& Auxiliary, const std::string& Description) {
  GlAuxiliaries(DatabaseOpener(Session), Id, Company, Type, Auxiliary, Description);
}

namespace {

// A date as the drivers hand it over ("2021-03-05" or "2021-03-05 10:20:30",
// a "T" allowed between); false for anything else.
bool ParseStoredDate(const std::string& text, TKVRDateTime& out) {
  TKVRDateTime d;
  char sep = 0;
  // sscanf counts the converted items: 3 means the text ends after the day, 7 that separator and
  // time were read too. "2021-03-05 10:20" gives 6 and is refused.
  int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &d.Year, &d.Month, &d.Day, &sep,
                      &d.Hour, &d.Minute, &d.Second);
  if (n != 3 && n != 7) return false;
  if (n == 7 && sep != ' ' && sep != 'T') return false;
  // `out` is written before the validity check, so it holds a usable date only when the result is
  // true.
  out = d;
  return d.IsValid();
}

bool ParseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // The number must take up the whole text: "12.5" passes, "12 kg" does not.
  return end == text.c_str() + text.size();
}

}  // namespace

void ExportGridToExcel(const web::TIWGrid& Grid, TDataSet& DataSet, const std::string& FileName,
                       const std::string& Title1, const std::string& Title2) {
  if (!DataSet.Active() || DataSet.IsEmpty()) return;
  std::vector<TField*> fields;
  // Fields are looked up before anything is built, so a column without a field raises before a
  // file exists. Their order follows Grid.Columns, which keeps the values below their captions.
  for (const auto& c : Grid.Columns) fields.push_back(&DataSet.FieldByName(c.Field));

  report::Workbook wb;
  report::Styles& st = wb.styles;
  report::Font titleFont;
  titleFont.name = "Times New Roman";
  titleFont.color = 0xFF000080;
  report::CellStyle titleStyle;
  titleStyle.fontId = st.AddFont(titleFont);
  const int titleXf = st.AddXf(titleStyle);
  report::Font headerFont = titleFont;
  headerFont.color = 0xFFFFFFFF;
  report::CellStyle headerStyle;
  headerStyle.fontId = st.AddFont(headerFont);
  headerStyle.fillId = st.AddFill(report::Fill{true, 0xFF1E63AE});
  const int headerXf = st.AddXf(headerStyle);
  // A date shown as a bare day number would mean nothing to the reader.
  report::CellStyle dateStyle, dateTimeStyle;
  dateStyle.numFmtId = st.AddNumFmt("yyyy/mm/dd");
  dateTimeStyle.numFmtId = st.AddNumFmt("yyyy/mm/dd hh:mm:ss");
  const int dateXf = st.AddXf(dateStyle), dateTimeXf = st.AddXf(dateTimeStyle);

  report::Sheet& sheet = wb.AddSheet("Hoja1");
  // `row` counts from 0 through titles, date line, captions and records. With both titles the date
  // is in row 2, the captions in 3 and the records start at 4; without titles they start at 2.
  int row = 0;
  for (const std::string* title : {&Title1, &Title2})
    if (!title->empty()) sheet.SetString(row++, 0, *title, titleXf);
  sheet.SetString(row++, 0, "Fecha: " + DateToYMDPadded(TKVRDateTime::Now()), titleXf);
  for (size_t c = 0; c < Grid.Columns.size(); ++c)
    sheet.SetString(row, static_cast<int>(c), Grid.Columns[c].Caption, headerXf);
  ++row;

  // The loop moves the caller's own dataset, so its current record is remembered here and set
  // again before the save; a failed save then finds the cursor already restored.
  const int keep = DataSet.RecNo();
  for (DataSet.First(); !DataSet.Eof(); DataSet.Next(), ++row) {
    for (size_t c = 0; c < fields.size(); ++c) {
      const TField& f = *fields[c];
      const TKVRValue& v = f.Value();
      const int col = static_cast<int>(c);
      // A null writes no cell, so it cannot be mistaken for a 0 or an empty text.
      if (v.IsNull()) continue;
      switch (f.DataType) {
        case TFieldType::ftBlob:
          break;
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint:
        case TFieldType::ftFloat: {
          // The field's type chooses the kind of cell, but the value may be held as text. Such a
          // text is parsed, and one that is no number is written as it stands rather than lost.
          double n = 0;
          if (v.kind == TKVRValue::Kind::Integer)
            sheet.SetNumber(row, col, static_cast<double>(v.i));
          else if (v.kind == TKVRValue::Kind::Float)
            sheet.SetNumber(row, col, v.f);
          else if (ParseNumber(v.s, n))
            sheet.SetNumber(row, col, n);
          else
            sheet.SetString(row, col, v.AsString());
          break;
        }
        case TFieldType::ftBoolean: {
          report::Cell& cell = sheet.At(row, col);
          cell.type = report::CellType::Boolean;
          cell.number = f.AsBoolean() ? 1 : 0;
          break;
        }
        case TFieldType::ftDate:
        case TFieldType::ftDateTime: {
          // The cell holds the day number from ToOleDate and the style makes it readable. A text
          // that does not parse as a date stays text.
          TKVRDateTime d;
          if (ParseStoredDate(v.AsString(), d))
            sheet.SetNumber(row, col, d.ToOleDate(),
                            f.DataType == TFieldType::ftDate ? dateXf : dateTimeXf);
          else
            sheet.SetString(row, col, v.AsString());
          break;
        }
        default:
          sheet.SetString(row, col, v.AsString());
      }
    }
  }
  if (keep > 0) DataSet.SetRecNo(keep);
  report::WriteXlsxFile(wb, FileName);
}

bool EntityListed(const std::string& list, const std::string& entity) {
  if (entity.empty()) return false;
  std::string item;
  for (size_t i = 0; i <= list.size(); ++i) {
    // The step past the end acts as a comma, so the last item is compared too. Items must match
    // whole: "ab1" is not found in "ab12;ab3". Repeated separators give empty items, which cannot
    // equal a non-empty entity.
    const char c = i < list.size() ? list[i] : ',';
    if (c == ',' || c == ' ' || c == ';' || c == '\t') {
      if (item == entity) return true;
      item.clear();
    } else {
      item += c;
    }
  }
  return false;
}

}  // namespace kvr
