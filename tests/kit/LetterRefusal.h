// A writing control asked without its rights letter: the dispatcher must
// refuse its event (403, "Acceso Denegado") before anything runs, and the
// page must draw the control disabled.
//
//   EXPECT_EQ(testkit::RefusedForLetters(kit, d, "btnSendTrial", "click"), "");
//   EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), "btnSendTrial"));
#pragma once

#include <string>

#include "tests/kit/FormsTestKit.h"

namespace kvr::testkit {

// Posts the event with the data layer's failure hook armed on the driver's
// session: answers "" when it was refused for want of letters and no
// statement that writes ran, else what happened instead.
std::string RefusedForLetters(TFormsTestKit& kit, web::HeadlessDriver& d, const std::string& control,
                              const std::string& event, const std::string& param = {});
// Whether the element of id `name` on `page` carries the disabled mark.
bool DrawnDisabled(const std::string& page, const std::string& name);

}  // namespace kvr::testkit
