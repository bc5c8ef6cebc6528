// The request workers of the HTTP front: a bounded pool whose threads run
// request work (events, pages, uploads, the session sweep). At most
// `running` jobs compute at once; a worker that waits on an outside peer
// (the back end's token, IP gate and log calls) steps aside for the length
// of the wait, so that another worker runs meanwhile, up to `max_threads`
// threads in all. Connections never hold a worker: the HTTP front reads and
// writes them without one.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kvr::web {

class WorkPool {
 public:
  WorkPool(int running, int max_threads);
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // Queues a job; false once the pool stops.
  bool Post(std::function<void()> job);
  enum class Posted { Queued, Full, Stopped };
  // Queues a job unless `max_queued` jobs wait already (0: no cap).
  Posted PostWithin(std::function<void()> job, size_t max_queued);
  // Takes no more jobs, drops those not started and joins every thread.
  void Stop();

  int Running() const { return running_target_; }
  int MaxThreads() const { return max_threads_; }
  size_t Queued() const;
  size_t Threads() const;

  // The calling worker waits on an outside peer from Begin to End. Outside
  // a pool's worker both do nothing.
  static void BeginOutsideWait();
  static void EndOutsideWait();

 private:
  void Worker();
  void WakeOrSpawn();  // with mu_ held
  const int running_target_;
  const int max_threads_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  int running_ = 0;  // jobs computing now (not in an outside wait)
  int idle_ = 0;     // threads waiting for a job
  bool stop_ = false;
};

// Marks the scope of a wait on an outside peer.
class OutsideWait {
 public:
  OutsideWait() { WorkPool::BeginOutsideWait(); }
  ~OutsideWait() { WorkPool::EndOutsideWait(); }
  OutsideWait(const OutsideWait&) = delete;
  OutsideWait& operator=(const OutsideWait&) = delete;
};

}  // namespace kvr::web
