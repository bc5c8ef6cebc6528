// Test support: a small global and entity database, a config, and the built
// back-end stand-in started on a free loopback port (KVR_STANDIN names it).
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Schema.h"

// Gives a test a running back end by building what it needs in one private directory. The
// StandinProcess constructor creates that directory, fills the fixture databases unless the caller
// names others, writes backend.ini and spawns the program, then waits until a port number appears
// in the port file. From then on Host() gives the address, and the log and outbox folders can be
// read while the process runs. The free functions fill databases or read files and hold no state.
// The destructor ends the process first and removes the directory after it.
extern char** environ;

namespace kvr::standin_testing {

namespace fs = std::filesystem;

inline const char* const kSystemPIN = "sys-pin-0123456789abcdefghij";  // 28 characters
inline const char* const kUserPIN = "usr-pin-0123456789abcdefghi";     // 27 characters
inline const char* const kTokenKey = "token-key-for-the-tests-only";

// Runs one statement without parameters, so the values stand in the SQL text itself; the
// connection must already be open.
inline void Run(TKVRDatabase0& ADb, const std::string& ASQL) {
  ADb.DBConnection()->Execute(ASQL, {});
}

// The global and entity databases through the product's own schema and demo
// data, plus a few tenants, companies and users of the tests' own.
inline void WriteFixtureDatabases(const fs::path& ADir) {
  // The stream is a temporary that closes at the end of this statement, so db.ini is complete on
  // disk before LoadINIFileParams reads it below.
  std::ofstream(ADir / "db.ini") << "[DatabaseConnection]\nProvider=SQLLITE\nServer="
                                 << (ADir / "data").string()
                                 << "\n[GlobalDatabase]\nDatabase=kvrglobal\n";
  TKVRDatabase0 db;
  db.DBConnectionProperties.LoadINIFileParams((ADir / "db.ini").string());
  db.DBConnect();
  const std::string schema = DefaultSchemaDirectory();
  ApplySchema(db, TKVRSchemaKind::Global, "kvrglobal", schema);
  // Every entity database gets its schema here, because the demo data and the inserts below need
  // the tables to exist.
  for (const char* entity : {"ent_demo", "ent_alpha", "ent_beta"}) {
    ApplySchema(db, TKVRSchemaKind::Entity, entity, schema);
  }
  LoadDemoData(db, "kvrglobal", "ent_demo", schema);
  // The three users differ in their flags: juan is active, ana is active and a super user, and
  // baja is not activated.
  Run(db,
      R"SQL(INSERT INTO kvrglobal.users (Id, User_Account, Name, email, Activated, Super_User, Language_Code) VALUES
      ('0k3m5n7p9q', 'juan', 'Juan Pérez', 'juan@example.mx', 1, 0, 'sp'),
      ('1a2b3c4d5e', 'ana', 'Ana López', 'ana@example.mx', 1, 1, 'en'),
      ('9z8y7x6v5u', 'baja', 'Usuario De Baja', 'baja@example.mx', 0, 0, 'sp'))SQL");
  // All three belong to juan and vary in FrontEnd_InActive: 0, 1 and NULL. The third also has a
  // connection that is a relative path instead of a plain database name.
  Run(db,
      R"SQL(INSERT INTO kvrglobal.entities (Id, Entity, Database_Connection, Owner_User_Id, Alias, FrontEnd_InActive) VALUES
      ('en1aaaaaaa', 'Alfa', 'ent_alpha', '0k3m5n7p9q', 'alfa', 0),
      ('en2bbbbbbb', 'Beta', 'ent_beta', '0k3m5n7p9q', 'beta', 1),
      ('en3ccccccc', 'Gama', '../ent_alpha', '0k3m5n7p9q', 'gama', NULL))SQL");
  // juan is linked to all three entities, ana only to en1aaaaaaa.
  Run(db, R"SQL(INSERT INTO kvrglobal.user_entities (Id, User_Id, Entity_Id) VALUES
      ('ue1aaaaaaa', '0k3m5n7p9q', 'en1aaaaaaa'), ('ue2aaaaaaa', '0k3m5n7p9q', 'en2bbbbbbb'),
      ('ue3aaaaaaa', '0k3m5n7p9q', 'en3ccccccc'), ('ue4aaaaaaa', '1a2b3c4d5e', 'en1aaaaaaa'))SQL");
  // Both databases receive the same rows with the same Ids, so a result alone does not tell which
  // of the two it came from.
  for (const char* entity : {"ent_alpha", "ent_beta"}) {
    const std::string e = entity;
    Run(db,
        "INSERT INTO " + e +
            R"SQL(.legal_entities (Id, Company, Name, Trade_Name, Default_Business_Unit_Id) VALUES
        ('le1aaaaaaa', 'le1aaaaaaa', 'Compañía "Uno"', 'Uno', 'bu1aaaaaaa'),
        ('le2bbbbbbb', 'le2bbbbbbb', 'Dos', 'Dos', NULL),
        ('le3ccccccc', 'le3ccccccc', 'Tres', 'Tres', NULL))SQL");
    Run(db, "INSERT INTO " + e +
                R"SQL(.security_groups (Id, Group_Name, Administrator, Group_Pin) VALUES
        ('gr1aaaaaaa', 'ventas', 0, 'pin1'), ('gr2bbbbbbb', 'admin', 1, 'pin2'))SQL");
    // Together with the next insert this decides who reaches which company: juan is in both groups
    // and so gets le1aaaaaaa and le3ccccccc, ana is only in the first and gets le1aaaaaaa. No
    // group leads to le2bbbbbbb.
    Run(db, "INSERT INTO " + e + R"SQL(.security_user_groups (Id, Group_Id, User_Id) VALUES
        ('sg1aaaaaaa', 'gr1aaaaaaa', '0k3m5n7p9q'), ('sg2aaaaaaa', 'gr2bbbbbbb', '0k3m5n7p9q'),
        ('sg3aaaaaaa', 'gr1aaaaaaa', '1a2b3c4d5e'))SQL");
    Run(db, "INSERT INTO " + e +
                R"SQL(.security_group_legal_entities (Id, Group_Id, Legal_Entity) VALUES
        ('sl1aaaaaaa', 'gr1aaaaaaa', 'le1aaaaaaa'), ('sl2aaaaaaa', 'gr2bbbbbbb', 'le3ccccccc'))SQL");
  }
}

// Reads the bytes unchanged; a file that cannot be opened gives an empty string, not an error.
inline std::string ReadFile(const fs::path& AFile) {
  std::ifstream in(AFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The password a recovery's message carries ("Nuevo password: " or "New
// password: " and twelve characters); empty when it carries none.
inline std::string MailedPassword(const std::string& AMail) {
  for (const std::string label : {"Nuevo password: ", "New password: "}) {
    const auto at = AMail.find(label);
    // The label's length is added to skip it: "Nuevo password: " has 16 characters, so a label
    // found at 40 gives the characters 56 to 67. A text that ends sooner gives fewer than twelve.
    if (at != std::string::npos) return AMail.substr(at + label.size(), 12);
  }
  return "";
}

// Lines come without their newline, and a last line that lacks one still counts. A file that
// cannot be opened gives an empty list.
inline std::vector<std::string> ReadLines(const fs::path& AFile) {
  std::vector<std::string> lines;
  std::ifstream in(AFile);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class StandinProcess {
 public:
  // With `ADbIni` the stand-in works on those databases (a forms kit's)
  // instead of fixture databases of its own.
  explicit StandinProcess(const std::string& AExtraConfig = "", const std::string& ADbIni = "") {
    const char* program = std::getenv("KVR_STANDIN");
    if (program == nullptr) throw std::runtime_error("KVR_STANDIN is not set");
    // The process id keeps parallel test programs apart and the counter keeps apart the instances
    // within one program. FDir has to be set before LogDir() and Outbox() are used below, as both
    // build on it.
    FDir = fs::temp_directory_path() /
           ("kvr-standin-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter()));
    // A process id can come round again, so a directory left under the same name is cleared first.
    fs::remove_all(FDir);
    fs::create_directories(FDir);
    const fs::path dbIni = ADbIni.empty() ? FDir / "db.ini" : fs::path(ADbIni);
    if (ADbIni.empty()) WriteFixtureDatabases(FDir);
    // Port=0 leaves the choice of port to the program, which reports it through PortFile. The
    // extra configuration comes last, so lines in it without a section header of their own fall
    // under [IPCheck].
    std::ofstream(FDir / "backend.ini")
        << "[Server]\nAddress=127.0.0.1\nPort=0\nPortFile=" << (FDir / "port").string() << "\n"
        << "[Security]\nSystemMasterPIN=" << kSystemPIN << "\nUserMasterPIN=" << kUserPIN
        << "\nTokenKey=" << kTokenKey << "\nPasswordIterations=1000\n"
        << "[Paths]\nDbIni=" << dbIni.string()
        << "\nStoreFile=" << (FDir / "store" / "credentials.sqlite").string()
        << "\nLogDir=" << LogDir().string() << "\nOutboxDir=" << Outbox().string() << "\n"
        << "[DemoUsers]\njuan=Secreto \"1\" \\ ok\nana=ana-pass\nbaja=baja-pass\n"
        << "admin=admin-demo-pass\nusuario=usuario-demo-pass\n"
        << "[IPCheck]\nBlock=10.9.9.9\nDelay=10.8.8.8, 10.7.7.7\n"
        << AExtraConfig;
    Start(program);
  }
  ~StandinProcess() {
    // The process must be gone before its directory is removed, or it could still write there. The
    // error code overload keeps a failed removal from throwing out of the destructor.
    Kill();
    std::error_code ignored;
    fs::remove_all(FDir, ignored);
  }
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;

  std::string Host() const { return "http://127.0.0.1:" + std::to_string(FPort); }
  // A front end's server.ini beside the stand-in's files: its address, the
  // master PINs, free ports, the lines `extra` adds to [SarvikFrontEnd] and
  // `tempDir` as the temporary folder. Answers its path.
  fs::path WriteServerIni(const std::string& extra, const std::string& tempDir = "/tmp/") const {
    // The extra lines need their own final newline, since [Path] is written directly behind them.
    const fs::path file = FDir / "server.ini";
    std::ofstream(file) << "[SarvikFrontEnd]\nuriPort=0\nuriPortSSL=0\nAPIRestServer_uriFull=" << Host()
                        << "\nSystemMasterPIN=" << kSystemPIN << "\nUserMasterPIN=" << kUserPIN << "\n"
                        << extra << "[Path]\nTempDir=" << tempDir << "\n";
    return file;
  }
  fs::path LogDir() const { return FDir / "logs"; }
  fs::path Outbox() const { return FDir / "outbox"; }
  // The messages of the outbox that name `AAddress`, in the order written.
  std::vector<std::string> MailsTo(const std::string& AAddress) const {
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code, an outbox that does not exist yet counts as one without messages.
    for (const auto& entry : fs::directory_iterator(Outbox(), ec)) files.push_back(entry.path());
    // Directory iteration has no fixed order, so the order of the result comes from sorting the
    // file names.
    std::sort(files.begin(), files.end());
    std::vector<std::string> mails;
    for (const auto& file : files) {
      std::string text = ReadFile(file);
      if (text.find(AAddress) != std::string::npos) mails.push_back(std::move(text));
    }
    return mails;
  }
  const fs::path& Dir() const { return FDir; }

  void Kill() {
    // Does nothing unless a child is held, so a second call is harmless; kill with -1 would signal
    // every process the user may reach.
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
    // The argument list holds plain pointers, so config must stay alive until posix_spawn returns.
    // The program is taken as a path and not searched for in PATH.
    std::vector<char*> argv{const_cast<char*>(AProgram), const_cast<char*>("--config"),
                            const_cast<char*>(config.c_str()), nullptr};
    if (posix_spawn(&FPid, AProgram, nullptr, nullptr, argv.data(), environ) != 0) {
      throw std::runtime_error("cannot start the stand-in");
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      // The file is opened anew on each try, because it may not exist yet; a failed read or a zero
      // means trying again.
      std::ifstream in(FDir / "port");
      if (in >> FPort && FPort > 0) return;
      int status = 0;
      // With WNOHANG the call returns 0 while the child runs and its id once it has ended. That
      // also reaps it, so the id is dropped and Kill cannot signal an unrelated process that later
      // gets the same number.
      if (::waitpid(FPid, &status, WNOHANG) == FPid) {
        FPid = -1;
        throw std::runtime_error("the stand-in ended at start");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Start runs inside the constructor, and a constructor that throws gets no destructor call, so
    // the child has to be ended here.
    Kill();
    throw std::runtime_error("the stand-in did not start");
  }

  fs::path FDir;
  pid_t FPid = -1;
  int FPort = 0;
};

}  // namespace kvr::standin_testing
