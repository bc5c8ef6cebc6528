// A bare session of the web layer for the engine tests: a controller without
// a socket and an application whose forms the tests create directly.
#pragma once

#include <memory>
#include <string>

#include "core/web/AppForm.h"
#include "core/web/Application.h"
#include "core/web/ServerControllerBase.h"

namespace kvr::testing {

class BareForm : public web::TIWAppForm {
 public:
  BareForm(web::TIWApplication& app, std::string name) : web::TIWAppForm(app, std::move(name)) {}
};

struct BareSession {
  web::TIWServerControllerBase controller;
  std::unique_ptr<web::TIWApplication> app =
      std::make_unique<web::TIWApplication>(controller, "t1", "127.0.0.1");
  BareForm& Form(const std::string& name) { return app->CreateForm<BareForm>(name); }
};

}  // namespace kvr::testing
