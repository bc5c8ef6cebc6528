/*
 * Edits one text of a form through a one-row memory table, to which the inputs are bound, while
 * the template's master record stands for the whole language row. The first render that starts the
 * form copies the Link values into that table. Both Post and Back go through PostChanges, which
 * turns the typed value into a small ini text and has it merged into the stored one. Only after
 * that is committed do the table and the session take the new value.
 */
#include "admin/formLanguageEdit.h"

#include <stdexcept>

#include "admin/formLanguageQuery.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

namespace {

// The label's name swaps the input's three-letter prefix for "lbl", so "ediForm" gets "lblForm". A
// name shorter than three characters would make substr throw.
template <class T>
T& LabelledInput(TIWAppForm& form, Component& parent, const std::string& name,
                 const char* caption) {
  form.Add<TIWLabel>("lbl" + name.substr(3), &parent).Caption = caption;
  return form.Add<T>(name, &parent);
}

// A language text holds one line per key: a line break is written "~~".
std::string LineBreakMarks(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // A "\r\n" pair counts as one break: "a\r\nb" becomes "a~~b", while "a\n\nb" becomes
      // "a~~~~b".
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "~~";
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// The references are initialised in the order the header declares them, so the tab must stay
// declared before its groups and each group before its inputs.
TfrmLanguageEdit::TfrmLanguageEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmLanguageEdit"),
      tabLabel(AddTab("tabLabel", "Etiqueta", true)),
      grpComponent(AddGroup(tabLabel, "grpComponent", "Componente")),
      ediForm(LabelledInput<TIWEdit>(*this, grpComponent, "ediForm", "Forma")),
      ediComponent(LabelledInput<TIWEdit>(*this, grpComponent, "ediComponent", "Componente")),
      ediProperty(LabelledInput<TIWEdit>(*this, grpComponent, "ediProperty", "Propiedad")),
      ediItem(LabelledInput<TIWEdit>(*this, grpComponent, "ediItem", "Item")),
      ediItemProperty(
          LabelledInput<TIWEdit>(*this, grpComponent, "ediItemProperty", "Item Propiedad")),
      grpValues(AddGroup(tabLabel, "grpValues", "Valores")),
      memCurrentValue(LabelledInput<TIWMemo>(*this, grpValues, "memCurrentValue", "Valor Actual")),
      memNewValue(LabelledInput<TIWMemo>(*this, grpValues, "memNewValue", "Nuevo Valor")) {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[language] WHERE *filter*");
  // Matches every row until the first render puts the language's own filter in its place.
  KVRFormEdit.MasterFilter.SetText("1=1");
  datasetLanguages.AddField("Id", TFieldType::ftString, 35).Required = true;
  for (const auto& [field, size] :
       std::initializer_list<std::pair<const char*, int>>{{"Current", 100},
                                                          {"CurrentValue", 99},
                                                          {"NewValue", 99},
                                                          {"Form", 50},
                                                          {"Component", 50},
                                                          {"Property", 50},
                                                          {"Item", 5},
                                                          {"ItemProperty", 50}})
    datasetLanguages.AddField(field, TFieldType::ftString, size);
  dsLanguages.SetDataSet(&datasetLanguages);
  datasetLanguages.Open();
  const std::pair<TIWEdit*, const char*> bound[] = {{&ediForm, "Form"},
                                                    {&ediComponent, "Component"},
                                                    {&ediProperty, "Property"},
                                                    {&ediItem, "Item"},
                                                    {&ediItemProperty, "ItemProperty"},
                                                    {&memCurrentValue, "CurrentValue"},
                                                    {&memNewValue, "NewValue"}};
  for (const auto& [control, field] : bound) {
    // The controls keep bare pointers to these links. Holding each link by unique_ptr keeps its
    // address fixed when the vector grows.
    FFieldLinks.push_back(std::make_unique<TKVRDBFieldLink>(dsLanguages, field));
    control->DataField = FFieldLinks.back().get();
    control->ReadOnly = control != &memNewValue;
  }
}

TfrmLanguageEdit::~TfrmLanguageEdit() = default;

void TfrmLanguageEdit::IWAppFormRender() {
  // The filter has to be in place before the base render starts the form, and is left alone
  // afterwards. The code is quoted because it goes into the SQL as a literal.
  if (!KVRFormEdit.Started() && KVRUserSession)
    KVRFormEdit.MasterFilter.SetText("[Language_Code]='" +
                                     SQLQuoteValue(DefaultLanguageCode(*KVRUserSession)) + "'");
  TfrmTemplateEdit3::IWAppFormRender();
  // Filling waits until the form has really started and then happens once; doing it on each render
  // would overwrite what the user has typed.
  if (!FFilled && KVRFormEdit.Started()) {
    FillLanguageItem();
    FFilled = true;
  }
  // Both filling and saving end with a Post, which leaves the table in browse state; typed values
  // need it back in edit state.
  if (!datasetLanguages.IsEmpty() && datasetLanguages.State() == TDataSetState::dsBrowse)
    datasetLanguages.Edit();
  // Set after the base render, so that these have the last word on the buttons at each render.
  btnToolBarExtended.Enabled = false;
  btnToolBarRefresh.Enabled = false;
  btnToolBarDelete.Enabled = false;
  btnToolBarCloneMainRecord.Enabled = false;
}

// Current, CurrentValue and NewValue all begin with the same text, which is how PostChanges later
// sees that nothing was typed. Without a source form the Form field stays empty, and saving a
// change then raises.
void TfrmLanguageEdit::FillLanguageItem() {
  datasetLanguages.EmptyTable();
  datasetLanguages.Append();
  auto set = [this](const char* field, const std::string& value) {
    datasetLanguages.FieldByName(field).SetAsString(value);
  };
  set("Id", LinkSourceComponentId);
  set("Current", LinkSourceComponentCurrentValue);
  set("CurrentValue", LinkSourceComponentCurrentValue);
  set("NewValue", LinkSourceComponentCurrentValue);
  set("Form", LinkSourceForm ? LinkSourceForm.Get()->Name() : std::string());
  set("Component", LinkSourceComponent);
  set("Property", LinkSourceComponentProperty);
  set("Item", LinkSourceComponentItem);
  set("ItemProperty", LinkSourceComponentItemPropery);
  datasetLanguages.Post();
}

void TfrmLanguageEdit::PostChanges() {
  if (!KVRUserSession || datasetLanguages.IsEmpty()) return;
  TField& newValue = datasetLanguages.FieldByName("NewValue");
  TField& currentValue = datasetLanguages.FieldByName("CurrentValue");
  // Lets Back be pressed without a change, and Back after Post, without a second write.
  if (newValue.AsString() == currentValue.AsString()) return;
  const std::string form = datasetLanguages.FieldByName("Form").AsString();
  const std::string key = LinkSourceComponentId;
  if (form.empty() || key.empty())
    throw std::runtime_error("Error: no hay texto de una forma para guardar");
  const std::string language = DefaultLanguageCode(*KVRUserSession);
  if (language.empty() || language.size() > 5)
    throw std::runtime_error("Error: el idioma por omisión \"" + language +
                             "\" (General/DefaultLanguage) debe tener de 1 a 5 caracteres");
  // For form "frmA", key "k" and the text "a", line break, "b", this gives "[frmA]", a line break,
  // then "k=a~~b". An unmarked break would end the value early and turn its rest into another
  // line.
  const std::string merge = "[" + form + "]\r\n" + key + "=" + LineBreakMarks(newValue.AsString());
  std::string saved, failure;
  // Two first saves of a tenant at once: the unique code lets one insert the
  // row; the other then waits for it and merges into it. A save the server
  // broke as a deadlock was rolled back whole and is tried again too.
  bool done = false;
  // Only a false answer leads to another try, five at most; an exception leaves the loop at once.
  for (int attempt = 0; attempt < 5 && !done; ++attempt)
    done = MergeIntoLanguageRow(language, merge, saved, failure);
  if (!done) throw std::runtime_error(failure);
  if (datasetLanguages.State() == TDataSetState::dsBrowse) datasetLanguages.Edit();
  // The typed value becomes the one in force, so the next comparison finds no difference.
  currentValue.SetAsString(newValue.AsString());
  datasetLanguages.Post();
  // Reached only after a commit, so the session never shows a text that the database does not
  // hold.
  KVRUserSession->SetLanguage(saved);
}

// Answers true once committed. Failures worth another try answer false with the reason; all others
// are thrown on. Though saved may already be filled on a failure, it is only meaningful after
// true.
bool TfrmLanguageEdit::MergeIntoLanguageRow(const std::string& language, const std::string& merge,
                                            std::string& saved, std::string& failure) {
  TKVRUserSession& s = *KVRUserSession;
  bool inserting = false;
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    // Takes the row's write lock before reading it, so that a parallel save
    // waits and then reads what this one wrote.
    TKVRQuery lock("LanguageRowLock");
    // Assigning the column to itself takes the lock without changing the text. If the language has
    // no row yet, nothing is matched, and the insert below has to settle a race.
    const std::string locked =
        s.ExecuteQuery(&lock,
                       "UPDATE *database*.[language] SET [Language_Values]=[Language_Values] WHERE "
                       "[Language_Code]=?",
                       {language});
    if (!IsOk(locked)) throw std::runtime_error(locked);
    // The dataset may hold the row as it was at the first render. Reopening it here, after the
    // lock, reads the text that is now stored.
    KVRFormEdit.CancelEditRecord();
    const std::string opened = KVRFormEdit.OpenDatasets();
    if (!IsOk(opened)) throw std::runtime_error(opened);
    TKVRMemIni text;
    if (dataset1.IsEmpty()) {
      // Set before anything is written, so that the handler knows any later failure belongs to a
      // first insert.
      inserting = true;
      KVRFormEdit.InsertRecord();
      dataset1.FieldByName("Language_Code").SetAsString(language);
    } else {
      // Loading the stored text first is what keeps the other forms and keys; the merge then adds
      // or replaces just the one given.
      text.LoadText(dataset1.FieldByName("Language_Values").AsString());
      dataset1.Edit();
    }
    MergeIniText(text, merge);
    saved = text.GetText();
    dataset1.FieldByName("Language_Values").SetAsString(saved);
    KVRFormEdit.Post();
    tx.Commit();
    return true;
  } catch (const std::exception& e) {
    // The transaction object is already destroyed when this runs, since it lives inside the try
    // block. The half-edited record is dropped so that a new try starts clean.
    KVRFormEdit.CancelEditRecord();
    const std::string what = e.what();
    // Another try makes sense for a failed first insert, where the row may exist by now, and for a
    // deadlock, recognised by its message text. Anything else is rethrown with its type intact.
    if (!inserting && what.find("Deadlock found") == std::string::npos) throw;
    // Adds the prefix only where it is missing: "Deadlock found" becomes "Error: Deadlock found",
    // while a message that starts with "Error" stays as it is.
    failure = what.rfind("Error", 0) == 0 ? what : "Error: " + what;
    return false;
  }
}

void TfrmLanguageEdit::btnToolBarPostJQButtonOptionsClick() {
  // Saves first: if this raises, the template's own post does not run.
  PostChanges();
  TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
}

// Leaving also saves. When saving raises, the template's step back is not reached, so the typed
// text is not lost with the form.
void TfrmLanguageEdit::btnToolBarBackJQButtonOptionsClick() {
  PostChanges();
  TfrmTemplateEdit3::btnToolBarBackJQButtonOptionsClick();
}

}  // namespace kvr
