#include "core/web/ServerControllerBase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <new>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/foundation/KVR.TextEncoding.h"
#include "core/web/AppForm.h"
#include "core/web/Controls.h"
#include "core/web/HtmlWriter.h"
#include "core/web/HttpFront.h"
#include "core/web/UploadFolders.h"

namespace kvr::web {

TIWServerControllerBase::TIWServerControllerBase() {
  BindContentHandler(kSessionEndedPath, [this] {
    return MessagePage(Settings.DisplayName, "La sesión terminó: se cerró o estuvo inactiva demasiado tiempo.");
  });
}

TIWServerControllerBase::~TIWServerControllerBase() {
  Stop();
  std::map<std::string, std::shared_ptr<TIWApplication>> gone;
  {
    std::lock_guard<std::mutex> g(sessions_mutex_);
    gone.swap(sessions_);
  }
}

std::chrono::steady_clock::time_point TIWServerControllerBase::Now() const {
  return clock_ ? clock_() : std::chrono::steady_clock::now();
}

void TIWServerControllerBase::Start() {
  IWServerControllerBaseConfig();
  if (Settings.URLBase.empty() || Settings.URLBase.front() != '/') Settings.URLBase = "/" + Settings.URLBase;
  if (Settings.URLBase.back() != '/') Settings.URLBase += '/';
  IWServerControllerBaseCreate();
  // What a stopped server left of uploads in its temporary folder.
  SweepUploadLeftovers(Settings.TempDirectory);
  http_ = std::make_unique<HttpFront>(*this);
  http_->Start();
}

void TIWServerControllerBase::Stop() {
  if (http_) {
    http_->Stop();
    http_.reset();
    IWServerControllerBaseDestroy();
  }
}

bool TIWServerControllerBase::Running() const { return http_ != nullptr; }
int TIWServerControllerBase::BoundPort() const { return http_ ? http_->Port() : 0; }
int TIWServerControllerBase::BoundSSLPort() const { return http_ ? http_->SSLPort() : 0; }

void TIWServerControllerBase::BindPageAddress(const std::string& path, FormFactory factory) {
  page_addresses_[path] = std::move(factory);
}

void TIWServerControllerBase::BindContentHandler(const std::string& path, std::function<std::string()> handler) {
  content_handlers_[path] = std::move(handler);
}

const std::function<std::string()>* TIWServerControllerBase::ContentHandler(const std::string& path) const {
  auto it = content_handlers_.find(path);
  return it == content_handlers_.end() ? nullptr : &it->second;
}

std::shared_ptr<TIWApplication> TIWServerControllerBase::NewSession(const RequestInfo& request,
                                                                    std::string* refusal,
                                                                    int* status, int* retry_after) {
  auto refuse = [&](int st, const std::string& text) {
    if (refusal) *refusal = text;
    if (status) *status = st;
    return std::shared_ptr<TIWApplication>();
  };
  KVRClearUnavailable();
  if (TKVRUnavailability why; !RoomForSession(why)) {
    if (retry_after) *retry_after = why.RetryAfterSeconds;
    return refuse(503, KVRUnavailableText(why));
  }
  // One address cannot fill the table: its place is held from here, and
  // given back when the session is refused, ends or a user signs in to it.
  const std::string& address = request.ClientAddress;
  {
    std::vector<std::shared_ptr<TIWApplication>> gone;  // freed after the table's lock
    std::lock_guard<std::mutex> g(sessions_mutex_);
    size_t& n = sessions_per_address_[address];
    const size_t cap = static_cast<size_t>(std::max(Settings.MaxSessionsPerAddress, 0));
    if (cap > 0 && n >= cap) {
      // The address's sessions that timed out leave the count now, not at
      // the next sweep.
      const int64_t wait = PruneAddress(address, gone);
      size_t& left = sessions_per_address_[address];
      if (left >= cap) {
        if (retry_after) *retry_after = static_cast<int>(std::max<int64_t>(wait, 1));
        return refuse(429, "Error: demasiadas sesiones abiertas desde esta dirección sin ingresar al sistema. "
                           "Cierre las ventanas del sistema que no use, o intente de nuevo en " +
                               std::to_string(std::max<int64_t>(wait, 1)) + " segundos.");
      }
    }
    ++sessions_per_address_[address];
  }
  auto give_back = [&] {
    std::lock_guard<std::mutex> g(sessions_mutex_);
    auto it = sessions_per_address_.find(address);
    if (it != sessions_per_address_.end() && --it->second == 0) sessions_per_address_.erase(it);
  };
  bool admitted = false;
  try {
    admitted = IWServerControllerBaseBeforeNewSession(request.Path, request, true);
  } catch (...) {
    give_back();
    throw;
  }
  if (!admitted) {
    give_back();
    return refuse(403, "Error: sesión no permitida");
  }
  std::shared_ptr<TIWApplication> app;
  {
    std::lock_guard<std::mutex> g(sessions_mutex_);
    std::string id;
    do id = RandomHex(20);
    while (sessions_.count(id));
    app = std::make_shared<TIWApplication>(*this, id, address);
  }
  app->UserAgent = request.UserAgent;
  {
    std::lock_guard<SessionLock> lk(app->Lock());
    CurrentScope scope(this, app.get());
    try {
      IWServerControllerBaseNewSession(*app);
      auto bound = page_addresses_.find(request.Path);
      TIWAppForm* main = bound != page_addresses_.end() ? &bound->second(*app)
                                                        : IWServerControllerBaseGetMainForm(*app);
      if (bound != page_addresses_.end()) app->SetPageAddressForm(request.Path, main);
      if (main && !main->Released() && app->ActiveForm() != main) main->Show();
    } catch (const std::exception& e) {
      HandleException(app.get(), e);
    }
  }
  // A session that could not get what it needs (its database, memory) is
  // not made: the client tries again later instead of landing on a form
  // that misreads the shortage.
  if (auto u = KVRTakeUnavailable()) {
    give_back();
    app.reset();
    if (retry_after) *retry_after = u->RetryAfterSeconds;
    return refuse(503, KVRUnavailableText(*u));
  }
  std::lock_guard<std::mutex> g(sessions_mutex_);
  app->counted_ = true;
  sessions_[app->AppID()] = app;
  return app;
}

int64_t TIWServerControllerBase::PruneAddress(const std::string& address,
                                              std::vector<std::shared_ptr<TIWApplication>>& gone) {
  const auto now = Now();
  auto first_end = std::chrono::steady_clock::duration::max();
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    auto& app = it->second;
    if (!app->counted_ || app->ClientAddress() != address) {
      ++it;
      continue;
    }
    const auto left = std::chrono::minutes(app->SessionTimeOut.load()) - (now - app->LastAccess());
    // A session at work now is not idle, whatever its clock says.
    if (left < std::chrono::steady_clock::duration::zero() && app->Lock().try_lock()) {
      app->Lock().unlock();
      Forget(app);
      gone.push_back(std::move(app));
      it = sessions_.erase(it);
      continue;
    }
    first_end = std::min(first_end, left);
    ++it;
  }
  if (first_end == std::chrono::steady_clock::duration::max()) return 1;
  return std::chrono::ceil<std::chrono::seconds>(first_end).count();
}

