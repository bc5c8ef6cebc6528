// A form: a class that creates its named controls in its constructor, the
// way a form resource would, and renders them in creation order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/web/Component.h"

namespace kvr::web {

class TIWApplication;

class TIWAppForm {
 public:
  TIWAppForm(TIWApplication& app, std::string name);
  virtual ~TIWAppForm();
  TIWAppForm(const TIWAppForm&) = delete;
  TIWAppForm& operator=(const TIWAppForm&) = delete;

  const std::string& Name() const { return name_; }
  virtual std::string ClassName() const { return "TIWAppForm"; }
  TIWApplication& App() const { return app_; }
  // Drawn as the page's heading when not empty; forms that draw their title
  // in a bar of their own leave it empty and name it through PageTitle.
  std::string Title;
  // What the page is, in words: its heading, and its step of the breadcrumbs.
  virtual std::string PageTitle() const { return Title; }
  std::string Css;  // CSS classes of the form's element
  int Tag = 0;

  // Creates a named control owned by this form, placed on `parent` (a
  // container control) or on the form itself.
  template <class T, class... Args>
  T& Add(std::string name, Component* parent = nullptr, Args&&... args) {
    auto c = std::make_unique<T>(*this, std::move(name), parent, std::forward<Args>(args)...);
    T& ref = *c;
    Adopt(std::move(c));
    return ref;
  }

  Component* FindComponent(std::string_view name) const;
  // The first text a control of the form holds without having taken it
  // (creation order), empty when none; and forgetting them all.
  std::string InputRefusal() const;
  void DropHeldTexts();
  // Components in creation order.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  int NextCreationIndex() const { return static_cast<int>(components_.size()); }

  // Makes this form the session's active one.
  void Show();
  // Marks the form for release; it is freed once the current request ends and
  // is never shown again.
  void Release();
  bool Released() const { return released_; }

  // Whether the user of the form holds one of `letters` (true for none):
  // what every control that declares letters is drawn and dispatched by.
  // Forms without rights hold them all.
  virtual bool HoldsAnyLetter(const std::string& letters) const { return true; }
  // Turns Enabled off on every control whose letters the user lacks, so
  // that the form's own code sees in Enabled what the page shows; the base
  // forms run it at the end of every render, and ReleaseLetters at its
  // start (the form's render steps then find the controls as they left
  // them, and the letters read again decide anew).
  void ApplyLetters();
  void ReleaseLetters();

  // Runs on a full request and whenever this form becomes the active one.
  virtual void IWAppFormRender() {}

  // The form's HTML (the content of the page's form container).
  std::string RenderHtml() const;

 private:
  void Adopt(std::unique_ptr<Component> c);
  TIWApplication& app_;
  std::string name_;
  std::vector<std::unique_ptr<Component>> components_;
  bool released_ = false;
};

}  // namespace kvr::web
