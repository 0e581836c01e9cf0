/*
 * Feeds byte strings to the telnet functions and compares the data, the queued replies and the
 * BINARY flags with what is expected. The filter tests pass their chunks through one record, so a
 * command cut between reads has to survive in that record. The negotiation tests drain Replies
 * after each call, much as a line would, and the relay tests check both directions of a child
 * program's traffic. Strings that contain NUL bytes need an explicit length or the s suffix, or
 * they would end early.
 */
#include "platform/telnet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace plat;

// One record serves the whole list, so the chunks behave like successive reads on one connection;
// out is appended to, never reset between chunks.
std::string Filter(const std::vector<std::string>& chunks) {
  TelnetFilterRecord filter;
  std::string out;
  for (const auto& chunk : chunks) TelnetFilterInput(filter, chunk, out);
  return out;
}

// Negotiation stays off here, so only the data side is checked.
TEST(TelnetFilter, RemovesCommandsAndFoldsLineEnds) {
  // Some literals are written in two pieces because a hex escape takes in every hex digit that
  // follows: "\xFFb" would be read as one oversized escape instead of 0xFF and the letter b.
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

// Cuts fall after IAC, after the verb, inside a subnegotiation and between its IAC and SE.
TEST(TelnetFilter, KeepsCommandsSplitBetweenReads) {
  EXPECT_EQ(Filter({"a\xFF", "\xFB",
                    "\x01"
                    "b"}),
            "ab");
  EXPECT_EQ(Filter({"\xFF\xFA\x18", "xyz\xFF",
                    "\xF0"
                    "c"}),
            "c");
  // CR goes out at once and only the memory of it crosses the read, so the NUL that opens the next
  // chunk is dropped. std::string(1, '\0') is needed because the literal "\0" would convert to an
  // empty string.
  EXPECT_EQ(Filter({"\r", std::string(1, '\0'), "d"}), "\rd");
  EXPECT_EQ(Filter({"\xFF", "\xFF"}), "\xFF");
}

}  // namespace

