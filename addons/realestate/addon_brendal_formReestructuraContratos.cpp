/*
 * Lists the company's contracts at status 10, shows one of them without letting it be typed over,
 * and moves it to status 5 on request. The list creates the edit form; on each render that form
 * reads the contract's property again into an in-memory label row and decides whether the button
 * is enabled. The click tests the loaded record first, then lets a conditional update and a
 * read-back in one transaction decide the outcome. ReadContractProperty is declared in the header,
 * so other contract forms can use it too.
 */
#include "addons/realestate/addon_brendal_formReestructuraContratos.h"

#include <cstdlib>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRCatalogue.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// A status column as a number (stored as a whole or a real number).
double StatusOf(const TDataSet& ds) { return std::atof(FieldText(ds, "Status").c_str()); }

// Empty text and text that does not parse as money come back unchanged, so a bad stored value
// stays visible; "1234.5" becomes "1,234.50".
std::string Amount(const std::string& stored) {
  TKVRMoney4 m;
  if (stored.empty() || !TKVRMoney4::TryParse(stored, m)) return stored;
  return m.Format("#,##0.00");
}

// "aaaa-mm-dd..." shown day/month/year.
std::string DayMonthYear(const std::string& v) {
  // The length is tested first, so positions 4 and 7 exist and substr cannot throw. "2024-03-15
  // 00:00:00" gives "15/03/2024"; any text of another shape is returned as stored.
  if (v.size() < 10 || v[4] != '-' || v[7] != '-') return v;
  return v.substr(8, 2) + "/" + v.substr(5, 2) + "/" + v.substr(0, 4);
}

}  // namespace

// The extern declaration in the included header gives this constant external linkage; without it a
// const at namespace scope would be visible in this file only.
const char* const kContractNoLongerSigned =
    "El contrato ya no está Firmado: no se abrió para Reestructuración";

TContractProperty ReadContractProperty(TKVRUserSession& s, const std::string& propertyId, const std::string& tag) {
  TContractProperty p;
  // A contract without a property costs no query and shows empty texts.
  if (propertyId.empty()) return p;
  TKVRQuery q(tag);
  // The left join keeps a property that has no development, whose name then reads as empty. The
  // values follow the order of the question marks: property id, then company.
  const std::string st = s.OpenDataset(
      &q,
      "SELECT I.[Tipo],I.[Edificio_Casa],I.[Departamento],I.[Status_Inmueble],I.[Moneda],I.[Precio_Contado],"
      "I.[Precio_Plazos],I.[id_Centro_Costos],C.[Nombre]\r\n"
      "FROM *database*.[xx_inmuebles] I\r\n"
      "LEFT JOIN *database*.[xx_centro_de_costos] C ON C.[Id]=I.[id_Centro_Costos] AND C.[Company]=I.[Company]\r\n"
      "WHERE I.[Id]=? AND I.[Company]=?",
      "", "", tag, {propertyId, s.CompanyId()});
  // A failed read and a missing row give the same empty result, so a caller cannot tell them apart
  // and gets no error text.
  if (!IsOk(st) || q.IsEmpty()) return p;
  p.Tipo = FieldText(q, "Tipo");
  p.EdificioCasa = FieldText(q, "Edificio_Casa");
  p.Departamento = FieldText(q, "Departamento");
  p.Status = FieldText(q, "Status_Inmueble");
  p.Moneda = FieldText(q, "Moneda");
  p.PrecioContado = Amount(FieldText(q, "Precio_Contado"));
  p.PrecioPlazos = Amount(FieldText(q, "Precio_Plazos"));
  p.CentroCostosId = FieldText(q, "id_Centro_Costos");
  p.CentroCostosNombre = FieldText(q, "Nombre");
  return p;
}

