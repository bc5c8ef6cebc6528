// One connection of the HTTP front, plain or TLS alike: reads a request
// whole (header, then body within its cap: into memory, or onto disk for
// uploads), hands it to the request work, writes the answer, and waits for
// the next one. No worker is held while it reads, writes or waits. Beast's
// parser and header writer do the HTTP; the bytes come and go through the
// connection's HttpTransport, so that nothing here depends on the stream.
#include <Poco/URI.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/read_size.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/file_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <new>
#include <sstream>

#include "core/foundation/KVR.Unavailable.h"
#include "core/web/Application.h"
#include "core/web/HttpFrontParts.h"
#include "core/web/ServerControllerBase.h"
#include "core/web/UploadFolders.h"

namespace kvr::web {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

constexpr size_t kMaxEventBody = 4 * 1024 * 1024;
constexpr size_t kMaxOtherBody = 64 * 1024;
constexpr size_t kMultipartAllowance = 64 * 1024;  // boundaries and plain fields of an upload
constexpr unsigned kHeaderLimit = 16 * 1024;
// What a connection that must close may still read and drop, so that the
// client sees the answer instead of a reset.
constexpr size_t kLingerBytes = 64 * 1024 * 1024;
constexpr auto kLingerTime = std::chrono::seconds(5);
// A file goes out in stretches of this size, read as they are sent.
constexpr size_t kFileStretch = 64 * 1024;

bool IEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The error a failed read stands for: the codes Beast's reading gives, so
// that a request cut short is told from one the parser refused.
beast::error_code ReadError(IoStatus s) {
  switch (s) {
    case IoStatus::Done:
      return {};
    case IoStatus::Ended:
      return asio::error::eof;
    case IoStatus::TimedOut:
      return beast::error::timeout;
    case IoStatus::Aborted:
      return asio::error::operation_aborted;
    case IoStatus::Failed:
      break;
  }
  return asio::error::connection_reset;
}

// The file of an answer, open while it is sent.
struct FileToSend {
  int fd = -1;
  uint64_t size = 0;
  uint64_t sent = 0;
  FileToSend() = default;
  FileToSend(const FileToSend&) = delete;
  FileToSend& operator=(const FileToSend&) = delete;
  ~FileToSend() {
    if (fd >= 0) ::close(fd);
  }
  bool Open(const std::string& path) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return false;
    size = static_cast<uint64_t>(st.st_size);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
  }
  // The next stretch into `out`; false when the file gives less than it said.
  bool Next(std::vector<char>& out) {
    out.resize(static_cast<size_t>(std::min<uint64_t>(size - sent, kFileStretch)));
    size_t got = 0;
    while (got < out.size()) {
      ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
    }
    sent += got;
    return true;
  }
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(HttpService& front, std::unique_ptr<HttpTransport> transport)
      : front_(front), transport_(std::move(transport)) {
    ++front_.open_connections;
    peer_ = transport_->PeerAddress();
    if (peer_.rfind("::ffff:", 0) == 0) peer_ = peer_.substr(7);
  }
  ~Connection() {
    --front_.open_connections;
    if (gone_) gone_();
  }
  // The connection only says that the server is full: its request is read,
  // answered `answer` and the connection closes; `gone` runs when it is.
  void Refuse(HttpAnswer answer, std::function<void()> gone) {
    refusal_ = std::move(answer);
    gone_ = std::move(gone);
  }

  void Start() {
    auto self = shared_from_this();
    transport_->Post([self] {
      if (!self->transport_->Tls()) return self->WaitRequest();
      self->transport_->SetTimeOut(self->ReadTimeOut());
      self->transport_->Handshake([self](IoStatus s) {
        if (s != IoStatus::Done) return;  // a failed handshake has nothing to answer
        self->WaitRequest();
      });
    });
  }

