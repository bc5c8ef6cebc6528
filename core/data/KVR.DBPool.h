#pragma once
// The database connections of the process, shared by its sessions: one pool
// per database (the provider with its server, port, user, password and
// driver settings; for SQLite the data folder) with the setup statements its
// connections run once when they open.
//
// No work of the system keeps a transaction, a temporary table or a lock of
// the database from one request of a session to the next, so a session needs
// a connection only while a request of its runs: it takes one when a
// statement needs it and gives it back when the request ends
// (TKVRDBConnection::Release). Connections in use are then about as many as
// the requests at work, whatever the number of sessions; a pool keeps a few
// of them open between requests and closes the rest.
//
// Nothing here waits: a pool without an idle connection opens a new one, and
// one that may open no more (MaxOpen), or whose server or process has no
// room left, refuses with EKVRUnavailable.
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.DBTypes.h"

namespace kvr {

struct TKVRDBPoolSettings {
  // Idle connections one pool keeps, and all pools together.
  int MaxIdle = 16;
  int MaxIdleAll = 64;
  // Connections one pool opens at most, in use and idle (0: no cap but the
  // server's and the process's own).
  int MaxOpen = 0;
  // An idle connection unused this long is closed.
  std::chrono::seconds IdleTimeOut{60};
};

// The settings of every pool from now on (server.ini sets them at start).
void KVRSetDBPoolSettings(const TKVRDBPoolSettings& settings);
TKVRDBPoolSettings KVRDBPoolSettings();

class TKVRDBPool {
 public:
  // The pool of a database, made at its first use.
  static std::shared_ptr<TKVRDBPool> For(const TKVRDBConnectionProperties& props, const std::string& password,
                                         const std::vector<std::string>& setup);
  TKVRDBPool(TKVRDBConnectionProperties props, std::string password, std::vector<std::string> setup);
  ~TKVRDBPool();
  TKVRDBPool(const TKVRDBPool&) = delete;
  TKVRDBPool& operator=(const TKVRDBPool&) = delete;

  // A connected driver for the caller alone: the idle one used last, or a
  // new one (connected, its setup run through `setup`). Raises as a connect
  // does (EKVRDBError), or EKVRUnavailable when the pool is at its cap.
  std::unique_ptr<TKVRDBDriver> Take(const std::function<void(TKVRDBDriver&)>& setup);
  // Back into the pool; closed instead when it broke, when a transaction is
  // open on it, or when the pools keep enough idle ones.
  void Give(std::unique_ptr<TKVRDBDriver> driver) noexcept;
  // A driver that goes for good (broken, or given up with its transaction).
  void Drop(std::unique_ptr<TKVRDBDriver> driver) noexcept;

  struct TFigures {
    int Open = 0;  // in use and idle
    int Idle = 0;
  };
  TFigures Figures() const;
  // Closes the idle connections of every pool (tests; a stop).
  static void CloseIdleAll();
  // The connections open now in every pool.
  static TFigures FiguresAll();

 private:
  struct TIdle {
    std::unique_ptr<TKVRDBDriver> Driver;
    std::chrono::steady_clock::time_point Since;
  };
  // With FLock held: takes out of the idle list what has stood too long.
  void Expire(std::vector<std::unique_ptr<TKVRDBDriver>>& closing);
  const TKVRDBConnectionProperties FProps;
  const std::string FPassword;
  const std::vector<std::string> FSetup;
  mutable std::mutex FLock;
  std::vector<TIdle> FIdle;  // the one used last at the back
  int FOpen = 0;
};

}  // namespace kvr