TfrmReestructuraContratosEdit::TfrmReestructuraContratosEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmReestructuraContratosEdit") {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[xx_contratos] WHERE *filter*");
  // The company stands beside the id, so an id belonging to another company loads no contract.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Numero_Contrato";

  // The order of the ExtraDatasets.Add calls fixes the positions named in the header: the link row
  // is 0 and the instalments are 1.
  datasetLinkId.AddField("Link_Id", TFieldType::ftString, 10);
  datasetLinkId.AddField("Link_Description", TFieldType::ftString, 120);
  dsLinkId.SetDataSet(&datasetLinkId);
  KVRFormEdit.ExtraDatasets.Add().Datasource = &dsLinkId;
  dsReestructura.SetDataSet(&datasetReestructura);
  auto& open = KVRFormEdit.ExtraDatasets.Add();
  open.SQL.SetText(
      "SELECT [Id],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos]\r\n"
      "FROM *database*.[xx_programacion_de_cobros]\r\nWHERE *filter*\r\nORDER BY [Fecha_Vencimiento],[No_Pago]");
  // An instalment is open while its charges exceed its payments, with null counted as zero: 1000
  // against 400 is listed, 1000 against 1000 is not, and 1000 against null is.
  open.FilterCurRec.SetText(
      "[Id_master]='*currentid*' AND [Company]='*company*' AND COALESCE([Cargos],0)>COALESCE([Abonos],0)");
  open.Datasource = &dsReestructura;
  // These fields belong to the in-memory label row, not to the contract. FillDisplay writes them
  // by the same names, so a field renamed here must be renamed there and in the BindLabel calls
  // below.
  for (const char* f : {"Nombre_centro_costos", "Inmueble_tipo", "Edificio_casa", "Departamento", "Status_inmueble",
                        "Precio_contado", "Precio_plazos", "Moneda", "id_centro_costos"})
    dataset1Labels.AddField(f, TFieldType::ftString, 120);

  auto& tab = AddTab("tabContratos", "Contratos", true);
  auto& gcc = AddGroup(tab, "grpCentro", "Centro de Costos");
  BindLabel(gcc, "txtNombreCentro", "Nombre_centro_costos", "Nombre");
  BindText(gcc, "txtNumeroContrato", "Numero_Contrato", "No. Contrato");
  auto& gp = AddGroup(tab, "grpInmueble", "Inmueble / Precio");
  BindLabel(gp, "txtTipo", "Inmueble_tipo", "Tipo");
  BindLabel(gp, "txtEdificioCasa", "Edificio_casa", "Edificio / Casa");
  BindLabel(gp, "txtDepartamento", "Departamento", "Departamento");
  BindLabel(gp, "txtStatusInmueble", "Status_inmueble", "Status");
  BindLabel(gp, "txtPrecioContado", "Precio_contado", "Precio Contado");
  BindLabel(gp, "txtPrecioPlazos", "Precio_plazos", "Precio Plazos");
  BindLabel(gp, "txtMoneda", "Moneda", "Moneda");

  auto& re = AddTab("tabReestructura", "Reestructuración");
  Add<TIWLabel>("lblReestructura", &re).Caption = "Reestructuración";
  // Reopening a contract changes it: the editing letter.
  btnReestructura = &NeedsLetters(Add<TIWButton>("btnReestructura", &re), "E");
  btnReestructura->Caption = "Abrir contrato para Reestructuración";
  btnReestructura->OnClick = [this] { btnReestructuraClick(); };
  gridReestructura = &Add<TIWGrid>("gridReestructura", &re);
  gridReestructura->Source = &restructureRows;
  gridReestructura->ShowSearch = false;
  gridReestructura->PageSize = 16;
  // Built apart from the column list because it needs TextFor, which turns the stored date into
  // day/month/year for display.
  GridColumn due("Fecha_Vencimiento", "Vencimiento", 110);
  due.TextFor = DayMonthYear;
  gridReestructura->Columns = {{"No_Pago", "No Pago", 70}, due, AmountColumn("Importe_Total", "Total", 120),
                               {"Id", "Id", 80}};
  // With sorting and searching off, the rows stay in the order of the query: due date, then
  // payment number.
  for (auto& c : gridReestructura->Columns) c.Sortable = c.Searchable = false;
  // Each opening of the dataset reloads the row source, so the grid follows the instalments of the
  // contract just read.
  datasetReestructura.AfterOpen = [this](TDataSet&) { restructureRows.Reload(); };
}