 private:
  std::chrono::seconds ReadTimeOut() const {
    return std::chrono::seconds(std::max(front_.c.Settings.RequestReadTimeOut, 1));
  }
  std::chrono::seconds IdleTimeOut() const {
    // A connection that never sent a request gets the read time-out only.
    return requests_ == 0 ? ReadTimeOut()
                          : std::chrono::seconds(std::max(front_.c.Settings.KeepAliveTimeOut, 1));
  }
  // A slow reader of a big download gets time by its size (16 KB/s at least).
  std::chrono::seconds WriteTimeOut(uint64_t size) const {
    return ReadTimeOut() + std::chrono::seconds(size / (16 * 1024));
  }

  // Beast's read_some over the transport: what the buffer holds goes to the
  // parser first, and more is read while the parser needs more; `then` gets
  // the parser's error, or the one the end or failure of the stream stands
  // for (never within this call).
  template <class Parser, class Then>
  void ReadSome(Parser& p, Then then, bool after_read = false) {
    if (buffer_.size() > 0) {
      beast::error_code ec;
      buffer_.consume(p.put(buffer_.data(), ec));
      if (ec != http::error::need_more) {
        if (after_read) return then(ec);
        return transport_->Post([then, ec] { then(ec); });
      }
    }
    const size_t size = beast::read_size(buffer_, 65536);
    if (size == 0)
      return transport_->Post([then] { then(beast::error_code(http::error::buffer_overflow)); });
    auto room = buffer_.prepare(size);
    auto self = shared_from_this();
    transport_->ReadSome(static_cast<char*>(room.data()), room.size(),
                         [self, &p, then](IoStatus s, size_t n) {
                           self->buffer_.commit(n);
                           if (s == IoStatus::Ended) {
                             // The end of the stream ends a message that
                             // waits for it; before any byte it is no request.
                             if (!p.got_some())
                               return then(beast::error_code(http::error::end_of_stream));
                             beast::error_code ec;
                             p.put_eof(ec);
                             return then(ec);
                           }
                           if (s != IoStatus::Done) return then(ReadError(s));
                           self->ReadSome(p, then, true);
                         });
  }

  // Waits, idle, for the first bytes of the next request.
  void WaitRequest() {
    if (front_.stopping) return;
    if (buffer_.size() > 0) return ReadHeader();
    transport_->SetTimeOut(IdleTimeOut());
    auto self = shared_from_this();
    auto room = buffer_.prepare(4096);
    transport_->ReadSome(static_cast<char*>(room.data()), room.size(),
                         [self](IoStatus s, size_t n) {
                           if (s != IoStatus::Done) return self->Close(false);
                           self->buffer_.commit(n);
                           self->ReadHeader();
                         });
  }

  void ReadHeader() {
    header_.emplace();
    header_->header_limit(kHeaderLimit);
    header_->body_limit(boost::none);
    transport_->SetTimeOut(ReadTimeOut());
    ReadHeaderPart();
  }
  void ReadHeaderPart() {
    auto self = shared_from_this();
    ReadSome(*header_, [self](beast::error_code ec) {
      if (!ec && !self->header_->is_header_done()) return self->ReadHeaderPart();
      self->OnHeader(ec);
    });
  }

