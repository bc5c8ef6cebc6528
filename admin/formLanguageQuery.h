// The language list: every translatable text of one form (its own
// components, or those it takes from its base form) with the text in force
// for the tenant, whose override lives in the tenant's `language` row of the
// default language. Opening a row edits that text (TfrmLanguageEdit).
#pragma once

#include <memory>
#include <string>

#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/KVRLanguageList.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TKVRUserSession;
namespace web {
class MemoryRowSource;
}

// The tenant's default language: General/DefaultLanguage of the global
// parameters, lower-cased, "en" when missing.
std::string DefaultLanguageCode(const TKVRUserSession& session);

// One key of a language text cut into its first four parts (a key of more
// parts keeps only four; missing parts are empty).
struct TKVRLanguageKeyParts {
  std::string Component, Property, Item, ItemProperty;
};
TKVRLanguageKeyParts SplitLanguageKey(const std::string& key);

class TfrmLanguageQuery : public TfrmTemplateQuery3, public TKVRLanguageListLink {
 public:
  explicit TfrmLanguageQuery(web::TIWApplication& app);
  ~TfrmLanguageQuery() override;
  std::string ClassName() const override { return "TfrmLanguageQuery"; }

  // The form whose texts are listed (not owned: it lies under the list;
  // reads as none once it was freed).
  TKVRFormRef LinkSourceForm;
  // 0: the form's own components; 1: those of its base form.
  int ParentMode = 0;
  void LinkLanguageSource(web::TIWAppForm& source, int parentMode) override;

  // The listed texts: Component, ComponentProperty, ComponentItem,
  // ComponentItemProperty, Current, EntityValue and Id (the whole key).
  TKVRMemTable datasetLanguages{"datasetLanguages"};

  void IWAppFormRender() override;

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
  void KVRFormQueryAfterShowEditForm() override;
  void IWCGJQGrid1JQGridNavEditFunc() override;

 private:
  void LoadLanguageItems();
  std::unique_ptr<web::MemoryRowSource> FLanguageRows;
};

// Offers the list to the base forms' language buttons (the opener's own
// texts) and to the main menu's "MainMenuTranslate" (the menu's texts).
void RegisterLanguageForms();

}  // namespace kvr