namespace {

// Returns the offer and the later answers joined in order; the data bytes go to the caller only
// when a pointer is given.
std::string Negotiate(const std::vector<std::string>& chunks, std::string* data = nullptr) {
  plat::TelnetFilterRecord filter;
  plat::TelnetOfferOptions(filter);
  std::string replies = filter.Replies;
  // Without this clear the offer would be counted a second time after the first chunk.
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

// IAC WILL ECHO, then IAC WILL SUPPRESS-GO-AHEAD. Neither holds a zero byte, so a plain literal is
// enough.
const std::string kOffer = "\xFF\xFB\x01\xFF\xFB\x03";

// A DO for an option already offered is the caller's agreement and gets no reply, which keeps the
// two ends from answering each other forever. A new request is answered by its counterpart: WILL
// by DO or DONT, DO by WONT when the option is not supported.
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
  // Negotiate builds a new record per case, so an option answered in one row does not silence the
  // next.
  for (const auto& c : cases) EXPECT_EQ(Negotiate(c.in), kOffer + c.replies) << c.name;
  std::string data;
  // The request sits between two data bytes: it must produce a reply without leaving a trace in
  // the data.
  Negotiate({"a\xFF\xFD\x22"
             "b"},
            &data);
  EXPECT_EQ(data, "ab");
}

TEST(TelnetNegotiation, NothingIsAnsweredWithoutTheOffer) {
  plat::TelnetFilterRecord filter;
  std::string out;
  // Commands are still removed when negotiation is off; only the replies are held back.
  plat::TelnetFilterInput(filter, "\xFF\xFD\x22\xFF\xFB\x18x", out);
  EXPECT_EQ(out, "x");
  EXPECT_TRUE(filter.Replies.empty());
}

// A child program's bytes on a telnet line, each way, with BINARY off and on.
TEST(TelnetRelay, FramesTheChildsBytesBothWays) {
  using std::string_literals::operator""s;
  // In the CR row, \r\n\r becomes \r\0\n\r\0: the NUL follows each CR at once, even before a LF
  // and at the end of the piece.
  struct Case {
    const char* name;
    bool binary;
    std::string child, caller;  // the child's bytes and the line's
  } cases[] = {
      {"plain bytes", false, "abc", "abc"},
      {"0xFF doubled", false, "a\xFF\xFF"s, "a\xFF\xFF\xFF\xFF"s},
      {"cr as cr nul", false, "\r\n\r"s, "\r\0\n\r\0"s},
      {"nul as it is", false, "\0\0"s, "\0\0"s},
      {"binary: cr alone", true, "\r\n\r\xFF"s, "\r\n\r\xFF\xFF"s},
  };
  for (const auto& c : cases) {
    TelnetFilterRecord filter;
    // The flag is set by hand, so the framing is tested apart from the negotiation that normally
    // sets it.
    filter.BinaryOut = c.binary;
    std::string out;
    TelnetRelayToCaller(filter, c.child, out);
    EXPECT_EQ(out, c.caller) << c.name;
  }
  // Unlike TelnetFilterInput, the relay keeps the LF of a CR LF, since a transfer program needs
  // its bytes unchanged.
  struct InCase {
    const char* name;
    bool binary;
    std::vector<std::string> caller;  // as read, in pieces
    std::string child;
  } in_cases[] = {
      {"iac iac",
       false,
       {"a\xFF\xFF"s
        "b"},
       "a\xFF"s
       "b"},
      {"cr nul is cr, cr lf stays", false, {"\r\0x\r\ny"s}, "\rx\r\ny"},
      {"cr nul split between reads", false, {"\r"s, "\0z"s}, "\rz"},
      {"commands taken out", false, {"\xFF\xF1q\xFF\xFA\x18\x01\xFF\xF0r"s}, "qr"},
      {"binary: cr nul is two bytes", true, {"\r\0"s}, "\r\0"s},
  };
  for (const auto& c : in_cases) {
    TelnetFilterRecord filter;
    filter.BinaryIn = c.binary;
    std::string out;
    // The same record is used for the pieces of a case, which is what lets a NUL at the start of
    // the second piece be matched with the CR before it.
    for (const auto& piece : c.caller) TelnetRelayFromCaller(filter, piece, out);
    EXPECT_EQ(out, c.child) << c.name;
  }
}

// /O offers BINARY both ways; the answers settle each way without a reply; a
// request of the caller's is agreed to once; without /O nothing is offered.
TEST(TelnetRelay, BinaryIsOfferedWithSlashOAndSettledByTheAnswers) {
  using std::string_literals::operator""s;
  // IAC WILL BINARY, then IAC DO BINARY. The option byte is zero, so the s suffix is needed to
  // keep the final byte.
  const std::string offer = "\xFF\xFB\x00\xFF\xFD\x00"s;
  // The caller's DO or DONT settles out, its WILL or WONT settles in. In the last row DO turns out
  // on, WONT refuses in, and DONT then ends out; only that last change is answered, with WONT.
  struct Case {
    const char* name;
    bool offer;
    std::string answer;
    std::string replies;  // after the offer, when made
    bool out, in;
  } cases[] = {
      {"both taken", true, "\xFF\xFD\x00\xFF\xFB\x00"s, "", true, true},
      {"both refused", true, "\xFF\xFE\x00\xFF\xFC\x00"s, "", false, false},
      {"the caller asks first: agreed", false, "\xFF\xFD\x00\xFF\xFB\x00"s,
       "\xFF\xFB\x00\xFF\xFD\x00"s, true, true},
      {"asked twice: one answer", false, "\xFF\xFD\x00\xFF\xFD\x00"s, "\xFF\xFB\x00"s, true, false},
      {"taken, then ended by the caller", true, "\xFF\xFD\x00\xFF\xFC\x00\xFF\xFE\x00"s,
       "\xFF\xFC\x00"s, false, false},
  };
  for (const auto& c : cases) {
    TelnetFilterRecord filter;
    // This call turns negotiation on, which TelnetOfferBinary depends on. Its replies are cleared
    // so that only BINARY commands are compared.
    TelnetOfferOptions(filter);
    filter.Replies.clear();
    if (c.offer) TelnetOfferBinary(filter);
    std::string data;
    TelnetRelayFromCaller(filter, c.answer, data);
    EXPECT_EQ(filter.Replies, (c.offer ? offer : "") + c.replies) << c.name;
    EXPECT_EQ(filter.BinaryOut, c.out) << c.name;
    EXPECT_EQ(filter.BinaryIn, c.in) << c.name;
    // No request may stay pending, or a later command from the caller would be taken for its
    // answer.
    EXPECT_FALSE(filter.BinaryOutAsked || filter.BinaryInAsked) << c.name;
    EXPECT_EQ(data, "") << c.name;
  }
  // From the caller's WILL on, CR NUL in the same read is data.
  TelnetFilterRecord filter;
  TelnetOfferOptions(filter);
  TelnetOfferBinary(filter);
  std::string data;
  // The first CR NUL comes before WILL BINARY and folds to CR; the second comes after it and keeps
  // both bytes, giving \r\r\0. The mode must therefore change in the middle of a read.
  TelnetRelayFromCaller(filter, "\r\0\xFF\xFB\x00\r\0"s, data);
  EXPECT_EQ(data, "\r\r\0"s);
  // Without /O: no offer, and a request is not answered.
  TelnetFilterRecord plain;
  // The record never had TelnetOfferOptions called on it, so this leaves Replies empty.
  TelnetOfferBinary(plain);
  TelnetRelayFromCaller(plain, "\xFF\xFD\x00"s, data);
  EXPECT_TRUE(plain.Replies.empty());
  // An unanswered DO must not switch the mode either, since the caller was never told that binary
  // output would follow.
  EXPECT_FALSE(plain.BinaryOut);
}

}  // namespace
