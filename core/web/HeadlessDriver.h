// Drives sessions without a browser or a socket: create a session, open
// forms, set input values, fire events and read what came back. The same
// dispatcher as over HTTP decides what is allowed.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/web/AppForm.h"
#include "core/web/ServerControllerBase.h"

namespace kvr::web {

class HeadlessDriver {
 public:
  explicit HeadlessDriver(TIWServerControllerBase& controller) : c_(controller) {}

  // A session made as a browser's would be: gate, hooks and main form.
  TIWApplication& NewSession(const std::string& client_address = "127.0.0.1", const std::string& path = {});
  TIWApplication& App() const;
  TIWAppForm* ActiveForm() const { return App().ActiveForm(); }

  template <class T>
  T& Get(const std::string& name) const {
    auto* form = ActiveForm();
    auto* t = form ? dynamic_cast<T*>(form->FindComponent(name)) : nullptr;
    if (!t) throw std::runtime_error("no such component on the active form: " + name);
    return *t;
  }

  // Values posted with the next event, as a browser would send them.
  void Set(const std::string& name, const std::string& value);
  void SetChecked(const std::string& name, bool checked);
  void ClearValues() { pending_ = PostedValues(); }
  // Every value the active form's page holds, as the browser posts them
  // with any event of the form (the choice a select shows, a checked box,
  // the text of a box or an area; nothing of a disabled control), set for
  // the next event in place of those set so far; `typed` replaces some.
  void SetAsShown(const std::map<std::string, std::string>& typed = {});
  // Lets go of the session (as a browser that went away).
  void Drop() { app_.reset(); }

  EventAnswer Fire(const std::string& component, const std::string& event, const std::string& param = {});
  // Answers the open confirmation the way its buttons would.
  EventAnswer Confirm(bool ok);
  // Types `text` into the open prompt's box and presses its OK.
  EventAnswer Answer(const std::string& text);
  // Sends exactly these values (no token or form added).
  EventAnswer FireRaw(const PostedValues& values);
  // An upload of `files`: each one's OriginalName as the browser names it
  // and its bytes read from StoredPath (the test's own file, left as it is).
  EventAnswer Upload(const std::string& component, std::vector<UploadedFile> files);
  // The page of the URL base, or of an address under it.
  std::string Page(const std::string& path = {});

 private:
  TIWServerControllerBase& c_;
  std::shared_ptr<TIWApplication> app_;
  PostedValues pending_;
};

}  // namespace kvr::web
