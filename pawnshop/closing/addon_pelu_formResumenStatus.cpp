/*
 * Turns the numeric statuses of daily records and cash closings into a text table, one line per
 * branch and day, and shows it in a memo. The button's handler brings both date boxes to yyyymmdd
 * and hands them to StatusSummary, which lists the branches first and then runs two queries for
 * each branch and day. Days travel as yyyymmdd text because text of that fixed width sorts in
 * calendar order. A failed statement becomes an exception in Open and is caught only in the
 * handler, which still shows the lines made before it.
 */
#include "pawnshop/closing/addon_pelu_formResumenStatus.h"

#include <cstdio>
#include <stdexcept>

#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVR.Notify.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "pawnshop/closing/KVRDailyLoad.h"

namespace kvr {

using namespace web;

namespace {

// Stands for a ramo without a record on the day, and for a closing status that has no text.
const char* const kNone = "--------";
// The order is that of the columns in the header line and of fields[0] to fields[4] in
// StatusSummary; change all three together. Names are matched letter by letter.
const char* const kRamos[5] = {"Alhajas", "Autos", "Plata", "Relojes", "Varios"};

// An answer other than "OK" is thrown with its text, so callers can read the query at once without
// testing it.
void Open(TKVRUserSession& s, TKVRQuery& q, const std::string& sql, const TKVRSQLParams& values) {
  const std::string st = s.OpenDataset(&q, sql, "", "", "Resumen Status", values);
  if (st != "OK") throw std::runtime_error(st);
}
// A missing field, a null and an empty text all count as 0, which both status functions show as
// "No Aprobado" when nothing else applies. A fraction is cut off.
long long Whole(const TDataSet& ds, const char* field) {
  TField* f = ds.FindField(field);
  return f && !f->IsNull() && !f->AsString().empty() ? static_cast<long long>(f->AsFloat()) : 0;
}
// yyyymmdd as a calendar day, and back.
TKVRDateTime DayOf(const std::string& d) {
  // Takes eight digits: "20261203" gives 2026, 12 and 3. The parts are not checked here, Compact
  // does that; a text shorter than six characters makes substr throw.
  TKVRDateTime t;
  t.Year = std::atoi(d.substr(0, 4).c_str());
  t.Month = std::atoi(d.substr(4, 2).c_str());
  t.Day = std::atoi(d.substr(6, 2).c_str());
  return t;
}
std::string Shown(const TKVRDateTime& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.Day, d.Month, d.Year);
  return buf;
}
// A date box's text ("aaaa-mm-dd...") as yyyymmdd; "" when it is none.
std::string Compact(const std::string& text) {
  // Only the first ten characters count, so "2026-12-03 00:00" gives "20261203". A text of the
  // right shape that is no day, such as one with month 13, gives "" as well.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return "";
  const std::string d = text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2);
  return DayOf(d).IsValid() ? d : "";
}

}  // namespace

// The tests run from weakest to strongest and the last match wins. Status 10 with special 1 ends
// as "Aprobado Especial", 70 with special 1 as "Contabilizado", and 0 with special 2 stays "No
// Aprobado". Special 1 prevails over every status but 70, so the order of the lines matters.
std::string SummaryRecordStatusText(long long status, long long special) {
  std::string text = "No Aprobado";
  // Invoiced or waiting for its invoice, the record was approved.
  if (status == 10 || status == 11 || status == 12) text = "Aprobado";
  if (special == 1) text = "Aprobado Especial";
  if (status == 70) text = "Contabilizado";
  return text;
}

// Unlike a record's text, a status from 10 up without a case of its own, such as 30, gives dashes
// and not "No Aprobado".
std::string SummaryClosingStatusText(long long status) {
  if (status < 10) return "No Aprobado";
  if (status == 10 || status == 11 || status == 12) return "Aprobado";
  if (status == 70) return "Contabilizado";
  return kNone;
}

