/*
 * Shows one invoice beside a set of buyer tabs and turns the active tab's entries into an addenda
 * stored on that invoice's row. The constructor makes the tabs and records each with its position,
 * writer and type label in `FTabs`; the first render then loads the remembered values and sorts
 * the tabs. On save the active tab's writer produces "key=value" lines, from which the addenda is
 * built and stored in a transaction. Refused values travel as `EAddendaError` up to the click
 * handler, which shows them and keeps the form open. Only a save that gets through writes the
 * remembered values back to disk.
 */
#include "cfdi/forms/formTemplateAddendas.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "cfdi/addenda/cfdi.Addendas.Engine.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"
#include "cfdi/forms/KVRAddendaInfo.h"
#include "cfdi/forms/KVRDatePicker.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/EditExp.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;
using cfdi::addendas::EAddendaError;

namespace {

// Section of the remembered-values file. Loading and saving share it, so a changed name would make
// the values already on disk read as empty.
constexpr const char* kSection = "frmTemplateAddendas";
constexpr const char* kNoXml = "La factura no tiene XML";
constexpr const char* kNoSourceText = "La factura no tiene texto fuente";

// Takes an optional minus and digits, at most nine characters in all, so `std::stoi` can neither
// throw nor overflow. "-1" gives -1; "", "-", "1.5" and "1234567890" are refused and leave `out`
// untouched.
bool WholeNumber(const std::string& s, int& out) {
  const std::size_t digits = !s.empty() && s[0] == '-' ? 1 : 0;
  if (s.size() == digits || s.size() > 9) return false;
  for (std::size_t k = digits; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  out = std::stoi(s);
  return true;
}

}  // namespace

TfrmTemplateAddendas::TfrmTemplateAddendas(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmTemplateAddendas"), tabCFDI(AddTab("tabCFDI", "CFDI", true)) {
  // The invoice of the session's company only: the id alone would open
  // another company's row.
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[electronic_invoice]\r\nWHERE *filter*\r\n*limit*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  for (TIWTabPage* hidden : {&tabComments, &tabAttachments}) hidden->Visible = false;
  tabsPager.OnChange = [this] { tabsPagerJQTabOptionsSelect(); };
  // The order of these calls does not fix the order on screen: `OrderTabs` sorts by position and
  // falls back on the order of registration only where two positions are equal.
  MakeTabCFDI();
  MakeTabADO();
  MakeTabAmericanStandard();
  MakeTabCinepolis();
  MakeTabColgate();
  MakeTabCOMFU();
  MakeTabDeloitte();
  MakeTabDisney();
  MakeTabFemsa();
  MakeTabFord();
  MakeTabGSK();
  MakeTabHomeDepot();
  MakeTabLowes();
  MakeTabMabe();
  MakeTabNadro();
  MakeTabNestle();
  MakeTabPepsico();
  MakeTabProcterGamble();
  MakeTabSorianaRemision();
  MakeTabSorianaServicios();
  MakeTabVW();
  MakeTabYanfeng();
}

TfrmTemplateAddendas::~TfrmTemplateAddendas() = default;

// ---- the tabs' makings

TIWTabPage& TfrmTemplateAddendas::BuyerTab(int position, const std::string& name,
                                           const std::string& caption, TWriter writer,
                                           const std::string& typeLabel) {
  auto& page = AddTab(name, caption);
  // The writer is a pointer to a member function that the save calls when this page is the active
  // one. The type label is stored beside the addenda in `XML_Addenda_Type`.
  FTabs.push_back({position, &page, writer, typeLabel});
  return page;
}

TIWGroupBox& TfrmTemplateAddendas::Group(Component& parent, const std::string& name,
                                         const std::string& caption) {
  return AddGroup(parent, name, caption);
}

// The control's name becomes its key in the remembered-values file, while the caption serves the
// message when its value is refused. Renaming a control therefore loses what was remembered for
// it.
void TfrmTemplateAddendas::Remember(Component& control, const std::string& caption) {
  FRemembered.emplace_back(&control, caption);
}

// The labels take the whole name of their control: several controls of
// these tabs carry no three-letter prefix.
TIWEdit& TfrmTemplateAddendas::Edit(Component& parent, const std::string& name,
                                    const std::string& caption, std::size_t maxLength,
                                    bool remembered) {
  Add<TIWLabel>("lbl" + name, &parent).Caption = caption;
  auto& edit = Add<TIWEdit>(name, &parent);
  edit.MaxLength = maxLength;
  if (remembered) Remember(edit, caption);
  return edit;
}

namespace {
// A box of whole numbers, as the browser's spin box.
class TWholeNumberEdit : public TIWEdit {
 public:
  using TIWEdit::TIWEdit;

