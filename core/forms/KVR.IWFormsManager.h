#pragma once
// The session's stack of open forms: the main menu, a list or an edit form
// pushes the form it opens; back, choosing a row or closing pops it. Index 0
// is the bottom. Items do not own their forms (the session does); an item
// whose form was freed reads as holding no form.
#include <memory>
#include <string>
#include <vector>

namespace kvr::web {
class TIWAppForm;
}

namespace kvr {

// A reference to a form that reads as none once the form was freed (forms
// belong to the session and free themselves after Release).
class TKVRFormRef {
 public:
  TKVRFormRef() = default;
  TKVRFormRef(web::TIWAppForm* form) { Set(form); }
  web::TIWAppForm* Get() const { return FAlive.expired() ? nullptr : FForm; }
  void Set(web::TIWAppForm* form);
  explicit operator bool() const { return Get() != nullptr; }

 private:
  web::TIWAppForm* FForm = nullptr;
  std::weak_ptr<bool> FAlive;  // expires when the form is freed
};

class TIWFormItem {
 public:
  web::TIWAppForm* IWForm() const { return FForm.Get(); }
  void SetIWForm(web::TIWAppForm* form) { FForm.Set(form); }
  // The form's Name; empty without a form.
  std::string GetIWFormName() const;

 private:
  TKVRFormRef FForm;
};

class TIWFormItems {
 public:
  TIWFormItem& Add();
  TIWFormItem& Items(int i) const { return *FItems.at(static_cast<size_t>(i)); }
  TIWFormItem& GetItem(int i) const { return Items(i); }
  int Count() const { return static_cast<int>(FItems.size()); }
  void Delete(int i);
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TIWFormItem>> FItems;
};

class TKVRIWFormsManager {
 public:
  TIWFormItems IWFormItems;
  int IWFormLastForm() const { return IWFormItems.Count() - 1; }
  // Removes the topmost item whose form has exactly this name.
  void IWFormDelete(const std::string& FormName);
  std::string IWFormBreadCrumb() const;
  // Index of the lowest item whose form has this name; -1 when none has.
  int IWFormByName(const std::string& FormName) const;
  // Push: a new item at the top holding `form`.
  void Push(web::TIWAppForm& form);
};

}  // namespace kvr