std::string TfrmAddon_pelu_formResumenStatusEdit::Date_yyyymmdd(const TKVRDateTime& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.Year, d.Month, d.Day);
  return buf;
}

void StatusSummary(TKVRUserSession& s, const std::string& company, const std::string& from, const std::string& to,
                   std::vector<std::string>& lines) {
  // Pushed before any check or query, so a refused range or an early failure still leaves the
  // header.
  lines.push_back("Unidad de Negocio,Fecha,Alhajas,Autos,Plata,Relojes,Varios,Cierre de Caja");
  if (from.empty() || to.empty() || from > to) return;
  TKVRQuery branches("ResumenBranches");
  // A branch with a name and records in the range (whatever the database's
  // collation makes of capitals).
  Open(s, branches,
       "SELECT DISTINCT [bu].[Name] AS [Name],[op].[Unidad_negocio] AS [Unidad_negocio] FROM "
       "*database*.[xx_operacion_diaria] [op] LEFT JOIN *database*.[gr_business_units] [bu] ON "
       "[op].[Unidad_negocio]=[bu].[Id] WHERE [op].[Company]=? AND [bu].[Name] IS NOT NULL AND [bu].[Name]<>'' AND "
       "[op].[Fecha]>=? AND [op].[Fecha]<? ORDER BY [bu].[Name],[op].[Unidad_negocio]",
       {company, DailyDayValue(from), DailyNextDayValue(to)});
  for (branches.First(); !branches.Eof(); branches.Next()) {
    const std::string name = FieldText(branches, "Name"), branch = FieldText(branches, "Unidad_negocio");
    // Both ends are included: from 20261201 to 20261203 the body runs three times and stops at
    // 20261204. The test for an empty day is needed because "" sorts before every date, so a next
    // day that Compact cannot read would otherwise keep the loop going.
    for (std::string day = from; !day.empty() && day <= to; day = Compact(DailyNextDayValue(day))) {
      // The day is a half-open span, from its start up to the next day, so a time of day stored in
      // Fecha does not lose the row. Both queries below use these four values in this order.
      const TKVRSQLParams key = {company, branch, DailyDayValue(day), DailyNextDayValue(day)};
      TKVRQuery records("ResumenRecords");
      Open(s, records,
           "SELECT [Ramo_prendario],[Status],[Aprobacion_especial] FROM *database*.[xx_operacion_diaria] WHERE "
           "[Company]=? AND [Unidad_negocio]=? AND [Fecha]>=? AND [Fecha]<? ORDER BY [Fecha],[Ramo_prendario],[Id]",
           key);
      // Five ramos in the order of kRamos, then the closing at index 5.
      std::string fields[6] = {kNone, kNone, kNone, kNone, kNone, kNone};
      // A ramo outside kRamos matches no column and leaves no trace. If a ramo has several records
      // on the day, the last one in the query's order replaces the others.
      for (records.First(); !records.Eof(); records.Next())
        for (int r = 0; r < 5; ++r)
          if (FieldText(records, "Ramo_prendario") == kRamos[r])
            fields[r] = SummaryRecordStatusText(Whole(records, "Status"), Whole(records, "Aprobacion_especial"));
      TKVRQuery closing("ResumenClosing");
      // The closing is as far as its least advanced line.
      Open(s, closing,
           "SELECT MIN(COALESCE([Status],0)) AS [Status] FROM *database*.[xx_pelu_cierre_caja_origen] WHERE "
           "[Company]=? AND [Unidad_negocio]=? AND [Fecha]>=? AND [Fecha]<?",
           key);
      // MIN over no lines gives one row holding null, which Whole reads as 0, so a day without a
      // closing says "No Aprobado" and not dashes. With lines at 10 and 0 the minimum is 0 and the
      // day is not approved either.
      fields[5] = SummaryClosingStatusText(closing.IsEmpty() ? 0 : Whole(closing, "Status"));
      std::string line = name + "," + Shown(DayOf(day));
      for (const auto& f : fields) line += "," + f;
      lines.push_back(line);
    }
  }
}