 protected:
  // The input type only guides the browser; `Refusal` below is the check on the text itself.
  std::string InputType() const override { return "number"; }
  std::string Refusal(const std::string& text, const std::string& caption) const override {
    // An empty text passes, as the loop finds nothing to refuse. "-5" and "1.5" are refused, since
    // the sign and the point are no digits.
    for (char c : text)
      if (c < '0' || c > '9')
        return "Error: el campo \"" + caption + "\" admite solo un número entero";
    return {};
  }
};
}  // namespace

TIWEdit& TfrmTemplateAddendas::WholeNumberEdit(Component& parent, const std::string& name,
                                               const std::string& caption, bool remembered) {
  Add<TIWLabel>("lbl" + name, &parent).Caption = caption;
  auto& edit = Add<TWholeNumberEdit>(name, &parent);
  if (remembered) Remember(edit, caption);
  return edit;
}

// The remembered-values file keeps the position, not the text. Inserting or reordering items makes
// an old "2" select whatever now stands third, so new items belong at the end.
TIWComboBox& TfrmTemplateAddendas::DropDown(Component& parent, const std::string& name,
                                            const std::string& caption,
                                            const std::vector<std::string>& items,
                                            bool remembered) {
  Add<TIWLabel>("lbl" + name, &parent).Caption = caption;
  auto& combo = Add<TIWComboBox>(name, &parent);
  // The item's position is its value: texts may repeat or end in blanks.
  for (std::size_t i = 0; i < items.size(); ++i)
    combo.Items.emplace_back(std::to_string(i), items[i]);
  combo.EmptyText = "-- No Selection --";
  if (remembered) Remember(combo, caption);
  return combo;
}

TKVRDatePicker& TfrmTemplateAddendas::DatePicker(Component& parent, const std::string& name,
                                                 const std::string& caption) {
  Add<TIWLabel>("lbl" + name, &parent).Caption = caption;
  auto& picker = Add<TKVRDatePicker>(name, &parent);
  // Starts on today's date, with only year, month and day passed on. A remembered date replaces it
  // at the first render.
  const TKVRDateTime now = TKVRDateTime::Now();
  picker.SetDateTimeText(TKVRDateTime{now.Year, now.Month, now.Day}.SQLText());
  Remember(picker, caption);
  return picker;
}

TIWLabel& TfrmTemplateAddendas::Note(Component& parent, const std::string& name,
                                     const std::string& caption) {
  auto& label = Add<TIWLabel>(name, &parent);
  label.Caption = caption;
  return label;
}

// Goes through the form's present components and matches them by address. A remembered control
// that is no longer on the form is thus left out, and its old pointer is compared but never
// followed. The result has the order of the components, not that of the `Remember` calls.
std::vector<std::pair<Component*, std::string>> TfrmTemplateAddendas::RememberedControls() const {
  std::vector<std::pair<Component*, std::string>> out;
  for (const auto& c : Components())
    for (const auto& r : FRemembered)
      if (r.first == c.get()) out.push_back(r);
  return out;
}

// ---- the CFDI tab: the invoice, read only

void TfrmTemplateAddendas::MakeTabCFDI() {
  // Registered with position 3 so that it is sorted among the buyers' tabs, but without a writer:
  // a save from this tab stores no addenda.
  FTabs.push_back({3, &tabCFDI, nullptr, {}});
  auto& cfdi = Group(tabCFDI, "grpCFDi", "CFDi");
  auto& document = Group(cfdi, "grpDocumento", "Documento");
  BindText(document, "ediSerie", "Serie", "Serie / No.");
  // Has no caption of its own because "Serie / No." on the box before covers both.
  BindText(document, "ediNumber", "Number", "");
  BindText(document, "ediDateTime", "DateTime", "Date Time");
  BindText(document, "ediUUID", "UUID", "UUID");
  BindText(document, "ediUnique_Id", "Unique_Id", "Unique Id");
  BindText(document, "ediLast_Status", "Last_Status", "Last Status");
  auto& sender = Group(cfdi, "grpEmisor", "Emisor");
  BindText(sender, "ediSender_TaxId", "Sender_TaxId", "Tax Id");
  BindText(sender, "ediSender_Name", "Sender_Name", "Name");
  auto& receiver = Group(cfdi, "grpReceptor", "Receptor");
  BindText(receiver, "ediReceptor_TaxId", "Receptor_TaxId", "Tax Id");
  BindText(receiver, "ediReceptor_Name", "Receptor_Name", "Name");
}

// ---- what the writers read

std::string TfrmTemplateAddendas::Text(const std::string& name) const {
  // A name that finds no edit box answers empty instead of failing, so a misspelt name in a writer
  // shows up only as an empty value.
  auto* edit = dynamic_cast<TIWEdit*>(FindComponent(name));
  return edit ? edit->Value() : std::string();
}

// Answers -1 both when nothing is chosen and when no combo box has this name.
int TfrmTemplateAddendas::ChosenIndex(const std::string& name) const {
  auto* combo = dynamic_cast<TIWComboBox*>(FindComponent(name));
  return combo ? combo->ItemIndex() : -1;
}

// Answers the text the user sees, not the item's value, which is merely its position. Without a
// choice it is empty.
std::string TfrmTemplateAddendas::Chosen(const std::string& name) const {
  auto* combo = dynamic_cast<TIWComboBox*>(FindComponent(name));
  const int i = combo ? combo->ItemIndex() : -1;
  return i < 0 ? std::string() : combo->Items[static_cast<std::size_t>(i)].Text;
}

// Adds one "key=value" line for the addenda text. A refused value throws, which ends the whole
// save before anything is stored, because the writers run ahead of `StoreAddenda`.
void TfrmTemplateAddendas::Line(std::vector<std::string>& lines, const std::string& key,
                                const std::string& caption, const std::string& value) {
  if (const std::string refusal = cfdi::addendas::AddendaValueRefusal(caption, value);
      !refusal.empty())
    throw EAddendaError(refusal);
  lines.push_back(key + "=" + value);
}

// ---- render

void TfrmTemplateAddendas::OrderTabs() {
  // Sorts a copy, so `FTabs` keeps the order of registration.
  std::vector<TAddendaTab> order = FTabs;
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.Position < b.Position; });
  // Moving each page to the end in turn leaves them in sorted order: positions 3, 1, 2 are moved
  // as 1, 2, 3. The loop after it puts the three common pages behind them all.
  for (const auto& t : order) tabsPager.MovePageToEnd(*t.Page);
  for (TIWTabPage* last : {&tabComments, &tabAttachments, &tabAccessDeny})
    tabsPager.MovePageToEnd(*last);
}

