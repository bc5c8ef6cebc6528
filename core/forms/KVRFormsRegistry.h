// The registry of form classes by name, beside the main menu's: a form of a
// library higher up (a subsystem's list opened as a picker, the
// administration's security or language form opened by a base form's
// button) is created by its class name, so that no library includes the
// forms of one above it or of a sibling. Subsystems register their forms
// at program start; a name nobody registered is the notice "Módulo no
// disponible" at the caller.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/web/Application.h"

namespace kvr::web {
class TIWAppForm;
}  // namespace kvr::web

namespace kvr {

// Creates a form of the class in `app`; `opener` is the form asking for it
// (nullptr when none), so that the new form can take what it needs from it.
using TKVRFormFactory = std::function<web::TIWAppForm&(web::TIWApplication& app, web::TIWAppForm* opener)>;

void RegisterFormClass(const std::string& AClassName, TKVRFormFactory AFactory);
void UnregisterFormClass(const std::string& AClassName);
bool FormClassRegistered(const std::string& AClassName);
// The registered class names, in name order.
std::vector<std::string> RegisteredFormClasses();
// A new form of a registered class, not yet shown; nullptr when the class
// is not registered.
web::TIWAppForm* CreateRegisteredForm(web::TIWApplication& app, const std::string& AClassName,
                                      web::TIWAppForm* opener = nullptr);

// Registers a form class whose constructor takes only the session.
template <class T>
void RegisterForm(const std::string& AClassName) {
  RegisterFormClass(AClassName, [](web::TIWApplication& app, web::TIWAppForm*) -> web::TIWAppForm& {
    return app.template CreateForm<T>();
  });
}

}  // namespace kvr