// Members are initialised in the order the header declares them, and this list depends on it:
// datasetParams and dsParams exist before ediFecha's initialiser uses them, and that initialiser
// creates GBoxFechas, which the second date box then finds by name. Moving the declarations would
// break this.
TfrmAddon_pelu_formResumenStatusEdit::TfrmAddon_pelu_formResumenStatusEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmAddon_pelu_formResumenStatusEdit"),
      TabParametros(AddTab("TabParametros", "Parámetros", true)),
      TabResumen(AddTab("TabResumen", "Resumen")),
      ediFecha([this]() -> TIWEdit& {
        // The parameter record: the first and the last day (its company is not used).
        for (const char* f : {"Fecha_ini", "Fecha_fin", "Company"}) datasetParams.AddField(f, TFieldType::ftString, 20);
        dsParams.SetDataSet(&datasetParams);
        return BindDate(AddGroup(TabParametros, "GBoxFechas", "Fechas"), "ediFecha", "Fecha_ini", "Fecha Inicial",
                        &dsParams);
      }()),
      IWCGJQDateTimePicker1(BindDate(*FindComponent("GBoxFechas"), "IWCGJQDateTimePicker1", "Fecha_fin",
                                     "Fecha Final", &dsParams)),
      btnCheck(Add<TIWButton>("btnCheck", &TabParametros)),
      MemoStatus(Add<TIWMemo>("MemoStatus", &AddGroup(TabResumen, "GBoxResumen", "Resumen"))) {
  // The form edits no record of its own: its master is a row that never exists.
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[xx_operacion_diaria] WHERE *filter*");
  KVRFormEdit.MasterFilter.SetText("[Id]='***' AND [Company]='*company*'");
  tabAttachments.Visible = false;
  tabComments.Visible = false;
  datasetParams.Open();
  btnCheck.Caption = "Resumen Status";
  btnCheck.OnClick = [this] { btnCheckClick(); };
  MemoStatus.ReadOnly = true;
  MemoStatus.Rows = 20;
}

void TfrmAddon_pelu_formResumenStatusEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  if (!FStartedOnce) {
    FStartedOnce = true;
    // The date boxes are bound to datasetParams, so it needs a row in edit before the user can
    // enter dates. FStartedOnce keeps later renders from starting a new row and from jumping back
    // to the parameters page.
    if (datasetParams.State() != TDataSetState::dsEdit && datasetParams.State() != TDataSetState::dsInsert)
      datasetParams.Insert();
    tabsPager.ShowPage(TabParametros);
  }
  for (TIWButton* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarRefresh, &btnToolBarCloneMainRecord})
    b->Enabled = false;
}

void TfrmAddon_pelu_formResumenStatusEdit::btnCheckClick() {
  // An empty box and an unreadable date both come out as "", so one message covers both.
  const std::string from = Compact(FieldText(datasetParams, "Fecha_ini")),
                    to = Compact(FieldText(datasetParams, "Fecha_fin"));
  if (from.empty() || to.empty()) {
    IWCGJQShowMessage.ShowMessage("Indique la fecha inicial y la fecha final.");
    return;
  }
  std::vector<std::string> lines;
  std::string error;
  try {
    StatusSummary(*KVRUserSession, KVRUserSession->CompanyId(), from, to, lines);
  } catch (const std::exception& e) {
    error = e.what();
  }
  // Cleared after a failure too, so the memo does not mix this run with an earlier range.
  MemoStatus.Text.clear();
  for (const auto& l : lines) MemoStatus.Text += l + "\r\n";
  if (!error.empty()) {
    // What was read until then stays; the error is told, not dropped.
    JQNotificationNoty.ShowError(error.rfind("Error", 0) == 0 ? error : "Error: " + error);
    return;
  }
  // Reached only on success; after an error the parameters page stays in front.
  tabsPager.ShowPage(TabResumen);
}

}  // namespace kvr
