/*
 * Moves display texts between a form's controls and INI sections, in both directions.
 * ChangeLanguage picks the company or global text and a section by ParentMode, then hands each key
 * and value to ApplyLine, which finds the component and sets a text according to its class.
 * CreateLanguageFile walks the components the other way and collects their texts in an in-memory
 * INI, chosen by Tag. Both need KVRUserSession set and throw without it. The key shapes on the two
 * sides must stay in step, or listed texts can no longer be applied.
 */
#include "core/forms/KVR.IWLanguage.h"

#include <stdexcept>

#include "core/foundation/KVR.IniTexts.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/AppForm.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

namespace {

// Changes ASCII letters only; the bytes of accented UTF-8 letters stay as they are.
std::string Lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool ContainsNoCase(const std::string& text, const std::string& word) {
  return Lower(text).find(Lower(word)) != std::string::npos;
}

// Keeps empty pieces and returns at least one: "a..b" gives "a", "", "b", and an empty text gives
// one empty piece.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return out;
}

// Goes on behind the inserted text, so a replacement that contains the searched text is not
// replaced again. The searched text must not be empty, or the loop would not end.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
    s.replace(p, from.size(), to);
}

// A strict decimal index; anything else skips the line.
size_t Index(const std::string& part) {
  // Six digits at most keep the value below 1000000, so the sum cannot overflow.
  if (part.empty() || part.size() > 6) throw std::invalid_argument("index");
  size_t v = 0;
  for (char c : part) {
    if (c < '0' || c > '9') throw std::invalid_argument("index");
    v = v * 10 + static_cast<size_t>(c - '0');
  }
  return v;
}

void CheckSession(const TKVRUserSession* s) {
  if (!s) throw std::runtime_error("TKVRIWLanguage.KVRUserSession nil");
}

// Walks down one menu level per index. For "mnuMain.Item2.0.2" it starts at part 2 with depth 2:
// "0" takes the first top item, "2" its third child. An index past the end gives null, one that is
// no number throws.
web::MenuItem* MenuPath(std::vector<web::MenuItem>& items, const std::vector<std::string>& parts,
                        size_t from, size_t depth) {
  std::vector<web::MenuItem>* level = &items;
  web::MenuItem* item = nullptr;
  for (size_t d = 0; d < depth; ++d) {
    size_t i = Index(parts.at(from + d));
    if (i >= level->size()) return nullptr;
    item = &(*level)[i];
    level = &item->Items;
  }
  return item;
}

// Sets one text. Unknown components, wrong key shapes and indexes out of range are ignored, and no
// column or menu item is ever added.
void ApplyLine(web::TIWAppForm& form, const std::string& key, const std::string& value) {
  auto parts = Split(key, '.');
  // Six parts is the longest key: component, "Item4" and four indexes.
  if (parts.size() < 2 || parts.size() > 6) return;
  web::Component* comp = form.FindComponent(parts[0]);
  if (!comp) return;
  const std::string cls = comp->ClassName();
  const std::string& prop = parts[1];
  // The class name decides the static_casts below, so a control must report such a name only if it
  // is of that class.
  if (cls == "TIWGrid") {
    if (parts.size() == 4 && prop == "Columns" && parts[3] == "Caption") {
      auto& grid = static_cast<web::TIWGrid&>(*comp);
      size_t i = Index(parts[2]);
      if (i < grid.Columns.size()) grid.Columns[i].Caption = value;
    }
    return;
  }
  if (cls == "TIWFileUpload") {
    if (parts.size() == 2 &&
        (prop == "Caption" || prop == "DragText" || prop == "Tip" || prop == "UploadButtonText"))
      comp->SetText(prop, value);
    return;
  }
  if (cls == "TIWGroupBox") {
    if (parts.size() == 2 && prop == "HeaderCaption") comp->SetText(prop, value);
    return;
  }
  if (cls == "TIWRadioGroup") {
    if (parts.size() == 3 && prop == "Columns") {
      auto& rg = static_cast<web::TIWRadioGroup&>(*comp);
      size_t i = Index(parts[2]);
      if (i < rg.Columns.size()) rg.Columns[i] = value;
    }
    return;
  }
  if (cls == "TIWMenu") {
    auto& menu = static_cast<web::TIWMenu&>(*comp);
    size_t depth = prop == "Item"    ? 1
                   : prop == "Item2" ? 2
                   : prop == "Item3" ? 3
                   : prop == "Item4" ? 4
                                     : 0;
    // The number in the word must match the count of indexes: "Item2.0" and "Item.0.1" are both
    // dropped.
    if (depth == 0 || parts.size() != 2 + depth) return;
    if (auto* item = MenuPath(menu.EditItems(), parts, 2, depth)) item->Caption = value;
    return;
  }
  if (cls == "TStringsValuesList") return;
  // Any other class: only a display text the control names as its own.
  if (parts.size() != 2) return;
  // SetText gets the property name and its result is ignored, so a name the control refuses, such
  // as DataField, changes nothing.
  comp->SetText(prop, value);
}

// Texts listed for the editor keep one line per entry.
std::string OneLine(std::string s) {
  // The pair goes first; otherwise one CR LF would become "~~~~". Single CR or LF also become
  // "~~", which ChangeLanguage turns back into CR LF.
  ReplaceAll(s, "\r\n", "~~");
  ReplaceAll(s, "\r", "~~");
  ReplaceAll(s, "\n", "~~");
  return s;
}

