// Sessions run in parallel, each with its own connection: on SQLite they must
// wait for each other, never fail with "database is locked".
#include <gtest/gtest.h>

#include <thread>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "tests/TempDir.h"

namespace kvr {
namespace {

// Two threads, each with its own connection to one SQLite file, insert and update rows in the same
// table at once. A first session creates the database and table and closes before the threads
// start. Each thread collects its failures as texts, which the main thread checks after both have
// ended. A last query then proves that no insert or update was lost.
TEST(DataLayerParallel, TwoSessionsPostAtTheSameTimeOnSQLite) {
  testing::TempDir dir;
  auto session = [&] {
    auto db = std::make_unique<TKVRDatabase0>();
    db->DBConnectionProperties.Create(TKVRDBProviderName::KVRSQLite, dir.Dir() + "data", 0, "", "",
                                      "", "", "", false);
    db->DatabaseParams.Create("", "par", "E1", "C1", "U1", "B1", "sp");
    return db;
  };
  {
    auto db = session();
    db->DBConnect();
    db->DBConnection()->Driver()->CreateDatabase("par");
    TKVRQuery q("ddl");
    ASSERT_EQ(db->ExecuteQuery(
                  &q,
                  "CREATE TABLE *database*.[counter] ([Id] VARCHAR(10) NOT NULL, [Hits] INT, "
                  "[Note] VARCHAR(20), PRIMARY KEY ([Id]))"),
              "OK");
  }
  constexpr int kRows = 40;
  // Each thread writes only to the slot of its own number, so the two vectors need no lock.
  std::vector<std::string> errors[2];
  auto work = [&](int who) {
    auto db = session();
    TKVRQuery q("dataset1");
    // The filter on Note gives each thread a dataset of its own rows only; the Ids carry the
    // thread number too, so keys never collide.
    std::string st =
        db->OpenDataset(&q, "SELECT * FROM *database*.[counter] WHERE [Note]='*currentid*'", "",
                        std::to_string(who), "par");
    if (st != "OK") {
      errors[who].push_back(st);
      return;
    }
    for (int i = 0; i < kRows; ++i) {
      try {
        q.Append();
        q.FieldByName("Id").SetAsString(std::to_string(who) + "-" + std::to_string(i));
        q.FieldByName("Hits").SetAsInteger(0);
        q.FieldByName("Note").SetAsString(std::to_string(who));
        q.Post();
        q.Edit();
        q.FieldByName("Hits").SetAsInteger(i);
        q.Post();
      } catch (const std::exception& e) {
        errors[who].push_back(e.what());
        // A failed post leaves the record in edit or insert; cancelling lets the next round append
        // again.
        if (q.State() != TDataSetState::dsBrowse) q.Cancel();
      }
    }
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  // The streamed message is evaluated only on failure, so front() never meets an empty vector.
  EXPECT_TRUE(errors[0].empty()) << errors[0].front();
  EXPECT_TRUE(errors[1].empty()) << errors[1].front();
  auto db = session();
  TKVRQuery q("check");
  ASSERT_EQ(db->OpenDataset(&q, "SELECT COUNT(*) AS N, SUM([Hits]) AS S FROM *database*.[counter]",
                            "", "", "t"),
            "OK");
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 2 * kRows);
  // Each thread leaves 0 to 39 in Hits, which is 780, so both make 1560; a lost second post would
  // lower it.
  EXPECT_EQ(q.FieldByName("S").AsInteger(), 2 * (kRows * (kRows - 1) / 2));
}

}  // namespace
}  // namespace kvr
