/*
 * Checks that the store keeps its own copy of the lines and that joining and splitting agree on
 * line endings.
 */
#include "core/foundation/KVRTextStore.h"

#include <gtest/gtest.h>

namespace kvr {
namespace {

TEST(TextStore, AssigningCopiesTheLines) {
  TKVRTextStore store("kvrtxtstrSQL_ds1");
  EXPECT_EQ(store.Name(), "kvrtxtstrSQL_ds1");
  EXPECT_TRUE(store.Text().empty());
  std::vector<std::string> lines{"SELECT *", "FROM *database*.[items]"};
  store.SetText(lines);
  // Growing the source vector after SetText must leave the store at two lines.
  lines.push_back("changed afterwards");
  EXPECT_EQ(store.Text().size(), 2u);
  EXPECT_EQ(store.TextString(), "SELECT *\r\nFROM *database*.[items]\r\n");
  store.SetText({});
  EXPECT_EQ(store.TextString(), "");
}

TEST(TextStore, TextStringSplitsEveryLineEnding) {
  TKVRTextStore store;
  // The last case ends in a break, which closes "b" and opens no further empty line.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
  };
  for (const auto& [text, lines] : cases) {
    store.SetTextString(text);
    EXPECT_EQ(store.Text(), lines) << text;
  }
}

}  // namespace
}  // namespace kvr
