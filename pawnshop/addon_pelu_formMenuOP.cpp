/*
 * Serves as the entry page of one branch: its buttons open the lists and forms of that branch, and
 * a second tab sets the session's working date. Every working entry takes the branch from
 * Branch(), which reads the loaded row, and passes it to the opened form as a filter, a starting
 * value or the current id. The working date lives in the web session and not in the form;
 * WorkingDateTime gives direct access to it, and 0 there means that no date was chosen. The branch
 * record itself is kept read-only.
 */
#include "pawnshop/addon_pelu_formMenuOP.h"

#include <stdexcept>

#include "core/forms/KVR.Notify.h"
#include "core/forms/UserSessionUnit.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "pawnshop/KVRPawnBranchQuery.h"
#include "pawnshop/KVRPawnCash.h"
#include "pawnshop/addon_pelu_formCajaMaestraEdit.h"
#include "pawnshop/addon_pelu_formCorteQuery.h"
#include "pawnshop/addon_pelu_formUnidadNegocioConfigEdit.h"

namespace kvr {

using namespace web;

namespace {

TIWButton& Entry(TfrmTemplateEdit3& form, const char* name, const char* caption,
                 Component& parent) {
  auto& b = form.Add<TIWButton>(name, &parent);
  b.Caption = caption;
  b.Css = "btn-outline-primary kvr-menu-op-entry";
  return b;
}

}  // namespace

TfrmMenuOP::TfrmMenuOP(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmMenuOP"),
      tabOperacion(AddTab("tabOperacion", "Operación Prendaria", true)),
      grpOpciones(AddGroup(tabOperacion, "grpOpciones", "Opciones de Empeño")),
      lblOpciones(Add<TIWLabel>("lblOpciones", &grpOpciones)),
      tabFechaTrabajo(AddTab("tabFechaTrabajo", "Fecha de Trabajo")),
      btnContratos(Entry(*this, "btnContratos", "Contratos", grpOpciones)),
      btnMovimientosDinero(
          Entry(*this, "btnMovimientosDinero", "Movimientos de Dinero", grpOpciones)),
      btnInventarios(Entry(*this, "btnInventarios", "Inventarios", grpOpciones)),
      btnReportes(Entry(*this, "btnReportes", "Reportes", grpOpciones)),
      btnAperturaCierreCaja(
          Entry(*this, "btnAperturaCierreCaja", "Apertura / Cierre de Caja", grpOpciones)),
      btnCajaMaestra(Entry(*this, "btnCajaMaestra", "Caja Maestra", grpOpciones)),
      btnConfiguracionSucursal(
          Entry(*this, "btnConfiguracionSucursal", "Configuración Sucursal", grpOpciones)) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[gr_business_units]\r\nWHERE *filter*\r\n*limit*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Name";
  // The date picker needs a dataset but has no table behind it: this one holds a single posted
  // row, which the render and the date buttons edit.
  dsDateTime.SetDataSet(&datasetDateTime);
  datasetDateTime.AddField("DateTime", TFieldType::ftDateTime);
  datasetDateTime.Open();
  datasetDateTime.Append();
  datasetDateTime.Post();
  lblOpciones.Caption = "Opciones de Empeño";
  lblOpciones.HeadingLevel = 5;
  dtpFechaTrabajo =
      &BindDate(tabFechaTrabajo, "dtpFechaTrabajo", "DateTime", "Fecha de Trabajo", &dsDateTime);
  btnCambiarFecha = &Add<TIWButton>("btnCambiarFecha", &tabFechaTrabajo);
  btnTomarFechaServidor = &Add<TIWButton>("btnTomarFechaServidor", &tabFechaTrabajo);
  btnCambiarFecha->Caption = "Cambiar Fecha";
  btnTomarFechaServidor->Caption = "Tomar Fecha Servidor";
  btnCambiarFecha->OnClick = [this] { btnCambiarFechaClick(); };
  btnCambiarFecha->ValidatesInput = true;  // it takes the picker's date
  btnTomarFechaServidor->OnClick = [this] { btnTomarFechaServidorClick(); };
  // The working date is set with the edit right; others see it.
  for (web::Component* c : {static_cast<web::Component*>(dtpFechaTrabajo), static_cast<web::Component*>(btnCambiarFecha),
                            static_cast<web::Component*>(btnTomarFechaServidor)})
    web::NeedsLetters(*c, "E");

  btnContratos.OnClick = [this] {
    // The list is opened by its registered class name; the column is written with its table, as
    // the filter will use it.
    OpenBranchList("TfrmContratosEmpenoQuery", "[xx_pelu_contrato_master].[Unidad_negocio]");
  };
  btnMovimientosDinero.OnClick = [this] {
    OpenBranchList("TfrmMovtosEmpenoQuery", "[xx_pelu_contrato_movimientos].[Unidad_negocio]");
  };
  // Entries of the menu with nothing behind them: a click does nothing.
  btnInventarios.OnClick = [] {};
  btnReportes.OnClick = [] {};
  btnAperturaCierreCaja.OnClick = [this] {
    // Both values are read before the list is created, so a missing branch throws without leaving
    // a form behind.
    const std::string b = Branch(), u = KVRUserSession->UserId();
    auto& list = App().CreateForm<TfrmCorteQuery>();
    // Names and values are parallel comma lists: for branch B1 and user U7,
    // "UNIDAD_NEGOCIO,ID_USUARIO" goes with "B1,U7".
    OpenListForBranch(list, b, "[xx_pelu_corte].[Unidad_negocio]", "UNIDAD_NEGOCIO,ID_USUARIO",
                      b + "," + u);
    // The branch alone would show every user's cuts there; this narrows the list to the signed-in
    // user, whose id is bound as a parameter and not written into the SQL.
    AddBoundFilter(list, "[xx_pelu_corte].[Id_Usuario]=?", u);
    OpenNewForm(list);
  };
  btnCajaMaestra.OnClick = [this] {
    auto& box = App().CreateForm<TfrmCajaMaestraEdit>();
    // The branch is set before the form opens, as with the current id of the settings below.
    box.SetBranch(Branch());
    OpenNewForm(box);
  };
  btnConfiguracionSucursal.OnClick = [this] {
    auto& settings = App().CreateForm<TfrmUnidadNegocioConfigEdit>();
    // The settings form is pointed at the branch by using the branch's id as its own current id.
    settings.KVRFormEdit.CurrentId = Branch();
    OpenNewForm(settings);
  };
}

std::string TfrmMenuOP::Branch() const {
  const std::string id = FieldText(dataset1, "Id");
  // Throwing here keeps an entry from opening a form with an empty branch.
  if (id.empty()) throw std::runtime_error("Error: No se encontró la sucursal");
  return id;
}

double& TfrmMenuOP::WorkingDateTime() const {
  auto* us = TIWUserSession::Of(App());
  if (!us) throw std::runtime_error("Error: la sesión no tiene fecha de trabajo");
  // Returns a reference into the session, so assigning to the result changes the date for the
  // session's other forms too. The method can still be const, because no member of this form
  // changes.
  return us->WorkingDateTime;
}

void TfrmMenuOP::OpenBranchList(const std::string& className, const std::string& branchColumn) {
  const std::string b = Branch();
  auto* list = dynamic_cast<TfrmTemplateQuery3*>(OpenRegisteredForm(className));
  // The cast gives null if the opened form is not a query form; then no branch filter is applied.
  if (list) OpenListForBranch(*list, b, branchColumn, "UNIDAD_NEGOCIO", b);
}

void TfrmMenuOP::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // The menu shows its branch; nothing of the branch is saved or deleted here.
  for (auto* b :
       {&btnToolBarPost, &btnToolBarRefresh, &btnToolBarDelete, &btnToolBarCloneMainRecord})
    b->Enabled = false;
  if (!RecordReadOnly() && dataset1.Active()) {
    // A pending edit is cancelled before the record is made read-only, so no half-made change
    // stays behind.
    if (IsEditing(dataset1)) dataset1.Cancel();
    SetRecordReadOnly(true);
  }
  tabAttachments.Visible = false;
  grpOpciones.HeaderCaption = FieldText(dataset1, "Name");
  // Without a loaded row Branch() would throw, so the entries are switched off instead.
  const bool entries = dataset1.Active() && !dataset1.IsEmpty();
  for (auto* b : {&btnContratos, &btnMovimientosDinero, &btnInventarios, &btnReportes,
                  &btnAperturaCierreCaja, &btnCajaMaestra, &btnConfiguracionSucursal})
    b->Enabled = entries;
  // The picker shows the session's working date, or today's without one.
  if (!IsEditing(datasetDateTime)) datasetDateTime.Edit();
  const double working = WorkingDateTime();
  // A chosen date overwrites the picker at every render. With 0, a text already in the picker is
  // kept, and only an empty one is filled with today's date.
  if (working != 0)
    datasetDateTime.FieldByName("DateTime")
        .SetAsString(PawnDayText(TKVRDateTime::FromOleDate(working)));
  else if (FieldText(datasetDateTime, "DateTime").empty())
    datasetDateTime.FieldByName("DateTime").SetAsString(PawnDayText(TKVRDateTime::Now()));
}

