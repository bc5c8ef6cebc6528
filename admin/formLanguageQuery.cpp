#include "admin/formLanguageQuery.h"

#include "admin/formLanguageEdit.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/KVR.IWLanguage.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

const char* const kFields[] = {"Component",
                               "ComponentProperty",
                               "ComponentItem",
                               "ComponentItemProperty",
                               "Current",
                               "EntityValue",
                               "Id"};

std::string LineBreaks(std::string text) {
  for (std::size_t p = text.find("~~"); p != std::string::npos; p = text.find("~~", p + 2))
    text.replace(p, 2, "\r\n");
  return text;
}

formquery::TFilterCollectionItem FastFilter(const char* caption, const char* field) {
  formquery::TFilterCollectionItem f;
  f.Caption = caption;
  f.Field = field;
  f.Name = caption;
  f.FilterType = formquery::TFilterType::kvrFilterString;
  f.FastFilter = true;
  return f;
}

}  // namespace

std::string DefaultLanguageCode(const TKVRUserSession& session) {
  return session.ParametersGlobalRead("General", "DefaultLanguage", "EN");
}

TKVRLanguageKeyParts SplitLanguageKey(const std::string& key) {
  std::string parts[4];
  std::size_t start = 0;
  for (int i = 0; i < 4 && start <= key.size(); ++i) {
    const std::size_t dot = key.find('.', start);
    parts[i] = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return {parts[0], parts[1], parts[2], parts[3]};
}

TfrmLanguageQuery::TfrmLanguageQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmLanguageQuery"),
      FLanguageRows(std::make_unique<MemoryRowSource>(
          std::vector<std::string>(std::begin(kFields), std::end(kFields)), "Id")) {
  KVRFormQuery.QuerySQL.SetText("SELECT * FROM *database*.[language] WHERE *filter*");
  // Declared over the in-memory list; the grid's search filters it there.
  KVRFormQuery.Filters = {FastFilter("Component", "Component"),
                          FastFilter("Property", "ComponentProperty"),
                          FastFilter("Current", "Current")};
  datasetLanguages.AddField("Component", TFieldType::ftString, 30);
  datasetLanguages.AddField("ComponentProperty", TFieldType::ftString, 30);
  datasetLanguages.AddField("ComponentItem", TFieldType::ftString, 5);
  datasetLanguages.AddField("ComponentItemProperty", TFieldType::ftString, 30);
  datasetLanguages.AddField("Current", TFieldType::ftString, 30);
  datasetLanguages.AddField("EntityValue", TFieldType::ftString, 50);
  datasetLanguages.AddField("Id", TFieldType::ftString, 80).Required = true;
  datasetLanguages.SetIndexFieldNames("Id");
  datasetLanguages.Open();
  tabDataGrid.Caption = "Idioma";
  gridDataQuery.Source = FLanguageRows.get();
  gridDataQuery.Columns = {{"Component", "Component"},
                           {"ComponentProperty", "ComponentProperty"},
                           {"ComponentItem", "ComponentItem", 60},
                           {"ComponentItemProperty", "ComponentItemProperty"},
                           {"Current", "Current"},
                           {"Id", "Id"}};
}

TfrmLanguageQuery::~TfrmLanguageQuery() = default;

void TfrmLanguageQuery::LinkLanguageSource(TIWAppForm& source, int parentMode) {
  LinkSourceForm = &source;
  ParentMode = parentMode;
}

void TfrmLanguageQuery::IWAppFormRender() {
  if (KVRUserSession && (!KVRFormQuery.Started() || RefreshAfterEdit)) {
    RefreshAfterEdit = false;
    LoadLanguageItems();
  }
  TfrmTemplateQuery3::IWAppFormRender();
  btnToolBarExtended.Enabled = false;
  // The texts come from the form: nothing to add, a listed text to open.
  FAdd = false;
  FEdit = !datasetLanguages.IsEmpty() && KVRFormQuery.Started();
  SetGridButtons();
  // A text is opened to change it: the button asks E, and the double click
  // opens it only for whom the button is offered.
  for (auto& b : gridDataQuery.Buttons)
    if (b.Name == "edit") {
      b.Letters = "E";
      if (!HoldsAnyLetter(b.Letters)) gridDataQuery.OnDblClickRow = {};
    }
}

void TfrmLanguageQuery::LoadLanguageItems() {
  TKVRUserSession& s = *KVRUserSession;
  TKVRMemIni overrides;
  TKVRQuery row("datasetLanguageValues");
  const std::string status =
      s.OpenDataset(&row, "SELECT * FROM *database*.[language] WHERE [Language_Code]=?", "", "",
                    Name() + "Language Values", {DefaultLanguageCode(s)});
  if (status == "OK" && !row.IsEmpty())
    overrides.LoadText(row.FieldByName("Language_Values").AsString());

  std::vector<std::string> lines;
  TIWAppForm* source = LinkSourceForm.Get();
  if (source) {
    TKVRIWLanguage lister;
    lister.KVRUserSession = &s;
    lister.ParentMode = ParentMode;
    lister.CreateLanguageFile(*source, lines);
  }
  const std::string section = source ? source->Name() : std::string();
  datasetLanguages.EmptyTable();
  FLanguageRows->Clear();
  for (const auto& line : lines) {
    const std::size_t eq = line.find('=');
    const std::string key = line.substr(0, eq);
    const TKVRLanguageKeyParts parts = SplitLanguageKey(key);
    if (parts.Component.empty()) continue;
    const std::string value =
        eq == std::string::npos ? std::string() : LineBreaks(line.substr(eq + 1));
    const std::string own = overrides.ReadString(section, key, "");
    const std::string current = own.empty() ? value : LineBreaks(own);
    // A key already listed (a text written twice) keeps its first row.
    if (datasetLanguages.Locate("Id", {key})) continue;
    datasetLanguages.Append();
    datasetLanguages.FieldByName("Id").SetAsString(key);
    datasetLanguages.FieldByName("Component").SetAsString(parts.Component);
    datasetLanguages.FieldByName("ComponentProperty").SetAsString(parts.Property);
    datasetLanguages.FieldByName("ComponentItem").SetAsString(parts.Item);
    datasetLanguages.FieldByName("ComponentItemProperty").SetAsString(parts.ItemProperty);
    datasetLanguages.FieldByName("Current").SetAsString(current);
    datasetLanguages.FieldByName("EntityValue").SetAsString(current);
    datasetLanguages.Post();
    FLanguageRows->AddRow(
        {parts.Component, parts.Property, parts.Item, parts.ItemProperty, current, current, key});
  }
  datasetLanguages.First();
  gridDataQuery.Refresh();
}

void TfrmLanguageQuery::IWCGJQGrid1JQGridNavEditFunc() {
  // The rows are the linked form's texts, not rows of the language table.
  if (gridDataQuery.SelectedKey.empty() ||
      !datasetLanguages.Locate("Id", {gridDataQuery.SelectedKey})) {
    IWCGJQShowMessage.ShowMessage("No se seleccionó el renglon del registro");
    return;
  }
  RefreshAfterEdit = true;
  KVRFormQuery.ShowEditForm();
}

void TfrmLanguageQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  auto& edit = App().CreateForm<TfrmLanguageEdit>();
  AsignEditForm(edit);
  edit.LinkSourceForm = LinkSourceForm.Get();
  auto text = [this](const char* field) { return datasetLanguages.FieldByName(field).AsString(); };
  edit.LinkSourceComponentId = text("Id");
  edit.LinkSourceComponent = text("Component");
  edit.LinkSourceComponentProperty = text("ComponentProperty");
  edit.LinkSourceComponentItem = text("ComponentItem");
  edit.LinkSourceComponentItemPropery = text("ComponentItemProperty");
  edit.LinkSourceComponentCurrentValue = text("Current");
  edit.LinkSourceComponentEntityValue = text("EntityValue");
  const std::string lang =
      KVRUserSession ? DefaultLanguageCode(*KVRUserSession) : std::string("en");
  edit.KVRFormEdit.MasterFilter.SetText("`Language_Code`='" + SQLQuoteValue(lang) + "'");
  // New rows of the editor take the default language.
  KVRFormQuery.MasterFixFields.SetText("Language_Code");
  KVRFormQuery.MasterFixFieldsValues.SetText(lang);
  KVRFormQuery.MasterFixFieldsValuesTypes.SetText("S");
}

void TfrmLanguageQuery::KVRFormQueryAfterShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryAfterShowEditForm();
  // The base takes the list's row id; the editor finds its row by language.
  if (KVRFormQuery.KVRFormEdit) KVRFormQuery.KVRFormEdit->CurrentId.clear();
}

void RegisterLanguageForms() {
  // The base forms' language buttons: the opener's own components.
  RegisterFormClass("TfrmLanguageQuery",
                    [](TIWApplication& app, TIWAppForm* opener) -> TIWAppForm& {
                      auto& list = app.CreateForm<TfrmLanguageQuery>();
                      if (opener) list.LinkLanguageSource(*opener, 0);
                      return list;
                    });
  // "MainMenuTranslate": the menu's own texts.
  RegisterMenuForm(
      "TfrmLanguageQuery",
      [](TIWApplication& app, TfrmMainMenu& menu, const TKVRMenuFormSettings&) -> TIWAppForm& {
        auto& list = app.CreateForm<TfrmLanguageQuery>();
        list.LinkLanguageSource(menu, 0);
        return list;
      });
}

}  // namespace kvr
