/*
 * Builds the property list and the editor of one property, and turns a save with status
 * "Escriturado" into a deed. The post handler locks the stored row, checks contract, payments and
 * deed data, dates the contract, posts the record and has grabaAsiento book the journal, with one
 * commit at the end. A broken business rule travels as TRefusal and ends in an alert, while other
 * failures end in an error notification; both paths reload the record first. Saves with another
 * status go straight to the base form. The list creates the editor in its before-show hook.
 */
#include "addons/realestate/addon_brendal_formInmuebles.h"

#include <stdexcept>

#include "addons/realestate/addon_brendal_formFunctions.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRCatalogue.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// Each text fills both halves of its item, so the text offered in a combo is the same one that
// code such as DeedTemplateKey compares.
std::vector<ListItem> Items(std::initializer_list<const char*> values) {
  std::vector<ListItem> out;
  for (const char* v : values) out.emplace_back(v, v);
  return out;
}

// Tries the exact money parser first and goes through a double only when that fails. Text that
// neither accepts gives a default-constructed amount, not an error.
TKVRMoney4 MoneyOf(const std::string& text) {
  TKVRMoney4 m;
  if (TKVRMoney4::TryParse(text, m)) return m;
  double d = 0;
  return TemplateNumber(text, d) ? TKVRMoney4::FromDouble(d) : TKVRMoney4();
}

// Marks a broken business rule, as opposed to a technical failure. It derives from
// std::runtime_error, so its handler must stand before the one for std::exception, which would
// otherwise catch it.
struct TRefusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One constant serves the status combo and the comparisons with form and stored row; a different
// spelling in any of them would bypass the deed checks.
const char* const kDeeded = "Escriturado";

}  // namespace

// The comparison is exact, including case: "Casa" gives "Escritura", "Bodega" gives "Escribod".
// All six entries of the cboTipo combo have a key, so a type added there needs a branch here as
// well.
std::string DeedTemplateKey(const std::string& tipo) {
  if (tipo == "Apartamento" || tipo == "Casa" || tipo == "Unidades") return "Escritura";
  if (tipo == "Adaptacion") return "Escriadap";
  if (tipo == "Estacionamiento") return "Escriesta";
  if (tipo == "Bodega") return "Escribod";
  return {};
}