// Writes a level, each item before its children, with keys as MenuPath reads them: the third child
// of the first item becomes "Item2.0.2".
void ListMenu(TKVRMemIni& ini, const std::string& section, const std::string& base,
              const std::vector<web::MenuItem>& items, int depth, const std::string& path) {
  for (size_t k = 0; k < items.size(); ++k) {
    const std::string p = path.empty() ? std::to_string(k) : path + "." + std::to_string(k);
    const std::string word = depth == 1 ? "Item" : "Item" + std::to_string(depth);
    // Empty captions are written too, so every item has an entry in the list.
    ini.WriteString(section, base + "." + word + "." + p, OneLine(items[k].Caption));
    // Level four is the deepest ApplyLine understands.
    if (depth < 4) ListMenu(ini, section, base, items[k].Items, depth + 1, p);
  }
}

}  // namespace

std::string TKVRIWLanguage::SectionFor(const std::string& name) const {
  switch (ParentMode) {
    case 1:
      // In mode 1 each name without "Query" gets the edit section, even "frmLogin".
      return ContainsNoCase(name, "Query") ? "frmTemplateQuery_Parent" : "frmTemplateEdit_Parent";
    case 3:
      // "Query" is tested first, so a name with both words gets the query section. Letter case
      // does not count.
      if (ContainsNoCase(name, "Query")) return "frmTemplateQuery_Parent";
      if (ContainsNoCase(name, "Edit")) return "frmTemplateEdit_Parent";
      return name;
    default:
      return name;
  }
}

void TKVRIWLanguage::ChangeLanguage(web::TIWAppForm& AForm) {
  CheckSession(KVRUserSession);
  const TKVRMemIni& text = (ParentMode == 2 || ParentMode == 3) ? KVRUserSession->LanguageGlobal()
                                                                : KVRUserSession->Language();
  const std::string lines = text.ReadSectionValues(SectionFor(AForm.Name()));
  for (const auto& raw : Split(lines, '\n')) {
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Splits at the first "=", so a value may contain further ones. Lines without any are skipped.
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string value = line.substr(eq + 1);
    ReplaceAll(value, "~~", "\r\n");
    try {
      ApplyLine(AForm, line.substr(0, eq), value);
    } catch (const std::exception&) {
      // A bad line (an index that is no number) is skipped alone.
    }
  }
}

void TKVRIWLanguage::CreateLanguageFile(web::TIWAppForm& AForm,
                                        std::vector<std::string>& ALabelList) {
  CheckSession(KVRUserSession);
  TKVRMemIni ini;
  const std::string section = AForm.Name();
  // Leaves empty texts out of the list; radio and menu entries bypass it and are listed even when
  // empty.
  auto text = [&](const std::string& key, const std::string& value) {
    if (!value.empty()) ini.WriteString(section, key, OneLine(value));
  };
  for (const auto& c : AForm.Components()) {
    if (c->Tag == 98) continue;
    // Tag 99 marks the texts of the parent template: mode 0 lists everything else, modes 1 and 2
    // only those. Any other mode lists nothing.
    bool listed = ParentMode == 0                        ? c->Tag != 99
                  : (ParentMode == 1 || ParentMode == 2) ? c->Tag == 99
                                                         : false;
    if (!listed) continue;
    const std::string cls = c->ClassName();
    const std::string& n = c->Name();
    if (cls == "TIWGrid") {
      auto& g = static_cast<const web::TIWGrid&>(*c);
      for (size_t j = 0; j < g.Columns.size(); ++j)
        text(n + ".Columns." + std::to_string(j) + ".Caption", g.Columns[j].Caption);
    } else if (cls == "TIWFileUpload") {
      for (const char* p : {"Caption", "DragText", "Tip", "UploadButtonText"})
        text(n + "." + p, c->GetText(p).value_or(""));
    } else if (cls == "TIWRadioGroup") {
      auto& rg = static_cast<const web::TIWRadioGroup&>(*c);
      for (size_t j = 0; j < rg.Columns.size(); ++j)
        ini.WriteString(section, n + ".Columns." + std::to_string(j), OneLine(rg.Columns[j]));
    } else if (cls == "TIWGroupBox") {
      text(n + ".HeaderCaption", c->GetText("HeaderCaption").value_or(""));
    } else if (cls == "TIWMenu") {
      ListMenu(ini, section, n, static_cast<const web::TIWMenu&>(*c).Items(), 1, "");
    } else if (cls == "TStringsValuesList" || cls == "TFormLifeWatch") {
    } else {
      for (const char* p : {"Caption", "Hint", "Title"}) {
        // No value means the control has no such text.
        auto v = c->GetText(p);
        if (v) text(n + "." + p, *v);
      }
    }
  }
  // With nothing listed the caller's list stays untouched, without even the closing empty line.
  if (!ini.SectionExists(section)) return;
  // The editor's list starts with the entries, without the section line.
  const std::string values = ini.ReadSectionValues(section);
  for (const auto& raw : Split(values, '\n')) {
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) ALabelList.push_back(line);
  }
  // An empty line closes the entries, so several forms can be appended to one list.
  ALabelList.push_back("");
}

}  // namespace kvr
