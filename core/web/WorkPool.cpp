#include "core/web/WorkPool.h"

#include <algorithm>

namespace kvr::web {

namespace {
thread_local WorkPool* t_pool = nullptr;
thread_local int t_wait_depth = 0;
}  // namespace

WorkPool::WorkPool(int running, int max_threads)
    : running_target_(std::max(running, 1)),
      max_threads_(std::max(max_threads, std::max(running, 1))) {
  std::lock_guard<std::mutex> g(mu_);
  for (int i = 0; i < running_target_; ++i) threads_.emplace_back([this] { Worker(); });
}

WorkPool::~WorkPool() { Stop(); }

bool WorkPool::Post(std::function<void()> job) {
  std::lock_guard<std::mutex> g(mu_);
  if (stop_) return false;
  queue_.push_back(std::move(job));
  WakeOrSpawn();
  return true;
}

WorkPool::Posted WorkPool::PostWithin(std::function<void()> job, size_t max_queued) {
  std::lock_guard<std::mutex> g(mu_);
  if (stop_) return Posted::Stopped;
  if (max_queued > 0 && queue_.size() >= max_queued) return Posted::Full;
  queue_.push_back(std::move(job));
  WakeOrSpawn();
  return Posted::Queued;
}

void WorkPool::WakeOrSpawn() {
  if (stop_ || queue_.empty() || running_ >= running_target_) return;
  if (idle_ > 0) {
    cv_.notify_one();
  } else if (static_cast<int>(threads_.size()) < max_threads_) {
    threads_.emplace_back([this] { Worker(); });
  }
}

void WorkPool::Worker() {
  t_pool = this;
  std::unique_lock<std::mutex> g(mu_);
  while (true) {
    ++idle_;
    cv_.wait(g, [this] { return stop_ || (!queue_.empty() && running_ < running_target_); });
    --idle_;
    if (stop_) break;
    auto job = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    g.unlock();
    try {
      job();
    } catch (...) {
      // A job answers its own errors; one that escapes must not end the worker.
    }
    job = nullptr;  // what the job held goes before the next one starts
    g.lock();
    --running_;
    WakeOrSpawn();
  }
  t_pool = nullptr;
}

void WorkPool::Stop() {
  std::vector<std::thread> threads;
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> g(mu_);
    stop_ = true;
    threads.swap(threads_);
    dropped.swap(queue_);
  }
  cv_.notify_all();
  // No thread starts once stop_ is set, so these are all of them.
  for (auto& t : threads)
    if (t.joinable()) t.join();
}

size_t WorkPool::Queued() const {
  std::lock_guard<std::mutex> g(mu_);
  return queue_.size();
}

size_t WorkPool::Threads() const {
  std::lock_guard<std::mutex> g(mu_);
  return threads_.size();
}

void WorkPool::BeginOutsideWait() {
  WorkPool* p = t_pool;
  if (!p || t_wait_depth++ > 0) return;
  std::lock_guard<std::mutex> g(p->mu_);
  --p->running_;
  p->WakeOrSpawn();
}

void WorkPool::EndOutsideWait() {
  WorkPool* p = t_pool;
  if (!p || t_wait_depth == 0 || --t_wait_depth > 0) return;
  std::lock_guard<std::mutex> g(p->mu_);
  // May go past the target for a moment: the worker finishes the job it holds.
  ++p->running_;
}

}  // namespace kvr::web
