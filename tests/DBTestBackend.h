// The database a data-layer test runs on. The same test program is registered
// twice: on SQLite (a fresh data folder) and, with KVR_TEST_PROVIDER=MYSQL, on
// the private MariaDB server that the test command starts (KVR_TEST_MARIADB_*).
// Without that server the MariaDB run skips, or fails when KVR_REQUIRE_MARIADB=1.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "tests/TempDir.h"

namespace kvr::testing {

inline std::string EnvOr(const char* name, const std::string& fallback = "") {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

inline bool TestOnMySQL() { return EnvOr("KVR_TEST_PROVIDER") == "MYSQL"; }

// Answers false with the reason when the MariaDB run has no server.
inline bool TestConnectionProperties(TKVRDBConnectionProperties& p, const TempDir& dir,
                                     std::string& why) {
  if (!TestOnMySQL()) {
    p.Create(TKVRDBProviderName::KVRSQLite, dir.Dir() + "data", 0, "", "", "", "", "", false);
    return true;
  }
  if (EnvOr("KVR_TEST_MARIADB_PORT").empty() && EnvOr("KVR_TEST_MARIADB_SOCKET").empty()) {
    why =
        "no test MariaDB server: KVR_TEST_MARIADB_PORT is not set (run scripts/test, which starts "
        "one)";
    return false;
  }
  p.Create(TKVRDBProviderName::KVRMySQL, EnvOr("KVR_TEST_MARIADB_HOST", "127.0.0.1"),
           std::atoi(EnvOr("KVR_TEST_MARIADB_PORT", "0").c_str()),
           EnvOr("KVR_TEST_MARIADB_USER", "root"), EnvOr("KVR_TEST_MARIADB_PASSWORD"), "", "", "",
           false);
  return true;
}

// A database name of this test process, distinct across parallel test programs.
inline std::string UniqueDatabaseName(const std::string& prefix) {
  static std::atomic<int> counter{0};
  return prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

// Base fixture: a connected TKVRDatabase0 and databases dropped afterwards.
class DBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!TestConnectionProperties(props_, dir_, why)) {
      if (EnvOr("KVR_REQUIRE_MARIADB") == "1") FAIL() << why;
      GTEST_SKIP() << why;
    }
    db_.DBConnectionProperties = props_;
    ASSERT_TRUE(db_.DBConnect());
  }
  void TearDown() override {
    if (TestOnMySQL() && db_.DBConnection()->Connected())
      for (auto& name : created_)
        db_.DBConnection()->Execute("DROP DATABASE IF EXISTS `" + name + "`", {});
  }
  std::string NewDatabase(const std::string& prefix) {
    std::string name = UniqueDatabaseName(prefix);
    db_.DBConnection()->Driver()->CreateDatabase(name);
    created_.push_back(name);
    return name;
  }
  bool MySQL() const { return props_.ProviderName == TKVRDBProviderName::KVRMySQL; }

  TempDir dir_;
  TKVRDBConnectionProperties props_;
  TKVRDatabase0 db_;
  std::vector<std::string> created_;
};

}  // namespace kvr::testing
