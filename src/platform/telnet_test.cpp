#include "platform/telnet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace plat;

std::string Filter(const std::vector<std::string>& chunks) {
  TelnetFilterRecord filter;
  std::string out;
  for (const auto& chunk : chunks) TelnetFilterInput(filter, chunk, out);
  return out;
}

TEST(TelnetFilter, RemovesCommandsAndFoldsLineEnds) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", "abc", "abc"},
      {"iac iac",
       "a\xFF\xFF"
       "b",
       "a\xFF"
       "b"},
      {"will echo", "\xFF\xFB\x01x", "x"},
      {"do sga", "\xFF\xFD\x03y", "y"},
      {"dont/wont", "\xFF\xFE\x01\xFF\xFC\x01z", "z"},
      {"subnegotiation", std::string("\xFF\xFA\x18\x00VT100\xFF\xF0k", 12), "k"},
      {"iac iac inside sb", std::string("\xFF\xFA\x1F\xFF\xFF\x50\xFF\xF0q"), "q"},
      {"nop", "\xFF\xF1n", "n"},
      {"cr nul", std::string("a\r\0b", 4), "a\rb"},
      {"cr lf", "a\r\nb", "a\rb"},
      {"cr cr", "\r\r", "\r\r"},
      {"lone lf", "\n", "\n"},
      {"cr then iac",
       "\r\xFF\xFB\x01"
       "c",
       "\rc"},
  };
  for (const auto& c : cases) EXPECT_EQ(Filter({c.in}), c.out) << c.name;
}

TEST(TelnetFilter, KeepsCommandsSplitBetweenReads) {
  EXPECT_EQ(Filter({"a\xFF", "\xFB",
                    "\x01"
                    "b"}),
            "ab");
  EXPECT_EQ(Filter({"\xFF\xFA\x18", "xyz\xFF",
                    "\xF0"
                    "c"}),
            "c");
  EXPECT_EQ(Filter({"\r", std::string(1, '\0'), "d"}), "\rd");
  EXPECT_EQ(Filter({"\xFF", "\xFF"}), "\xFF");
}

}  // namespace
