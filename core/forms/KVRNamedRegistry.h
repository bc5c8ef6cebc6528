// A process-wide table of factories by class name, safe to use from every
// session's thread: the main menu's and the form registry's.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kvr {

template <class TFactory>
class TKVRNamedRegistry {
 public:
  void Set(const std::string& name, TFactory factory) {
    std::lock_guard<std::mutex> g(FLock);
    FFactories[name] = std::move(factory);
  }
  void Erase(const std::string& name) {
    std::lock_guard<std::mutex> g(FLock);
    FFactories.erase(name);
  }
  bool Has(const std::string& name) const {
    std::lock_guard<std::mutex> g(FLock);
    return FFactories.count(name) != 0;
  }
  // A copy, so that the caller runs it outside the lock; empty when none.
  TFactory Find(const std::string& name) const {
    std::lock_guard<std::mutex> g(FLock);
    auto it = FFactories.find(name);
    return it == FFactories.end() ? TFactory() : it->second;
  }
  std::vector<std::string> Names() const {
    std::lock_guard<std::mutex> g(FLock);
    std::vector<std::string> out;
    for (const auto& entry : FFactories) out.push_back(entry.first);
    return out;
  }

 private:
  mutable std::mutex FLock;
  std::map<std::string, TFactory> FFactories;
};

}  // namespace kvr
