/*
 * Maintains the tree of item classifications kept in items_clasification, through a list and a
 * node editor. Adding from the list inserts a row beneath the selected one, or at level 1 when
 * none is selected, and then opens the editor on that stored row. The editor shows either weight
 * or unit valuation controls, and only for a node marked as last level. Just before a post it
 * derives two columns the user does not type: the hechura code and the detailed description. The
 * hechura combo is not bound to a field, so the editor's event handlers carry its value to and
 * from the dataset.
 */
#include "pawnshop/formItemsClasification.h"

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "pawnshop/addon_pelu_formCatalogues.h"

namespace kvr {

using namespace web;

namespace {

// A missing field, a null and an empty text all read as 0, so such a row counts as level 0 and as
// not last level.
int IntOf(const TDataSet& ds, const std::string& field) {
  TField* f = ds.FindField(field);
  return f && !f->IsNull() && !f->AsString().empty() ? static_cast<int>(f->AsInteger()) : 0;
}

}  // namespace

// The order matters, because TipoHechuraItem picks entries by index. The first three characters
// carry the code, which is why the two-letter HE is padded with blanks before its dash.
const std::vector<std::string> kTiposHechura = {"FUN - Fundición", "NOR - Hechura Normal",
                                                "HE    - Hechura Especial"};

// Cuts three characters and trims them: "HE    - Hechura Especial" gives "HE " and then "HE". An
// empty item gives an empty code.
std::string TipoHechuraCode(const std::string& item) { return TrimBlanks(item.substr(0, 3)); }

// The way back from a stored code to the full combo text. FUN, an empty code and an unknown one
// all fall through to the first entry, so the combo always has a valid selection.
std::string TipoHechuraItem(const std::string& code) {
  const std::string c = TrimBlanks(code);
  if (c == "NOR") return kTiposHechura[1];
  if (c == "HE") return kTiposHechura[2];
  return kTiposHechura[0];
}

// Answers in the order Refused, Level. With nothing chosen the node is a root at level 1; under a
// level 2 node that is not last it gets level 3, provided kClasificationLevels is above 2. A
// last-level node, or one already at the deepest level, takes no children.
TKVRNewNode NewNodeUnder(bool chosen, int chosenLevel, bool chosenLastLevel) {
  if (!chosen) return {false, 1};
  if (chosenLastLevel || chosenLevel >= kClasificationLevels) return {true, 0};
  return {false, chosenLevel + 1};
}

// The outer trim removes the joining blank when one side is empty: "Oro" with "" stays "Oro",
// while "Oro" with "Anillo" gives "Oro Anillo".
std::string DetailedDescription(const std::string& parent, const std::string& own) {
  return TrimBlanks(TrimBlanks(parent) + " " + TrimBlanks(own));
}

// ---- the node editor

TfrmItemsClasificationEdit::TfrmItemsClasificationEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmItemsClasificationEdit"),
      tabGarantias(AddTab("tabGarantias", "Garantías", true)),
      grpGenerales(AddGroup(tabGarantias, "grpGenerales", "Generales")),
      grpValuacion(AddGroup(tabGarantias, "grpValuacion", "Método de Valuación")) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[items_clasification]\r\nWHERE "
      "*filter*\r\n*limit*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Description";
  // What the node's keys name: its parent, its ramo, its weight grade.
  const auto C = TKVRCatalogueScope::Company;
  // Parent and weight grade are looked up within the company, the ramo across all companies. Five
  // of the labels hang on the same key, xx_Id_peso, so choosing another grade concerns them all.
  AddLabel({"DescriParent", 80, "Parent", "items_clasification", C, "Description"});
  AddLabel({"DescriRamo", 50, "Ramo_Id", "xx_pelu_ramos", TKVRCatalogueScope::AllCompanies,
            "Descripcion"});
  AddLabel({"Descripcion_peso", 80, "xx_Id_peso", "xx_pelu_peso", C, "Descripcion"});
  AddLabel({"Precio_PF", 20, "xx_Id_peso", "xx_pelu_peso", C, "Precio_PF"});
  AddLabel({"Precio_HN", 20, "xx_Id_peso", "xx_pelu_peso", C, "Precio_HN"});
  AddLabel({"Precio_HE", 20, "xx_Id_peso", "xx_pelu_peso", C, "Precio_HE"});
  AddLabel({"Precio_compra", 20, "xx_Id_peso", "xx_pelu_peso", C, "Precio_Compra"});

  BindLabel(grpGenerales, "txtDescriParent", "DescriParent", "Antecesor");
  BindEdit(grpGenerales, "ediDescription", "Description", "Descripción").MaxLength = 80;
  BindText(grpGenerales, "txtLevel", "Level", "Nivel");
  chkLast_level = &BindCheckBox(grpGenerales, "chkLast_level", "Last_level", "Último Nivel");
  chkLast_level->OnClick = [this] { DisplayRules(); };
  BindLabel(grpGenerales, "txtDescriRamo", "DescriRamo", "Ramo");

