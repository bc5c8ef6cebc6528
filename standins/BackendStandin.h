// The back-end stand-in: a small REST peer that answers the front end's
// back-end services on loopback so that the system runs and is tested on one
// machine. It is a test and demo peer, not part of the product.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvr {

struct TBackendStandinConfig {
  std::string address = "127.0.0.1";
  std::uint16_t port = 0;  // 0: any free port (see portFile)
  std::string portFile;    // written with the port once listening

  std::string systemMasterPIN;
  std::string userMasterPIN;
  std::string tokenKey;  // signs the tokens this peer issues
  std::int64_t systemTokenSeconds = 3600;
  std::int64_t userTokenSeconds = 43200;
  int passwordIterations = 310000;
  // One recovery of an account within this; a mailed password works beside
  // the account's own until it is used, for this long.
  std::int64_t recoveryIntervalSeconds = 900;
  std::int64_t recoveredPasswordSeconds = 86400;

  std::string dbIni;      // the front end's db.ini: the same databases it uses
  std::string storeFile;  // this peer's own password store
  std::string logDir;     // debug-log.jsonl, security-ip-log.jsonl
  std::string outboxDir;  // one .eml per message
  std::string mailFrom = "sarvik-standin@localhost";

  std::map<std::string, std::string> demoUsers;  // account -> first password
  std::vector<std::string> blockedAddresses;
  std::vector<std::string> delayedAddresses;

  // Reads the INI file; throws std::runtime_error with a clear text when a
  // required setting is missing.
  static TBackendStandinConfig Load(const std::string& AFileName);
};

class TBackendStandin {
 public:
  explicit TBackendStandin(TBackendStandinConfig AConfig);
  ~TBackendStandin();
  TBackendStandin(const TBackendStandin&) = delete;
  TBackendStandin& operator=(const TBackendStandin&) = delete;

  void Start();  // listens, then writes the port file
  void Stop();
  std::uint16_t Port() const;

  struct Impl;  // opaque; public so the request handlers can reach it

 private:
  std::unique_ptr<Impl> FImpl;
};

}  // namespace kvr