  void OnHeader(beast::error_code ec) {
    if (ec == http::error::end_of_stream || ec == asio::error::eof) return Close(false);
    if (ec == http::error::header_limit)
      return Answer(HttpRequestWork::Text(431, "Error: encabezados demasiado grandes"), true);
    if (ec) {
      if (ec == beast::error::timeout || ec == asio::error::operation_aborted) return Close(false);
      return Answer(HttpRequestWork::Text(400, "Error: solicitud no válida"), true);
    }
    auto& h = header_->get();
    keep_alive_ = h.keep_alive();
    version_ = h.version();
    head_ = h.method() == http::verb::head;
    req_ = std::make_shared<HttpRequest>();
    req_->Method = std::string(h.method_string());
    req_->Target = std::string(h.target());
    req_->Peer = peer_;
    req_->Secure = transport_->Tls();
    try {
      req_->Path = Poco::URI(req_->Target).getPath();
    } catch (const std::exception&) {
      return Answer(HttpRequestWork::Text(400, "Error: solicitud no válida"), true);
    }
    for (const auto& f : h) {
      if (f.name() == http::field::cookie) {
        if (!req_->Cookies.empty()) req_->Cookies += "; ";
        req_->Cookies += std::string(f.value());
      } else if (IEquals(f.name_string(), "X-Forwarded-For")) {
        if (!req_->ForwardedFor.empty()) req_->ForwardedFor += ",";
        req_->ForwardedFor += std::string(f.value());
      }
    }
    req_->ContentType = std::string(h[http::field::content_type]);
    req_->UserAgent = std::string(h[http::field::user_agent]);

    // The body's cap by what the request is; every body is read (or dropped
    // before the connection closes), so the next request on a kept-alive
    // connection starts where it should.
    const std::string& base = front_.c.Settings.URLBase;
    const bool post = h.method() == http::verb::post;
    const bool upload = post && req_->Path.rfind(base + "$/upload/", 0) == 0;
    const bool event = post && req_->Path == base + "$/event";
    uint64_t limit = kMaxOtherBody;
    if (event) limit = kMaxEventBody;
    if (upload) limit = front_.c.Settings.UploadMaxRequestBytes + kMultipartAllowance;
    auto length = header_->content_length();
    if (length && *length > limit) {
      if (upload)
        return Answer(HttpRequestWork::Text(413, HttpRequestWork::UploadTotalError(
                                                     front_.c.Settings.UploadMaxRequestBytes)),
                      true);
      return Answer(HttpRequestWork::Text(413, "Error: solicitud demasiado grande"), true);
    }
    if (header_->is_done()) return Dispatch();
    if (IEquals(h[http::field::expect], "100-continue")) {
      http::response<http::empty_body> cont{http::status::continue_, version_};
      out_head_ = HeadText(cont);
      auto self = shared_from_this();
      transport_->SetTimeOut(ReadTimeOut());
      return transport_->Write(out_head_, {}, [self, upload, limit](IoStatus s) {
        if (s != IoStatus::Done) return self->Close(false);
        self->StartBody(upload, limit);
      });
    }
    StartBody(upload, limit);
  }

  void StartBody(bool upload, uint64_t limit) {
    if (upload) {
      auto p = std::make_shared<http::request_parser<http::file_body>>(std::move(*header_));
      header_.reset();
      p->body_limit(limit);
      std::string dir =
          front_.c.Settings.TempDirectory.empty() ? "/tmp/" : front_.c.Settings.TempDirectory;
      if (dir.back() != '/') dir += '/';
      req_->BodyFile.Path = dir + kUploadBodyPrefix + RandomHex(12);
      beast::error_code ec;
      p->get().body().open(req_->BodyFile.Path.c_str(), beast::file_mode::write_new, ec);
      if (ec) {
        req_->BodyFile.Path.clear();
        if (KVRResourceErrno(ec.value())) return Answer(Unavailable(kKVRNoDescriptors), true);
        return Answer(HttpRequestWork::Text(500, "Error: no se pudo recibir el archivo"), true);
      }
      ::fchmod(p->get().body().file().native_handle(), S_IRUSR | S_IWUSR);
      ReadBody(p);
    } else {
      auto p = std::make_shared<http::request_parser<http::string_body>>(std::move(*header_));
      header_.reset();
      p->body_limit(limit);
      ReadBody(p);
    }
  }

  // The body in stretches, each within the read time-out: a slow upload
  // goes on as long as it moves.
  template <class Parser>
  void ReadBody(std::shared_ptr<Parser> p) {
    transport_->SetTimeOut(ReadTimeOut());
    auto self = shared_from_this();
    ReadSome(*p, [self, p](beast::error_code ec) {
      if (ec == http::error::body_limit) {
        const bool upload = !self->req_->BodyFile.Path.empty();
        return self->Answer(
            HttpRequestWork::Text(413, upload ? HttpRequestWork::UploadTotalError(
                                                    self->front_.c.Settings.UploadMaxRequestBytes)
                                              : std::string("Error: solicitud demasiado grande")),
            true);
      }
      if (ec) {
        if (ec == beast::error::timeout || ec == asio::error::eof ||
            ec == http::error::end_of_stream || ec == http::error::partial_message ||
            ec == asio::error::operation_aborted)
          return self->Close(false);
        return self->Answer(HttpRequestWork::Text(400, "Error: solicitud no válida"), true);
      }
      if (!p->is_done()) return self->ReadBody(p);
      if constexpr (std::is_same_v<Parser, http::request_parser<http::string_body>>) {
        self->req_->Body = std::move(p->get().body());
      } else {
        p->get().body().close();
      }
      self->Dispatch();
    });
  }