void TIWServerControllerBase::SignedIn(TIWApplication& app) {
  app.SessionTimeOut = Settings.UserSessionTimeOut;
  std::lock_guard<std::mutex> g(sessions_mutex_);
  if (!app.counted_) return;
  app.counted_ = false;
  auto it = sessions_per_address_.find(app.ClientAddress());
  if (it != sessions_per_address_.end() && --it->second == 0) sessions_per_address_.erase(it);
}

std::shared_ptr<TIWApplication> TIWServerControllerBase::FindSession(const std::string& id) const {
  std::lock_guard<std::mutex> g(sessions_mutex_);
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return nullptr;
  if (Now() - it->second->LastAccess() > std::chrono::minutes(it->second->SessionTimeOut.load())) return nullptr;
  return it->second;
}

void TIWServerControllerBase::Forget(const std::shared_ptr<TIWApplication>& app) {
  if (app->counted_) {
    app->counted_ = false;
    auto it = sessions_per_address_.find(app->ClientAddress());
    if (it != sessions_per_address_.end() && --it->second == 0) sessions_per_address_.erase(it);
  }
  ++freed_since_trim_;
}

void TIWServerControllerBase::EndSession(const std::string& id) {
  std::shared_ptr<TIWApplication> gone;  // freed after the table's lock
  std::lock_guard<std::mutex> g(sessions_mutex_);
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return;
  gone = std::move(it->second);
  sessions_.erase(it);
  Forget(gone);
}

