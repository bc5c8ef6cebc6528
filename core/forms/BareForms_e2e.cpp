// The bare forms' server for the browser test: the forms test kit on an
// SQLite test database, the bare forms.
#include "core/forms/BareTestForms.h"
#include "tests/e2e/FlowServer.h"

namespace {

std::unique_ptr<kvr::web::TIWServerControllerBase> BareFormsServer() {
  auto kit = std::make_unique<kvr::testkit::TFormsTestKit>();
  kvr::bareforms::FillTestRows(*kit);
  kit->MainForm = kvr::bareforms::MainList;
  return kit;
}

const bool kRegistered = kvr::flowserver::AddFlowHook("bare-forms", {.OwnServer = BareFormsServer});

}  // namespace
