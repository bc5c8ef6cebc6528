// The language editor: one text of one form, its value in force and the new
// value the administrator types. Saving merges the new value into the
// tenant's `language` row of the default language (re-read inside the same
// transaction, so that parallel saves of other keys are kept) and hands the
// saved text to the session at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWEdit;
class TIWGroupBox;
class TIWMemo;
class TIWTabPage;
}  // namespace web

class TfrmLanguageEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmLanguageEdit(web::TIWApplication& app);
  ~TfrmLanguageEdit() override;
  std::string ClassName() const override { return "TfrmLanguageEdit"; }

  // Set by the language list before the first render.
  TKVRFormRef LinkSourceForm;         // not owned: it lies under the list
  std::string LinkSourceComponentId;  // the whole key
  std::string LinkSourceComponent;
  std::string LinkSourceComponentProperty;
  std::string LinkSourceComponentItem;
  std::string LinkSourceComponentItemPropery;
  std::string LinkSourceComponentCurrentValue;
  std::string LinkSourceComponentEntityValue;

  // The one row the form shows: Id, Current, CurrentValue, NewValue, Form,
  // Component, Property, Item, ItemProperty.
  TKVRMemTable datasetLanguages{"datasetLanguages"};
  TDataSource dsLanguages{"dsLanguages"};

  web::TIWTabPage& tabLabel;
  web::TIWGroupBox& grpComponent;
  web::TIWEdit& ediForm;
  web::TIWEdit& ediComponent;
  web::TIWEdit& ediProperty;
  web::TIWEdit& ediItem;
  web::TIWEdit& ediItemProperty;
  web::TIWGroupBox& grpValues;
  web::TIWMemo& memCurrentValue;
  web::TIWMemo& memNewValue;

  void IWAppFormRender() override;
  // Writes "Nuevo Valor" into the tenant's language text when it differs
  // from the value in force; nothing otherwise. Raises on a failed write,
  // which then leaves the stored text as it was.
  void PostChanges();

 protected:
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarBackJQButtonOptionsClick() override;

 private:
  void FillLanguageItem();
  // Writes the merged text inside one transaction; false, with the reason,
  // when the first row of the language could not be written (another save
  // may have written it meanwhile: try again).
  bool MergeIntoLanguageRow(const std::string& language, const std::string& merge,
                            std::string& saved, std::string& failure);
  std::vector<std::unique_ptr<TKVRDBFieldLink>> FFieldLinks;
  bool FFilled = false;
};

}  // namespace kvr
