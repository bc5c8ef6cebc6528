// Two browser sessions, each with its own connection, download the
// attachments of the same record at the same time: each gets its own file.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "core/foundation/KVR.Streams.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Zip.h"
#include "core/forms/BaseFormsTestFixture.h"

namespace kvr {
namespace {

using namespace web;
using testing::BaseEditTest;

TEST_F(BaseEditTest, TwoSessionsDownloadAttachmentsOfOneRecordInParallel) {
  Letters("AE");
  Record("r1", "0");
  // Two files of the same name and size, different bytes, stored as their archives.
  std::string files[2], zips[2];
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < 200000; ++i) files[k] += static_cast<char>((i * (k + 3)) % 251);
    TKVRMemoryStream src(files[k]), zip;
    ASSERT_TRUE(AddStreamToZip(src, "datos.bin", zip));
    zips[k] = zip.Data();
    TKVRQuery ins("ins");
    ASSERT_EQ(Session().OpenDataset(&ins, "SELECT * FROM *database*.[attachments] WHERE [Id]='none'", "", "", "t"),
              "OK");
    ins.Append();
    ins.FieldByName("Id").SetAsString("att" + std::to_string(k));
    ins.FieldByName("Link_Id").SetAsString("r1");
    ins.FieldByName("File").SetValue(TKVRValue::Text(zip.Data()));
    ins.FieldByName("File_Name").SetAsString("datos.bin");
    ins.FieldByName("File_Type").SetAsString("std");
    ins.FieldByName("Company").SetAsString("c1");
    ins.Post();
  }
  // Each browser session has a connection of its own, as every session does.
  Serve("r1");
  constexpr int kRounds = 15;
  std::vector<std::string> failures[2];
  std::string last[2];
  std::latch start(2);
  auto browse = [&](int k) {
    HeadlessDriver d(db);
    d.NewSession();
    d.Page();
    auto& f = static_cast<TfrmTemplateEdit3&>(*d.ActiveForm());
    if (d.Fire("tabsPager", "select", testing::PageIndex(f.tabsPager, f.tabAttachments)).Status != 200)
      failures[k].push_back("no attachments tab");
    start.arrive_and_wait();
    for (int i = 0; i < kRounds; ++i) {
      std::string name;
      last[k] = testing::DownloadAttachment(d, "att" + std::to_string(k), name);
      if (last[k] != zips[k] || name != "datos.bin.zip") failures[k].push_back("round " + std::to_string(i) + ": " + name);
    }
  };
  std::thread a(browse, 0), b(browse, 1);
  a.join();
  b.join();
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(failures[k].empty()) << "session " << k << ": " << failures[k].front();
    EXPECT_EQ(testing::UnzipOnly(last[k]), files[k]) << "session " << k;
  }
}

}  // namespace
}  // namespace kvr
