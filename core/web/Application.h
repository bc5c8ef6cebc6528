// One browser session of the framework: its forms, its lock, its time-out,
// its anti-forgery token and the side effects an event leaves for the browser
// (notifications, dialogs, downloads, navigation).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/web/AppShell.h"
#include "core/web/Component.h"

namespace kvr::web {

class TIWAppForm;
class TIWServerControllerBase;
class TIWApplication;

// Base of the application's own per-session state; the server controller's
// session-creation hook makes one for every new session.
class TIWUserSessionBase {
 public:
  explicit TIWUserSessionBase(TIWApplication& app) : app_(app) {}
  virtual ~TIWUserSessionBase() = default;
  TIWApplication& Application() const { return app_; }
  // A request of the session ended (its lock is still held): what only a
  // request needs goes back (the database connection to its pool).
  virtual void RequestEnded() noexcept {}

 private:
  TIWApplication& app_;
};

enum class NotifyKind { Error, Success, Information };

struct Notification {
  NotifyKind Kind;
  std::string Text;
  // The control that showed it ("form.control"); the browser keeps one
  // notice per source in sight. Empty for the server's own notices.
  std::string Source;
};

// An alert or confirmation the server opened; the confirmation buttons post
// the one-shot token back.
struct OpenDialog {
  std::string Component;  // the message control that opened it
  std::string Text;
  std::string Title;
  std::string OkCaption;
  std::string CancelCaption;
  bool Confirm = false;
  // The confirming button takes the focus (else the refusing one).
  bool FocusOk = false;
  std::string Token;
  // A prompt: a confirmation with a text box, which starts with PromptText;
  // its OK answer brings the box's text as "str".
  bool Prompt = false;
  std::string PromptText;
};

struct PreparedDownload {
  std::string Path;        // a file on disk, or
  std::string Content;     // the bytes themselves when Path is empty
  std::string FileName;    // name the browser saves under
  std::string ContentType;
};

using Clock = std::function<std::chrono::steady_clock::time_point()>;

// Thrown by an event handler that must run again after a wait (a sign-in
// held back after failures) before it changed anything: the request is
// answered once it ran again, and no worker is held meanwhile.
class RetryLater : public std::exception {
 public:
  explicit RetryLater(std::chrono::milliseconds wait) : wait_(wait) {}
  std::chrono::milliseconds Wait() const { return wait_; }
  const char* what() const noexcept override { return "retry later"; }

 private:
  std::chrono::milliseconds wait_;
};

// The lock of one session, with a bounded wait. Built on a mutex and a
// condition variable so that every sanitizer sees its hand-over.
class SessionLock {
 public:
  void lock();
  void unlock();
  bool try_lock();
  bool try_lock_for(std::chrono::milliseconds wait);

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool held_ = false;
};

class TIWApplication {
 public:
  TIWApplication(TIWServerControllerBase& controller, std::string id, std::string client_address);
  ~TIWApplication();
  TIWApplication(const TIWApplication&) = delete;
  TIWApplication& operator=(const TIWApplication&) = delete;

  // The session's id: the cookie's value, a secret; it changes at sign-in
  // and at each change of company (RenewId).
  const std::string& AppID() const { return id_; }
  // The session's number in this process, for logs: never the cookie.
  uint64_t SessionNumber() const { return number_; }
  std::string SessionNumberText() const { return std::to_string(number_); }
  const std::string& ClientAddress() const { return client_address_; }
  // A new id and anti-forgery token from now on (the old id is dead); the
  // answer of this request sets the new cookie. Call from a handler.
  void RenewId();
  // Whether this request renewed the id; the dispatcher asks once.
  bool TakeRenewed() { return std::exchange(renewed_, false); }
  TIWServerControllerBase& Controller() const { return controller_; }
  // The token every event of this session must carry.
  const std::string& SecurityToken() const { return csrf_token_; }

  TIWUserSessionBase* Data() const { return user_session_.get(); }
  void SetData(std::unique_ptr<TIWUserSessionBase> data);