void TfrmTemplateAddendas::IWAppFormRender() {
  // Must be read before the base render, which may start the form. Not started before and started
  // after is how the code below recognises the first render.
  const bool started = KVRFormEdit.Started();
  TfrmTemplateEdit3::IWAppFormRender();
  if (tabAccessDeny.Visible) {
    // The denial stands: nothing of this form is offered.
    btnToolBarPost.Enabled = false;
    return;
  }
  // Every render, after the base form set them by the invoice's status: the
  // save needs only its letter E, whatever the status; the record itself is
  // never changed here.
  btnToolBarPost.Enabled = true;
  for (TIWButton* off :
       {&btnToolBarRefresh, &btnToolBarCancel, &btnToolBarCloneMainRecord, &btnToolBarDelete,
        &btnToolBarFinish, &btnToolBarApprove, &btnToolBarReject})
    off->Enabled = false;
  // Has to follow the line that enables the save, so that the user's letters have the last word on
  // it.
  ApplyLetters();
  if (started || !KVRFormEdit.Started()) return;
  // The first render: the remembered values, the tabs in their places.
  const std::string dir = KVRUserSession->EntityFilesDirectoryPath();
  // A relative directory would depend on the process's working directory, so it is not used.
  // `FAddendaInfoPath` then stays empty, and nothing is loaded now or written at the save.
  if (!dir.empty() && std::filesystem::path(dir).is_absolute()) {
    std::error_code ec;
    // Takes an error code so that a directory that cannot be made does not throw and break the
    // render.
    std::filesystem::create_directories(dir, ec);
    // The name is appended directly, so the directory path has to end in a separator.
    FAddendaInfoPath = dir + "AddendaInfo.dat";
    if (std::filesystem::exists(FAddendaInfoPath, ec)) LoadAddendaInfo(FAddendaInfoPath);
  }
  OrderTabs();
  // The index of the CFDI page is looked up only now because `OrderTabs` has just moved the pages.
  const auto pages = tabsPager.Pages();
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == &tabCFDI) tabsPager.ActivePage = static_cast<int>(i);
}