TfrmInmueblesEdit::TfrmInmueblesEdit(TIWApplication& app) : TfrmTemplateEdit3(app, "frmInmueblesEdit") {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[xx_inmuebles] WHERE *filter*");
  // The company condition stands beside the id, so an id belonging to another company finds no
  // row.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Departamento";
  using S = TKVRCatalogueScope;
  // This label and the next are looked up through id_Centro_Costos, the same field the picker
  // below fills, and are not columns of the property itself.
  AddLabel({"Numero_Centro_de_Costos", 10, "id_Centro_Costos", "xx_centro_de_costos", S::Company,
            "Numero_Centro_de_Costos"});
  AddLabel({"Nombre_centro_de_costos", 80, "id_Centro_Costos", "xx_centro_de_costos", S::Company, "Nombre"});
  AddDeleteProbe({"Contratos", "xx_contratos", "id_inmueble"});

  auto& tab = AddTab("tabInmuebles", "Inmuebles", true);
  auto& gcc = AddGroup(tab, "grpCentro", "Centro de Costos");
  BindLabel(gcc, "txtNumeroCentro", "Numero_Centro_de_Costos", "C.C.");
  BindLabel(gcc, "txtNombreCentro", "Nombre_centro_de_costos", "Nombre");
  AddPicker(gcc, "selectcentrodecostos", "TfrmCentrodeCostosQuery", "id_Centro_Costos", "", "Nombre");

  auto& gd = AddGroup(tab, "grpDatos", "Datos Inmueble");
  BindCombo(gd, "cboTipo", "Tipo", "Tipo",
            Items({"Apartamento", "Casa", "Bodega", "Estacionamiento", "Adaptacion", "Unidades"}));
  BindEdit(gd, "ediEdificioCasa", "Edificio_Casa", "Edif / Casa").MaxLength = 10;
  BindEdit(gd, "ediDepartamento", "Departamento", "Departamento").MaxLength = 10;
  BindNumber(gd, "ediM2", "M2", "M2");
  BindNumber(gd, "ediM2Patio", "M2_Patio", "M2 Patio");
  BindNumber(gd, "ediM2Edificio", "M2_Edificio", "M2 Edificio");
  BindNumber(gd, "ediBanos", "Banos", "Baños");
  BindNumber(gd, "ediRecamaras", "Recamaras", "Recámaras");
  BindNumber(gd, "ediEstacionamiento", "Estacionamiento", "Estacionamiento");
  BindNumber(gd, "ediBodegas", "Bodegas", "Bodegas");
  // Choosing the last entry is what sends the save through the deed checks of the post handler.
  BindCombo(gd, "cboStatusInmueble", "Status_Inmueble", "Status",
            Items({"Disponible", "Reservado", "Vendido", kDeeded}));
  // Optional for an ordinary save, but this number and the date below must be filled before a
  // first deed is accepted.
  BindEdit(gd, "ediNumeroEscritura", "Numero_escritura", "Número de Escritura").MaxLength = 80;
  BindDate(gd, "ediFechaEscrituracion", "Fecha_escrituracion", "Fecha de Escrituración");

  auto& gp = AddGroup(tab, "grpPrecios", "Precios / Fechas");
  BindCombo(gp, "cboMoneda", "Moneda", "Moneda", Items({"MXP", "DLS", "EUR"}));
  BindMoney(gp, "ediPrecioContado", "Precio_Contado", "Precio Contado");
  BindMoney(gp, "ediPrecioPlazos", "Precio_Plazos", "Precio Plazos");
  BindMoney(gp, "ediPrecioTerreno", "Precio_Terreno", "Precio Terreno");
  BindDate(gp, "ediFechaEstimadaVenta", "Fecha_Estimada_de_Venta", "Fecha Estimada de Venta");
  BindDate(gp, "ediFechaEntrega", "Fecha_Entrega", "Fecha Entrega");
  BindDate(gp, "ediFechaAltaCambio", "Fecha_Alta_Cambio", "Fecha Alta / Cambio");

  auto& go = AddGroup(tab, "grpObservaciones", "Observaciones y Beneficios");
  BindMemo(go, "memObservaciones", "Observaciones", "Observaciones");
  BindMemo(go, "memBeneficios", "Especificaciones_Adicionales", "Beneficios");
}

// The reload comes first because it replaces the typed values; edit mode and labels are then set
// up for the reloaded record, and the alert follows.
void TfrmInmueblesEdit::Refuse(const std::string& alert) {
  KVRFormEdit.Refresh();
  AlwaysEditMode();
  FillLabels();
  IWCGJQShowMessage.ShowMessage(alert);
}