  // The frame around the session's pages; none: each form stands alone.
  std::unique_ptr<TIWAppShell> Shell;

  // The form that a page address opened in this session, while it lives.
  TIWAppForm* PageAddressForm(const std::string& path) const;
  void SetPageAddressForm(const std::string& path, TIWAppForm* form);

  // The browser's User-Agent text of the request that opened the session.
  std::string UserAgent;

  // Session time-out in minutes; the login raises it for a signed-in user.
  std::atomic<int> SessionTimeOut{2};
  // A user signed in: the session takes the signed-in time-out and no
  // longer counts against its address's cap of sessions.
  void SignedIn();

  // Forms. CreateForm makes a form owned by the session; Show makes it active.
  template <class T, class... Args>
  T& CreateForm(Args&&... args) {
    auto f = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T& ref = *f;
    AdoptForm(std::move(f));
    return ref;
  }
  TIWAppForm* ActiveForm() const;
  void ShowForm(TIWAppForm& form);
  // Frees released forms (the dispatcher calls this when a request ends).
  void FreeReleasedForms();
  size_t FormCount() const { return forms_.size(); }

  // Side effects of the current request.
  void Notify(NotifyKind kind, std::string text, std::string source = {});
  // Takes back the pending notices of one source (the notification control
  // that is about to show another).
  void DropNotifications(const std::string& source);
  void ShowMessage(std::string component, std::string text, std::string title = {});
  // Opens a confirmation; the answer reaches `component` only with the token
  // returned here, once.
  std::string ShowConfirm(std::string component, std::string text, std::string title, std::string ok_caption,
                          std::string cancel_caption, bool focus_ok = false);
  // A confirmation with a text box (see OpenDialog::Prompt), under its own
  // one-shot token.
  std::string ShowPrompt(std::string component, std::string text, std::string title, std::string prompt_text,
                         std::string ok_caption, std::string cancel_caption);
  // Checks and spends the token of the open confirmation of `component`.
  bool ConsumeConfirm(const std::string& component, const std::string& token);
  const OpenDialog* Dialog() const { return dialog_ ? &*dialog_ : nullptr; }
  // The dialog whose token the current request spent (valid while its
  // answer is handled).
  const OpenDialog* Answered() const { return answered_ ? &*answered_ : nullptr; }
  void CloseDialog() { dialog_.reset(); }
  // A download: returns the one-shot address under the URL base. A
  // workbook named ".xls" whose content is xlsx goes out as ".xlsx", so that
  // spreadsheet programs open it without a warning.
  std::string SendFile(std::string path, std::string file_name, std::string content_type = {});
  std::string SendContent(std::string content, std::string file_name, std::string content_type = {});
  std::optional<PreparedDownload> TakeDownload(const std::string& id);
  // A file kept in the session's memory for its pages (a PDF a viewer
  // shows): served inline at the address answered ("$/cache/<id>"), as
  // often as the page asks, to this session only, until the session ends
  // or the address is forgotten. Nothing of it is written to disk.
  std::string CacheFile(std::string content, std::string file_name, std::string content_type = {});
  std::optional<PreparedDownload> CachedFile(const std::string& id) const;
  void ForgetCachedFile(const std::string& address);
  size_t CachedFileCount() const { return cached_.size(); }
  void GoToURL(std::string url);
  // The address the browser shows for the page, without going anywhere (a
  // page opened by its own address hands back to the start, say).
  void ReplaceAddress(std::string url);
  std::string TakeAddress();
  // Asks the browser to copy the text of the input `component` of the
  // active form into the user's own clipboard (each user has his own; the
  // server keeps none).
  void CopyToClipboard(std::string component) { copy_ = std::move(component); }
  // Ends the session after this request with a message page, or with a
  // redirect to a configured address or to a path under the URL base.
  void Terminate(std::string message);
  void TerminateAndRedirect(std::string url);

  bool Terminated() const { return terminated_; }
  const std::string& TerminateMessage() const { return terminate_message_; }
  const std::string& RedirectURL() const { return redirect_url_; }