// ---- save

const TfrmTemplateAddendas::TAddendaTab* TfrmTemplateAddendas::ActiveTab() const {
  // Answers null for an index out of range and for a page that is not in `FTabs`, such as the
  // comments. The pointer leads into the vector, so it holds only while no tab is added.
  const auto pages = tabsPager.Pages();
  if (tabsPager.ActivePage < 0 || static_cast<std::size_t>(tabsPager.ActivePage) >= pages.size())
    return nullptr;
  for (const auto& t : FTabs)
    if (t.Page == pages[static_cast<std::size_t>(tabsPager.ActivePage)]) return &t;
  return nullptr;
}

// Checks the edit boxes of every tab, not just the active one, because `SaveAddendaInfo` writes
// them all. A refused value on another tab therefore stops the save too.
void TfrmTemplateAddendas::CheckRememberedValues() const {
  for (const auto& [control, caption] : RememberedControls())
    if (auto* edit = dynamic_cast<TIWEdit*>(control))
      if (const std::string refusal = cfdi::addendas::AddendaValueRefusal(caption, edit->Value());
          !refusal.empty())
        throw EAddendaError(refusal);
}

// The order matters: the invoice must have its XML, the writer and the checks must accept all
// values, and only then is the addenda built and stored. A tab without a writer skips building and
// storing, yet still remembers the values and closes the form.
void TfrmTemplateAddendas::btnToolBarPostJQButtonOptionsClick() {
  try {
    TField* xml = dataset1.Active() && !dataset1.IsEmpty() ? dataset1.FindField("XML") : nullptr;
    // Asked for on every tab, even one without a writer, so an invoice without XML cannot be saved
    // from here at all.
    if (!xml || xml->IsNull()) throw EAddendaError(kNoXml);
    const TAddendaTab* tab = ActiveTab();
    std::vector<std::string> lines;
    if (tab && tab->Writer) (this->*tab->Writer)(lines);
    CheckRememberedValues();
    if (tab && tab->Writer) {
      const std::string text = cfdi::addendas::AddendaTextOf(lines);
      const std::string result = cfdi::addendas::BuildCfdiAddendas(
          xml->AsString(), text,
          cfdi::addendas::ReadAddendaSettings(KVRUserSession->ParametersEntity()));
      StoreAddenda(text, result, tab->TypeLabel);
    }
  } catch (const EAddendaError& e) {
    App().Notify(NotifyKind::Error, e.what());
    return;
  } catch (const xml::EXMLParseError& e) {
    App().Notify(NotifyKind::Error, e.what());
    return;
  }
  // Reached only when nothing above failed, so a refused save leaves the file of remembered values
  // as it was.
  if (!FAddendaInfoPath.empty()) SaveAddendaInfo(FAddendaInfoPath);
  CloseForm();
}

// Drops an open edit before closing and does not write the remembered values, so entries made
// since the last save are not kept.
void TfrmTemplateAddendas::btnToolBarBackJQButtonOptionsClick() {
  if (dataset1.State() == TDataSetState::dsEdit || dataset1.State() == TDataSetState::dsInsert)
    dataset1.Cancel();
  CloseForm();
}