size_t TIWServerControllerBase::SweepExpired() {
  // Freed outside the table's lock: a session's forms and connection may take time to go.
  std::vector<std::shared_ptr<TIWApplication>> gone;
  {
    std::lock_guard<std::mutex> g(sessions_mutex_);
    auto now = Now();
    for (auto it = sessions_.begin(); it != sessions_.end();) {
      auto& app = it->second;
      // A session at work now is not idle, whatever its clock says.
      if (now - app->LastAccess() > std::chrono::minutes(app->SessionTimeOut.load()) &&
          app->Lock().try_lock()) {
        app->Lock().unlock();
        Forget(app);
        gone.push_back(std::move(app));
        it = sessions_.erase(it);
      } else {
        ++it;
      }
    }
  }
  const size_t n = gone.size();
  gone.clear();
  // The allocator keeps what the freed sessions held for itself unless asked
  // to hand it back; resident memory then returns to about where it was.
  if (freed_since_trim_.exchange(0) > 0) ReleaseFreedMemory();
  return n;
}

void TIWServerControllerBase::ReleaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

size_t TIWServerControllerBase::SessionCount() const {
  std::lock_guard<std::mutex> g(sessions_mutex_);
  return sessions_.size();
}

size_t TIWServerControllerBase::SessionCount(const std::string& client_address) const {
  std::lock_guard<std::mutex> g(sessions_mutex_);
  auto it = sessions_per_address_.find(client_address);
  return it == sessions_per_address_.end() ? 0 : it->second;
}

void TIWServerControllerBase::RenewSessionId(TIWApplication& app) {
  std::lock_guard<std::mutex> g(sessions_mutex_);
  auto it = sessions_.find(app.AppID());
  std::string id;
  do id = RandomHex(20);
  while (sessions_.count(id));
  std::shared_ptr<TIWApplication> held;
  if (it != sessions_.end()) {
    held = std::move(it->second);
    sessions_.erase(it);
  }
  app.SetIdentity(id, RandomHex(16));
  if (held) sessions_[id] = std::move(held);
}

void TIWServerControllerBase::LogServerEvent(const std::string& text) {
  std::time_t t = std::time(nullptr);
  char stamp[32];
  std::tm tm{};
  localtime_r(&t, &tm);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  std::cerr << stamp << " " << text << std::endl;
}

int64_t TIWServerControllerBase::OpenConnections() const {
  return http_ ? http_->OpenConnections() : 0;
}

bool TIWServerControllerBase::RunDetached(std::function<void()> job) { return http_ && http_->Post(std::move(job)); }

bool TIWServerControllerBase::RedirectAllowed(const std::string& url) const {
  if (url.empty()) return false;
  if (!Settings.CloseSessionURL.empty() && url == Settings.CloseSessionURL) return true;
  // A path under the URL base, never an address of another host.
  return url.rfind(Settings.URLBase, 0) == 0 && url.find("//") == std::string::npos && url.find('\\') == std::string::npos;
}

void TIWServerControllerBase::HandleException(TIWApplication* app, const std::exception& e) {
  // A shortage refuses the request whole (the answer is a 503): no notice,
  // no report of a fault that is none.
  if (dynamic_cast<const EKVRUnavailable*>(&e)) return;
  if (dynamic_cast<const std::bad_alloc*>(&e)) {
    KVRNoteUnavailable(kKVRNoMemory);
    return;
  }
  // What the user can mend himself is his notice, not the server's report.
  if (dynamic_cast<const UserRefusal*>(&e)) {
    if (app) app->Notify(NotifyKind::Error, e.what());
    return;
  }
  bool handled = false;
  try {
    IWServerControllerBaseException(app, e, handled);
  } catch (const std::exception& inner) {
    if (app) app->Notify(NotifyKind::Error, inner.what());
    return;
  }
  if (!handled && app) app->Notify(NotifyKind::Error, e.what());
}

