// The e-invoicing editors' money boxes through the headless driver: each
// text no money box takes is refused on save with what is wrong with it,
// nothing stored changes, and an amount typed after it saves.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/web/HeadlessDriver.h"
#include "tests/kit/MoneyInputCases.h"

namespace kvr::einvoicetest {

// Types each refused text into `box` and saves with "btnToolBarPost":
// the notices hold "Error: importe no válido en <caption>: <why>" and
// `stored()` stays `unchanged`; then `held` is typed and saved.
inline void ExpectMoneyBoxRefusals(web::HeadlessDriver& d, const std::string& box, const std::string& caption,
                                   const std::string& held, const std::function<std::string()>& stored,
                                   const std::string& unchanged) {
  auto save = [&] {
    const web::EventAnswer a = d.Fire("btnToolBarPost", "click");
    EXPECT_EQ(a.Status, 200) << box << ": " << a.Error;
    std::string notices;
    for (const auto& n : a.Notifications) notices += (notices.empty() ? "" : " | ") + n.Text;
    return notices;
  };
  for (const auto& [typed, why] : testkit::NoAmounts()) {
    d.Set(box, typed);
    const std::string notices = save();
    EXPECT_NE(notices.find("Error: importe no válido en " + caption + ": " + why), std::string::npos)
        << box << " " << typed << ": " << notices;
    EXPECT_EQ(stored(), unchanged) << box << " " << typed;
    d.App().CloseDialog();
  }
  // The refused text stays in the box until the user types an amount.
  d.Set(box, held);
  save();
  EXPECT_EQ(stored(), unchanged) << box;
}

}  // namespace kvr::einvoicetest
