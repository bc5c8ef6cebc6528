// The listener of the HTTP front and the byte streams under its
// connections: the I/O threads, the acceptors, the TLS context, the sweep
// timer, and one HttpTransport per accepted connection over Asio and Beast.
// HTTP itself is HttpConnection.cpp's, the request work HttpRequestWork.cpp's.
#include "core/web/HttpFront.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <chrono>
#include <iostream>
#include <optional>
#include <thread>
#include <type_traits>

#include "core/foundation/KVR.Unavailable.h"
#include "core/web/HttpFrontParts.h"
#include "core/web/ServerControllerBase.h"

namespace kvr::web {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {

// Up to this size an answer's head and body go out in one write.
constexpr size_t kJoinedWrite = 64 * 1024;

IoStatus StatusOf(const beast::error_code& ec) {
  if (!ec) return IoStatus::Done;
  if (ec == asio::error::eof) return IoStatus::Ended;
  if (ec == beast::error::timeout) return IoStatus::TimedOut;
  if (ec == asio::error::operation_aborted) return IoStatus::Aborted;
  return IoStatus::Failed;
}

// One accepted connection's stream, plain or TLS, on the strand it was
// accepted on; Beast's stream keeps the time-outs.
template <class Stream>
class StreamTransport final : public HttpTransport {
  static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

 public:
  template <class... Args>
  explicit StreamTransport(Args&&... args)
      : stream_(std::forward<Args>(args)...), timer_(stream_.get_executor()) {
    beast::error_code ec;
    auto ep = Lowest().socket().remote_endpoint(ec);
    if (!ec) peer_ = ep.address().to_string();
  }

  bool Tls() const override { return kTls; }
  const std::string& PeerAddress() const override { return peer_; }

  void Handshake(Done done) override {
    if constexpr (kTls) {
      stream_.async_handshake(
          asio::ssl::stream_base::server,
          [done = std::move(done)](beast::error_code ec) { done(StatusOf(ec)); });
    } else {
      asio::post(stream_.get_executor(), [done = std::move(done)] { done(IoStatus::Done); });
    }
  }
  void ReadSome(char* data, size_t size, ReadDone done) override {
    stream_.async_read_some(
        asio::buffer(data, size),
        [done = std::move(done)](beast::error_code ec, size_t n) { done(StatusOf(ec), n); });
  }
  // One buffer per write, so that Asio's and Beast's write templates are
  // made once per stream: a short answer is joined into one (one TLS record,
  // one packet), a long one goes as its head and then its body. (A sequence
  // whose first buffer is empty would also end a TLS write early.)
  void Write(std::string_view head, std::string_view body, Done done) override {
    if (head.empty() || body.empty()) return WriteOne(head.empty() ? body : head, std::move(done));
    if (head.size() + body.size() <= kJoinedWrite) {
      joined_.assign(head);
      joined_.append(body);
      // An idle connection keeps no copy.
      return WriteOne(joined_, [this, done = std::move(done)](IoStatus s) {
        std::string().swap(joined_);
        done(s);
      });
    }
    WriteOne(head, [this, body, done = std::move(done)](IoStatus s) {
      if (s != IoStatus::Done) return done(s);
      WriteOne(body, std::move(done));
    });
  }
  void SetTimeOut(std::chrono::steady_clock::duration d) override { Lowest().expires_after(d); }
  void Post(std::function<void()> job) override {
    asio::post(stream_.get_executor(), std::move(job));
  }
  void Wait(std::chrono::milliseconds wait, Done done) override {
    timer_.expires_after(wait);
    timer_.async_wait([done = std::move(done)](beast::error_code ec) { done(StatusOf(ec)); });
  }
  void CancelWait() override { timer_.cancel(); }
  void EndSending(std::function<void()> done) override {
    if constexpr (kTls) {
      stream_.async_shutdown([done = std::move(done)](beast::error_code) { done(); });
    } else {
      beast::error_code ec;
      Lowest().socket().shutdown(tcp::socket::shutdown_send, ec);
      done();
    }
  }
  void Close(bool reset) override {
    if (reset) {
      beast::error_code ec;
      Lowest().socket().shutdown(tcp::socket::shutdown_both, ec);
    }
    Lowest().close();
  }

