#include "core/web/HeadlessDriver.h"

#include <filesystem>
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

EventAnswer HeadlessDriver::Answer(const std::string& text) {
  const OpenDialog* d = App().Dialog();
  if (!d || !d->Prompt) throw std::logic_error("no prompt is open");
  Set("str", text);
  return Confirm(true);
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
  std::lock_guard<SessionLock> lk(App().Lock());
  App().Touch(c_.Now());
  // As a browser sends them: each file's bytes, stored by the server under a
  // name of its own in the upload's folder.
  return c_.ReceiveUpload(App(), component, [&](const TIWFileUpload&, const std::string& folder, PostedValues& values) {
    values = v;
    std::vector<UploadedFile> stored;
    for (const auto& f : files) {
      UploadedFile s{f.OriginalName, folder + StoredUploadName(f.OriginalName), 0};
      std::error_code ec;
      std::filesystem::copy_file(f.StoredPath, s.StoredPath, ec);
      if (ec) throw UploadRefused(400, "Error: solicitud no válida");
      s.Size = std::filesystem::file_size(s.StoredPath, ec);
      stored.push_back(std::move(s));
    }
    return stored;
  });
}

std::string HeadlessDriver::Page(const std::string& path) {
  std::lock_guard<SessionLock> lk(App().Lock());
  App().Touch(c_.Now());
  return c_.RenderPage(App(), path);
}

}  // namespace kvr::web