// Shared by the render and the click. It judges the copy loaded in the form, not the stored row,
// which only the update in btnReestructuraClick tests. An empty status reads as 0 and is not
// offered.
bool TfrmReestructuraContratosEdit::Offered() const {
  // The contract as loaded: a signed one (the button's letter is declared).
  return KVRUserSession && dataset1.Active() && !dataset1.IsEmpty() && StatusOf(dataset1) == 10;
}

void TfrmReestructuraContratosEdit::FillDisplay() {
  if (!KVRUserSession) return;
  // When the property cannot be read, p holds empty texts, and writing them below clears whatever
  // the labels showed before.
  const TContractProperty p =
      ReadContractProperty(*KVRUserSession, FieldText(dataset1, "id_inmueble"), Name() + " Labels");
  TKVRMemTable& l = dataset1Labels;
  if (!l.Active()) l.Open();
  // The label dataset holds a single row: the first call inserts it and later calls edit it. A row
  // already being edited is taken as it is.
  if (!IsEditing(l)) {
    if (l.IsEmpty())
      l.Insert();
    else
      l.Edit();
  }
  // The pointers refer to members of p, which lives until the function ends, so no text is copied
  // for the table.
  const std::pair<const char*, const std::string*> values[] = {
      {"Nombre_centro_costos", &p.CentroCostosNombre}, {"Inmueble_tipo", &p.Tipo},
      {"Edificio_casa", &p.EdificioCasa},              {"Departamento", &p.Departamento},
      {"Status_inmueble", &p.Status},                  {"Precio_contado", &p.PrecioContado},
      {"Precio_plazos", &p.PrecioPlazos},              {"Moneda", &p.Moneda},
      {"id_centro_costos", &p.CentroCostosId}};
  for (const auto& [field, value] : values) l.FieldByName(field).SetAsString(*value);
  l.Post();
}

void TfrmReestructuraContratosEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // Before the form has started there is no contract to read or judge.
  if (!KVRFormEdit.Started()) return;
  // Everything here is shown, nothing typed: the one action is the button.
  SetRecordReadOnly(true);
  FillDisplay();
  // Enabled is set from the status first and ApplyLetters runs after it, so the user's letters
  // have the last word. The refused reopening below keeps the same order.
  if (btnReestructura) btnReestructura->Enabled = Offered();
  ApplyLetters();
}

void TfrmReestructuraContratosEdit::btnReestructuraClick() {
  // The page may send a click after the loaded record has changed, so the condition that enabled
  // the button is tested again.
  if (!Offered()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = FieldText(dataset1, "Id");
  // Declared outside the try block because the outcome is needed after the transaction has ended.
  bool reopened = false;
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q(Name());
    // Only a contract still stored as signed moves: the condition is part of
    // the update, so a cancellation that came first wins.
    std::string st = s.ExecuteQuery(
        &q, "UPDATE *database*.[xx_contratos] SET [Status]=5 WHERE [Id]=? AND [Company]=? AND [Status]=10",
        {id, s.CompanyId()});
    // Failures arrive as status text; throwing them leaves the block before Commit and brings both
    // statements to the one handler below.
    if (!IsOk(st)) throw std::runtime_error(st);
    // The update succeeds even when its condition matches no row, so the status is read back in
    // the same transaction to learn what is stored.
    st = s.OpenDataset(&q, "SELECT [Status] FROM *database*.[xx_contratos] WHERE [Id]=? AND [Company]=?", "", "",
                       Name() + " Reestructura", {id, s.CompanyId()});
    if (!IsOk(st)) throw std::runtime_error(st);
    // Only a stored 5 counts as reopened; a missing row or another status, such as that of a
    // cancelled contract, leads to the refusal below.
    reopened = !q.IsEmpty() && StatusOf(q) == 5;
    tx.Commit();
  } catch (const std::exception& e) {
    const std::string why = e.what();
    // The prefix is added only where it is lacking: "timeout" becomes "Error: timeout", while text
    // already beginning with "Error" is shown unchanged. The form stays open.
    return App().Notify(NotifyKind::Error, why.rfind("Error", 0) == 0 ? why : "Error: " + why);
  }
  if (!reopened) {
    // The record is loaded again before Offered is asked, so the button follows the status now
    // stored instead of the outdated 10.
    KVRFormEdit.Refresh();
    if (btnReestructura) btnReestructura->Enabled = Offered();
    ApplyLetters();
    return IWCGJQShowMessage.ShowMessage(kContractNoLongerSigned);
  }
  // Back to the list, which no longer offers the contract.
  CloseForm();
}