  // 503 and the time to wait: the server is full, nothing is wrong with the request.
  static HttpAnswer Unavailable(const char* reason) {
    HttpAnswer a = HttpRequestWork::Text(503, KVRUnavailableText({reason, 5}));
    a.Headers.push_back({"Retry-After", "5"});
    return a;
  }

  void Dispatch() {
    header_.reset();
    auto self = shared_from_this();
    auto req = req_;
    if (refusal_) {
      HttpAnswer a = std::move(*refusal_);
      refusal_.reset();
      return Answer(std::move(a), true);
    }
    // Assets need no session and no worker.
    if (auto a = front_.requests.StaticFile(*req)) return Answer(std::move(*a), false);
    const auto posted = front_.PostRequest([self, req] {
      auto a = std::make_shared<HttpAnswer>();
      try {
        *a = self->front_.requests.Handle(*req);
      } catch (const EKVRUnavailable& e) {
        *a = self->front_.requests.Unavailable({e.Reason(), e.RetryAfterSeconds()}, false);
      } catch (const std::bad_alloc&) {
        *a = Unavailable(kKVRNoMemory);
      } catch (const std::exception& e) {
        *a = HttpRequestWork::Text(500, "Error: " + std::string(e.what()));
      }
      // An upload's buffers are big and rare: their memory goes back now.
      if (!req->BodyFile.Path.empty()) TIWServerControllerBase::ReleaseFreedMemory();
      self->transport_->Post([self, a] { self->OnAnswer(std::move(*a)); });
    });
    if (posted == WorkPool::Posted::Full) return Answer(Unavailable(kKVRNoWorkers), false);
    if (posted != WorkPool::Posted::Queued) Close(false);
  }

  void OnAnswer(HttpAnswer a) {
    if (a.RetryAfterMs > 0) {
      auto self = shared_from_this();
      return transport_->Wait(std::chrono::milliseconds(a.RetryAfterMs), [self](IoStatus s) {
        if (s != IoStatus::Done || self->front_.stopping) return self->Close(false);
        self->Dispatch();
      });
    }
    if (a.DelayMs > 0) {
      auto self = shared_from_this();
      const auto wait = std::chrono::milliseconds(a.DelayMs);
      a.DelayMs = 0;
      auto held = std::make_shared<HttpAnswer>(std::move(a));
      return transport_->Wait(wait, [self, held](IoStatus s) {
        if (s != IoStatus::Done || self->front_.stopping) return self->Close(false);
        self->Answer(std::move(*held), false);
      });
    }
    Answer(std::move(a), false);
  }

  template <class Message>
  static std::string HeadText(const Message& m) {
    std::ostringstream out;
    out << m.base();
    return out.str();
  }

  // One write for every kind of answer (a file's in stretches); HEAD gets
  // the length without the body.
  void Answer(HttpAnswer a, bool must_close) {
    const bool close = must_close || a.Close || !keep_alive_;
    uint64_t size = a.Body.size();
    std::unique_ptr<FileToSend> file;
    if (!a.File.empty()) {
      file = std::make_unique<FileToSend>();
      if (!file->Open(a.File)) {
        // A file that is there but cannot be opened now: the process is full.
        if (KVRResourceErrno(errno)) return Answer(Unavailable(kKVRNoDescriptors), must_close);
        return Answer(HttpRequestWork::Text(404, "Not found"), must_close);
      }
      size = file->size;
    }
    http::response<http::empty_body> res;
    res.result(a.Status);
    res.version(version_ ? version_ : 11);
    for (auto& [k, v] : a.Headers) res.insert(k, v);
    res.set(http::field::content_type, a.ContentType);
    res.keep_alive(!close);
    res.content_length(size);
    out_head_ = HeadText(res);
    transport_->SetTimeOut(WriteTimeOut(head_ ? 0 : size));
    auto self = shared_from_this();
    if (head_)
      return transport_->Write(out_head_, {}, [self, close](IoStatus s) { self->Sent(s, close); });
    if (file) {
      file_ = std::move(file);
      return SendFile(close, true);
    }
    out_body_ = std::move(a.Body);
    transport_->Write(out_head_, out_body_, [self, close](IoStatus s) { self->Sent(s, close); });
  }

