#include "core/forms/KVRFormsRegistry.h"

#include <map>
#include <mutex>

#include "core/web/Application.h"

namespace kvr {

namespace {

struct Registry {
  std::mutex m;
  std::map<std::string, TKVRFormFactory> factories;
};
Registry& Forms() {
  static Registry r;
  return r;
}

}  // namespace

void RegisterFormClass(const std::string& AClassName, TKVRFormFactory AFactory) {
  std::lock_guard<std::mutex> g(Forms().m);
  Forms().factories[AClassName] = std::move(AFactory);
}

void UnregisterFormClass(const std::string& AClassName) {
  std::lock_guard<std::mutex> g(Forms().m);
  Forms().factories.erase(AClassName);
}

bool FormClassRegistered(const std::string& AClassName) {
  std::lock_guard<std::mutex> g(Forms().m);
  return Forms().factories.count(AClassName) != 0;
}

std::vector<std::string> RegisteredFormClasses() {
  std::lock_guard<std::mutex> g(Forms().m);
  std::vector<std::string> out;
  for (const auto& [name, factory] : Forms().factories) out.push_back(name);
  return out;
}

web::TIWAppForm* CreateRegisteredForm(web::TIWApplication& app, const std::string& AClassName,
                                      web::TIWAppForm* opener) {
  TKVRFormFactory factory;
  {
    std::lock_guard<std::mutex> g(Forms().m);
    auto it = Forms().factories.find(AClassName);
    if (it == Forms().factories.end()) return nullptr;
    factory = it->second;
  }
  // Outside the lock: a factory may look up other classes.
  return &factory(app, opener);
}

}  // namespace kvr
