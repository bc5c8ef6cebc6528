/*
 * Edits a benefit table and its lines: the catalogue form keeps the table's own record in
 * dataset1, while datasetBenefits holds the lines, read by the table's id. The grid and the line
 * tab share that dataset, and the grid's selected key says which line is meant, so the cursor is
 * placed by it before a line is opened or deleted. An edited line is posted when the user goes
 * back to the grid, changes the main tab, adds a line or saves. The right to write comes down to
 * the post button being enabled and the record not being read-only.
 */
#include "payroll/formPayrollBenefits.h"

#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "payroll/KVRPayrollFormSteps.h"

namespace kvr {

using namespace web;

namespace {

using K = TKVRCatalogueFieldKind;

const char* const kNoRow = "No se seleccionó el renglón del registro";
// Both the tab's caption and the text ShownCaption is compared with to tell which tab is open, so
// the two must stay one constant.
const char* const kGridTab = "Cuadricula";

// A line's columns, their captions and whether they hold numbers.
const struct {
  // Also the last part of the control's name: Vacations gives numLineVacations, Description gives
  // ediLineDescription.
  const char* Field;
  const char* Caption;
  bool Number;
} kLineFields[] = {{"Begin_Years_Old", "Antigüedad Desde", true},
                   {"End_Years_Old", "Antigüedad Hasta", true},
                   {"Description", "Descripción", false},
                   {"Vacations", "Días de Vacaciones", true},
                   {"Bonus", "Días de Aguinaldo", true},
                   {"Vacations_Bonus", "Prima Vacacional", true},
                   {"Sunday_Bonus", "Prima Dominical", true},
                   {"Others", "Otros", true},
                   {"Factor", "Factor", true}};

}  // namespace

const TKVRCatalogueDescriptor kPayrollBenefitsCatalogue{
    .Table = "payroll_benefits_master",
    .Scope = TKVRCatalogueScope::Company,
    .ListCaption = "Prestaciones",
    .Columns = {{"Type", "Type", 80}, {"Description", "Description"}},
    .FastFilter = "Description",
    .Order = "[Type], [Description]",
    .CurrentIdDataFieldDescription = "Description",
    .TabCaption = "Prestaciones",
    .GroupCaption = "Prestaciones",
    .Fields = {{"Type", "Tipo", K::Edit, 6}, {"Description", "Descripción", K::Edit, 80}}};

// The members are references set in the order the header declares them, whatever the order here,
// so there a parent has to stay above the controls placed on it: tabBenefitList, then
// tabBenefitDetail, then its pages.
TfrmPayrollBenefitsEdit::TfrmPayrollBenefitsEdit(TIWApplication& app)
    : TfrmCatalogueEdit(app, "frmPayrollBenefitsEdit", kPayrollBenefitsCatalogue),
      tabBenefitList(AddTab("tabBenefitList", "Lista de Prestaciones")),
      tabBenefitDetail(Add<TIWTabs>("tabBenefitDetail", &tabBenefitList)),
      tabBenefitGrid(Add<TIWTabPage>("tabBenefitGrid", &tabBenefitDetail)),
      tabBenefit(Add<TIWTabPage>("tabBenefit", &tabBenefitDetail)),
      gridBenefits(Add<TIWGrid>("gridBenefits", &tabBenefitGrid)),
      msgDeleteBenefit(Add<TIWMessageBox>("msgDeleteBenefit")) {
  dsBenefits.SetDataSet(&datasetBenefits);
  tabBenefitGrid.Caption = kGridTab;
  tabBenefit.Caption = "Prestación";
  gridBenefits.Source = &benefitRows;
  gridBenefits.ShowSearch = false;
  for (const auto& f : kLineFields) gridBenefits.Columns.push_back({f.Field, f.Caption});
  gridBenefits.Columns.push_back({"Id", "Id", 80});
  for (auto& c : gridBenefits.Columns) c.Sortable = c.Searchable = false;
  // The grid's calculator has nothing to calculate: not shown.
  gridBenefits.Buttons = {{"add", "Agregar", "plus"}, {"edit", "Editar", "pencil"}, {"delete", "Borrar", "trash"}};
  gridBenefits.OnButtonClick = [this](const std::string& b) {
    if (b == "add") gridBenefitsJQGridNavAddFunc();
    if (b == "edit") gridBenefitsJQGridNavEditFunc();
    if (b == "delete") gridBenefitsJQGridNavDelFunc();
  };
  // Edit is left out since it is also the way to read a line: without the right to save, it still
  // opens the line's tab.
  WritingGridButtons(gridBenefits, {"add", "delete"});
  auto& box = AddGroup(tabBenefit, "grpBenefit", "Prestación");
  for (const auto& f : kLineFields) {
    const std::string name = std::string(f.Number ? "num" : "edi") + "Line" + f.Field;
    auto& e = f.Number ? BindNumber(box, name, f.Field, f.Caption, &dsBenefits)
                       : BindEdit(box, name, f.Field, f.Caption, &dsBenefits);
    if (!f.Number) e.MaxLength = 120;
  }
  tabBenefitDetail.OnChange = [this] { tabBenefitDetailJQTabOptionsSelect(); };
  tabsPager.OnChange = [this] { tabsPagerJQTabOptionsSelect(); };
  msgDeleteBenefit.Text = "¿Desea borrar el renglón seleccionado?";
  msgDeleteBenefit.OkCaption = "Borrar";
  msgDeleteBenefit.OnConfirm = [this] {
    const std::string id = gridBenefits.SelectedKey;
    if (id.empty() || !Writable()) return;
    // A pending edit is dropped first, so it cannot be posted later for a row that is gone.
    if (IsEditing(datasetBenefits)) datasetBenefits.Cancel();
    const std::string status = ExecBound(
        *KVRUserSession, "DELETE FROM *database*.[payroll_benefits_detail] WHERE [Id]=? AND [Payroll_Benefit_Master]=?",
        {id, TableId()}, Name());
    if (!IsOk(status)) return App().Notify(NotifyKind::Error, status);
    gridBenefits.SelectedKey.clear();
    OpenLines();
  };
}

TfrmPayrollBenefitsEdit::~TfrmPayrollBenefitsEdit() = default;

void TfrmPayrollBenefitsEdit::IWAppFormRender() {
  // Lines are not opened until KVRFormEdit has started, and first stays true over the renders
  // before that. Later renders do not reopen them, which would lose an edit in progress; they only
  // set the read-only flags again.
  const bool first = !FStarted;
  TfrmCatalogueEdit::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;
  FStarted = true;
  if (first) OpenLines();
  LinesReadOnly();
}

void TfrmPayrollBenefitsEdit::LinesReadOnly() {
  // The lines change only for whom may save the table.
  const bool writes = btnToolBarPost.Enabled && !RecordReadOnly();
  for (int i = 0; i < datasetBenefits.FieldCount(); ++i) datasetBenefits.Field(i).ReadOnly = !writes;
}

std::string TfrmPayrollBenefitsEdit::TableId() const {
  const std::string id = FieldText(dataset1, "Id");
  return id.empty() ? KVRFormEdit.CurrentId : id;
}

// More than a question: a new table is stored here, so call it only when about to write, and
// before TableId is used for a line.
bool TfrmPayrollBenefitsEdit::Writable() {
  if (!KVRUserSession || !btnToolBarPost.Enabled || RecordReadOnly()) return false;
  // The lines of a new table need it stored.
  if (dataset1.State() == TDataSetState::dsInsert) {
    const std::string status = PostOrDrop();
    if (status != "OK") {
      App().Notify(NotifyKind::Error, status);
      return false;
    }
    AlwaysEditMode();
  }
  return true;
}

// Reopening loses the cursor's place, so keep names the line to return to. After a failed query
// the user is told, and the grid and the flags are still refreshed.
void TfrmPayrollBenefitsEdit::OpenLines(const std::string& keep) {
  if (!KVRUserSession) return;
  const std::string status = OpenBound(*KVRUserSession, datasetBenefits,
                                       "SELECT * FROM *database*.[payroll_benefits_detail] WHERE "
                                       "[Payroll_Benefit_Master]=? ORDER BY [Begin_Years_Old], [Id]",
                                       {TableId()}, Name());
  if (!IsOk(status)) App().Notify(NotifyKind::Error, status);
  benefitRows.Reload();
  LinesReadOnly();
  if (!keep.empty()) datasetBenefits.Locate("Id", {keep}, TLocateOptions{});
}

bool TfrmPayrollBenefitsEdit::LocateSelected() {
  const std::string id = gridBenefits.SelectedKey;
  return !id.empty() && datasetBenefits.Active() && datasetBenefits.Locate("Id", {id}, TLocateOptions{});
}

// With no line being edited it does nothing. An edit the user may not save, or one that Post
// refuses, is cancelled, so what was typed is lost and the dataset does not stay in edit state.
void TfrmPayrollBenefitsEdit::BenefitPost() {
  if (!datasetBenefits.Active() || !IsEditing(datasetBenefits)) return;
  if (FieldText(datasetBenefits, "Id").empty()) return;
  if (!btnToolBarPost.Enabled || RecordReadOnly()) {
    datasetBenefits.Cancel();
    return;
  }
  try {
    datasetBenefits.Post();
  } catch (const std::exception& e) {
    datasetBenefits.Cancel();
    App().Notify(NotifyKind::Error, e.what());
  }
}

void TfrmPayrollBenefitsEdit::btnToolBarPostJQButtonOptionsClick() {
  BenefitPost();
  TfrmCatalogueEdit::btnToolBarPostJQButtonOptionsClick();
}

// The pending line is posted first, as OpenLines reopens its dataset. The new row is stored at
// once with its keys alone, so a user who types nothing still leaves an empty line in the table.
void TfrmPayrollBenefitsEdit::gridBenefitsJQGridNavAddFunc() {
  BenefitPost();
  if (!Writable()) return;
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = KVRUserSession->CompanyId();
  const std::string id = KVRUserSession->NewId10();
  const std::string status = ExecBound(
      *KVRUserSession,
      "INSERT INTO *database*.[payroll_benefits_detail] ([Id],[Company],[Payroll_Benefit_Master]) VALUES (?,?,?)",
      {id, company, TableId()}, Name());
  if (!IsOk(status)) return App().Notify(NotifyKind::Error, status);
  OpenLines(id);
  gridBenefits.SelectedKey = id;
  if (LocateSelected()) datasetBenefits.Edit();
  ShowPage(tabBenefitDetail, tabBenefit);
}

void TfrmPayrollBenefitsEdit::gridBenefitsJQGridNavEditFunc() {
  if (!LocateSelected()) return IWCGJQShowMessage.ShowMessage(kNoRow);
  if (btnToolBarPost.Enabled && !RecordReadOnly()) datasetBenefits.Edit();
  ShowPage(tabBenefitDetail, tabBenefit);
}

void TfrmPayrollBenefitsEdit::gridBenefitsJQGridNavDelFunc() {
  if (!LocateSelected()) return IWCGJQShowMessage.ShowMessage(kNoRow);
  msgDeleteBenefit.ShowConfirm();
}

void TfrmPayrollBenefitsEdit::tabBenefitDetailJQTabOptionsSelect() {
  // Back in the grid, the lines are read again so that it shows the values just posted. The other
  // tab needs a selected line; without one the user is sent back.
  if (ShownCaption(tabBenefitDetail) == kGridTab) {
    BenefitPost();
    OpenLines(gridBenefits.SelectedKey);
    return;
  }
  if (!LocateSelected()) {
    ShowPage(tabBenefitDetail, tabBenefitGrid);
    return IWCGJQShowMessage.ShowMessage(kNoRow);
  }
  if (btnToolBarPost.Enabled && !RecordReadOnly()) datasetBenefits.Edit();
}

void TfrmPayrollBenefitsEdit::tabsPagerJQTabOptionsSelect() { BenefitPost(); }

}  // namespace kvr