  cboValuation_method =
      &BindCombo(grpValuacion, "cboValuation_method", "xx_Valuation_method", "Método de Valuación",
                 {{"", "-Seleccionar-"}, {"Unidad", "Unidad"}, {"Peso", "Peso"}});
  cboValuation_method->OnChange = [this] { DisplayRules(); };
  FWeightControls.push_back(
      &BindLabel(grpValuacion, "txtDescripcion_peso", "Descripcion_peso", "Peso"));
  selectPeso =
      &AddPicker(grpValuacion, "selectPeso", "TfrmKilatajeQuery", "xx_Id_peso", "", "Descripcion");
  selectPeso->FormQueryMode = TQueryFormMode::kvrEditANDSelectForm;
  FWeightControls.push_back(selectPeso);
  // Each field name here must match a label registered above, since BindLabel finds its value by
  // that name.
  for (const auto& [field, caption] :
       std::vector<std::pair<std::string, std::string>>{{"Precio_PF", "Precio Fundición"},
                                                        {"Precio_HN", "Precio Hechura Normal"},
                                                        {"Precio_HE", "Precio Hechura Especial"},
                                                        {"Precio_compra", "Precio Compra"}}) {
    auto& shown = BindLabel(grpValuacion, "txt" + field, field, caption);
    ShowWithDecimals(shown, 2, FShown);
    FWeightControls.push_back(&shown);
  }
  auto& lblTipo = Add<TIWLabel>("lblTipoHechura", &grpValuacion);
  lblTipo.Caption = "Tipo de Hechura";
  cboTipoHechura = &Add<TIWComboBox>("cboTipoHechura", &grpValuacion);
  cboTipoHechura->AllowEmpty = false;
  // Text and value of an item are both the full string, so Selected never holds the bare code and
  // has to pass through TipoHechuraCode before it is stored.
  for (const auto& t : kTiposHechura) cboTipoHechura->Items.push_back({t, t});
  cboTipoHechura->Selected = kTiposHechura[0];
  lblTipo.FocusControl = cboTipoHechura;
  FWeightControls.push_back(cboTipoHechura);
  numPrice_1 = &BindMoney(grpValuacion, "numPrice_1", "Price_1", "Precio Sugerido");
  ShowWithDecimals(*numPrice_1, 2, FShown);
  FUnitControls.push_back(numPrice_1);
  // Each control goes with its caption.
  for (auto* list : {&FWeightControls, &FUnitControls}) {
    // The size is taken before the loop because captions are appended to the same list, and
    // indexes stay valid when it grows. The three-letter prefix is swapped for "lbl": numPrice_1
    // brings in lblPrice_1.
    const size_t n = list->size();
    for (size_t i = 0; i < n; ++i) {
      const std::string& name = (*list)[i]->Name();
      if (name.size() > 3)
        if (Component* label = FindComponent("lbl" + name.substr(3)); label && label != (*list)[i])
          list->push_back(label);
    }
  }
  dataset1.BeforePost = [this](TDataSet& ds) { dataset1BeforePost(ds); };
}

void TfrmItemsClasificationEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // The combo is loaded from the row on the first render with an open dataset only; loading it on
  // each render would overwrite a choice not yet posted.
  if (!FShownOnce && KVRFormEdit.Started() && dataset1.Active()) {
    cboTipoHechura->Selected = TipoHechuraItem(FieldText(dataset1, "xx_Tipo_Hechura"));
    FShownOnce = true;
  }
  DisplayRules();
}

// Reads the dataset, not the controls. Only "Unidad" switches to the unit price; an empty method
// shows the weight controls, just as "Peso" does.
void TfrmItemsClasificationEdit::DisplayRules() {
  grpValuacion.Visible = IntOf(dataset1, "Last_level") == 1;
  const bool unit = FieldText(dataset1, "xx_Valuation_method") == "Unidad";
  for (auto* c : FWeightControls) c->Visible = !unit;
  for (auto* c : FUnitControls) c->Visible = unit;
}

// The post may have stored a blank code, for a method other than "Peso", so the combo is set again
// from the row and then shows the first entry.
void TfrmItemsClasificationEdit::btnToolBarPostJQButtonOptionsClick() {
  TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
  cboTipoHechura->Selected = TipoHechuraItem(FieldText(dataset1, "xx_Tipo_Hechura"));
}

void TfrmItemsClasificationEdit::btnToolBarRefreshJQButtonOptionsClick() {
  TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick();
  FillLabels();
  cboTipoHechura->Selected = TipoHechuraItem(FieldText(dataset1, "xx_Tipo_Hechura"));
}