 private:
  beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }
  void WriteOne(std::string_view data, Done done) {
    asio::async_write(
        stream_, asio::const_buffer(data.data(), data.size()),
        [done = std::move(done)](beast::error_code ec, size_t) { done(StatusOf(ec)); });
  }
  Stream stream_;
  asio::steady_timer timer_;
  std::string peer_;
  std::string joined_;  // what a joined write sends
};

using PlainTransport = StreamTransport<beast::tcp_stream>;
using TlsTransport = StreamTransport<beast::ssl_stream<beast::tcp_stream>>;

int64_t SteadySeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

struct HttpFront::Impl : HttpService {
  explicit Impl(TIWServerControllerBase& controller) : HttpService(controller) {}

  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> io_work;
  std::vector<std::thread> io_threads;
  std::unique_ptr<asio::ssl::context> ssl;
  // Made with ioc below and reset by Stop, before ioc goes. The acceptors
  // and the sweep timer run on the listener's strand, so that Stop closes
  // them there, never beside an accept or a sweep.
  std::optional<asio::strand<asio::io_context::executor_type>> listener;
  std::unique_ptr<tcp::acceptor> http_acceptor, https_acceptor;
  std::unique_ptr<asio::steady_timer> sweep_timer;
  int port = 0, ssl_port = 0;
  // Out of descriptors: said once a while, not for every refused accept.
  std::atomic<int64_t> last_exhaustion_notice{0};
  std::atomic<int64_t> exhaustion_count{0};
  // Last, so that it goes first: the connections its handlers still hold
  // count themselves out of open_connections (in the base) as they go.
  asio::io_context ioc;