void TfrmMenuOP::btnCambiarFechaClick() {
  const std::string text = FieldText(datasetDateTime, "DateTime");
  TKVRDateTime day;
  // An emptied picker is valid input: it clears the chosen date. A text that is not a day leaves
  // the session's date as it was.
  if (text.empty()) {
    WorkingDateTime() = 0;
  } else if (ParsePawnDay(text, day)) {
    WorkingDateTime() = day.ToOleDate();
  } else {
    JQNotificationNoty.ShowError("Error: La fecha de trabajo no es válida: " + text);
    return;
  }
  // The variable day is filled only when a text was parsed, so the message for an emptied picker
  // takes today's date instead.
  JQNotificationNoty.ShowSuccess(
      "Fecha de trabajo: " + (text.empty() ? PawnDayText(TKVRDateTime::Now()) : PawnDayText(day)));
}

void TfrmMenuOP::btnTomarFechaServidorClick() {
  // Stores 0 and not today's date, so the session is not tied to the day of the click.
  WorkingDateTime() = 0;
  if (!IsEditing(datasetDateTime)) datasetDateTime.Edit();
  // The picker must be set here: with the date at 0 the render would keep the old text.
  datasetDateTime.FieldByName("DateTime").SetAsString(PawnDayText(TKVRDateTime::Now()));
  JQNotificationNoty.ShowSuccess("Fecha de trabajo: " + PawnDayText(TKVRDateTime::Now()));
}

}  // namespace kvr
