#include "core/web/HeadlessDriver.h"

#include <mutex>

namespace kvr::web {

TIWApplication& HeadlessDriver::NewSession(const std::string& client_address, const std::string& path) {
  std::string refusal;
  app_ = c_.NewSession(RequestInfo{client_address, path, "headless"}, &refusal);
  if (!app_) throw std::runtime_error(refusal);
  return *app_;
}

TIWApplication& HeadlessDriver::App() const {
  if (!app_) throw std::logic_error("no session");
  return *app_;
}

void HeadlessDriver::Set(const std::string& name, const std::string& value) { pending_.Add(name, value); }

void HeadlessDriver::SetChecked(const std::string& name, bool checked) {
  pending_.Add(name + ".$", "1");
  if (checked) pending_.Add(name, "1");
}

EventAnswer HeadlessDriver::Fire(const std::string& component, const std::string& event, const std::string& param) {
  PostedValues v = pending_;
  pending_ = PostedValues();
  v.Add("token", App().SecurityToken());
  v.Add("form", ActiveForm() ? ActiveForm()->Name() : "");
  v.Add("c", component);
  v.Add("e", event);
  if (!param.empty()) v.Add("p", param);
  return FireRaw(v);
}

EventAnswer HeadlessDriver::Confirm(bool ok) {
  const OpenDialog* d = App().Dialog();
  if (!d) throw std::logic_error("no dialog is open");
  return Fire(d->Component, ok ? "ok" : "cancel", d->Token);
}

EventAnswer HeadlessDriver::FireRaw(const PostedValues& values) {
  std::lock_guard<SessionLock> lk(App().Lock());
  App().Touch(c_.Now());
  return c_.DispatchEvent(App(), values);
}

EventAnswer HeadlessDriver::Upload(const std::string& component, std::vector<UploadedFile> files) {
  PostedValues v = pending_;
  pending_ = PostedValues();
  v.Add("token", App().SecurityToken());
  v.Add("form", ActiveForm() ? ActiveForm()->Name() : "");
  v.Add("c", component);
  std::lock_guard<SessionLock> lk(App().Lock());
  App().Touch(c_.Now());
  return c_.CompleteUpload(App(), v, std::move(files));
}

std::string HeadlessDriver::Page(const std::string& path) {
  std::lock_guard<SessionLock> lk(App().Lock());
  App().Touch(c_.Now());
  return c_.RenderPage(App(), path);
}

}  // namespace kvr::web