  void Accept(tcp::acceptor& acceptor, bool tls);
  // With no descriptor left: the reserve accepts one waiting client to tell
  // it the server is full; false when there was none to give up or accept.
  bool RefuseOne(tcp::acceptor& acceptor, bool tls);
  void ArmSweep();
};

bool HttpFront::Impl::RefuseOne(tcp::acceptor& acceptor, bool tls) {
  if (reserve_fd.load() < 0) return false;
  ReleaseReserve();
  beast::error_code ec;
  acceptor.non_blocking(true, ec);
  tcp::socket sock(asio::make_strand(ioc));
  acceptor.accept(sock, ec);
  if (ec) {
    TakeReserve();
    return false;
  }
  HttpAnswer a;
  a.Status = 503;
  a.Body = c.UnavailablePage({kKVRNoDescriptors, 5});
  a.Headers.push_back({"Retry-After", "5"});
  a.Headers.push_back({"Cache-Control", "no-store"});
  auto gone = [this] { TakeReserve(); };
  if (tls)
    ServeRefusal(*this, std::make_unique<TlsTransport>(std::move(sock), *ssl), std::move(a), gone);
  else
    ServeRefusal(*this, std::make_unique<PlainTransport>(std::move(sock)), std::move(a), gone);
  return true;
}

void HttpService::Notice(const std::string& text) {
  if (!Post([this, text] { c.LogServerEvent(text); })) std::cerr << text << std::endl;
}

void HttpService::TakeReserve() {
  if (reserve_fd.load() >= 0) return;
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  int none = -1;
  if (fd >= 0 && !reserve_fd.compare_exchange_strong(none, fd)) ::close(fd);
}

void HttpService::ReleaseReserve() {
  const int fd = reserve_fd.exchange(-1);
  if (fd >= 0) ::close(fd);
}

void HttpFront::Impl::Accept(tcp::acceptor& acceptor, bool tls) {
  // The reserve comes before any new connection: once it was lost (another
  // thread opened a file in the moment a refusal freed it), the first
  // descriptor free again is its, not the next client's, or no client would
  // be told again that the server is full.
  if (reserve_fd.load() < 0) TakeReserve();
  acceptor.async_accept(
      asio::make_strand(ioc), [this, &acceptor, tls](beast::error_code ec, tcp::socket sock) {
        if (stopping || ec == asio::error::operation_aborted) return;
        if (ec) {
          if (ec == asio::error::no_descriptors || ec.value() == ENFILE ||
              ec == asio::error::no_buffer_space || ec == asio::error::no_memory) {
            // Out of descriptors: say so (not for every refused connection),
            // free the sessions that timed out, and try again shortly; the
            // waiting connections stay in the backlog meanwhile.
            ++exhaustion_count;
            int64_t now = SteadySeconds(), last = last_exhaustion_notice.load();
            if (now - last >= 10 && last_exhaustion_notice.compare_exchange_strong(last, now))
              Notice("HttpFront: no descriptors left to accept connections (" + ec.message() +
                     "; " + std::to_string(exhaustion_count.exchange(0)) + " times), " +
                     std::to_string(open_connections.load()) + " connections and " +
                     std::to_string(c.SessionCount()) + " sessions open");
            Post([this] { c.SweepExpired(); });
            // The client first in line hears why it waits.
            TakeReserve();
            if (RefuseOne(acceptor, tls)) return Accept(acceptor, tls);
            auto retry =
                std::make_shared<asio::steady_timer>(*listener, std::chrono::milliseconds(200));
            retry->async_wait([this, retry, &acceptor, tls](beast::error_code) {
              if (!stopping) Accept(acceptor, tls);
            });
            return;
          }
          return Accept(acceptor, tls);
        }
        beast::error_code ignored;
        sock.set_option(tcp::no_delay(true), ignored);
        if (tls)
          ServeConnection(*this, std::make_unique<TlsTransport>(std::move(sock), *ssl));
        else
          ServeConnection(*this, std::make_unique<PlainTransport>(std::move(sock)));
        Accept(acceptor, tls);
      });
}

void HttpFront::Impl::ArmSweep() {
  sweep_timer->expires_after(std::chrono::seconds(std::max(c.Settings.SweepInterval, 1)));
  sweep_timer->async_wait([this](beast::error_code ec) {
    if (ec || stopping) return;
    Post([this] { c.SweepExpired(); });
    ArmSweep();
  });
}

HttpFront::HttpFront(TIWServerControllerBase& controller)
    : impl_(std::make_unique<Impl>(controller)) {}

HttpFront::~HttpFront() { Stop(); }

namespace {
// A server of thousands of users needs more descriptors than a shell gives:
// the open-files limit goes up to the hard limit, and the log says it.
std::string RaiseDescriptorLimit() {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return "HttpFront: open-files limit unknown";
  const rlim_t was = lim.rlim_cur;
  if (lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &lim) != 0) lim.rlim_cur = was;
  }
  auto text = [](rlim_t v) { return v == RLIM_INFINITY ? std::string("unlimited") : std::to_string(v); };
  return "HttpFront: open-files limit " + text(lim.rlim_cur) + " (hard limit " + text(lim.rlim_max) +
         (lim.rlim_cur != was ? ", raised from " + text(was) : std::string()) + ")";
}

tcp::endpoint Endpoint(const std::string& address, int port) {
  return tcp::endpoint(asio::ip::make_address(address.empty() ? "0.0.0.0" : address),
                       static_cast<unsigned short>(port));
}
}  // namespace

