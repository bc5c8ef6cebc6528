/*
 * Runs the pawn batch processes from the buttons of one tab and reports each outcome in Memo. The
 * contract runs share one path: Contracts reads the ids, an engine object set up with the session
 * and working date handles them one by one, and Join collects what was refused. Interest and
 * renewals go through RunOverActive; the showcase and stock runs make their own selection. The
 * imports and global invoices call their own functions and show the text these return.
 */
#include "pawnshop/addon_pelu_formFunctionOP.h"

#include <cstdlib>
#include <functional>
#include <vector>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/UserSessionUnit.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "pawnshop/KVRPawnCash.h"
#include "pawnshop/closing/KVRGlobalInvoices.h"
#include "pawnshop/engine/KVRPawnCharges.h"
#include "pawnshop/engine/addon_pelu_MovsEmpeno.h"

namespace kvr {

using namespace web;

namespace {

TIWButton& Button(TfrmTemplateEdit3& form, const char* name, const char* caption,
                  Component& parent) {
  auto& b = form.Add<TIWButton>(name, &parent);
  b.Caption = caption;
  return b;
}

// The contracts a run takes: their ids, in the order of the statement.
std::vector<std::string> Contracts(TKVRUserSession& s, const std::string& sql,
                                   const TKVRSQLParams& values, const std::string& tag,
                                   std::string& status,
                                   const std::function<bool(const TDataSet&)>& take = {}) {
  // An empty list means either no contracts or a failed read, so callers must look at status
  // before they use it. The optional take test drops rows that the SQL condition alone cannot
  // judge.
  std::vector<std::string> ids;
  TKVRQuery q("PawnRun");
  status = s.OpenDataset(&q, sql, "", "", tag, values);
  if (status.rfind("OK", 0) != 0) return ids;
  for (q.First(); !q.Eof(); q.Next())
    if (!take || take(q)) ids.push_back(FieldText(q, "Id"));
  return ids;
}

void Join(std::string& failures, const std::string& result) {
  // Any result that begins with "OK" counts as success. Others are appended with a leading bar, so
  // two refusals A and B give "|A|B", and an empty string at the end means that nothing failed.
  if (result.rfind("OK", 0) != 0) failures += "|" + result;
}

}  // namespace

TFunctRepOP::TFunctRepOP(TIWApplication& app)
    : TfrmTemplateEdit3(app, "FunctRepOP"),
      tabFunciones(AddTab("tabFunciones", "Funciones", true)),
      BtnFunctionRepOP(Button(*this, "BtnFunctionRepOP", "BtnFunctionRepOP", tabFunciones)),
      IWButton2(Button(*this, "IWButton2", "Aprobación OP", tabFunciones)),
      btnInteresFavor(
          Button(*this, "btnInteresFavor", "Cálculo de Intereses a Favor", tabFunciones)),
      btnRefrendoAutomatico(
          Button(*this, "btnRefrendoAutomatico", "Refrendos Automáticos", tabFunciones)),
      btnVitrina(Button(*this, "btnVitrina", "Pase a Vitrina", tabFunciones)),
      ImportButtons([this] {
        // This runs while the members are being initialised, in their order of declaration:
        // tabFunciones already exists, and the import buttons are created before btnInventario,
        // which puts them above it.
        std::vector<TIWButton*> buttons;
        for (const auto& b : PawnImportButtons()) {
          TIWButton& button = Button(*this, b.Name, b.Caption, tabFunciones);
          // Copied so that each click handler holds its own kind after the loop has ended.
          const TPawnImport kind = b.Kind;
          button.OnClick = [this, kind] { ImportClick(kind); };
          buttons.push_back(&button);
        }
        return buttons;
      }()),
      btnInventario(
          Button(*this, "btnInventario", "Entrada al Inventario (Sarvik)", tabFunciones)),
      Memo(Add<TIWMemo>("Memo", &tabFunciones)) {

  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[process] WHERE *filter*");
  // The form always works on this one fixed process row, not on a current id.
  KVRFormEdit.MasterFilter.SetText("[Id]='Reporte OP'");
  Memo.Rows = 12;
  BtnFunctionRepOP.OnClick = [this] { BtnFunctionRepOPClick(); };
  IWButton2.OnClick = [this] { IWButton2Click(); };
  btnInteresFavor.OnClick = [this] { btnInteresFavorClick(); };
  btnRefrendoAutomatico.OnClick = [this] { btnRefrendoAutomaticoClick(); };
  btnVitrina.OnClick = [this] { btnVitrinaClick(); };
  btnInventario.OnClick = [this] { btnInventarioClick(); };
  // Created in the constructor's body, after all the members, so it is added to the tab last.
  btnFacturasGlobales = &Button(*this, "btnFacturasGlobales", "Facturas Globales", tabFunciones);
  btnFacturasGlobales->OnClick = [this] { btnFacturasGlobalesClick(); };
  // The runs write contracts, stock, invoices and the workbook's row:
  // offered to whom may edit.
  for (TIWButton* b : {&BtnFunctionRepOP, &btnInteresFavor, &btnRefrendoAutomatico, &btnVitrina, &btnInventario,
                       btnFacturasGlobales})
    NeedsLetters(*b, "E");
  for (TIWButton* b : ImportButtons) NeedsLetters(*b, "E");
}

double TFunctRepOP::WorkingDateTime() const {
  const TIWUserSession* s = TIWUserSession::Of(App());
  // Without a web session the date is 0, which the handlers pass on as it is.
  return s ? s->WorkingDateTime : 0;
}

void TFunctRepOP::btnFacturasGlobalesClick() {
  std::string text;
  // Lines are joined with a break between them and none at the end; with nothing pending, Memo is
  // left empty.
  for (const auto& line : RunPendingGlobalInvoices(*KVRUserSession, KVRUserSession->CompanyId()))
    text += (text.empty() ? "" : "\r\n") + line;
  Memo.Text = text;
}

// The kvr:: prefix is needed: an unqualified name would find this member itself instead of the
// free function.
std::string TFunctRepOP::Genera_SI_OP(const std::string& id) { return kvr::Genera_SI_OP(*KVRUserSession, id); }

std::string TFunctRepOP::Genera_SI_Otros_Ingresos(const std::string& vbusiness_unit, const std::string& vCompany,
                                                  const std::string& vFecha, const std::string& vop_id_master) {
  return kvr::Genera_SI_Otros_Ingresos(*KVRUserSession, vbusiness_unit, vCompany, vFecha, vop_id_master);
}

void TFunctRepOP::ImportClick(TPawnImport kind) {
  TKVRUserSession& s = *KVRUserSession;
  // Without a server controller the import receives an empty folder name.
  const std::string folder = s.KVRServerController ? s.KVRServerController->ConfigDirectory : "";
  const TPawnImportResult r = RunPawnImport(s, folder, kind);
  Memo.Text = r.Text;
  IWCGJQShowMessage.ShowMessage(r.Text);
}

// BtnFunctionRepOPClick, IWButton2Click and OPReport: pawnshop/report/KVROPReportForm.cpp.

namespace {

// One run over the active contracts of the session's company: `step` per
// contract (its own transaction), the failures joined into the memo.
std::string RunOverActive(TKVRUserSession& s, const std::string& tag,
                          const std::function<std::string(const std::string&)>& step) {
  std::string status;
  // All ids are read before the first step runs, so what a step writes cannot change the list
  // being walked.
  const std::vector<std::string> ids = Contracts(
      s,
      "SELECT [Id] FROM *database*.[xx_pelu_contrato_master] WHERE [Status]=10 AND [Company]=? "
      "ORDER BY [NumContrato],[Id]",
      {s.CompanyId()}, tag, status);
  // A failed read is reported in the same form as a refused contract, with the leading bar, and no
  // step is run.
  if (status.rfind("OK", 0) != 0) return "|" + status;
  std::string failures;
  // A refusal does not stop the run: if the second of three contracts is refused with X, the third
  // is still handled and the result is "|X".
  for (const auto& id : ids) Join(failures, step(id));
  return failures.empty() ? "OK" : failures;
}

}  // namespace

void TFunctRepOP::btnInteresFavorClick() {
  Taddon_pelu_MovsEmpeno e;
  e.SetKVRUserSession(KVRUserSession);
  e.WorkingDateTime = WorkingDateTime();
  // One engine serves the whole run, so its session and date are set before this call. The lambda
  // may hold it by reference because it is used only until RunOverActive returns.
  Memo.Text = RunOverActive(*KVRUserSession, "PELU Cálculo de Intereses a Favor",
                            [&](const std::string& id) { return e.Calcula_Intereses_a_Favor(id); });
}

void TFunctRepOP::btnRefrendoAutomaticoClick() {
  Taddon_pelu_MovsEmpeno e;
  e.SetKVRUserSession(KVRUserSession);
  e.WorkingDateTime = WorkingDateTime();
  // Same path as the interest run; only the engine's step and the tag differ.
  Memo.Text = RunOverActive(*KVRUserSession, "PELU Refrendos Automáticos",
                            [&](const std::string& id) { return e.Refrendo_Automatico(id); });
}

void TFunctRepOP::btnVitrinaClick() {
  TKVRUserSession& s = *KVRUserSession;
  const std::string from =
      s.ParametersEntityRead("PELU", "ShowcaseFromContractNumber", kPawnShowcaseFromDefault);
  char* end = nullptr;
  long long first = std::strtoll(from.c_str(), &end, 10);
  // The setting counts only if the whole text is a number: "12000" is used, while "12000a" stops
  // at the letter and falls back to the default of 15000. An empty text needs its own test, since
  // strtoll ends it at the terminator as if it had been read in full.
  if (from.empty() || (end && *end)) first = std::atoll(kPawnShowcaseFromDefault);
  // Compared as whole day numbers, so the time of day plays no part.
  const int cutoff = PawnDayNumber(PawnWorkingDate(WorkingDateTime()));
  std::string status;
  // Due date + waiting days + grace days on or before the cut-off; a
  // contract without either count has no end of grace.
  const std::vector<std::string> ids = Contracts(
      s,
      "SELECT [Id],[Fecha_vencimiento],[Dias_espera],[Dias_gracia] FROM "
      "*database*.[xx_pelu_contrato_master] WHERE [Status]=10 AND [Company]=? AND "
      "[NumContrato]>=? AND [Dias_espera] IS NOT NULL AND [Dias_gracia] IS NOT NULL "
      "ORDER BY [Fecha_vencimiento],[NumContrato]",
      {s.CompanyId(), static_cast<std::int64_t>(first)}, "PELU Pase a Vitrina", status,
      [cutoff](const TDataSet& q) {
        TKVRDateTime due;
        // A contract whose due date cannot be read is left out without a message.
        if (!ParsePawnDay(FieldText(q, "Fecha_vencimiento"), due)) return false;
        // With a due date on day 1000, 5 waiting days and 10 grace days, the sum is 1015: a
        // cut-off of 1015 takes the contract, one of 1014 leaves it for a later run.
        const long long end = PawnDayNumber(due) + std::atoll(FieldText(q, "Dias_espera").c_str()) +
                              std::atoll(FieldText(q, "Dias_gracia").c_str());
        return end <= cutoff;
      });
  if (status.rfind("OK", 0) != 0) {
    Memo.Text = "|" + status;
    return;
  }
  Taddon_pelu_MovsEmpeno e;
  e.SetKVRUserSession(KVRUserSession);
  e.WorkingDateTime = WorkingDateTime();
  std::string failures;
  // Contracts go in the order of the statement, earliest due date first, and a refused one does
  // not hold back the rest.
  for (const auto& id : ids) Join(failures, e.MoveToShowcase(id));
  Memo.Text = failures.empty() ? "OK" : failures;
}

void TFunctRepOP::btnInventarioClick() {
  TKVRUserSession& s = *KVRUserSession;
  std::string status;
  // Only active contracts that carry the mark "Importado" in place of a previous contract's id are
  // taken.
  const std::vector<std::string> ids = Contracts(
      s,
      "SELECT [Id] FROM *database*.[xx_pelu_contrato_master] WHERE [Status]=10 AND "
      "[Id_contrato_anterior]='Importado' AND [Company]=? ORDER BY [NumContrato]",
      {s.CompanyId()}, "Importación Pelu Inventario", status);
  if (status.rfind("OK", 0) != 0) {
    Memo.Text = "|" + status;
    return;
  }
  Taddon_pelu_MovsEmpeno e;
  e.SetKVRUserSession(KVRUserSession);
  e.WorkingDateTime = WorkingDateTime();
  std::string failures;
  for (const auto& id : ids) Join(failures, e.EnterImportedStock(id));
  Memo.Text = failures.empty() ? "OK" : failures;
}

}  // namespace kvr