void TfrmTemplateAddendas::StoreAddenda(const std::string& SourceText,
                                        const std::string& AddendaXml,
                                        const std::string& TypeLabel) {
  // Works on a query of its own rather than on `dataset1`, so the record shown by the form is not
  // put into edit.
  TKVRUserSession& s = *KVRUserSession;
  // Bound by position to `[Id]=?` and `[Company]=?` in both statements below, so the order of the
  // two must match. The company keeps the update within the session's own rows.
  const TKVRSQLParams ids{KVRFormEdit.CurrentId, s.CompanyId()};
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  TKVRQuery row("StoreAddenda");
  std::string status =
      s.OpenDataset(&row,
                    "SELECT [XML_Addenda],[XML_Addenda_Type],[XML_Addenda_Source],[Id] FROM "
                    "*database*.[electronic_invoice] "
                    "WHERE [Id]=? AND [Company]=?",
                    "", "", Name() + ":StoreAddenda", ids);
  // A database of an older layout has no column for the addenda text.
  if (!IsOk(status))
    status = s.OpenDataset(
        &row,
        "SELECT [XML_Addenda],[XML_Addenda_Type],[Id] FROM *database*.[electronic_invoice] "
        "WHERE [Id]=? AND [Company]=?",
        "", "", Name() + ":StoreAddenda", ids);
  // This is not an `EAddendaError`, so the click handler does not turn it into a notice; it passes
  // on to the caller and the form is not closed by the save.
  if (!IsOk(status)) throw std::runtime_error(status);
  // Without a row for this id and company there is nothing to change, and the transaction is left
  // without a commit.
  if (row.IsEmpty()) return;
  row.Edit();
  row.FieldByName("XML_Addenda").SetAsString(AddendaXml);
  row.FieldByName("XML_Addenda_Type").SetAsString(TypeLabel);
  // The second statement does not select this column, so the field may be missing; the addenda and
  // its type are then stored without the source text.
  if (TField* source = row.FindField("XML_Addenda_Source")) source->SetAsString(SourceText);
  row.Post();
  tx.Commit();
}

// ---- the remembered values

void TfrmTemplateAddendas::LoadAddendaInfo(const std::string& path) {
  // Every remembered control is visited, whether or not the file names it. A missing key reads as
  // "", which empties an edit box and clears a combo box.
  TKVRMemIni ini;
  ini.LoadText(ReadAddendaInfo(path));
  for (const auto& [control, caption] : RememberedControls()) {
    const std::string value = ini.ReadString(kSection, control->Name(), "");
    if (auto* picker = dynamic_cast<TKVRDatePicker*>(control)) {
      picker->SetDateTimeText(value);  // a text that is no date leaves it as it is
    } else if (auto* combo = dynamic_cast<TIWComboBox*>(control)) {
      // The saved position is checked against the present items. With five items "4" selects the
      // last, while "5", "-1" and "" all leave the box without a selection.
      int i = -1;
      combo->Selected =
          WholeNumber(value, i) && i >= 0 && static_cast<std::size_t>(i) < combo->Items.size()
              ? combo->Items[static_cast<std::size_t>(i)].Value
              : std::string();
    } else if (auto* edit = dynamic_cast<TIWEdit*>(control)) {
      edit->Text = value;
    }
  }
}

// The counterpart of `LoadAddendaInfo`: the text of each value must stay readable there. A combo
// box without a choice is written as "-1", which loading turns back into no selection.
void TfrmTemplateAddendas::SaveAddendaInfo(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> values;
  for (const auto& [control, caption] : RememberedControls()) {
    if (auto* picker = dynamic_cast<TKVRDatePicker*>(control))
      values.emplace_back(control->Name(), picker->DateTimeText());
    else if (auto* combo = dynamic_cast<TIWComboBox*>(control))
      values.emplace_back(control->Name(), std::to_string(combo->ItemIndex()));
    else if (auto* edit = dynamic_cast<TIWEdit*>(control))
      values.emplace_back(control->Name(), edit->Value());
  }
  try {
    WriteAddendaInfo(path, kSection, values);
  } catch (const std::exception&) {
    // Remembering is a convenience: the save it follows has been done.
  }
}

// ---- the GSK lines

void TfrmTemplateAddendas::PrefillGSK() {
  // Fills the lines from the sections "Concepto1", "Concepto2" and so on of the invoice's source
  // text. The first missing number ends the loop: with sections 1, 2 and 4, two lines are made.
  TKVRMemIni ini;
  StartFill(datasetGSK, gskRows, ini);
  for (int n = 1;; ++n) {
    const std::string section = "Concepto" + std::to_string(n);
    if (!ini.SectionExists(section)) break;
    datasetGSK.Append();
    // The section's number becomes the line's id. Description and quantity are taken as text, and
    // a missing key gives an empty one.
    datasetGSK.FieldByName("Id").SetAsString(std::to_string(n));
    datasetGSK.FieldByName("Descripcion").SetAsString(ini.ReadString(section, "Descripcion", ""));
    datasetGSK.FieldByName("Cantidad").SetAsString(ini.ReadString(section, "Cantidad", ""));
    datasetGSK.Post();
  }
  // `StartFill` reloaded the rows while the table was still empty, so they are reloaded once the
  // lines are in.
  gskRows.Reload();
}