  // What the current request produced; the dispatcher takes it.
  std::vector<Notification> TakeNotifications();
  std::vector<std::string> TakeDownloadTriggers();
  std::string TakeNavigation();
  std::string TakeCopy();
  const std::vector<Notification>& PendingNotifications() const { return notifications_; }

  // A pause at the start of an event that holds the session and no worker.
  // The first call starts it and raises RetryLater: the request is parked
  // for the pause and its event runs again, when this call returns. Every
  // other request of the session waits meanwhile (HoldFor). Call from a
  // handler before it changes anything; no pause for zero.
  void PauseEvent(std::chrono::milliseconds pause);
  // The pause the current event started, or the one it is the run of after
  // the pause (0: none); the request that started it carries it.
  uint64_t PauseTicket() const { return pause_ticket_; }
  // How long a request of the session waits before it may run: nothing for
  // the paused event's own request (`ticket`) or without a pause; the rest
  // of the pause for the others, then a few ms at a time until the paused
  // event has run (or its browser is gone, kPauseGrace past its end).
  // Under the session's lock.
  std::chrono::milliseconds HoldFor(uint64_t ticket);
  static constexpr std::chrono::milliseconds kPauseGrace{3000};
  // A pause after an event that has done its work (written and committed
  // it): the event's answer goes out `pause` later and every other request
  // of the session waits until then, as for PauseEvent; no worker waits.
  // The calls of one event add up; no pause for zero.
  void PauseAnswer(std::chrono::milliseconds pause);
  // The pause the event just run asked for, begun now; 0 for none.
  std::chrono::milliseconds TakeAnswerPause();

  // The lock every request, event and timer tick takes.
  SessionLock& Lock() { return lock_; }
  // Read by the session table's sweeper while a request may touch it.
  std::chrono::steady_clock::time_point LastAccess() const {
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(last_access_.load()));
  }
  void Touch(std::chrono::steady_clock::time_point now) { last_access_ = now.time_since_epoch().count(); }

 private:
  friend class TIWServerControllerBase;
  void AdoptForm(std::unique_ptr<TIWAppForm> form);
  void SetIdentity(std::string id, std::string token);
  TIWServerControllerBase& controller_;
  std::string id_;
  uint64_t number_;
  bool renewed_ = false;
  std::string client_address_;
  std::string csrf_token_;
  std::unique_ptr<TIWUserSessionBase> user_session_;
  std::vector<std::unique_ptr<TIWAppForm>> forms_;  // bottom .. top; the top one not released is active
  std::map<std::string, TIWAppForm*> page_address_forms_;
  std::vector<Notification> notifications_;
  std::optional<OpenDialog> dialog_;
  std::optional<OpenDialog> answered_;
  std::map<std::string, PreparedDownload> downloads_;
  std::map<std::string, PreparedDownload> cached_;
  std::vector<std::string> download_triggers_;
  std::string navigation_;
  std::string address_;
  std::string copy_;
  bool terminated_ = false;
  std::string terminate_message_;
  std::string redirect_url_;
  SessionLock lock_;
  uint64_t pause_ticket_ = 0;  // the pause under way (0: none)
  uint64_t pauses_ = 0;
  std::chrono::steady_clock::time_point pause_end_{};
  std::chrono::milliseconds answer_pause_{0};  // asked for by the event under way
  bool answer_paused_ = false;                 // the pause under way holds an answer
  std::atomic<std::chrono::steady_clock::rep> last_access_{0};
  // Held against its address's cap (guarded by the session table's lock).
  bool counted_ = false;
};

// The session and the controller of the request this thread is serving.
TIWApplication* CurrentApplication();
TIWServerControllerBase* CurrentController();

class CurrentScope {
 public:
  CurrentScope(TIWServerControllerBase* controller, TIWApplication* app);
  ~CurrentScope();
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  TIWServerControllerBase* prev_controller_;
  TIWApplication* prev_app_;
};

// A random text of `bytes` bytes in hex, from the system's random source.
std::string RandomHex(size_t bytes);

}  // namespace kvr::web
