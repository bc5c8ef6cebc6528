#pragma once
// Applies the language texts of the session to a form's display texts, and
// lists a form's translatable texts for the language editor.
//
// A language text is an INI text with one section per form name (and the
// shared sections "frmTemplateQuery_Parent" / "frmTemplateEdit_Parent");
// keys are Comp.Prop[.i[.j[.k[.l]]]], "~~" in a value is a line break. Only
// display texts are ever set (captions, hints, titles, texts, placeholders,
// upload, group-box, radio, grid-column and menu texts): never a property
// that carries SQL, a path or a field name.
#include <string>
#include <vector>

namespace kvr {
class TKVRUserSession;
}
namespace kvr::web {
class TIWAppForm;
}

namespace kvr {

class TKVRIWLanguage {
 public:
  TKVRUserSession* KVRUserSession = nullptr;
  std::string Language;  // held for the forms
  int FormType = 0;      // held for the forms
  // 0: company text, the form's section; 1: company text, the template
  // section; 2: global text, the form's section; 3: global text, template
  // section for query and edit forms, else the form's section.
  int ParentMode = 0;

  void ChangeLanguage(web::TIWAppForm& AForm);
  void CreateLanguageFile(web::TIWAppForm& AForm, std::vector<std::string>& ALabelList);

  // The section ChangeLanguage reads for a form of this name.
  std::string SectionFor(const std::string& formName) const;
};

}  // namespace kvr
