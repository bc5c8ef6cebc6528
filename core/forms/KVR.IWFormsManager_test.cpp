#include <gtest/gtest.h>

#include "core/forms/FormsTestSupport.h"
#include "core/forms/KVR.IWFormsManager.h"

namespace kvr {
namespace {

TEST(FormsManager, BreadcrumbAndStackRules) {
  testing::BareSession s;
  TKVRIWFormsManager m;
  EXPECT_EQ(m.IWFormLastForm(), -1);
  EXPECT_EQ(m.IWFormBreadCrumb(), "");

  auto& q = s.Form("frmItemsQuery");
  auto& e = s.Form("frmItemsEdit");
  auto& g = s.Form("frmGLAccountsQuery");
  m.Push(q);
  m.Push(e);
  m.Push(g);
  EXPECT_EQ(m.IWFormLastForm(), 2);
  EXPECT_EQ(m.IWFormBreadCrumb(), "frmItemsQuery->frmItemsEdit->frmGLAccountsQuery");
  EXPECT_EQ(m.IWFormItems.Items(m.IWFormLastForm()).IWForm(), &g);

  m.IWFormItems.Add();  // not yet given a form
  EXPECT_EQ(m.IWFormBreadCrumb(), "frmItemsQuery->frmItemsEdit->frmGLAccountsQuery->*");
  m.IWFormItems.Items(3).SetIWForm(&e);  // a second form of the same name on top

  EXPECT_EQ(m.IWFormByName("frmItemsEdit"), 1);
  m.IWFormDelete("frmitemsedit");  // letter case counts
  EXPECT_EQ(m.IWFormItems.Count(), 4);
  m.IWFormDelete("frmItemsEdit");  // the upper one only
  EXPECT_EQ(m.IWFormBreadCrumb(), "frmItemsQuery->frmItemsEdit->frmGLAccountsQuery");
  m.IWFormDelete("frmNope");
  EXPECT_EQ(m.IWFormItems.Count(), 3);
  EXPECT_EQ(m.IWFormByName("frmNope"), -1);
}

TEST(FormsManager, AFreedFormLeavesNoDanglingItem) {
  testing::BareSession s;
  TKVRIWFormsManager m;
  auto& q = s.Form("frmItemsQuery");
  auto& e = s.Form("frmItemsEdit");
  m.Push(q);
  m.Push(e);
  e.Release();
  s.app->FreeReleasedForms();
  EXPECT_EQ(m.IWFormItems.Items(1).IWForm(), nullptr);
  EXPECT_EQ(m.IWFormBreadCrumb(), "frmItemsQuery->*");
  m.IWFormDelete("frmItemsEdit");  // items without a form are passed over
  EXPECT_EQ(m.IWFormItems.Count(), 2);
  EXPECT_EQ(m.IWFormByName("frmItemsQuery"), 0);
  // The stack outlives the session's forms.
  s.app.reset();
  EXPECT_EQ(m.IWFormBreadCrumb(), "*->*");
}

}  // namespace
}  // namespace kvr
