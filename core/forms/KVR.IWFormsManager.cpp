/*
 * Keeps the stack of open forms by name and notices when a form on it was freed. Each reference
 * plants a hidden component on its form, or finds the one already there, and keeps a weak pointer
 * to that component's flag; once the form frees its components the flag expires and the reference
 * reads as null. Searches skip such items, while the breadcrumb still shows them.
 */
#include "core/forms/KVR.IWFormsManager.h"

#include "core/web/AppForm.h"

namespace kvr {

namespace {

// A control without output that lives and dies with its form, so that stack
// items notice a freed form instead of keeping a dangling pointer.
class TFormLifeWatch : public web::Component {
 public:
  // The component holds the one lasting strong pointer to the flag. Its lifetime is the signal;
  // the bool's value is not read.
  TFormLifeWatch(web::TIWAppForm& owner, std::string name, web::Component* parent)
      : web::Component(owner, std::move(name), parent), Alive(std::make_shared<bool>(true)) {
    Tag = 98;  // never a language text
    Visible = false;
  }
  std::string ClassName() const override { return "TFormLifeWatch"; }
  std::vector<std::string> TextNames() const override { return {}; }
  std::optional<std::string> GetText(std::string_view) const override { return std::nullopt; }
  bool SetText(std::string_view, const std::string&) override { return false; }
  void Render(web::HtmlWriter&) const override {}
  std::shared_ptr<bool> Alive;
};

constexpr const char* kWatchName = "kvrFormsStackWatch";

}  // namespace

void TKVRFormRef::Set(web::TIWAppForm* form) {
  FForm = form;
  // An empty weak pointer counts as expired, so Set(nullptr) makes Get return null.
  FAlive.reset();
  if (!form) return;
  auto* watch = dynamic_cast<TFormLifeWatch*>(form->FindComponent(kWatchName));
  // One watch serves every reference to the form: a second stack item for it finds the first
  // item's watch by name.
  if (!watch) watch = &form->Add<TFormLifeWatch>(kWatchName);
  FAlive = watch->Alive;
}

std::string TIWFormItem::GetIWFormName() const {
  auto* f = IWForm();
  return f ? f->Name() : std::string();
}

TIWFormItem& TIWFormItems::Add() {
  // Items are held by pointer, so a returned reference stays valid when the vector grows.
  FItems.push_back(std::make_unique<TIWFormItem>());
  return *FItems.back();
}

// The index is not checked here and must lie between 0 and Count() - 1.
void TIWFormItems::Delete(int i) { FItems.erase(FItems.begin() + i); }

void TKVRIWFormsManager::IWFormDelete(const std::string& FormName) {
  for (int i = IWFormItems.Count() - 1; i >= 0; --i) {
    auto* f = IWFormItems.Items(i).IWForm();
    if (f && f->Name() == FormName) {
      IWFormItems.Delete(i);
      return;
    }
  }
}

std::string TKVRIWFormsManager::IWFormBreadCrumb() const {
  std::string out;
  for (int i = 0; i < IWFormItems.Count(); ++i) {
    auto* f = IWFormItems.Items(i).IWForm();
    // "*" marks an item without a live form; a live form with an empty name is left out together
    // with its arrow.
    std::string part = f ? f->Name() : std::string("*");
    if (part.empty()) continue;
    if (!out.empty()) out += "->";
    out += part;
  }
  return out;
}

int TKVRIWFormsManager::IWFormByName(const std::string& FormName) const {
  for (int i = 0; i < IWFormItems.Count(); ++i) {
    auto* f = IWFormItems.Items(i).IWForm();
    if (f && f->Name() == FormName) return i;
  }
  return -1;
}

void TKVRIWFormsManager::Push(web::TIWAppForm& form) {
  IWFormItems.Add();
  IWFormItems.Items(IWFormLastForm()).SetIWForm(&form);
}

}  // namespace kvr