TfrmReestructuraContratosQuery::TfrmReestructuraContratosQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmReestructuraContratosQuery") {
  // The left joins keep a signed contract in the list even when its property or development is
  // missing. LIKE is not true for a null column, so the last test of the filter below lets such
  // rows through when the quick filter is just '%'.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* C.[Numero_Centro_de_Costos],C.[Nombre],I.[Tipo],I.[Edificio_Casa],I.[Departamento],"
      "I.[Status_Inmueble],K.[Status_contrato],K.[Numero_Contrato],K.[Id]\r\n"
      "FROM *database*.[xx_contratos] K\r\n"
      "LEFT JOIN *database*.[xx_inmuebles] I ON I.[Id]=K.[id_inmueble]\r\n"
      "LEFT JOIN *database*.[xx_centro_de_costos] C ON C.[Id]=I.[id_Centro_Costos]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // The signed contracts only, whatever is typed in the quick filter.
  KVRFormQuery.QueryFilter.SetText(
      "K.[Company]='*company*' AND K.[Status]=10 AND (CAST(K.[Numero_Contrato] AS CHAR(20)) LIKE '*fastfilter*' OR "
      "C.[Nombre] LIKE '*fastfilter*' OR C.[Numero_Centro_de_Costos] LIKE '*fastfilter*' OR I.[Tipo] LIKE "
      "'*fastfilter*' OR I.[Edificio_Casa] LIKE '*fastfilter*' OR I.[Departamento] LIKE '*fastfilter*' OR "
      "I.[Status_Inmueble] LIKE '*fastfilter*' OR K.[Status_contrato] LIKE '*fastfilter*' OR '*fastfilter*'='%')");
  // The contract number last, so that rows of one development and type keep one order.
  KVRFormQuery.QueryFastOrderByValue = "C.[Numero_Centro_de_Costos], I.[Tipo], K.[Numero_Contrato]";
  KVRFormQuery.CurrentIdDataFieldDescription = "Numero_Contrato";
  KVRFormQuery.Filters = {FastTextFilter("Numero_Contrato", "No. Contrato")};
  // Maps each grid column to its qualified SQL name. Id exists in all three joined tables, so the
  // bare name would be ambiguous in a condition or an ordering.
  SQLColumns = {{"Numero_Centro_de_Costos", "C.[Numero_Centro_de_Costos]"},
                {"Nombre", "C.[Nombre]"},
                {"Tipo", "I.[Tipo]"},
                {"Edificio_Casa", "I.[Edificio_Casa]"},
                {"Departamento", "I.[Departamento]"},
                {"Status_Inmueble", "I.[Status_Inmueble]"},
                {"Status_contrato", "K.[Status_contrato]"},
                {"Numero_Contrato", "K.[Numero_Contrato]"},
                {"Id", "K.[Id]"}};
  tabDataGrid.Caption = "Contratos";
  gridDataQuery.PageSize = 18;
  gridDataQuery.Columns = {{"Numero_Centro_de_Costos", "C.C.", 80}, {"Nombre", "Nombre"},
                           {"Tipo", "Tipo", 110},                   {"Edificio_Casa", "Edif/Casa", 90},
                           {"Departamento", "Depto.", 90},          {"Status_Inmueble", "Status Inmueble", 110},
                           {"Status_contrato", "Status Contrato", 110}, {"Numero_Contrato", "No. Contrato", 90},
                           {"Id", "Id", 80}};
}

void TfrmReestructuraContratosQuery::KVRFormQueryBeforeShowEditForm() {
  // The base class does its own preparation first; then a new edit form is created and assigned to
  // this list.
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmReestructuraContratosEdit>());
}

}  // namespace kvr
