/*
 * Keeps one shared registry of form factories by name; creating a form takes the factory out of it
 * and then runs it with the application and the opener.
 */
#include "core/forms/KVRFormsRegistry.h"

#include "core/forms/KVRNamedRegistry.h"
#include "core/web/Application.h"

namespace kvr {

namespace {

// Built on first use, so registrations that run during static initialization of other files find
// it ready.
TKVRNamedRegistry<TKVRFormFactory>& Forms() {
  static TKVRNamedRegistry<TKVRFormFactory> r;
  return r;
}

}  // namespace

void RegisterFormClass(const std::string& AClassName, TKVRFormFactory AFactory) {
  Forms().Set(AClassName, std::move(AFactory));
}
void UnregisterFormClass(const std::string& AClassName) { Forms().Erase(AClassName); }
bool FormClassRegistered(const std::string& AClassName) { return Forms().Has(AClassName); }
std::vector<std::string> RegisteredFormClasses() { return Forms().Names(); }

web::TIWAppForm* CreateRegisteredForm(web::TIWApplication& app, const std::string& AClassName,
                                      web::TIWAppForm* opener) {
  // Outside the lock: a factory may look up other classes.
  const TKVRFormFactory factory = Forms().Find(AClassName);
  // An empty factory gives nullptr here, just like an unknown name.
  return factory ? &factory(app, opener) : nullptr;
}

}  // namespace kvr