namespace {
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return false;
  unsigned diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

EventAnswer Refused(int status, std::string text) {
  EventAnswer a;
  a.Status = status;
  a.Error = std::move(text);
  return a;
}

// Checks what every posted request of a session must carry.
std::optional<EventAnswer> CheckRequest(TIWApplication& app, const PostedValues& v) {
  if (!SameText(v.Get("token"), app.SecurityToken())) return Refused(403, "Error: solicitud no válida para esta sesión");
  TIWAppForm* active = app.ActiveForm();
  if (!active || v.Get("form") != active->Name()) return Refused(409, "Error: el formulario ya no está activo");
  return std::nullopt;
}

const char* KindName(NotifyKind k) {
  switch (k) {
    case NotifyKind::Error: return "error";
    case NotifyKind::Success: return "success";
    default: return "information";
  }
}
const char* KindClass(NotifyKind k) {
  switch (k) {
    case NotifyKind::Error: return "alert alert-danger kvr-note";
    case NotifyKind::Success: return "alert alert-success kvr-note";
    default: return "alert alert-info kvr-note";
  }
}

void RenderNotifications(HtmlWriter& w, const std::vector<Notification>& notes) {
  for (const auto& n : notes)
    w.Open("div").Attr("class", KindClass(n.Kind)).Attr("role", n.Kind == NotifyKind::Error ? "alert" : "status")
        .Attr("data-kind", KindName(n.Kind)).AttrIf(!n.Source.empty(), "data-source", n.Source)
        .TextLines(n.Text).Close();
}

// The open alert or confirmation. Its buttons carry the morph swap of their
// own, since the dialog's area is left out of the page's morphing; the
// button to focus and the one Escape presses are marked for the script.
void RenderDialog(HtmlWriter& w, const OpenDialog* d) {
  if (!d) return;
  w.Open("div").Attr("class", "kvr-backdrop");
  w.Open("div").Attr("class", "card shadow kvr-modal").Attr("role", d->Confirm ? "alertdialog" : "dialog")
      .Attr("aria-modal", "true").Attr("aria-describedby", "kvr-dialog-text");
  if (!d->Title.empty()) w.Attr("aria-labelledby", "kvr-dialog-title");
  if (!d->Title.empty()) w.Open("div").Attr("class", "card-header").Attr("id", "kvr-dialog-title").Text(d->Title).Close();
  w.Open("div").Attr("class", "card-body").Open("div").Attr("id", "kvr-dialog-text").TextLines(d->Text).Close();
  // A prompt's box lies outside the form: its OK takes it along as "str". It
  // takes the focus, with its text chosen to type over.
  if (d->Prompt)
    w.Void("input").Attr("type", "text").Attr("id", "kvr-dialog-str").Attr("name", "str")
        .Attr("class", "form-control form-control-sm mt-2").Attr("value", d->PromptText).Attr("autocomplete", "off")
        .Attr("aria-labelledby", "kvr-dialog-text").Attr("data-kvr-focus", "");
  w.Close();
  w.Open("div").Attr("class", "card-footer text-end");
  auto button = [&](const char* id, const char* cls, const char* event, const std::string& caption, bool focus,
                    bool escape) {
    w.Open("button").Attr("type", "button").Attr("id", id).Attr("class", cls).Attr("hx-ext", "morph")
        .Attr("hx-post", "$/event").Attr("hx-vals", EventVals(d->Component, event, d->Token))
        .Attr("hx-include", d->Prompt && std::string_view(event) == "ok" ? "#kvr-form, #kvr-dialog-str" : "#kvr-form")
        .AttrIf(focus && !d->Prompt, "data-kvr-focus").AttrIf(escape, "data-kvr-escape")
        .Text(caption).Close();
  };
  button("kvr-dialog-ok", "btn btn-sm btn-primary", "ok", d->OkCaption, !d->Confirm || d->FocusOk, !d->Confirm);
  if (d->Confirm)
    button("kvr-dialog-cancel", "btn btn-sm btn-secondary ms-1", "cancel", d->CancelCaption, !d->FocusOk, true);
  w.Close().Close().Close();
}

}  // namespace

