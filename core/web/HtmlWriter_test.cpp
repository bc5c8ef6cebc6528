/*
 * Checks the writer's output as exact strings: escaping in both places data can go, the nesting of
 * void and ordinary elements, and the exceptions for bad names and misplaced attributes.
 */
#include "core/web/HtmlWriter.h"

#include <gtest/gtest.h>

namespace kvr::web {
namespace {

TEST(HtmlWriter, EscapesEveryTextAndAttribute) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"<script>x</script>", "&lt;script&gt;x&lt;/script&gt;"},
      {"a&b", "a&amp;b"},
      {"\"quoted\" 'single'", "&quot;quoted&quot; &#39;single&#39;"},
      {"Artículo ñ", "Artículo ñ"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HtmlEscape(c.in), c.out) << c.in;
    HtmlWriter w;
    w.Open("p").Attr("title", c.in).Text(c.in).Close();
    EXPECT_EQ(w.Take(), std::string("<p title=\"") + c.out + "\">" + c.out + "</p>") << c.in;
  }
}

TEST(HtmlWriter, StructureAndLines) {
  HtmlWriter w;
  // The div is left open on purpose: Take has to close it, and the span has to land beside the
  // input, not inside it.
  w.Open("div").Attr("id", "a").Void("input").Attr("value", "v").AttrIf(true, "disabled").AttrIf(false, "checked");
  w.Open("span").TextLines("uno\r\ndos\n<tres>").Close();
  EXPECT_EQ(w.Take(), "<div id=\"a\"><input value=\"v\" disabled><span>uno<br>dos<br>&lt;tres&gt;</span></div>");
}

TEST(HtmlWriter, RefusesNamesThatWouldBreakMarkup) {
  HtmlWriter w;
  EXPECT_THROW(w.Open("div onload=x"), std::invalid_argument);
  w.Open("div");
  // A refused name must leave the start tag open, or the next call would throw logic_error
  // instead.
  EXPECT_THROW(w.Attr("a\"b", "x"), std::invalid_argument);
  EXPECT_THROW(w.Attr("", "x"), std::invalid_argument);
  w.Text("t");
  EXPECT_THROW(w.Attr("id", "x"), std::logic_error);  // start tag already ended
}

}  // namespace
}  // namespace kvr::web
