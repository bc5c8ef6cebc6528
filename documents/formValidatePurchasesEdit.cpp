/*
 * Checks purchase invoices in bulk and can set those with findings back to status 0.
 * btnValidateClick reads the invoices of the chosen days, runs ValidatePurchases on them one at a
 * time and keeps the texts in Memo and the ids in datasetIds. btnAbrirPolizasClick works from that
 * list alone, so a validation has to come before it. The checks only read; the one statement that
 * writes is the update behind the second button.
 */
#include "documents/formValidatePurchasesEdit.h"

#include <cstdio>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "documents/processPurchasesSalesFunctions.h"

namespace kvr {

using namespace web;

namespace {

constexpr const char* kTag = "Validate Purchases";

// An inactive dataset, a missing field, a null, an empty text and a text that is no number give 0,
// so callers need no checks of their own. Fractions are cut off: 10.9 gives 10.
long long Whole(const TDataSet& ds, const std::string& field) {
  const TField* f = ds.Active() ? ds.FindField(field) : nullptr;
  if (!f || f->IsNull() || f->AsString().empty()) return 0;
  try {
    return static_cast<long long>(f->AsFloat());
  } catch (const std::exception&) {
    return 0;
  }
}

double Amount(const TDataSet& ds, const std::string& field) {
  const TField* f = ds.Active() ? ds.FindField(field) : nullptr;
  if (!f || f->IsNull() || f->AsString().empty()) return 0;
  try {
    return f->AsFloat();
  } catch (const std::exception&) {
    return 0;
  }
}

// A day typed as "dd/mm/aaaa" or "aaaa-mm-dd"; false for anything else.
bool Day(const std::string& text, TKVRDateTime& day) {
  // The character read into tail catches trailing text: "05/03/2024" fills three values and is
  // accepted, while "05/03/2024x" fills four and is refused. One-digit days and months pass, so
  // "5/3/2024" is the same day.
  int d = 0, m = 0, y = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%2d/%2d/%4d%c", &d, &m, &y, &tail) == 3 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) == 3) {
    // The lower limit on the year also refuses years typed with two digits: "05/03/24" reads as
    // year 24.
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1900) return false;
    day.Year = y;
    day.Month = m;
    day.Day = d;
    return true;
  }
  return false;
}

std::string DayText(const TKVRDateTime& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
  return buf;
}

// Goes through the count of seconds so that the ends of months and years carry over: 31/12/2024
// gives "2025-01-01".
std::string NextDayText(const TKVRDateTime& d) {
  return DayText(TKVRDateTime::FromSecondsSince2000(d.SecondsSince2000() + 86400));
}

// An error text without the statement after " SQL:".
std::string WithoutStatement(const std::string& status) {
  const auto at = status.find(" SQL:");
  return at == std::string::npos ? status : status.substr(0, at);
}

}  // namespace

// The members are references bound in the order in which the header declares them. A tab must come
// before its group and a group before its controls, because each is passed to the next as its
// parent.
TfrmValidatePurchasesEdit::TfrmValidatePurchasesEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmValidatePurchasesEdit"),
      tabValidate(AddTab("tabValidate", "Valida PIs", true)),
      grpValidate(AddGroup(tabValidate, "grpValidate", "Valida PIs")),
      ediFechaIni(AddEdit(grpValidate, "ediFechaIni", "Desde")),
      ediFechaFin(AddEdit(grpValidate, "ediFechaFin", "Hasta")),
      btnValidate(Add<TIWButton>("btnValidate", &grpValidate)),
      tabResult(AddTab("tabResult", "Resultado")),
      grpResult(AddGroup(tabResult, "grpResult", "Resultado Validación")),
      Memo(Add<TIWMemo>("Memo", &grpResult)),
      btnAbrirPolizas(NeedsLetters(Add<TIWButton>("btnAbrirPolizas", &grpResult), "E")) {
  // No record of its own.
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[purchases_sales_master] WHERE [Id]='xxx'");
  for (TIWEdit* e : {&ediFechaIni, &ediFechaFin}) e->Placeholder = "dd/mm/aaaa";
  btnValidate.Caption = "Valida";
  btnValidate.OnClick = [this] { btnValidateClick(); };
  Memo.ReadOnly = true;
  Memo.Rows = 16;
  Memo.Tag = 44;  // the findings, never a field
  btnAbrirPolizas.Caption = "Abrir PIs";
  btnAbrirPolizas.OnClick = [this] { btnAbrirPolizasClick(); };
}

