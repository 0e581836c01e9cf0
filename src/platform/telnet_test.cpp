/*
 * Feeds byte strings through the telnet input filter and compares the data bytes and the replies
 * with exact expected strings. Filter and Negotiate start from a fresh record and pass it through
 * every chunk, so a list of chunks stands for successive reads. The first group looks at the data
 * alone; the second looks mainly at the answers, which need the options to be offered first.
 */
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
  // A literal is split after a hex escape when the next letter is itself a hex digit, since \xFFb
  // would be read as one escape. A string holding a NUL needs its length given, or it would end
  // there: the subnegotiation case counts 12 bytes, the k included.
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
  // The NUL is built by count, because a "\0" literal would make an empty chunk.
  EXPECT_EQ(Filter({"\r", std::string(1, '\0'), "d"}), "\rd");
  EXPECT_EQ(Filter({"\xFF", "\xFF"}), "\xFF");
}

}  // namespace

namespace {

std::string Negotiate(const std::vector<std::string>& chunks, std::string* data = nullptr) {
  plat::TelnetFilterRecord filter;
  plat::TelnetOfferOptions(filter);
  // The filter only appends to Replies, so they are cleared after each take; otherwise the offer
  // and earlier answers would be counted again.
  std::string replies = filter.Replies;
  filter.Replies.clear();
  std::string out;
  for (const auto& chunk : chunks) {
    plat::TelnetFilterInput(filter, chunk, out);
    replies += filter.Replies;
    filter.Replies.clear();
  }
  if (data) *data = out;
  return replies;
}

const std::string kOffer = "\xFF\xFB\x01\xFF\xFB\x03";

TEST(TelnetNegotiation, OffersEchoAndSgaAndAnswersEachRequestOnce) {
  struct Case {
    const char* name;
    std::vector<std::string> in;
    std::string replies;  // after the offer
  } cases[] = {
      {"agreement needs no answer", {"\xFF\xFD\x01\xFF\xFD\x03"}, ""},
      {"client will sga: do", {"\xFF\xFB\x03"}, "\xFF\xFD\x03"},
      {"client will terminal type: dont", {"\xFF\xFB\x18"}, "\xFF\xFE\x18"},
      {"do linemode: wont", {"\xFF\xFD\x22"}, "\xFF\xFC\x22"},
      {"the same request twice: one answer",
       {"\xFF\xFD\x22\xFF\xFD\x22", "\xFF\xFB\x18\xFF\xFB\x18"},
       "\xFF\xFC\x22\xFF\xFE\x18"},
      {"dont echo: wont, once", {"\xFF\xFE\x01\xFF\xFE\x01"}, "\xFF\xFC\x01"},
      {"wont and dont of options not offered", {"\xFF\xFC\x18\xFF\xFE\x22"}, ""},
      {"split command", {"\xFF", "\xFD", "\x1F"}, "\xFF\xFC\x1F"},
  };
  for (const auto& c : cases) EXPECT_EQ(Negotiate(c.in), kOffer + c.replies) << c.name;
  std::string data;
  Negotiate({"a\xFF\xFD\x22"
             "b"},
            &data);
  EXPECT_EQ(data, "ab");
}

TEST(TelnetNegotiation, NothingIsAnsweredWithoutTheOffer) {
  plat::TelnetFilterRecord filter;
  std::string out;
  // The record never made an offer, so Negotiating is false: both requests are still removed from
  // the data.
  plat::TelnetFilterInput(filter, "\xFF\xFD\x22\xFF\xFB\x18x", out);
  EXPECT_EQ(out, "x");
  EXPECT_TRUE(filter.Replies.empty());
}

}  // namespace
