// Test support: the SMTP stand-in (standins/kvr_smtp_standin.py). Shared()
// is the test command's server (KVR_TEST_SMTP_*), or one started for this
// test program when those are not set; Private() starts one of the caller's
// own, for checks that need to see every connection it gets. Reads the
// stand-in's session log and parses its .eml files with Python's own e-mail
// package, an outside check of what the sender wrote.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kvr::testing {

class TestSmtpServer {
 public:
  std::string Host = "127.0.0.1";
  std::map<std::string, int> Ports;  // by listener: plain, starttls, tls, nostarttls, stall
  std::string User, Password, CAFile, Dir;

  int Port(const std::string& listener) const { return Ports.at(listener); }

  static TestSmtpServer& Shared() {
    static std::unique_ptr<TestSmtpServer> shared = [] {
      if (const char* dir = std::getenv("KVR_TEST_SMTP_DIR"); dir && *dir) {
        auto s = std::make_unique<TestSmtpServer>();
        s->Host = Env("KVR_TEST_SMTP_HOST");
        for (const char* l : {"plain", "starttls", "tls", "nostarttls", "stall"}) {
          std::string name = std::string("KVR_TEST_SMTP_PORT_") + l;
          for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          s->Ports[l] = std::stoi(Env(name.c_str()));
        }
        s->User = Env("KVR_TEST_SMTP_USER");
        s->Password = Env("KVR_TEST_SMTP_PASSWORD");
        s->CAFile = Env("KVR_TEST_SMTP_CA_FILE");
        s->Dir = dir;
        return s;
      }
      return Private();
    }();
    return *shared;
  }

  // certificateNames: the names of the server's certificate.
  static std::unique_ptr<TestSmtpServer> Private(
      const std::string& certificateNames = "DNS:localhost,IP:127.0.0.1") {
    auto s = std::make_unique<TestSmtpServer>();
    static int counter = 0;
    s->Dir = (std::filesystem::temp_directory_path() /
              ("kvr-smtp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                 .string();
    std::filesystem::remove_all(s->Dir);
    std::filesystem::create_directories(s->Dir);
    s->User = "kvrtest";
    s->Password = "pw-" + std::to_string(std::random_device{}());
    {
      std::ofstream ini(s->Dir + "/smtp.ini");
      ini << "[Server]\nAddress=127.0.0.1\nFolder=" << s->Dir << "\nPortFile=" << s->Dir
          << "/ports\nCertificateNames=" << certificateNames
          << "\n[Listeners]\nplain=0\nstarttls=0\ntls=0\nnostarttls=0\nstall=0\n[Users]\n"
          << s->User << "=" << s->Password << "\n";
    }
    const char* src = std::getenv("KVR_SOURCE_DIR");
    const std::string script = std::string(src ? src : ".") + "/standins/kvr_smtp_standin.py";
    const std::string config = s->Dir + "/smtp.ini";
    const std::string out = s->Dir + "/smtp.out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> args = {"/usr/bin/python3", script, "--config", config};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&s->pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start the SMTP stand-in");
    s->CAFile = s->Dir + "/tls/ca.pem";
    for (int i = 0; i < 400 && s->Ports.size() < 5; ++i) {
      std::ifstream ports(s->Dir + "/ports");
      std::string line;
      while (std::getline(ports, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) s->Ports[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
      }
      if (s->Ports.size() < 5) {
        int status = 0;
        if (waitpid(s->pid_, &status, WNOHANG) == s->pid_) {
          s->pid_ = 0;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
    }
    if (s->Ports.size() < 5)
      throw std::runtime_error("the SMTP stand-in did not start; see " + out);
    return s;
  }

  TestSmtpServer() = default;
  TestSmtpServer(const TestSmtpServer&) = delete;
  TestSmtpServer& operator=(const TestSmtpServer&) = delete;
  ~TestSmtpServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
      std::error_code ec;
      std::filesystem::remove_all(Dir, ec);
    }
  }

  // Every session line written so far.
  std::vector<nlohmann::json> Sessions() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(Dir + "/sessions.jsonl");
    std::string line;
    while (std::getline(in, line))
      if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  // The first session the predicate takes; a session's line is written when
  // it ends, so this waits up to 10 s for it.
  std::optional<nlohmann::json> WaitForSession(
      const std::function<bool(const nlohmann::json&)>& take) const {
    for (int i = 0; i < 400; ++i) {
      for (const auto& s : Sessions())
        if (take(s)) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return std::nullopt;
  }

  // The session whose message's subject is `subject`, and that message as
  // Python's e-mail package reads it: {"headers": {name: [decoded values]},
  // "from": [[name, addr]], "to", "cc", "reply_to", "body", "attachments":
  // [{"name", "type", "content"}]}.
  struct Delivery {
    nlohmann::json Session;
    nlohmann::json Message;
    std::string Raw;
  };
  std::optional<Delivery> WaitForSubject(const std::string& subject) const {
    std::optional<Delivery> found;
    WaitForSession([&](const nlohmann::json& s) {
      for (const auto& eml : s["messages"]) {
        const std::string file = Dir + "/outbox/" + eml.get<std::string>();
        // Each message is read once: the shared stand-in keeps every test's.
        // A plain subject stands as it is in the file; only those that may
        // hold it are parsed.
        std::ifstream raw(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(raw)), {});
        const bool ascii = std::all_of(subject.begin(), subject.end(), [](char c) { return c > 0; });
        if (bytes.find(ascii ? subject : std::string("=?UTF-8?")) == std::string::npos) continue;
        auto cached = parsed_.find(file);
        if (cached == parsed_.end()) cached = parsed_.emplace(file, ParseEml(file)).first;
        const nlohmann::json& m = cached->second;
        if (m["headers"].contains("Subject") && m["headers"]["Subject"][0] == subject) {
          found = Delivery{s, m, bytes};
          return true;
        }
      }
      return false;
    });
    return found;
  }

  static nlohmann::json ParseEml(const std::string& file) {
    static const char* script = R"PY(
import email, email.policy, email.utils, json, sys
m = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=email.policy.default)
out = {"headers": {}, "attachments": []}
for k in m.keys():
    out["headers"][k] = [str(v) for v in m.get_all(k)]
for k in ("from", "to", "cc", "reply-to"):
    out[k.replace("-", "_")] = email.utils.getaddresses([str(v) for v in m.get_all(k, [])])
body = m.get_body(("plain",))
out["body"] = body.get_content() if body else None
for part in m.iter_attachments():
    c = part.get_content()
    out["attachments"].append({"name": part.get_filename(), "type": part.get_content_type(),
                               "charset": part.get_content_charset(),
                               "content": c if isinstance(c, str) else c.hex()})
print(json.dumps(out))
)PY";
    const std::string cmd = "/usr/bin/python3 -c '" + std::string(script) + "' '" + file + "'";
    std::string text;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      std::array<char, 4096> buf;
      std::size_t n;
      while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) text.append(buf.data(), n);
      ::pclose(p);
    }
    return nlohmann::json::parse(text);
  }

 private:
  static std::string Env(const char* name) {
    const char* v = std::getenv(name);
    if (!v) throw std::runtime_error(std::string(name) + " is not set");
    return v;
  }
  pid_t pid_ = 0;
  mutable std::map<std::string, nlohmann::json> parsed_;
};

}  // namespace kvr::testing