TfrmValidatePurchasesEdit::~TfrmValidatePurchasesEdit() = default;

// The buttons are disabled after the base render and on each render, so whatever state the base
// gives them, they end up disabled. The form shows no record that they could act on.
void TfrmValidatePurchasesEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  for (auto* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarApprove, &btnToolBarCancel, &btnToolBarFinish,
                  &btnToolBarReject, &btnToolBarCloneMainRecord})
    b->Enabled = false;
}

// The caller compares the result with "OK"; any other text, an error text included, makes the
// invoice count as one with findings.
std::string TfrmValidatePurchasesEdit::ValidatePurchases(const std::string& vId_Master, const std::string&) {
  TKVRUserSession& s = *KVRUserSession;
  const std::string company = s.CompanyId();
  TKVRQuery doc("ValidatePurchases");
  const std::string read =
      s.OpenDataset(&doc,
                    "SELECT [Id],[Status],[Number],[Customer_Supplier_Contact_Legal_Entity_Id] FROM "
                    "*database*.[purchases_sales_master] WHERE [Id]=? AND [Company]=?",
                    "", "", kTag, {vId_Master, company});
  // The prefix is taken off before it is put on again, so it appears once: "Error: timeout SQL:
  // SELECT" becomes "Error: timeout".
  if (!IsOk(read)) return "Error: " + WithoutStatement(read.rfind("Error: ", 0) == 0 ? read.substr(7) : read);
  if (doc.IsEmpty()) return "No existe el ID " + vId_Master;
  // Documents below 10 pass unchecked, and a null status reads as 0. As btnValidateClick selects
  // up to 10, the checks below run there only for invoices at exactly 10.
  if (Whole(doc, "Status") < 10) return "OK";
  // An empty id is answered without a query. A query that fails counts as not found and so turns
  // into a finding. The table name is joined into the statement because a parameter cannot stand
  // for a table, so pass only fixed names here.
  auto exists = [&](const char* table, const std::string& id) {
    if (id.empty()) return false;
    TKVRQuery q("ValidatePurchases");
    return IsOk(s.OpenDataset(&q, std::string("SELECT [Id] FROM *database*.[") + table + "] WHERE [id]=? AND [company]=?",
                            "", "", kTag, {id, company})) &&
           !q.IsEmpty();
  };
  const std::string n = std::to_string(Whole(doc, "Number"));
  std::string findings;
  const std::string contact = FieldText(doc, "Customer_Supplier_Contact_Legal_Entity_Id");
  if (contact.empty())
    findings += "PI " + n + " no tiene Contacto\r";
  else if (!exists("contacts_legal_entities", contact))
    findings += "PI" + n + " contacto no existe\r";
  TKVRQuery lines("ValidatePurchases");
  const std::string st = s.OpenDataset(&lines,
                                       "SELECT * FROM *database*.[purchases_sales_detail] WHERE "
                                       "[Purchases_Sales_Id]=? ORDER BY [Line],[Id]",
                                       "", "", kTag, {vId_Master});
  // Without lines there is nothing more to check; a finding about the contact is kept in front. A
  // read that fails ends here as well.
  if (!IsOk(st) || lines.IsEmpty()) return findings + "PI " + n + "no tiene partidas\r";
  for (lines.First(); !lines.Eof(); lines.Next()) {
    const std::string l = "PI " + n + " Línea " + std::to_string(Whole(lines, "Line"));
    // A tax is looked up only if its amount is not 0; negative amounts count too. A line that
    // lacks both taxes adds the same text twice.
    for (const auto& [amount, tax] : {std::pair{"Document_Tax_Sales1_Amount", "Document_Tax_Sales1_Id"},
                                      std::pair{"Document_Tax_Sales2_Amount", "Document_Tax_Sales2_Id"}})
      if (Amount(lines, amount) != 0 && !exists("taxes", FieldText(lines, tax)))
        findings += l + " no tiene declarado el impuesto\r";
    if (!exists("contacts_legal_entities", FieldText(lines, "Auxiliary_Contact_Id")))
      findings += l + " le falta el contacto\r";
    if (!exists("business_units", FieldText(lines, "Auxiliary_Business_Unit_Id")))
      findings += l + " le falta unidad de negocio\r";
    if (!exists("gl_accounts", FieldText(lines, "Auxiliary_Account_Id")))
      findings += l + " le falta la Cuenta contable\r";
  }
  return findings.empty() ? "OK" : findings;
}

