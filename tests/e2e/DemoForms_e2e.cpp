// The web layer's demo forms on a server of their own, for the browser test
// of the controls.
#include "tests/e2e/DemoForms.h"
#include "tests/e2e/FlowServer.h"

namespace {

const bool kRegistered = kvr::flowserver::AddFlowHook(
    "demo-forms", {.OwnServer = [] { return std::make_unique<kvr::web::demo::DemoController>(); }});

}  // namespace