  // The head with the file's first stretch, then stretch after stretch.
  void SendFile(bool close, bool first) {
    if (!file_->Next(stretch_)) return Sent(IoStatus::Failed, close);
    auto self = shared_from_this();
    transport_->Write(first ? std::string_view(out_head_) : std::string_view(),
                      std::string_view(stretch_.data(), stretch_.size()),
                      [self, close](IoStatus s) {
                        if (s != IoStatus::Done || self->file_->sent == self->file_->size)
                          return self->Sent(s, close);
                        self->SendFile(close, false);
                      });
  }

  void Sent(IoStatus s, bool close) {
    req_.reset();
    file_.reset();
    std::string().swap(out_body_);
    std::vector<char>().swap(stretch_);
    if (s != IoStatus::Done) return Close(false);
    ++requests_;
    if (close) return Close(true);
    WaitRequest();
  }

  // Ends the connection. After an answer that closes it, the rest of what
  // the client sends is read and dropped for a moment, so that the client
  // reads the answer instead of a reset.
  void Close(bool graceful) {
    transport_->CancelWait();
    if (!graceful) return transport_->Close(true);
    auto self = shared_from_this();
    if (transport_->Tls()) {
      transport_->SetTimeOut(std::chrono::seconds(2));
      return transport_->EndSending([self] { self->transport_->Close(false); });
    }
    transport_->EndSending([self] {
      self->linger_until_ = std::chrono::steady_clock::now() + kLingerTime;
      self->Linger();
    });
  }

  void Linger() {
    auto now = std::chrono::steady_clock::now();
    if (now >= linger_until_ || lingered_ > kLingerBytes) return transport_->Close(false);
    transport_->SetTimeOut(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(linger_until_ - now));
    auto self = shared_from_this();
    buffer_.consume(buffer_.size());
    auto room = buffer_.prepare(65536);
    transport_->ReadSome(static_cast<char*>(room.data()), room.size(),
                         [self](IoStatus s, size_t n) {
                           if (s != IoStatus::Done) return self->transport_->Close(false);
                           self->lingered_ += n;
                           self->Linger();
                         });
  }

  HttpService& front_;
  std::unique_ptr<HttpTransport> transport_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> header_;
  std::shared_ptr<HttpRequest> req_;
  std::string peer_;
  // What is being written: kept until the write is done.
  std::string out_head_;
  std::string out_body_;
  std::unique_ptr<FileToSend> file_;
  std::vector<char> stretch_;
  bool keep_alive_ = true;
  bool head_ = false;
  unsigned version_ = 11;
  uint64_t requests_ = 0;
  std::chrono::steady_clock::time_point linger_until_{};
  size_t lingered_ = 0;
  std::optional<HttpAnswer> refusal_;
  std::function<void()> gone_;
};

}  // namespace

void ServeConnection(HttpService& service, std::unique_ptr<HttpTransport> transport) {
  std::make_shared<Connection>(service, std::move(transport))->Start();
}

void ServeRefusal(HttpService& service, std::unique_ptr<HttpTransport> transport, HttpAnswer answer,
                  std::function<void()> gone) {
  auto c = std::make_shared<Connection>(service, std::move(transport));
  c->Refuse(std::move(answer), std::move(gone));
  c->Start();
}

WorkPool::Posted HttpService::PostRequest(std::function<void()> job) {
  if (!pool || stopping) return WorkPool::Posted::Stopped;
  return pool->PostWithin(std::move(job), static_cast<size_t>(std::max(c.Settings.MaxQueuedRequests, 0)));
}

}  // namespace kvr::web