void TfrmValidatePurchasesEdit::btnValidateClick() {
  TKVRDateTime from, to;
  // Both days must be readable before anything is queried, and the results of the last run stay in
  // place otherwise.
  if (!Day(ediFechaIni.Text, from) || !Day(ediFechaFin.Text, to)) {
    JQNotificationNoty.ShowError("Error: Escriba las fechas Desde y Hasta como dd/mm/aaaa");
    return;
  }
  TKVRQuery invoices("ValidatePurchases");
  // The "Hasta" day is included: the bound is the start of the next day.
  const std::string status = KVRUserSession->OpenDataset(
      &invoices,
      "SELECT [Id] FROM *database*.[purchases_sales_master] WHERE [Company]=? AND [Type_Code]='PI' AND "
      "[DateTime]>=? AND [DateTime]<? AND COALESCE([Status],0)<=10 ORDER BY [Number],[Id]",
      "", "", kTag, {KVRUserSession->CompanyId(), DayText(from), NextDayText(to)});
  if (!IsOk(status)) return;
  std::string findings;
  // Emptied only once the read has succeeded. From here on the list must match the text shown in
  // Memo, since the second button acts on it.
  datasetIds.clear();
  for (invoices.First(); !invoices.Eof(); invoices.Next()) {
    std::string id = FieldText(invoices, "Id");
    if (id.empty()) id = "0";
    const std::string result = ValidatePurchases(id, "PI");
    if (result == "OK") continue;
    findings += result;
    datasetIds.push_back(id);
  }
  Memo.Text = findings;
  IWCGJQShowMessage.ShowMessage("Validación terminada");
  tabsPager.ActivePage = 0;
}

void TfrmValidatePurchasesEdit::btnAbrirPolizasClick() {
  TKVRUserSession& s = *KVRUserSession;
  {
    // The updates stand or fall together: a failing one throws before Commit, and none of the
    // invoices is then reopened.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    for (const auto& id : datasetIds) {
      // Only an invoice still waiting at 10: one the process server took,
      // processed or that was cancelled meanwhile stays as it is.
      TKVRQuery q("ValidatePurchases");
      // An invoice no longer at 10 matches no row, which is not a failure. For the same reason a
      // second click leaves the invoices already set to 0 as they are.
      const std::string status = s.ExecuteQuery(
          &q,
          "UPDATE *database*.[purchases_sales_master] SET [Status]=0 WHERE [Id]=? AND [Company]=? AND "
          "COALESCE([Status],0)=10",
          {id, s.CompanyId()});
      if (!IsOk(status)) throw std::runtime_error(status);
    }
    tx.Commit();
  }
  IWCGJQShowMessage.ShowMessage("PIs abiertas");
}

}  // namespace kvr