EventAnswer TIWServerControllerBase::DispatchShellAction(TIWApplication& app, TIWAppForm& active,
                                                         const PostedValues& v) {
  const std::string action = v.Get("p");
  if (v.Get("e") != "act" || !app.Shell || !app.Shell->Frame(app).Offers(action))
    return Refused(403, "Error: acción no disponible");
  try {
    for (const auto& comp : active.Components()) comp->ValidatePosted(v);
  } catch (const EventRefused& r) {
    return Refused(403, r.what());
  }
  // What the user typed on the form stays with it, as with any event.
  for (const auto& comp : active.Components()) comp->ApplyPosted(v);
  try {
    app.Shell->Act(app, action);
  } catch (const std::exception& ex) {
    HandleException(&app, ex);
  }
  return Finish(app, &active);
}

EventAnswer TIWServerControllerBase::DispatchEvent(TIWApplication& app, const PostedValues& v) {
  KVRClearUnavailable();
  CurrentScope scope(this, &app);
  if (auto refused = CheckRequest(app, v)) return *refused;
  TIWAppForm* active = app.ActiveForm();
  std::string e = v.Get("e"), p = v.Get("p");
  if (v.Get("c") == kShellComponent) return DispatchShellAction(app, *active, v);
  // An alert's button only closes it, whatever control raised it, so that
  // no alert can stay open for want of a control that takes its answer.
  if (const OpenDialog* d = app.Dialog(); d && !d->Confirm && e == "ok" && v.Get("c") == d->Component) {
    try {
      for (const auto& comp : active->Components()) comp->ValidatePosted(v);
    } catch (const EventRefused& r) {
      return Refused(403, r.what());
    }
    for (const auto& comp : active->Components()) comp->ApplyPosted(v);
    app.CloseDialog();
    return Finish(app, active);
  }
  Component* c = active->FindComponent(v.Get("c"));
  if (!c) return Refused(404, "Error: control desconocido");
  // The one check of the rights letters: an event of a control that
  // declares letters its user lacks runs nothing and applies nothing.
  if (!c->EventLettersHeld(e, p)) return Refused(403, kAccessDenied);
  try {
    for (const auto& comp : active->Components()) comp->ValidatePosted(v);
    c->CheckEvent(e, p);  // last: a confirmation spends its token here
  } catch (const EventRefused& r) {
    return Refused(403, r.what());
  }
  for (const auto& comp : active->Components()) comp->ApplyPosted(v);
  // An event that needs what a box holds untaken is told so, by the box's
  // caption; the typed text stays in the box to be corrected.
  if (const std::string why = c->EventRefusal(e); !why.empty()) {
    app.Notify(NotifyKind::Error, why);
    return Finish(app, active);
  }
  try {
    c->FireEvent(e, p);
  } catch (const RetryLater& later) {
    EventAnswer a;
    a.RetryAfterMs = static_cast<int>(std::max<int64_t>(later.Wait().count(), 1));
    return a;
  } catch (const std::exception& ex) {
    HandleException(&app, ex);
  }
  return Finish(app, active);
}

std::string StoredUploadName(const std::string& original) {
  std::string ext;
  const auto dot = original.rfind('.');
  if (dot != std::string::npos && original.size() - dot <= 11) {
    ext = original.substr(dot);
    for (auto& c : ext) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (!(c == '.' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) ext.clear();
      if (ext.empty()) break;
    }
  }
  return RandomHex(12) + ext;
}

