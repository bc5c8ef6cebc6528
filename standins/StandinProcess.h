// Test support: a small global and entity database, a config, and the built
// back-end stand-in started on a free loopback port (KVR_STANDIN names it).
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace standin_testing {

namespace fs = std::filesystem;

inline const char* const kSystemPIN = "sys-pin-0123456789abcdefghij";  // 28 characters
inline const char* const kUserPIN = "usr-pin-0123456789abcdefghi";     // 27 characters
inline const char* const kTokenKey = "token-key-for-the-tests-only";

inline void Exec(const fs::path& AFile, const std::string& ASQL) {
  sqlite3* db = nullptr;
  if (sqlite3_open(AFile.c_str(), &db) != SQLITE_OK) throw std::runtime_error("open " + AFile.string());
  char* error = nullptr;
  const int rc = sqlite3_exec(db, ASQL.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("fixture SQL: " + message);
}

// Tables and columns as the global and entity databases name them.
inline void WriteFixtureDatabases(const fs::path& ADir) {
  Exec(ADir / "global.sqlite", R"SQL(
    CREATE TABLE users (Id TEXT PRIMARY KEY, User_Account TEXT, Name TEXT, email TEXT,
      Activated INTEGER, Super_User INTEGER, Last_Access TEXT, Language_Code TEXT);
    CREATE TABLE entities (Id TEXT PRIMARY KEY, Entity TEXT, Database_Connection TEXT,
      Entity_Pin TEXT, Owner_User_Id TEXT, Last_Access TEXT, Alias TEXT, Sat_Pac_Cfdi TEXT,
      FrontEnd_InActive INTEGER);
    CREATE TABLE user_entities (Id TEXT PRIMARY KEY, User_Id TEXT, Entity_Id TEXT);
    INSERT INTO users VALUES
      ('0k3m5n7p9q', 'juan', 'Juan Pérez', 'juan@example.mx', 1, 0, NULL, 'sp'),
      ('1a2b3c4d5e', 'ana', 'Ana López', 'ana@example.mx', 1, 1, NULL, 'en'),
      ('9z8y7x6v5u', 'baja', 'Usuario De Baja', 'baja@example.mx', 0, 0, NULL, 'sp');
    INSERT INTO entities VALUES
      ('en1aaaaaaa', 'Alfa', 'ent_alpha', NULL, '0k3m5n7p9q', NULL, 'alfa', NULL, 0),
      ('en2bbbbbbb', 'Beta', 'ent_beta', NULL, '0k3m5n7p9q', NULL, 'beta', NULL, 1),
      ('en3ccccccc', 'Gama', '../ent_alpha', NULL, '0k3m5n7p9q', NULL, 'gama', NULL, NULL);
    INSERT INTO user_entities VALUES
      ('ue1aaaaaaa', '0k3m5n7p9q', 'en1aaaaaaa'), ('ue2aaaaaaa', '0k3m5n7p9q', 'en2bbbbbbb'),
      ('ue3aaaaaaa', '0k3m5n7p9q', 'en3ccccccc'), ('ue4aaaaaaa', '1a2b3c4d5e', 'en1aaaaaaa');
  )SQL");
  const std::string entity = R"SQL(
    CREATE TABLE legal_entities (Id TEXT PRIMARY KEY, Company TEXT, Name TEXT, Trade_Name TEXT,
      Config_File TEXT, Default_Business_Unit_Id TEXT);
    CREATE TABLE security_groups (Id TEXT PRIMARY KEY, Group_Name TEXT, Administrator INTEGER, Group_Pin TEXT);
    CREATE TABLE security_user_groups (Id TEXT PRIMARY KEY, Group_Id TEXT, User_Id TEXT);
    CREATE TABLE security_group_legal_entities (Id TEXT PRIMARY KEY, Group_Id TEXT, Legal_Entity TEXT);
    INSERT INTO legal_entities VALUES
      ('le1aaaaaaa', 'le1aaaaaaa', 'Compañía "Uno"', 'Uno', NULL, 'bu1aaaaaaa'),
      ('le2bbbbbbb', 'le2bbbbbbb', 'Dos', 'Dos', NULL, NULL),
      ('le3ccccccc', 'le3ccccccc', 'Tres', 'Tres', NULL, NULL);
    INSERT INTO security_groups VALUES
      ('gr1aaaaaaa', 'ventas', 0, 'pin1'), ('gr2bbbbbbb', 'admin', 1, 'pin2');
    INSERT INTO security_user_groups VALUES
      ('sg1aaaaaaa', 'gr1aaaaaaa', '0k3m5n7p9q'), ('sg2aaaaaaa', 'gr2bbbbbbb', '0k3m5n7p9q'),
      ('sg3aaaaaaa', 'gr1aaaaaaa', '1a2b3c4d5e');
    INSERT INTO security_group_legal_entities VALUES
      ('sl1aaaaaaa', 'gr1aaaaaaa', 'le1aaaaaaa'), ('sl2aaaaaaa', 'gr2bbbbbbb', 'le3ccccccc');
  )SQL";
  fs::create_directories(ADir / "entities");
  Exec(ADir / "entities" / "ent_alpha.sqlite", entity);
  Exec(ADir / "entities" / "ent_beta.sqlite", entity);
}

inline std::string ReadFile(const fs::path& AFile) {
  std::ifstream in(AFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> ReadLines(const fs::path& AFile) {
  std::vector<std::string> lines;
  std::ifstream in(AFile);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class StandinProcess {
 public:
  explicit StandinProcess(const std::string& AExtraConfig = "") {
    const char* program = std::getenv("KVR_STANDIN");
    if (program == nullptr) throw std::runtime_error("KVR_STANDIN is not set");
    FDir = fs::temp_directory_path() /
           ("kvr-standin-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter()));
    fs::remove_all(FDir);
    fs::create_directories(FDir);
    WriteFixtureDatabases(FDir);
    std::ofstream(FDir / "backend.ini")
        << "[Server]\nAddress=127.0.0.1\nPort=0\nPortFile=" << (FDir / "port").string() << "\n"
        << "[Security]\nSystemMasterPIN=" << kSystemPIN << "\nUserMasterPIN=" << kUserPIN
        << "\nTokenKey=" << kTokenKey << "\nPasswordIterations=1000\n"
        << "[Paths]\nGlobalDatabase=" << (FDir / "global.sqlite").string()
        << "\nEntityDatabasesDir=" << (FDir / "entities").string()
        << "\nStoreFile=" << (FDir / "store" / "credentials.sqlite").string()
        << "\nLogDir=" << LogDir().string() << "\nOutboxDir=" << Outbox().string() << "\n"
        << "[DemoUsers]\njuan=Secreto \"1\" \\ ok\nana=ana-pass\nbaja=baja-pass\n"
        << "[IPCheck]\nBlock=10.9.9.9\nDelay=10.8.8.8, 10.7.7.7\n"
        << AExtraConfig;
    Start(program);
  }
  ~StandinProcess() {
    Kill();
    std::error_code ignored;
    fs::remove_all(FDir, ignored);
  }
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;

  std::string Host() const { return "http://127.0.0.1:" + std::to_string(FPort); }
  fs::path LogDir() const { return FDir / "logs"; }
  fs::path Outbox() const { return FDir / "outbox"; }
  const fs::path& Dir() const { return FDir; }

  void Kill() {
    if (FPid > 0) {
      ::kill(FPid, SIGTERM);
      int status = 0;
      ::waitpid(FPid, &status, 0);
      FPid = -1;
    }
  }

 private:
  static int& Counter() {
    static int counter = 0;
    return counter;
  }

  void Start(const char* AProgram) {
    const std::string config = (FDir / "backend.ini").string();
    std::vector<char*> argv{const_cast<char*>(AProgram), const_cast<char*>("--config"),
                            const_cast<char*>(config.c_str()), nullptr};
    if (posix_spawn(&FPid, AProgram, nullptr, nullptr, argv.data(), environ) != 0) {
      throw std::runtime_error("cannot start the stand-in");
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream in(FDir / "port");
      if (in >> FPort && FPort > 0) return;
      int status = 0;
      if (::waitpid(FPid, &status, WNOHANG) == FPid) {
        FPid = -1;
        throw std::runtime_error("the stand-in ended at start");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Kill();
    throw std::runtime_error("the stand-in did not start");
  }

  fs::path FDir;
  pid_t FPid = -1;
  int FPort = 0;
};

}  // namespace standin_testing