void TfrmItemsClasificationEdit::dataset1BeforePost(TDataSet& DataSet) {
  // The code is kept only for valuation by weight; any other method blanks it, whatever the combo
  // shows.
  DataSet.FieldByName("xx_Tipo_Hechura")
      .SetAsString(FieldText(DataSet, "xx_Valuation_method") == "Peso"
                       ? TipoHechuraCode(cboTipoHechura->Selected)
                       : std::string());
  std::string parent;
  if (const std::string parentId = FieldText(DataSet, "Parent");
      !parentId.empty() && KVRUserSession) {
    TKVRQuery q("Parent");
    const std::string status = KVRUserSession->OpenDataset(
        &q,
        "SELECT [Description] FROM *database*.[items_clasification] WHERE [Id]=? AND [Company]=?",
        "", "", Name() + " Parent", {parentId, KVRUserSession->CompanyId()});
    // Throwing here keeps the row from being posted with a description that lacks its parent's
    // part.
    if (!IsOk(status)) throw std::runtime_error(status);
    parent = FieldText(q, "Description");
  }
  // Joins the parent's own Description, not its detailed one, so the text spans two levels at
  // most.
  DataSet.FieldByName("Description_detailed")
      .SetAsString(DetailedDescription(parent, FieldText(DataSet, "Description")));
}

// ---- the list

TfrmItemsClasificationQuery::TfrmItemsClasificationQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmItemsClasificationQuery") {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *\r\nFROM *database*.[items_clasification]\r\nWHERE *filter*\r\nORDER BY "
      "[Description_detailed]");
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "[Description_detailed]";
  KVRFormQuery.FormMode = TQueryFormMode::kvrEditANDSelectForm;
  KVRFormQuery.CurrentIdDataFieldDescription = "Description_detailed";
  tabDataGrid.Caption = "Garantías";
  gridDataQuery.PageSize = 18;
  gridDataQuery.Columns = {{"Description_detailed", "Descripción"},
                           {"Last_level", "Último nivel", 60},
                           {"Id", "Id", 80}};
  // Index 1 is the Last_level column, so this line depends on the column order above.
  gridDataQuery.Columns[1].ImageFor = [](const std::string& v) {
    return v == "1" ? std::string("ok_green.png") : std::string();
  };
}

void TfrmItemsClasificationQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmItemsClasificationEdit>());
}

void TfrmItemsClasificationQuery::gridDataQueryJQGridNavAddFunc() {
  btnToolBarInsertJQButtonOptionsClick();
}

void TfrmItemsClasificationQuery::btnToolBarInsertJQButtonOptionsClick() {
  TKVRUserSession& s = *KVRUserSession;
  const std::string key = gridDataQuery.SelectedKey;
  // Locate also moves dataset0 onto the selected row, which the reads of Level, Last_level,
  // Ramo_Id and Description below rely on. A key that is no longer found counts as no selection
  // and leads to a root node.
  const bool chosen =
      !key.empty() && dataset0.Active() &&
      dataset0.Locate(KVRFormQuery.QueryFieldKey, {key}, TLocateOptions{true, false});
  const TKVRNewNode node = NewNodeUnder(chosen, chosen ? IntOf(dataset0, "Level") : 0,
                                        chosen && IntOf(dataset0, "Last_level") == 1);
  if (node.Refused) {
    IWCGJQShowMessage.ShowMessage(kNoMoreLevels);
    return;
  }
  const std::string id = s.NewId10();
  // The values are positional and must follow the column list of the INSERT: id, company, level,
  // parent, ramo, detailed description.
  TKVRSQLParams values{id, s.CompanyId(), node.Level};
  if (chosen) {
    // A child inherits its parent's ramo. Its detailed description starts as the parent's
    // Description alone and is rebuilt when the editor posts.
    values.Add(key);
    values.Add(FieldText(dataset0, "Ramo_Id"));
    values.Add(DetailedDescription(FieldText(dataset0, "Description"), ""));
  } else {
    // A root has a null parent, which makes the editor's parent lookup skip itself.
    values.Add(TKVRValue::Null());
    values.Add(TKVRValue::Null());
    values.Add("");
  }
  // The node is stored at once; its editor shows it.
  TKVRQuery q("InsertNode");
  const std::string status = s.ExecuteQuery(
      &q,
      "INSERT INTO *database*.[items_clasification] ([Id],[Company],[Level],[Parent],[Ramo_Id],"
      "[Description_detailed],[Last_level],[Description]) VALUES (?,?,?,?,?,?,0,'')",
      values);
  if (!IsOk(status)) {
    JQNotificationNoty.ShowError(status);
    return;
  }
  RefreshAfterEdit = true;
  auto& editor = App().CreateForm<TfrmItemsClasificationEdit>();
  AsignEditForm(editor);
  // The editor selects its row by this id, so it is set before Show.
  editor.KVRFormEdit.CurrentId = id;
  // Left untouched, the node stored for the editor goes again on Back.
  auto before = editor.KVRFormEdit.OnAfterStart;
  // The earlier handler is captured by value, as this function will have returned if the editor
  // starts later, and it runs first so that its work is not lost.
  editor.KVRFormEdit.OnAfterStart = [before](TKVRIWFormEdit& e) {
    if (before) before(e);
    e.KeepNewRecordAsStored();
  };
  editor.Show();
}

}  // namespace kvr