namespace {

// The private folder of one upload, removed with everything in it when the
// upload's request ends.
class UploadFolder {
 public:
  // Under the name the start sweep knows, should a stopped server leave it.
  explicit UploadFolder(const std::string& base) : path_(NewUploadFolder(base)) {}
  ~UploadFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  UploadFolder(const UploadFolder&) = delete;
  UploadFolder& operator=(const UploadFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

EventAnswer TIWServerControllerBase::ReceiveUpload(TIWApplication& app, const std::string& component,
                                                   const UploadStore& store) {
  KVRClearUnavailable();
  TIWAppForm* active = app.ActiveForm();
  auto* up = active ? dynamic_cast<TIWFileUpload*>(active->FindComponent(component)) : nullptr;
  if (up && !up->EventLettersHeld("upload", {})) return Refused(403, kAccessDenied);
  if (!up || !up->ShownAndEnabled()) return Refused(403, "Error: el control no está disponible");
  UploadFolder folder(up->TargetFolder.empty() ? Settings.TempDirectory : up->TargetFolder);
  if (folder.Path().empty()) return Refused(500, "Error: no se pudo guardar el archivo");
  PostedValues values;
  std::vector<UploadedFile> files;
  try {
    files = store(*up, folder.Path(), values);
  } catch (const UploadRefused& r) {
    return Refused(r.Status, r.what());
  } catch (const std::exception&) {
    return Refused(400, "Error: solicitud no válida");
  }
  values.Add("c", component);
  return CompleteUpload(app, values, std::move(files));
}

EventAnswer TIWServerControllerBase::CompleteUpload(TIWApplication& app, const PostedValues& v,
                                                std::vector<UploadedFile> files) {
  CurrentScope scope(this, &app);
  if (auto refused = CheckRequest(app, v)) return *refused;
  TIWAppForm* active = app.ActiveForm();
  auto* up = dynamic_cast<TIWFileUpload*>(active->FindComponent(v.Get("c")));
  if (!up) return Refused(404, "Error: control desconocido");
  try {
    for (const auto& comp : active->Components()) comp->ValidatePosted(v);
    up->CheckEvent("upload", {});
  } catch (const EventRefused& r) {
    return Refused(403, r.what());
  }
  for (const auto& comp : active->Components()) comp->ApplyPosted(v);
  up->UploadedFiles = std::move(files);
  const bool fullPage = up->FullPageCompletion;
  try {
    if (up->OnComplete) up->OnComplete();
    // The stored files are gone with the upload's folder: no path outlives
    // the handler.
    up->UploadedFiles.clear();
    if (fullPage && app.ActiveForm() == active) active->IWAppFormRender();
  } catch (const std::exception& ex) {
    up->UploadedFiles.clear();
    HandleException(&app, ex);
  }
  return Finish(app, active);
}

EventAnswer TIWServerControllerBase::Finish(TIWApplication& app, TIWAppForm* active_before) {
  if (auto u = KVRTakeUnavailable()) return UnavailableAnswer(*u);
  EventAnswer a;
  a.AnswerPauseMs = static_cast<int>(app.TakeAnswerPause().count());
  // A form that became active runs its render handler; a few rounds at most,
  // in case that handler hands over to yet another form.
  TIWAppForm* seen = active_before;
  for (int round = 0; round < 4; ++round) {
    TIWAppForm* now = app.ActiveForm();
    if (!now || now == seen) break;
    seen = now;
    try {
      now->IWAppFormRender();
    } catch (const std::exception& ex) {
      HandleException(&app, ex);
    }
  }
  TIWAppForm* active = app.ActiveForm();
  if (app.TakeRenewed()) a.NewSessionId = app.AppID();
  if (app.Terminated()) {
    a.SessionEnded = true;
    a.Redirect = app.RedirectURL();
    HtmlWriter w;
    w.Open("main").Attr("class", "container py-4 kvr-page");
    w.Open("div").Attr("class", "alert alert-secondary kvr-ended").TextLines(app.TerminateMessage()).Close();
    w.Open("a").Attr("class", "btn btn-primary").Attr("href", Settings.URLBase + "$/Start").Text("Iniciar").Close();
    w.Close();
    a.Html = w.Take();
    EndSession(app.AppID());
    return a;
  }
  a.Html = MainHtml(app, active ? active->RenderHtml() : std::string());
  app.FreeReleasedForms();
  HtmlWriter oob;
  auto notes = app.TakeNotifications();
  a.Notifications = notes;
  if (!notes.empty()) {
    oob.Open("div").Attr("id", "kvr-notify").Attr("hx-swap-oob", "beforeend");
    RenderNotifications(oob, notes);
    oob.Close();
  }
  oob.Open("div").Attr("id", "kvr-dialog").Attr("hx-swap-oob", "innerHTML");
  RenderDialog(oob, app.Dialog());
  oob.Close();
  a.Oob = oob.Take();
  std::string triggers;
  auto downloads = app.TakeDownloadTriggers();
  a.Downloads = downloads;
  // Header values: ASCII only, whatever the addresses hold.
  if (!downloads.empty()) triggers += "\"kvr-download\":" + JsonQuote(downloads.back(), TJsonMode::Ascii);
  std::string nav = app.TakeNavigation();
  a.Navigation = nav;
  if (!nav.empty())
    triggers += std::string(triggers.empty() ? "" : ",") + "\"kvr-navigate\":" + JsonQuote(nav, TJsonMode::Ascii);
  a.Address = app.TakeAddress();
  if (!a.Address.empty())
    triggers += std::string(triggers.empty() ? "" : ",") + "\"kvr-address\":" + JsonQuote(a.Address, TJsonMode::Ascii);
  a.Copy = app.TakeCopy();
  if (!a.Copy.empty())
    triggers += std::string(triggers.empty() ? "" : ",") + "\"kvr-copy\":" + JsonQuote(a.Copy, TJsonMode::Ascii);
  if (!triggers.empty()) a.Triggers = "{" + triggers + "}";
  return a;
}

std::string TIWServerControllerBase::MainHtml(TIWApplication& app, const std::string& form_html) const {
  HtmlWriter w;
  if (app.Shell) RenderShellFrame(w, app.Shell->Frame(app));
  w.Open("main").Attr("class", "container-fluid kvr-page").Markup(form_html).Close();
  return w.Take();
}

namespace {
// The head every page shares: its styles, the icon and, for pages of a
// session, the scripts. Nothing inline, so a strict content policy holds.
void PageHead(HtmlWriter& w, const ServerSettings& s, const std::string& title, bool scripts) {
  w.Markup(s.DocType);
  w.Open("html").Attr("lang", "es").Open("head");
  w.Void("meta").Attr("charset", "utf-8");
  w.Void("meta").Attr("name", "viewport").Attr("content", "width=device-width, initial-scale=1");
  if (scripts)
    w.Void("meta").Attr("name", "htmx-config").Attr("content", "{\"includeIndicatorStyles\":false,\"allowEval\":false}");
  w.Open("title").Text(title).Close();
  w.Void("base").Attr("href", s.URLBase);
  w.Void("link").Attr("rel", "icon").Attr("href", "assets/favicon.svg").Attr("type", "image/svg+xml");
  w.Void("link").Attr("rel", "stylesheet").Attr("href", "assets/bootstrap/bootstrap.min.css");
  w.Void("link").Attr("rel", "stylesheet").Attr("href", "assets/bootstrap-icons/bootstrap-icons.min.css");
  w.Void("link").Attr("rel", "stylesheet").Attr("href", "assets/kvr.css");
  if (scripts) {
    w.Open("script").Attr("src", "assets/htmx/htmx.min.js").Close();
    w.Open("script").Attr("src", "assets/idiomorph/idiomorph-ext.min.js").Close();
    w.Open("script").Attr("src", "assets/kvr.js").Close();
  }
  w.Close();  // head
}
}  // namespace

std::string TIWServerControllerBase::PageShell(TIWApplication& app, const std::string& body_html) const {
  HtmlWriter w;
  PageHead(w, Settings, Settings.DisplayName, true);
  w.Open("body").Attr("class", "kvr-app").Attr("hx-ext", "morph").Attr("hx-target", "#kvr-main")
      .Attr("hx-swap", "morph:innerHTML");
  // The progress bar of a request that takes a while.
  w.Open("div").Attr("id", "kvr-busy").Attr("class", "kvr-busy").Attr("aria-hidden", "true").Close();
  w.Open("div").Attr("id", "kvr-main").Markup(MainHtml(app, body_html)).Close();
  // The two areas out-of-band answers fill are not morphed: the morph
  // extension would keep the answer's wrapper and nest the area in itself.
  w.Open("div").Attr("id", "kvr-notify").Attr("class", "kvr-notify").Attr("hx-ext", "ignore:morph")
      .Attr("aria-live", "polite");
  RenderNotifications(w, app.TakeNotifications());
  w.Close();
  w.Open("div").Attr("id", "kvr-dialog").Attr("hx-ext", "ignore:morph");
  RenderDialog(w, app.Dialog());
  w.Close();
  w.Close().Close();
  return w.Take();
}

std::string TIWServerControllerBase::RenderPage(TIWApplication& app, const std::string& path) {
  KVRClearUnavailable();
  auto bound = page_addresses_.find(path);
  if (bound != page_addresses_.end()) {
    CurrentScope scope(this, &app);
    try {
      TIWAppForm* form = app.PageAddressForm(path);
      if (!form) {
        form = &bound->second(app);
        app.SetPageAddressForm(path, form);
      }
      if (!form->Released() && app.ActiveForm() != form) form->Show();
    } catch (const std::exception& ex) {
      HandleException(&app, ex);
    }
  }
  return RenderPage(app);
}

std::string TIWServerControllerBase::RenderPage(TIWApplication& app) {
  CurrentScope scope(this, &app);
  TIWAppForm* form = nullptr;
  for (int round = 0; round < 4; ++round) {
    form = app.ActiveForm();
    if (!form) break;
    try {
      form->IWAppFormRender();
    } catch (const std::exception& ex) {
      HandleException(&app, ex);
    }
    if (app.ActiveForm() == form) break;
  }
  form = app.ActiveForm();
  std::string html;
  if (form) {
    html = form->RenderHtml();
  } else {
    HtmlWriter w;
    w.Open("div").Attr("class", "alert alert-secondary").Text("El sistema se está iniciando.").Close();
    html = w.Take();
  }
  app.FreeReleasedForms();
  return PageShell(app, html);
}

std::string TIWServerControllerBase::UnavailablePage(const TKVRUnavailability& u) const {
  HtmlWriter w;
  PageHead(w, Settings, Settings.DisplayName, false);
  w.Open("body").Attr("class", "kvr-app");
  w.Open("main").Attr("class", "container py-4 kvr-page");
  w.Open("div").Attr("class", "card shadow-sm kvr-message mx-auto").Open("div").Attr("class", "card-body");
  w.Open("h1").Attr("class", "h5").Text("Servidor ocupado").Close();
  w.Open("p").Attr("class", "kvr-unavailable").Text(KVRUnavailableText(u)).Close();
  // Back to the session's own page: what it had stays.
  w.Open("a").Attr("class", "btn btn-primary").Attr("href", Settings.URLBase).Text("Intentar de nuevo").Close();
  w.Close().Close().Close();
  w.Close().Close();
  return w.Take();
}

EventAnswer TIWServerControllerBase::UnavailableAnswer(const TKVRUnavailability& u) {
  EventAnswer a;
  a.Status = 503;
  a.Error = KVRUnavailableText(u);
  a.RetryAfterSeconds = u.RetryAfterSeconds;
  return a;
}

bool TIWServerControllerBase::RoomForSession(TKVRUnavailability& why) const {
  if (Settings.MaxMemoryMB <= 0) return true;
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  const long long bytes = static_cast<long long>(resident) * sysconf(_SC_PAGESIZE);
  if (bytes <= static_cast<long long>(Settings.MaxMemoryMB) * 1024 * 1024) return true;
  why = {kKVRNoMemory, 30};
  return false;
}

std::string TIWServerControllerBase::MessagePage(const std::string& title, const std::string& text) const {
  HtmlWriter w;
  PageHead(w, Settings, title, false);
  w.Open("body").Attr("class", "kvr-app");
  w.Open("header").Attr("class", "navbar navbar-dark bg-primary kvr-appbar");
  w.Open("div").Attr("class", "container-fluid").Open("span").Attr("class", "navbar-brand");
  w.Open("i").Attr("class", "bi bi-grid-3x3-gap-fill me-2").Attr("aria-hidden", "true").Close();
  w.Text(Settings.DisplayName).Close().Close().Close();
  w.Open("main").Attr("class", "container py-4 kvr-page");
  w.Open("div").Attr("class", "card shadow-sm kvr-message mx-auto").Open("div").Attr("class", "card-body");
  w.Open("p").Attr("class", "kvr-ended").TextLines(text).Close();
  w.Open("a").Attr("class", "btn btn-primary").Attr("href", Settings.URLBase + "$/Start").Text("Iniciar").Close();
  w.Close().Close().Close();
  w.Close().Close();
  return w.Take();
}

}  // namespace kvr::web