// Takes over the save only for a writable record whose form status is "Escriturado". Every step
// reports failure by throwing, so a single commit at the end of the try block covers them all.
void TfrmInmueblesEdit::btnToolBarPostJQButtonOptionsClick() {
  if (!KVRUserSession || RecordReadOnly() || FieldText(dataset1, "Status_Inmueble") != kDeeded)
    return TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
  // A box holding a text it did not take refuses the save before any check.
  if (const std::string why = InputRefusal(); !why.empty()) return App().Notify(NotifyKind::Error, why);
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = FieldText(dataset1, "Id"), company = s.CompanyId();
  bool book = false;
  try {
    // Declared inside the try block, so a throw destroys it uncommitted before a handler runs, and
    // the handlers' Refresh comes after that.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q(Name());
    // The property's row is locked before its stored status is read: of two
    // saves at once only the first deeds it.
    std::string st = LockedRows(s, q, "xx_inmuebles", {{"Id", id}, {"Company", company}}, "Status",
                                {"Status_Inmueble"}, Name(), Name() + " :stored");
    if (!IsOk(st)) throw std::runtime_error(st);
    // Read from the locked row, because dataset1 already holds the new status. Stored "Vendido"
    // with "Escriturado" in the form runs the checks; stored "Escriturado" skips them and leaves
    // book false, so the edit is only posted.
    const bool deededBefore = !q.IsEmpty() && FieldText(q, "Status_Inmueble") == kDeeded;
    if (!deededBefore) {
      // A property may have several contracts; the order by Id makes the first row, the one used
      // below, a fixed choice.
      st = s.OpenDataset(&q,
                         "SELECT [Id],[Numero_Contrato] FROM *database*.[xx_contratos] WHERE [id_inmueble]=? AND "
                         "[Company]=? ORDER BY [Id]",
                         "", "", Name() + " :contract", {id, company});
      if (!IsOk(st)) throw std::runtime_error(st);
      const bool hasContract = !q.IsEmpty();
      const std::string contract = hasContract ? FieldText(q, "Id") : std::string();
      const std::string number = hasContract ? FieldText(q, "Numero_Contrato") : std::string();
      TKVRQuery sums(Name());
      st = s.OpenDataset(&sums,
                         "SELECT SUM([Cargos]) AS [Cargos], SUM([Abonos]) AS [Abonos] FROM "
                         "*database*.[xx_programacion_de_cobros] WHERE [Id_master]=? AND [Company]=?",
                         "", "", Name() + " :paid", {contract, company});
      if (!IsOk(st)) throw std::runtime_error(st);
      // Charges of 500,000 against payments of 480,000 are refused, while equal sums or an
      // overpayment pass. This test comes before the one for a missing contract, so its message
      // wins if both apply.
      if (MoneyOf(FieldText(sums, "Cargos")) > MoneyOf(FieldText(sums, "Abonos")))
        throw TRefusal("El inmueble aun no ha sido liquidado. No se puede cambiar el Status");
      if (!hasContract) throw TRefusal("No hay contrato asociado con este inmueble. No se puede cambiar el Status");
      const std::string deedDate = FieldText(dataset1, "Fecha_escrituracion");
      // A "0" in the date or contract number counts as missing, just like an empty text; the deed
      // number is tested for emptiness only.
      if (deedDate.empty() || deedDate == "0" || number.empty() || number == "0" ||
          FieldText(dataset1, "Numero_escritura").empty())
        throw TRefusal("Falta indicar el numero de contrato, escritura y/o Fecha de escrituración");
      // Only the first ten characters of the date are written, which drops a time part from a text
      // that starts as YYYY-MM-DD.
      st = s.ExecuteQuery(&q, "UPDATE *database*.[xx_contratos] SET [Fecha_Escrituracion]=? WHERE [Id]=? AND [Company]=?",
                          {deedDate.substr(0, 10), contract, company});
      if (!IsOk(st)) throw std::runtime_error(st);
      // Set only after all checks and the contract update have succeeded; it decides both the
      // journal and the closing message.
      book = true;
    }
    // Runs for a property deeded earlier too, so its other fields can still be changed under the
    // same lock.
    st = PostOrDrop();
    if (!IsOk(st)) throw std::runtime_error(st);
    // The deed and its journal go together: a journal that fails leaves the
    // property and its contract as they were, and says why.
    if (book) {
      // Called after the post, so the journal is built from the record as saved. Any answer other
      // than OK is thrown, which keeps the commit below from being reached.
      const std::string answer = grabaAsiento();
      if (!IsOk(answer)) throw TRefusal(answer);
    }
    tx.Commit();
  } catch (const TRefusal& r) {
    return Refuse(r.what());
  } catch (const std::exception& e) {
    const std::string why = e.what();
    KVRFormEdit.Refresh();
    AlwaysEditMode();
    // The prefix is added only where it is lacking: "timeout" becomes "Error: timeout", and a text
    // that already starts with "Error" stays as it is.
    return App().Notify(NotifyKind::Error, why.rfind("Error", 0) == 0 ? why : "Error: " + why);
  }
  // Reached only after the commit, since both handlers return.
  App().Notify(NotifyKind::Success, "Guardado");
  if (book) IWCGJQShowMessage.ShowMessage("Póliza de Escrituración generada");
}

