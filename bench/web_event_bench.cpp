// The round trip of an asynchronous event on a form of 50 controls against a
// bare handler of the same server that returns a fixed page, both over
// loopback with keep-alive; and the resident memory of idle sessions.
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/StreamCopier.h>
#include <Poco/URI.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <mutex>
#include <unistd.h>

#include "core/web/AppForm.h"
#include "core/web/Controls.h"
#include "core/web/ServerControllerBase.h"

namespace {
using namespace kvr::web;

class TfrmFifty : public TIWAppForm {
 public:
  explicit TfrmFifty(TIWApplication& app) : TIWAppForm(app, "frmFifty") {
    for (int i = 0; i < 25; ++i) {
      auto& l = Add<TIWLabel>("lbl" + std::to_string(i));
      l.Caption = "Campo " + std::to_string(i);
      auto& e = Add<TIWEdit>("edt" + std::to_string(i));
      e.Text = "valor " + std::to_string(i);
      edits.push_back(&e);
    }
    // 50 controls with the button.
    btnSave = &Add<TIWButton>("btnSave");
    btnSave->Caption = "Guardar";
    btnSave->OnClick = [this] { ++clicks; };
  }
  std::vector<TIWEdit*> edits;
  TIWButton* btnSave = nullptr;
  int clicks = 0;
};

class BenchController : public TIWServerControllerBase {
 public:
  BenchController() {
    Settings.BindAddress = "127.0.0.1";
    Settings.Port = 0;
    BindContentHandler("bare", [] { return std::string("<!doctype html><p>ok</p>"); });
  }
  TIWAppForm* IWServerControllerBaseGetMainForm(TIWApplication& s) override { return &s.CreateForm<TfrmFifty>(); }
};

BenchController& Server() {
  static BenchController c;
  static std::once_flag started;
  std::call_once(started, [] { c.Start(); });
  return c;
}

std::string Roundtrip(Poco::Net::HTTPClientSession& s, Poco::Net::HTTPRequest& req, const std::string& body) {
  if (!body.empty()) req.setContentLength(static_cast<std::streamsize>(body.size()));
  s.sendRequest(req) << body;
  Poco::Net::HTTPResponse resp;
  std::string out;
  Poco::StreamCopier::copyToString(s.receiveResponse(resp), out);
  if (resp.getStatus() != 200) throw std::runtime_error("status " + std::to_string(resp.getStatus()) + " " + out);
  return out;
}

void BM_BareHandler(benchmark::State& st) {
  Poco::Net::HTTPClientSession s("127.0.0.1", static_cast<Poco::UInt16>(Server().BoundPort()));
  s.setKeepAlive(true);
  for (auto _ : st) {
    Poco::Net::HTTPRequest req("GET", "/Sarvik/FrontEnd/bare", Poco::Net::HTTPMessage::HTTP_1_1);
    req.setKeepAlive(true);
    benchmark::DoNotOptimize(Roundtrip(s, req, {}));
  }
}
BENCHMARK(BM_BareHandler)->UseRealTime();

void BM_Event50Controls(benchmark::State& st) {
  Poco::Net::HTTPClientSession s("127.0.0.1", static_cast<Poco::UInt16>(Server().BoundPort()));
  s.setKeepAlive(true);
  Poco::Net::HTTPRequest open("GET", "/Sarvik/FrontEnd/", Poco::Net::HTTPMessage::HTTP_1_1);
  open.setKeepAlive(true);
  s.sendRequest(open);
  Poco::Net::HTTPResponse resp;
  std::string page;
  Poco::StreamCopier::copyToString(s.receiveResponse(resp), page);
  auto after = [](const std::string& text, const std::string& prefix) {
    size_t at = text.find(prefix) + prefix.size();
    return text.substr(at, text.find_first_not_of("0123456789abcdef", at) - at);
  };
  std::string sid = after(resp.get("Set-Cookie"), "KVRSID=");
  std::string body = "form=frmFifty&token=" + after(page, "name=\"token\" value=\"") + "&c=btnSave&e=click";
  for (int i = 0; i < 25; ++i) body += "&edt" + std::to_string(i) + "=valor%20" + std::to_string(i);
  for (auto _ : st) {
    Poco::Net::HTTPRequest req("POST", "/Sarvik/FrontEnd/$/event", Poco::Net::HTTPMessage::HTTP_1_1);
    req.setKeepAlive(true);
    req.set("Cookie", "KVRSID=" + sid);
    req.setContentType("application/x-www-form-urlencoded");
    benchmark::DoNotOptimize(Roundtrip(s, req, body));
  }
}
BENCHMARK(BM_Event50Controls)->UseRealTime();

long ResidentKB() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Sessions as a browser's first request makes them, then left idle.
void BM_IdleSessionMemory(benchmark::State& st) {
  BenchController c;
  for (auto _ : st) {
    long before = ResidentKB();
    for (int i = 0; i < 1000; ++i) c.NewSession(RequestInfo{"127.0.0.1", "", "bench"});
    long after = ResidentKB();
    st.counters["KB_per_session"] = static_cast<double>(after - before) / 1000.0;
    st.counters["sessions"] = static_cast<double>(c.SessionCount());
  }
}
BENCHMARK(BM_IdleSessionMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
