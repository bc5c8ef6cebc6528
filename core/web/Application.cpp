/*
 * Holds one browser session's state and the effects its handlers leave for the browser. Handlers
 * fill members such as notices, downloads and navigation, and the Take functions hand them over
 * and clear them, so each goes out once. Forms are owned in a list whose last unreleased entry is
 * the active one. Pauses are tracked by a ticket and an end time, shared by PauseEvent, HoldFor
 * and TakeAnswerPause. Apart from SessionLock and the atomics, members have no guard of their own,
 * so callers must hold the session's lock. CurrentScope publishes session and controller to the
 * code running on its thread.
 */
#include "core/web/Application.h"

#include <sys/random.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "core/web/AppForm.h"
#include "core/web/ServerControllerBase.h"

namespace kvr::web {

std::string RandomHex(size_t bytes) {
  // From the kernel without a descriptor, so that a server out of
  // descriptors still makes its session keys.
  std::string raw(bytes, '\0');
  // getrandom may deliver fewer bytes than asked, so the loop goes on from what it has. An
  // interrupted call is repeated; any other failure throws rather than return a weaker key.
  for (size_t got = 0; got < bytes;) {
    const ssize_t n = ::getrandom(raw.data() + got, bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("no random source");
    got += static_cast<size_t>(n);
  }
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  // Unsigned, so that the shift gives an index from 0 to 15: byte 0xA7 becomes "a7", and 16 bytes
  // make 32 characters.
  for (unsigned char c : raw) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

// The lock is the flag held_; m_ guards only the flag and is free again while the session is held.
// No thread is recorded as owner, so taking it twice on one thread blocks.
void SessionLock::lock() {
  std::unique_lock<std::mutex> g(m_);
  cv_.wait(g, [this] { return !held_; });
  held_ = true;
}

bool SessionLock::try_lock() {
  std::lock_guard<std::mutex> g(m_);
  if (held_) return false;
  held_ = true;
  return true;
}

bool SessionLock::try_lock_for(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> g(m_);
  // The predicate is tested once more at the time-out, so false means the lock was still held
  // then.
  if (!cv_.wait_for(g, wait, [this] { return !held_; })) return false;
  held_ = true;
  return true;
}

void SessionLock::unlock() {
  {
    std::lock_guard<std::mutex> g(m_);
    held_ = false;
  }
  // Notified after m_ is released, so the woken thread does not block on it at once. One waiter is
  // enough, as only one can take the flag.
  cv_.notify_one();
}

// Runs twice for one pause. With 2000 ms asked at time 0, the first call sets the ticket and
// throws; the rerun at 2000 finds the ticket, clears it and returns, so the handler goes on. A
// rerun at 1500 throws again for the remaining 500.
void TIWApplication::PauseEvent(std::chrono::milliseconds pause) {
  if (pause.count() <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  // An answer's pause is over once a request of the session runs.
  if (answer_paused_) {
    // Both kinds of pause share the ticket. Left set, it would make this first call look like a
    // rerun and skip its own pause.
    answer_paused_ = false;
    pause_ticket_ = 0;
  }
  if (pause_ticket_ != 0) {
    // The paused event's own run: once the pause is over it goes on.
    if (now >= pause_end_) {
      pause_ticket_ = 0;
      return;
    }
    throw RetryLater(std::chrono::ceil<std::chrono::milliseconds>(pause_end_ - now));
  }
  // Counting starts at 1, which keeps 0 free to mean no pause.
  pause_ticket_ = ++pauses_;
  pause_end_ = now + pause;
  throw RetryLater(pause);
}

std::chrono::milliseconds TIWApplication::HoldFor(uint64_t ticket) {
  using std::chrono::milliseconds;
  if (pause_ticket_ == 0 || ticket == pause_ticket_) return milliseconds(0);
  const auto now = std::chrono::steady_clock::now();
  // Rounded up and at least 1, because 0 tells the caller to run now: 0.4 ms left gives 1.
  if (now < pause_end_) return std::max(milliseconds(1), std::chrono::ceil<milliseconds>(pause_end_ - now));
  // An answer's pause has no run to wait for: over at its end.
  if (!answer_paused_ && now < pause_end_ + kPauseGrace) return milliseconds(10);
  // Nobody came back for the pause within the grace, or it held only an answer, so the session is
  // opened to other requests.
  pause_ticket_ = 0;
  answer_paused_ = false;
  return milliseconds(0);
}

void TIWApplication::PauseAnswer(std::chrono::milliseconds pause) {
  if (pause.count() > 0) answer_pause_ += pause;
}

// The sum is cleared even when nothing was asked, so it cannot leak into the next event. Calls for
// 300 and 200 ms in one event start a single pause of 500, counted from here.
std::chrono::milliseconds TIWApplication::TakeAnswerPause() {
  const auto pause = answer_pause_;
  answer_pause_ = std::chrono::milliseconds(0);
  if (pause.count() <= 0) return pause;
  pause_ticket_ = ++pauses_;
  pause_end_ = std::chrono::steady_clock::now() + pause;
  answer_paused_ = true;
  return pause;
}

TIWApplication::TIWApplication(TIWServerControllerBase& controller, std::string id,
                               std::string client_address)
    : controller_(controller),
      id_(std::move(id)),
      number_(++controller.session_numbers_),
      client_address_(std::move(client_address)),
      csrf_token_(RandomHex(16)) {
  SessionTimeOut = controller.Settings.SessionTimeOut;
  // Without this the last access would stay at the clock's zero and the session would look long
  // idle.
  Touch(controller.Now());
}

void TIWApplication::SignedIn() { controller_.SignedIn(*this); }

TIWApplication::~TIWApplication() {
  // Forms go before the session data they may refer to.
  forms_.clear();
  user_session_.reset();
}

void TIWApplication::RenewId() {
  controller_.RenewSessionId(*this);
  // Set only once the controller has returned, so a throw there leaves no renewal to report.
  renewed_ = true;
}

void TIWApplication::SetIdentity(std::string id, std::string token) {
  id_ = std::move(id);
  csrf_token_ = std::move(token);
}

void TIWApplication::SetData(std::unique_ptr<TIWUserSessionBase> data) { user_session_ = std::move(data); }

void TIWApplication::AdoptForm(std::unique_ptr<TIWAppForm> form) { forms_.push_back(std::move(form)); }

// Released forms stay in the list until FreeReleasedForms, so they are skipped: with A, B and a
// released C, B is active. Null when no form is left.
TIWAppForm* TIWApplication::ActiveForm() const {
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
    if (!(*it)->Released()) return it->get();
  return nullptr;
}

void TIWApplication::ShowForm(TIWAppForm& form) {
  if (form.Released()) throw std::logic_error("a released form cannot be shown: " + form.Name());
  auto it = std::find_if(forms_.begin(), forms_.end(), [&](const auto& f) { return f.get() == &form; });
  if (it == forms_.end()) throw std::logic_error("form of another session: " + form.Name());
  // Ownership is taken out before the slot is erased, so the form survives and keeps its address
  // while moving to the top.
  auto owned = std::move(*it);
  forms_.erase(it);
  forms_.push_back(std::move(owned));
}

void TIWApplication::FreeReleasedForms() {
  // The address map goes first: its test reads the forms, which the next line destroys.
  std::erase_if(page_address_forms_, [](const auto& e) { return e.second->Released(); });
  std::erase_if(forms_, [](const auto& f) { return f->Released(); });
}

TIWAppForm* TIWApplication::PageAddressForm(const std::string& path) const {
  auto it = page_address_forms_.find(path);
  return it == page_address_forms_.end() || it->second->Released() ? nullptr : it->second;
}

void TIWApplication::SetPageAddressForm(const std::string& path, TIWAppForm* form) {
  if (form)
    page_address_forms_[path] = form;
  else
    page_address_forms_.erase(path);
}

void TIWApplication::Notify(NotifyKind kind, std::string text, std::string source) {
  notifications_.push_back({kind, std::move(text), std::move(source)});
}
void TIWApplication::DropNotifications(const std::string& source) {
  std::erase_if(notifications_, [&](const Notification& n) { return n.Source == source; });
}

void TIWApplication::ShowMessage(std::string component, std::string text, std::string title) {
  OpenDialog d;
  d.Component = std::move(component);
  d.Text = std::move(text);
  d.Title = std::move(title);
  d.OkCaption = "Aceptar";
  // Replaces whatever dialog was open; a confirmation still waiting there can no longer be
  // answered.
  dialog_ = std::move(d);
}

std::string TIWApplication::ShowConfirm(std::string component, std::string text, std::string title,
                                        std::string ok_caption, std::string cancel_caption, bool focus_ok) {
  OpenDialog d;
  d.FocusOk = focus_ok;
  d.Component = std::move(component);
  d.Text = std::move(text);
  d.Title = std::move(title);
  d.OkCaption = std::move(ok_caption);
  d.CancelCaption = std::move(cancel_caption);
  d.Confirm = true;
  d.Token = RandomHex(16);
  // Copied before d is moved into the session, as the caller needs the token too.
  std::string token = d.Token;
  dialog_ = std::move(d);
  return token;
}

std::string TIWApplication::ShowPrompt(std::string component, std::string text, std::string title,
                                       std::string prompt_text, std::string ok_caption, std::string cancel_caption) {
  std::string token = ShowConfirm(std::move(component), std::move(text), std::move(title), std::move(ok_caption),
                                  std::move(cancel_caption));
  // ShowConfirm has just filled dialog_, so it holds a value here.
  dialog_->Prompt = true;
  dialog_->PromptText = std::move(prompt_text);
  return token;
}

bool TIWApplication::ConsumeConfirm(const std::string& component, const std::string& token) {
  // The previous answer is dropped even when this one is refused, so Answered speaks only of the
  // latest attempt.
  answered_.reset();
  // The Confirm test keeps an alert, whose token is empty, from matching an empty answer. Equal
  // lengths are needed by the loop below, which indexes both texts.
  if (!dialog_ || !dialog_->Confirm || dialog_->Component != component || token.size() != dialog_->Token.size())
    return false;
  // Differences are gathered over the whole token instead of stopping at the first, so the time
  // taken does not tell how much matched.
  unsigned diff = 0;
  for (size_t i = 0; i < token.size(); ++i) diff |= static_cast<unsigned char>(token[i] ^ dialog_->Token[i]);
  if (diff != 0) return false;
  answered_ = std::move(dialog_);
  // A moved-from optional still holds a value; without the reset the dialog would seem open. Once
  // spent, the same token finds no dialog.
  dialog_.reset();
  return true;
}

namespace {

// A workbook offered as ".xls" whose bytes are an xlsx package (a ZIP
// archive) is named ".xlsx"; a real xls keeps its name.
void NameWorkbook(std::string& file_name, std::string& content_type, std::string_view head) {
  const size_t n = file_name.size();
  if (n < 4 || head.substr(0, 4) != std::string_view("PK\x03\x04", 4)) return;
  std::string ext = file_name.substr(n - 4);
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".xls") return;
  // The added letter follows the case of the last one: "a.xls" becomes "a.xlsx" and "A.XLS"
  // becomes "A.XLSX". A content type the caller chose for something else is kept.
  file_name += file_name[n - 1] == 'S' ? "X" : "x";
  if (content_type.empty() || content_type == "application/vnd.ms-excel")
    content_type = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
}

std::string FileHead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[4] = {};
  in.read(head, sizeof head);
  // A missing or short file gives fewer than four bytes, which NameWorkbook takes as no archive,
  // leaving the name alone.
  return std::string(head, static_cast<size_t>(in.gcount()));
}

}  // namespace

std::string TIWApplication::SendFile(std::string path, std::string file_name, std::string content_type) {
  // Reads the first bytes before path is moved away below. Only the path is stored, not the file's
  // content.
  NameWorkbook(file_name, content_type, FileHead(path));
  std::string id = RandomHex(16);
  downloads_[id] = PreparedDownload{std::move(path), {}, std::move(file_name), std::move(content_type)};
  download_triggers_.push_back("$/file/" + id);
  return "$/file/" + id;
}

std::string TIWApplication::SendContent(std::string content, std::string file_name, std::string content_type) {
  NameWorkbook(file_name, content_type, content);
  std::string id = RandomHex(16);
  // The empty first field, Path, marks that the bytes are in Content.
  downloads_[id] = PreparedDownload{{}, std::move(content), std::move(file_name), std::move(content_type)};
  download_triggers_.push_back("$/file/" + id);
  return "$/file/" + id;
}

std::optional<PreparedDownload> TIWApplication::TakeDownload(const std::string& id) {
  auto it = downloads_.find(id);
  if (it == downloads_.end()) return std::nullopt;
  PreparedDownload d = std::move(it->second);
  // Removed as it is handed out, so a second request for the id gets nothing.
  downloads_.erase(it);
  return d;
}

// Unlike SendContent, it queues no download trigger and leaves the file name as given.
std::string TIWApplication::CacheFile(std::string content, std::string file_name, std::string content_type) {
  std::string id = RandomHex(16);
  cached_[id] = PreparedDownload{{}, std::move(content), std::move(file_name), std::move(content_type)};
  return "$/cache/" + id;
}

std::optional<PreparedDownload> TIWApplication::CachedFile(const std::string& id) const {
  auto it = cached_.find(id);
  if (it == cached_.end()) return std::nullopt;
  // Returns a copy and keeps the entry, so the page may ask again.
  return it->second;
}

void TIWApplication::ForgetCachedFile(const std::string& address) {
  const std::string prefix = "$/cache/";
  // Takes the whole address, not the id: "$/cache/ab12" drops entry "ab12". Any other address is
  // ignored.
  if (address.rfind(prefix, 0) == 0) cached_.erase(address.substr(prefix.size()));
}

void TIWApplication::GoToURL(std::string url) { navigation_ = std::move(url); }
void TIWApplication::ReplaceAddress(std::string url) { address_ = std::move(url); }
std::string TIWApplication::TakeAddress() { return std::exchange(address_, {}); }

void TIWApplication::Terminate(std::string message) {
  terminated_ = true;
  terminate_message_ = std::move(message);
}

void TIWApplication::TerminateAndRedirect(std::string url) {
  // Checked before anything changes, so a refused address throws and leaves the session running.
  if (!controller_.RedirectAllowed(url)) throw std::invalid_argument("redirect address not allowed: " + url);
  terminated_ = true;
  redirect_url_ = std::move(url);
}

std::vector<Notification> TIWApplication::TakeNotifications() { return std::exchange(notifications_, {}); }
std::vector<std::string> TIWApplication::TakeDownloadTriggers() { return std::exchange(download_triggers_, {}); }
std::string TIWApplication::TakeNavigation() { return std::exchange(navigation_, {}); }
std::string TIWApplication::TakeCopy() { return std::exchange(copy_, {}); }

namespace {
thread_local TIWServerControllerBase* t_controller = nullptr;
thread_local TIWApplication* t_app = nullptr;
}  // namespace

TIWApplication* CurrentApplication() { return t_app; }
TIWServerControllerBase* CurrentController() { return t_controller; }

// Remembers the values it replaces, so scopes can nest on one thread and must end in reverse
// order.
CurrentScope::CurrentScope(TIWServerControllerBase* controller, TIWApplication* app)
    : prev_controller_(t_controller), prev_app_(t_app) {
  t_controller = controller;
  t_app = app;
}

CurrentScope::~CurrentScope() {
  // The outermost scope of a session is its request.
  if (t_app && t_app != prev_app_ && t_app->Data()) t_app->Data()->RequestEnded();
  // Restored after RequestEnded, so CurrentApplication still names this session while that runs.
  // An inner scope of the same session skips the call, since its previous session is the same.
  t_controller = prev_controller_;
  t_app = prev_app_;
}

}  // namespace kvr::web