// Answers "OK" without booking when there is no session or the shown status is not "Escriturado".
// Otherwise it reads the template by the type's key and hands its text with the property's Id to
// Genera_Poliza, whose answer is returned unchanged.
std::string TfrmInmueblesEdit::grabaAsiento() {
  if (!KVRUserSession || FieldText(dataset1, "Status_Inmueble") != kDeeded) return "OK";
  TKVRUserSession& s = *KVRUserSession;
  const std::string key = DeedTemplateKey(FieldText(dataset1, "Tipo"));
  TKVRQuery q(Name());
  if (!IsOk(s.OpenDataset(&q, "SELECT [Config] FROM *database*.[journals_config] WHERE [Id]=?", "", "",
                        Name() + " :template", {key})))
    return "Error: No se han declarado los asientos para escrituración";
  // A missing template row is not refused here: it passes on as an empty text, and Genera_Poliza's
  // answer decides.
  const std::string text = q.IsEmpty() ? std::string() : FieldText(q, "Config");
  TfrmFunctions functions(s);
  return functions.Genera_Poliza(text, FieldText(dataset1, "Id"));
}

TfrmInmueblesQuery::TfrmInmueblesQuery(TIWApplication& app) : TfrmTemplateQuery3(app, "frmInmueblesQuery") {
  // Every property of the company, a property without its development too.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* C.[Numero_Centro_de_Costos],C.[Nombre],C.[Descripcion],I.[Tipo],I.[Edificio_Casa],"
      "I.[Departamento],I.[Status_Inmueble],I.[Id]\r\n"
      "FROM *database*.[xx_inmuebles] I\r\n"
      "LEFT JOIN *database*.[xx_centro_de_costos] C ON C.[Id]=I.[id_Centro_Costos]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // The OR group is bracketed so that the company condition applies to every alternative. The
  // closing comparison with '%' admits rows whose searched columns are all NULL, which no LIKE
  // would match.
  KVRFormQuery.QueryFilter.SetText(
      "I.[Company]='*company*' AND (C.[Nombre] LIKE '*fastfilter*' OR C.[Numero_Centro_de_Costos] LIKE "
      "'*fastfilter*' OR I.[Tipo] LIKE '*fastfilter*' OR I.[Edificio_Casa] LIKE '*fastfilter*' OR "
      "I.[Departamento] LIKE '*fastfilter*' OR I.[Status_Inmueble] LIKE '*fastfilter*' OR "
      "'*fastfilter*'='%')");
  KVRFormQuery.QueryFastOrderByValue = "C.[Numero_Centro_de_Costos], I.[Tipo]";
  KVRFormQuery.CurrentIdDataFieldDescription = "Departamento";
  KVRFormQuery.Filters = {FastTextFilter("Tipo", "Tipo")};
  // Maps each result name to its qualified column. Both joined tables have an Id, so a bare name
  // in a condition or sort would be ambiguous.
  SQLColumns = {{"Numero_Centro_de_Costos", "C.[Numero_Centro_de_Costos]"},
                {"Nombre", "C.[Nombre]"},
                {"Descripcion", "C.[Descripcion]"},
                {"Tipo", "I.[Tipo]"},
                {"Edificio_Casa", "I.[Edificio_Casa]"},
                {"Departamento", "I.[Departamento]"},
                {"Status_Inmueble", "I.[Status_Inmueble]"},
                {"Id", "I.[Id]"}};
  tabDataGrid.Caption = "Inmuebles";
  gridDataQuery.PageSize = 18;
  gridDataQuery.Columns = {{"Numero_Centro_de_Costos", "C.C.", 80}, {"Nombre", "Nombre"},
                           {"Tipo", "Tipo", 110},                   {"Edificio_Casa", "Edif / Casa", 90},
                           {"Departamento", "Departamento", 100},  {"Status_Inmueble", "Status", 100},
                           {"Id", "Id", 80}};
}

// The base hook runs first; the editor is then created and assigned on each call.
void TfrmInmueblesQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmInmueblesEdit>());
}

}  // namespace kvr
