/*
 * Pins the exact HTML made from pipe-coded CP437 lines, and the dates and ids given to published
 * items. Item drawing goes through Screen, which fixes the editor colour at 3 and fills
 * placeholders for an anonymous reader, so the expected strings depend on both. The id test builds
 * its records in memory and must set the ids before ties are numbered.
 */
#include "publish/web_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "publish/published_items.h"

namespace {

// A negative line_count stands for the number of lines given; passing a count makes the two
// differ.
std::string Screen(const std::vector<std::string>& lines, int line_count = -1,
                   WebColourForm form = WebColourForm::Classes) {
  std::string out;
  AppendItemScreen(out, lines, line_count < 0 ? static_cast<int>(lines.size()) : line_count, 3,
                   AnonymousPlaceholders, form);
  return out;
}

// The rows as the caller's terminal would show them, each one a line.
TEST(WebText, ItemScreensAsTheReaderDrawsThem) {
  // In the |30 case the next line has background 6 because 30 - 16 = 14 and 14 mod 8 = 6, with
  // foreground 7 kept. The string of controls is split before its last c because a C++ hex escape
  // takes in all hex digits that follow, so the c would become part of the form feed's escape.
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string html;
  } cases[] = {
      {"the editor colour before line 1, then the carried codes of the line before",
       {"plain", "|14yellow |17on blue|16 back", "next"},
       "<span class=f3>plain</span>\n"
       "<span class=f14>yellow </span><span class=\"f14 b1\">on blue</span>"
       "<span class=f14> back</span>\n"
       "<span class=f14>next</span>\n"},
      {"grey on black needs no span; |30 is text, but carried over it is its attribute's bits",
       {"|07grey |30x", "next"},
       "grey |30x\n<span class=\"f7 b6\">next</span>\n"},
      {"line codes are neither run nor shown and take no row",
       {";PAUSE", ";DELAY 5", ";HANGUP", ";DISPLAY NEWS.ANS", "|07after"},
       "after\n"},
      {"a line naming ;FILE anywhere is not shown but keeps its row",
       {"|07get it: ;FILE /etc/passwd", "|07end"},
       "\nend\n"},
      {"escaping, CP437 glyphs and controls",
       {"|07<script>&amp;\"'", "|07\xDA\xC4\xBF caf\x82 \x01\x7F",
        "|07a\x1B[1;31mb\x07\x08\x0C"
        "c"},
       "&lt;script&gt;&amp;amp;&quot;&#39;\n"
       "┌─┐ café ☺⌂\n"
       "abc\n"},
      {"a tab reaches the next multiple of eight columns", {"|07ab\tc"}, "ab      c\n"},
      {"placeholders for the anonymous reader; lower case stays",
       {"|07[HANDLE] [FIRST][LAST] [NODE] [TIMELEFT] [ENV] [name]"},
       "Guest Guest 0 0 Linux [name]\n"},
      {"an item with no lines shows one empty row", {}, "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Screen(c.lines), c.html);
  }
}

TEST(WebText, RowsWrapAfterEightyColumnsAndCentredRowsFillTheirBackground) {
  // 85 characters: the 81st starts the next row; 80 exactly wraps nothing.
  const std::string long_line = "|07" + std::string(80, 'a') + "bbbbb";
  EXPECT_EQ(Screen({long_line}), std::string(80, 'a') + "\nbbbbb\n");
  EXPECT_EQ(Screen({"|07" + std::string(80, 'a')}), std::string(80, 'a') + "\n");
  // Centred: 40 - 6/2 = 37 blanks, the text, then the row cleared in blue to column 80.
  EXPECT_EQ(Screen({"|CL|17|15Centre"}), "<span class=\"f3 b1\">" + std::string(37, ' ') +
                                             "</span><span class=\"f15 b1\">Centre" +
                                             std::string(37, ' ') + "</span>\n");
}

TEST(WebText, InlineFormCarriesTheColoursItself) {
  // Black is left out of the first span's style. |17 changes only the background, yet the second
  // span repeats the foreground, since spans follow one another and do not nest.
  EXPECT_EQ(Screen({"|14Y|17B"}, -1, WebColourForm::Inline),
            "<span style=\"color:#FF5\">Y</span>"
            "<span style=\"color:#FF5;background-color:#00A\">B</span>\n");
  std::string name;
  AppendColouredLine(name, "|09Blue |15Board & <Co>", 15, WebColourForm::Classes);
  EXPECT_EQ(name, "<span class=f9>Blue </span><span class=f15>Board &amp; &lt;Co&gt;</span>");
}

TEST(WebText, TheLineCountBoundsTheRows) {
  EXPECT_EQ(Screen({"|07one", "|07two", "|07three"}, 2), "one\ntwo\n");
  // Lines the count claims beyond those stored show empty, as the reader's slots do.
  EXPECT_EQ(Screen({"|07one"}, 3), "one\n\n\n");
}

TEST(PublishedItems, DatesReadAsTheBoardWritesThem) {
  // Date and time fall back separately: 1999 was no leap year, so 02/29/99 becomes 1 January 1980
  // while its 12:00 is kept. An hour of 25 or a missing colon gives 00:00.
  struct Case {
    const char* date;
    const char* time;
    int year, month, day, hour, minute;
  } cases[] = {
      {"06/20/95", "10:30", 1995, 6, 20, 10, 30}, {"01/04/27", "23:59", 2027, 1, 4, 23, 59},
      {"02/29/00", "00:00", 2000, 2, 29, 0, 0},   {"02/29/99", "12:00", 1980, 1, 1, 12, 0},
      {"13/01/95", "25:00", 1980, 1, 1, 0, 0},    {"ab/cd/ef", "1030", 1980, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    const WebDate d = ReadWebDate(c.date, c.time);
    EXPECT_EQ(d.Year, c.year);
    EXPECT_EQ(d.Month, c.month);
    EXPECT_EQ(d.Day, c.day);
    EXPECT_EQ(d.Hour, c.hour);
    EXPECT_EQ(d.Minute, c.minute);
  }
}

TEST(PublishedItems, IdsComeFromTheRecordAndTiesAreNumberedInIndexOrder) {
  NewsItemRecord a;
  a.Title = "Same";
  a.Author = "SYSOP";
  a.PostDate = "06/20/95";
  a.PostTime = "10:30";
  NewsItemRecord b = a;
  b.FirstLine = 40;  // where the text lies does not count
  b.ReadAcs = "s10";
  NewsItemRecord c = a;
  c.Title = "Other";
  std::vector<PublishedItem> items(3);
  const NewsItemRecord* records[] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    items[static_cast<std::size_t>(i)].Position = i;
    ItemIdOf(*records[i], items[static_cast<std::size_t>(i)].IdHigh,
             items[static_cast<std::size_t>(i)].IdLow);
  }
  EXPECT_EQ(items[0].IdHigh, items[1].IdHigh);
  // Until this call a and b share an id; it needs IdHigh and IdLow already set in the items.
  NumberIdTies(items);
  EXPECT_NE(ArticleId(items[0]), ArticleId(items[1]));
  EXPECT_NE(ArticleId(items[0]), ArticleId(items[2]));
  // The first of the tie keeps its id when the second is gone (a PACK).
  std::vector<PublishedItem> alone(1);
  ItemIdOf(a, alone[0].IdHigh, alone[0].IdLow);
  NumberIdTies(alone);
  EXPECT_EQ(ArticleId(alone[0]), ArticleId(items[0]));
  const std::string urn = EntryUrn(items[0].IdHigh, items[0].IdLow);
  // 9 characters of prefix and 36 of UUID make 45. ASSERT ends the test on another length, which
  // keeps the indexes below inside the string: 23 is 9 + 14, the start of the third group, and 28
  // is 9 + 19, the start of the fourth.
  ASSERT_EQ(urn.size(), 45u);
  EXPECT_EQ(urn.substr(0, 9), "urn:uuid:");
  EXPECT_EQ(urn[23], '8');                                          // version 8
  EXPECT_NE(std::string("89ab").find(urn[28]), std::string::npos);  // the RFC variant
}

}  // namespace