void HttpFront::Start() {
  auto& s = impl_->c.Settings;
  auto& m = *impl_;
  impl_->c.LogServerEvent(RaiseDescriptorLimit());
  m.TakeReserve();
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int workers = s.WorkerThreads > 0 ? s.WorkerThreads : std::max(4, 2 * cores);
  const int max_threads =
      s.MaxWorkerThreads > 0 ? std::max(s.MaxWorkerThreads, workers) : workers + 64;
  const int io_threads = s.IOThreads > 0 ? s.IOThreads : std::clamp(cores / 4, 1, 4);
  const int backlog =
      s.ListenBacklog > 0 ? s.ListenBacklog : asio::socket_base::max_listen_connections;
  m.stopping = false;
  m.pool = std::make_unique<WorkPool>(workers, max_threads);

  m.listener.emplace(asio::make_strand(m.ioc));
  auto listen = [&](int port) {
    auto acc = std::make_unique<tcp::acceptor>(*m.listener);
    tcp::endpoint ep = Endpoint(s.BindAddress, port);
    acc->open(ep.protocol());
    acc->set_option(asio::socket_base::reuse_address(true));
    acc->bind(ep);
    acc->listen(backlog);
    return acc;
  };
  try {
    m.http_acceptor = listen(s.Port);
    m.port = m.http_acceptor->local_endpoint().port();
    if (!s.CertificateFile.empty() && !s.KeyFile.empty()) {
      m.ssl = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
      // TLS 1.2 or later only.
      m.ssl->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                         asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
      m.ssl->use_certificate_chain_file(s.CertificateFile);
      m.ssl->use_private_key_file(s.KeyFile, asio::ssl::context::pem);
      m.https_acceptor = listen(s.SSLPort);
      m.ssl_port = m.https_acceptor->local_endpoint().port();
    }
  } catch (const std::exception& e) {
    m.pool->Stop();
    m.pool.reset();
    m.http_acceptor.reset();
    m.https_acceptor.reset();
    m.listener.reset();
    throw std::runtime_error(std::string("cannot listen on ") +
                             (s.BindAddress.empty() ? "0.0.0.0" : s.BindAddress) + ":" +
                             std::to_string(s.Port) + ": " + e.what());
  }
  m.io_work.emplace(m.ioc.get_executor());
  m.sweep_timer = std::make_unique<asio::steady_timer>(*m.listener);
  m.Accept(*m.http_acceptor, false);
  if (m.https_acceptor) m.Accept(*m.https_acceptor, true);
  m.ArmSweep();
  for (int i = 0; i < io_threads; ++i)
    m.io_threads.emplace_back([&m] {
      // A handler that throws loses its connection, not the thread.
      while (true) {
        try {
          m.ioc.run();
          return;
        } catch (const std::exception& e) {
          std::cerr << "HttpFront: " << e.what() << std::endl;
        }
      }
    });
}

void HttpFront::Stop() {
  auto& m = *impl_;
  if (m.io_threads.empty() && !m.pool) return;
  m.stopping = true;
  asio::post(*m.listener, [&m] {
    beast::error_code ec;
    if (m.http_acceptor) m.http_acceptor->close(ec);
    if (m.https_acceptor) m.https_acceptor->close(ec);
    if (m.sweep_timer) m.sweep_timer->cancel();
  });
  // Requests at work finish; their answers are dropped with the connections.
  if (m.pool) m.pool->Stop();
  m.io_work.reset();
  m.ioc.stop();
  for (auto& t : m.io_threads) t.join();
  m.io_threads.clear();
  m.http_acceptor.reset();
  m.https_acceptor.reset();
  m.sweep_timer.reset();
  // Connections still waiting in the queue go with it.
  m.ioc.restart();
  m.ioc.poll();
  m.listener.reset();
  m.pool.reset();
  m.ReleaseReserve();
}

int HttpFront::Port() const { return impl_->port; }
int HttpFront::SSLPort() const { return impl_->ssl_port; }
bool HttpFront::Post(std::function<void()> job) { return impl_->Post(std::move(job)); }
int64_t HttpFront::OpenConnections() const { return impl_->open_connections.load(); }

}  // namespace kvr::web
