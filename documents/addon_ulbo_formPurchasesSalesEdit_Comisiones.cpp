#include "documents/addon_ulbo_formPurchasesSalesEdit_Comisiones.h"

#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "documents/PurchasesSalesEditHelpers.h"

namespace kvr {

using namespace web;
using documents_edit::StatusOf;

namespace {

bool Ok(const std::string& status) { return status.rfind("OK", 0) == 0; }
void Check(const std::string& status) {
  if (!Ok(status)) throw std::runtime_error(status);
}
TKVRValue TextOrNull(const std::string& v) { return v.empty() ? TKVRValue::Null() : TKVRValue::Text(v); }

const char* const kParties[] = {"Ejecutivo", "Agente", "Agencia", "Split_Ejecutivo"};
const char* const kFlags[] = {"Comision_agente", "Comision_Agencia", "Split", "Cliente_nuevo", "Provincia",
                              "Pago_adelantado", "Online", "No_Calcular", "Pagado"};

std::string UserFields() {
  std::string out;
  for (int i = 1; i <= 10; ++i) out += ",[User_Field" + std::to_string(i) + "]";
  return out;
}

}  // namespace

TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones(
    TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmAddon_ulbo_formPurchasesSalesEdit_Comisiones"),
      tabDocument(MakePage()),
      tabUserFields(Made<TIWTabPage>("tabUserFields")),
      tabComisiones(Made<TIWTabPage>("tabComisiones")),
      tabCreditNote(Made<TIWTabPage>("tabCreditNote")),
      chkCancela(Made<TIWCheckBox>("chkCancela")),
      chkIngreso(Made<TIWCheckBox>("chkIngreso")),
      lblInvoice(Made<TIWEdit>("ediInvoice")) {
  dsComisiones.SetDataSet(&datasetComisiones);
  dsEditable.SetDataSet(&dataset1Editable);
}

TIWTabPage& TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::MakePage() {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT [Type_Code],[Number],[DateTime],[Customer_Supplier_Contact_Legal_Entity_Id]" + UserFields() +
      ",[Company],[Id],[Our_Reference],[Status],[Salesperson_Buyer] FROM *database*.[purchases_sales_master] "
      "WHERE *filter*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  auto& doc = AddTab("tabDocument", "Documento", /*opensFirst=*/true);
  auto& box = AddGroup(doc, "grpDocument", "Documento");
  BindText(box, "ediType_Code", "Type_Code", "Transaction");
  BindText(box, "ediNumber", "Number", "");
  BindText(box, "ediDateTime", "DateTime", "Fecha/Hora");
  auto& fields = AddTab("tabUserFields", "Campos de Usuario");
  auto& userBox = AddGroup(fields, "grpUserFields", "Campos de Usuario");
  for (int i = 1; i <= 10; ++i)
    BindEdit(userBox, "ediUser_Field" + std::to_string(i), "User_Field" + std::to_string(i),
             "Campo " + std::to_string(i), &dsEditable)
        .MaxLength = 40;
  auto& com = AddTab("tabComisiones", "Comisiones");
  auto& parties = AddGroup(com, "grpParties", "Comisiones");
  BindText(parties, "ediId", "Id", "Id", &dsComisiones);
  BindText(parties, "ediStatus", "Status", "Status", &dsComisiones);
  const struct {
    const char* field;
    const char* caption;
    bool salesperson;
  } lookups[] = {{"Ejecutivo", "Ejecutivo", true},
                 {"Agente", "Agente", false},
                 {"Agencia", "Agencia", false},
                 {"Split_Ejecutivo", "Ejecutivo (Split)", true}};
  for (const auto& l : lookups) {
    BindText(parties, std::string("edi") + l.field, l.field, l.caption, &dsComisiones);
    auto& pick = Add<TKVRIWButtonListSelect>(std::string("select") + l.field, &parties);
    pick.SetDataSource(&dsComisiones);
    pick.DataField = l.field;
    pick.FormQueryFieldKey = "Id";
    pick.FormQueryFieldDescription = "Full_Name";
    pick.KVRUserSession = KVRUserSession;
    if (l.salesperson) {
      pick.FormQueryFilterField = "Role_Salesperson";
      pick.FormQueryFilterValue = "1";
    }
    pick.OnClick = [this, &pick] { AssignShowQueryAndSelectForm(pick, "TfrmContactsLegalEntityQuery"); };
  }
  const struct {
    const char* field;
    const char* caption;
  } flags[] = {{"Comision_agente", "Comisión Agente"}, {"Comision_Agencia", "Comision Agencia"},
               {"Split", "Comisión ejecutivo"},       {"Cliente_nuevo", "Cliente Nuevo"},
               {"Provincia", "Provincia"},            {"Pago_adelantado", "Pago por Adelantado"},
               {"Online", "On line"},                 {"No_Calcular", "No Calcular"},
               {"Pagado", "Pagado"}};
  auto& marks = AddGroup(com, "grpFlags", "Condiciones");
  for (const auto& f : flags)
    BindCheckBox(marks, std::string("chk") + f.field, f.field, f.caption, &dsComisiones);
  auto& note = AddTab("tabCreditNote", "Nota Crédito");
  auto& noteBox = AddGroup(note, "grpCreditNote", "Nota Crédito");
  AddEdit(noteBox, "ediInvoice", "Factura").ReadOnly = true;
  Add<TIWCheckBox>("chkCancela", &noteBox).Caption = "Cancela la factura";
  Add<TIWCheckBox>("chkIngreso", &noteBox).Caption = "Considera la nota como ingreso";
  return doc;
}

bool TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::MayEdit() const {
  return KVRUserSession && dataset1.Active() && !dataset1.IsEmpty() && (IsAdministrator() || HasLetter('E'));
}

void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::OpenRows() {
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = FieldText(dataset1, "Id"), company = s.CompanyId();
  const std::string invoice = TypeCode == "SI" ? id : FInvoiceId;
  if (datasetComisiones.Active()) datasetComisiones.Close();
  if (!invoice.empty())
    Check(s.OpenDataset(&datasetComisiones,
                        "SELECT * FROM *database*.[xx_com_facturas] WHERE [Id]=? AND ([Company]=? OR [Company] IS NULL)",
                        "", "", Name() + ":comisiones", {invoice, company}));
  if (dataset1Editable.Active()) dataset1Editable.Close();
  Check(s.OpenDataset(&dataset1Editable,
                      "SELECT [Id]" + UserFields() + " FROM *database*.[purchases_sales_master] WHERE [Id]=? AND "
                                                     "[Company]=?",
                      "", "", Name() + ":header", {id, company}));
  for (auto* ds : {static_cast<TDataSet*>(&datasetComisiones), static_cast<TDataSet*>(&dataset1Editable)})
    if (ds->Active() && !ds->IsEmpty() && MayEdit()) ds->Edit();
}

void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::Start() {
  TKVRUserSession& s = *KVRUserSession;
  if (TypeCode.empty()) TypeCode = FieldText(dataset1, "Type_Code");
  const std::string company = s.CompanyId();
  FInvoiceId.clear();
  if (TypeCode == "SI") {
    FInvoiceId = FieldText(dataset1, "Id");
    FInvoiceStatus = StatusOf(dataset1);
    FInvoiceNumber = FieldText(dataset1, "Number");
    FInvoiceSalesperson = FieldText(dataset1, "Salesperson_Buyer");
  } else if (TypeCode == "SC") {
    const std::string ref = FieldText(dataset1, "Our_Reference");
    TKVRQuery q(Name());
    if (!ref.empty())
      Check(s.OpenDataset(&q,
                          "SELECT [Id],[Number],[Status],[Salesperson_Buyer] FROM *database*.[purchases_sales_master] "
                          "WHERE [Company]=? AND [Type_Code]='SI' AND [Number]=? ORDER BY [Id]",
                          "", "", Name() + ":invoice", {company, ref}));
    if (q.Active() && !q.IsEmpty()) {
      FInvoiceId = FieldText(q, "Id");
      FInvoiceStatus = StatusOf(q);
      FInvoiceNumber = FieldText(q, "Number");
      FInvoiceSalesperson = FieldText(q, "Salesperson_Buyer");
    }
  }
  OpenRows();
  // An invoice taken beyond approval gets its commission row once.
  if (!FInvoiceId.empty() && datasetComisiones.Active() && datasetComisiones.IsEmpty() && FInvoiceStatus > 10 &&
      MayEdit()) {
    TKVRQuery q(Name());
    Check(s.ExecuteQuery(&q,
                         "INSERT INTO *database*.[xx_com_facturas] ([Id],[Company],[Factura],[Ejecutivo]) VALUES "
                         "(?,?,?,?)",
                         {FInvoiceId, company, TextOrNull(FInvoiceNumber), TextOrNull(FInvoiceSalesperson)}));
    OpenRows();
  }
  const bool sales = TypeCode == "SI" || TypeCode == "SC";
  const bool beyond = StatusOf(dataset1) >= 10;
  tabComisiones.Visible = sales && beyond && TypeCode == "SI";
  tabCreditNote.Visible = beyond && TypeCode == "SC";
  tabUserFields.Visible = sales && beyond;
  lblInvoice.Text = TypeCode == "SC" && FInvoiceId.empty() ? "Factura Inexistente" : FInvoiceNumber;
  chkCancela.Enabled = chkIngreso.Enabled = !FInvoiceId.empty() && datasetComisiones.Active() &&
                                            !datasetComisiones.IsEmpty();
  if (chkCancela.Enabled) {
    chkCancela.Checked = !FieldText(datasetComisiones, "Nota_Credito_Cancela").empty();
    chkIngreso.Checked = !FieldText(datasetComisiones, "Nota_Credito_Ingreso").empty();
  }
}

void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::IWAppFormRender() {
  const bool first = !KVRFormEdit.Started();
  TfrmTemplateEdit3::IWAppFormRender();
  tabAttachments.Visible = false;
  for (auto* b : {&btnToolBarDelete, &btnToolBarCloneMainRecord, &btnToolBarApprove, &btnToolBarCancel,
                  &btnToolBarFinish, &btnToolBarReject})
    b->Enabled = false;
  if (first && KVRFormEdit.Started() && KVRUserSession && dataset1.Active() && !dataset1.IsEmpty()) {
    try {
      Start();
    } catch (const std::exception& e) {
      KVRUserSession->LogErrors.push_back(Name() + " " + e.what());
    }
  }
  // The save is offered whatever the document's status: what it writes is
  // the add-on's own data.
  btnToolBarPost.Enabled = MayEdit();
}

void TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones::btnToolBarPostJQButtonOptionsClick() {
  if (!MayEdit()) throw EventRefused("Error: acción no disponible");
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = FieldText(dataset1, "Id"), company = s.CompanyId();
  const bool sales = TypeCode == "SI" || TypeCode == "SC";
  std::string failure;
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q(Name());
    if (!FInvoiceId.empty() && datasetComisiones.Active() && !datasetComisiones.IsEmpty()) {
      TKVRSQLParams values;
      std::string set;
      for (const char* p : kParties) {
        const std::string party = FieldText(datasetComisiones, p);
        // Only a partner of the company.
        if (!party.empty()) {
          Check(s.OpenDataset(&q, "SELECT [Id] FROM *database*.[contacts_legal_entities] WHERE [Id]=? AND [Company]=?",
                              "", "", Name() + " FillLabels", {party, company}));
          if (q.IsEmpty()) throw std::runtime_error("Error: Contacto inexistente");
        }
        set += std::string(set.empty() ? "" : ",") + "[" + p + "]=?";
        values.Add(TextOrNull(party));
      }
      for (const char* f : kFlags) {
        set += std::string(",[") + f + "]=?";
        values.Add(FieldText(datasetComisiones, f) == "1" ? "1" : "0");
      }
      if (TypeCode == "SC") {
        set += ",[Nota_Credito_Ingreso]=?,[Nota_Credito_Cancela]=?";
        values.Add(TextOrNull(chkIngreso.Checked ? id : ""));
        values.Add(TextOrNull(chkCancela.Checked ? id : ""));
      }
      values.Add(FInvoiceId);
      Check(s.ExecuteQuery(&q, "UPDATE *database*.[xx_com_facturas] SET " + set + " WHERE [Id]=?", values));
    }
    if (sales && dataset1Editable.Active() && !dataset1Editable.IsEmpty()) {
      TKVRSQLParams values;
      std::string set;
      for (int i = 1; i <= 10; ++i) {
        const std::string f = "User_Field" + std::to_string(i);
        set += std::string(set.empty() ? "" : ",") + "[" + f + "]=?";
        values.Add(TextOrNull(FieldText(dataset1Editable, f)));
      }
      values.Add(id);
      values.Add(company);
      Check(s.ExecuteQuery(&q, "UPDATE *database*.[purchases_sales_master] SET " + set + " WHERE [Id]=? AND [Company]=?",
                           values));
    }
    tx.Commit();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  for (auto* ds : {static_cast<TDataSet*>(&datasetComisiones), static_cast<TDataSet*>(&dataset1Editable)})
    if (ds->Active() && ds->State() != TDataSetState::dsBrowse) ds->Cancel();
  if (!failure.empty()) {
    App().Notify(NotifyKind::Error, StatusTextForNotice(failure));
    return;
  }
  KVRFormEdit.Refresh();
  OpenRows();
  App().Notify(NotifyKind::Success, "Grabado");
}

}  // namespace kvr