// ---- registration

void RegisterAddendasForm() {
  // The electronic-invoice form opens it on its own record.
  RegisterFormClass(
      "TfrmTemplateAddendas", [](TIWApplication& app, TIWAppForm* opener) -> TIWAppForm& {
        auto& form = app.CreateForm<TfrmTemplateAddendas>();
        // Any other opener, or none, makes the cast null, and the form is returned without an id
        // having been set here.
        if (auto* invoice = dynamic_cast<TfrmTemplateEdit3*>(opener)) {
          const std::string id = FieldText(invoice->dataset1, "Id");
          // The id in the opener's dataset comes first, and its `CurrentId` serves when that field
          // is empty.
          form.KVRFormEdit.CurrentId = id.empty() ? invoice->KVRFormEdit.CurrentId : id;
        }
        return form;
      });
}

web::TIWGrid& TfrmTemplateAddendas::LinesGrid(web::Component& parent, const std::string& name,
                                              TKVRMemTable& dataset, TDataSource& ds,
                                              TKVRDatasetRowSource& rows, int pageSize,
                                              std::initializer_list<LineField> fields) {
  for (const LineField& f : fields) dataset.AddField(f.Name, f.Type, f.Size);
  // The data source and the grid are given addresses, not copies, so the table and the row source
  // must live as long as the grid does.
  ds.SetDataSet(&dataset);
  auto& grid = Add<web::TIWGrid>(name, &parent);
  grid.Source = &rows;
  grid.PageSize = pageSize;
  grid.ShowSearch = false;
  return grid;
}

void TfrmTemplateAddendas::FillButton(web::Component& parent, const std::string& name,
                                      std::function<void()> fill) {
  auto& button = Add<web::TIWButton>(name, &parent);
  button.Caption = "Llenar Datos";
  // The callback is moved into the button's handler and runs at each click, so whatever it
  // captures has to outlive the button. An `EAddendaError` becomes a notice; other exceptions pass
  // through.
  button.OnClick = [this, fill = std::move(fill)] {
    try {
      fill();
    } catch (const EAddendaError& e) {
      App().Notify(NotifyKind::Error, e.what());
    }
  };
}

void TfrmTemplateAddendas::StartFill(TKVRMemTable& lines, TKVRDatasetRowSource& rows, TKVRMemIni& ini) {
  // The old lines go before the source text is checked. When the fill is refused, the grid is thus
  // left empty instead of showing the lines of an earlier fill.
  lines.Close();
  lines.EmptyTable();
  lines.Open();
  rows.Reload();
  TField* source =
      dataset1.Active() && !dataset1.IsEmpty() ? dataset1.FindField("Source_Text") : nullptr;
  // A closed or empty dataset, a missing column and a null value all end in the same refusal.
  if (!source || source->IsNull()) throw EAddendaError(kNoSourceText);
  MemIniLoadText(ini, source->AsString());
}

web::GridColumn TfrmTemplateAddendas::LineColumn(const char* field, const char* caption, bool editable) {
  web::GridColumn c(field, caption);
  // Sorting and searching are off so that the lines keep the order in which they were filled.
  c.Sortable = c.Searchable = false;
  c.Editable = editable;
  return c;
}

web::GridColumn TfrmTemplateAddendas::LineDigitsColumn(const char* field, const char* caption, int digits) {
  web::GridColumn c = LineColumn(field, caption, false);
  c.RightAligned = true;
  // Captures `digits` by value, as the function is called after this method has returned.
  c.TextFor = [digits](const std::string& value) {
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    // Only a text that is a number to its very end is reformatted. "12.5" goes through the
    // formatter, while "12 kg" and the empty text are shown as they are.
    return value.empty() || *end ? value : FloatToStrGeneral(v, digits);
  };
  return c;
}

web::GridColumn TfrmTemplateAddendas::LineAmountColumn(const char* field, const char* caption, bool editable) {
  // Takes the amount formatting from the common column and then applies the same settings as
  // `LineColumn`.
  web::GridColumn c = web::AmountColumn(field, caption);
  c.Sortable = c.Searchable = false;
  c.Editable = editable;
  return c;
}

}  // namespace kvr
