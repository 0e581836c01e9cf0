// The fixtures of the EDIT end-to-end tests (edit_test.cpp, edit_text_test.cpp,
// edit_full_screen_test.cpp): a sample board with items in known records, the
// item editor run locally or for a remote caller, and the line editor opened
// on an item's text.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace edit_e2e {

using e2e::Channel;
using e2e::Ms;
using e2e::RunOptions;
using e2e::Session;

// One 154-byte index record, as the news files store it.
struct Record {
  std::string Title, Author = "Samuel Sample", Date = "03/07/96", Time = "09:05", Acs = "s10";
  uint8_t Special = 1, Pause = 0, Abortable = 1, EveryTime = 0, Deleted = 0, Days = 0;
};

inline void PutString(std::string& r, std::size_t at, std::size_t max, const std::string& text) {
  const std::size_t n = std::min(max, text.size());
  r[at] = static_cast<char>(n);
  r.replace(at + 1, n, text.substr(0, n));
}

inline std::string Encode(const Record& item, uint16_t first, uint8_t lines) {
  std::string r(154, '\0');
  PutString(r, 0, 60, item.Title);
  PutString(r, 61, 36, item.Author);
  PutString(r, 98, 8, item.Date);
  PutString(r, 107, 5, item.Time);
  PutString(r, 113, 30, item.Acs);
  r[144] = static_cast<char>(item.Special);
  r[145] = static_cast<char>(item.Pause);
  r[146] = static_cast<char>(lines);
  r[147] = static_cast<char>(item.Abortable);
  r[148] = static_cast<char>(item.EveryTime);
  r[149] = static_cast<char>(item.Deleted);
  r[150] = static_cast<char>(item.Days);
  r[151] = static_cast<char>(first & 0xFF);
  r[152] = static_cast<char>(first >> 8);
  r[153] = static_cast<char>(lines);
  return r;
}

inline std::vector<std::string> Lines(const std::string& tag, int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(tag + " line " + std::to_string(i));
  return out;
}

inline std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

class EditModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
  }
  // Writes the database: each record with its lines, runs in order from line 0.
  void WriteDatabase(const std::vector<Record>& items,
                     const std::vector<std::vector<std::string>>& texts,
                     const std::string& base = "BELLCAST") {
    std::string index, text;
    uint16_t first = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      index += Encode(items[i], first, static_cast<uint8_t>(texts[i].size()));
      text += Join(texts[i]);
      first = static_cast<uint16_t>(first + texts[i].size());
    }
    board_.WriteFile(base + ".IDX", index);
    board_.WriteFile(base + ".DAT", text);
  }
  void ThreeItems() {
    Record a{.Title = "First item"}, b{.Title = "Second item"}, c{.Title = "Third item"};
    b.Special = 0;
    b.Pause = 5;
    b.Days = 7;
    b.Acs = "s50";
    b.Deleted = 1;
    c.EveryTime = 1;
    c.Abortable = 0;
    WriteDatabase({a, b, c}, {Lines("A", 4), Lines("B", 5), Lines("C", 6)});
  }
  RunOptions Local(std::vector<std::string> args = {"EDIT", "/N", "/#:1"}) {
    RunOptions o;
    o.args = std::move(args);
    o.cwd = board_.Path();
    return o;
  }
  // Starts EDIT and passes the banner's pause: the first item's screen is up.
  static ::testing::AssertionResult ToFirstScreen(Session& run) {
    if (auto r = run.WaitForText("Press any key"); !r) return r;
    run.Send(" ");
    return AtPromptShowing(run, "News Message:");
  }
  // Sends a key and waits until the menu prompt is back and the program waits.
  static ::testing::AssertionResult Key(Session& run, const std::string& keys) {
    if (auto r = run.SendAndSettle(keys); !r) return r;
    return run.WaitForText("Enter Selection:");
  }
  // Sends a key and waits until the screen shows `shows` with the cursor back
  // after the menu prompt. The local console draws what changed in one piece
  // and puts the cursor at the prompt last, so then the whole screen is there;
  // the prompt alone proves nothing, the old screen has it too.
  static ::testing::AssertionResult KeyShows(Session& run, const std::string& keys,
                                             const std::string& shows) {
    run.Send(keys);
    return AtPromptShowing(run, shows);
  }
  static ::testing::AssertionResult AtPromptShowing(Session& run, const std::string& shows) {
    const std::string prompt = "Enter Selection:";
    const auto drawn = [&run, &shows, &prompt] {
      int column = 0, row = 0;
      if (!run.Term().Contains(shows) || !run.Term().Find(prompt, &column, &row)) return false;
      return run.Term().CursorRow() == row &&
             run.Term().CursorColumn() >= column + static_cast<int>(prompt.size());
    };
    for (int i = 0; i < 1500 && !run.Exited(); ++i) {
      if (drawn()) return ::testing::AssertionSuccess();
      run.Pump(Ms{20});
    }
    if (drawn()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << shows << "\" with the cursor at the prompt\n"
                                         << run.Transcript();
  }
  // Waits (10 s at most) for a file a child program leaves when it is done, then
  // for the program to wait for a key again.
  ::testing::AssertionResult WaitForFile(Session& run, const std::string& name) {
    for (int i = 0; i < 500; ++i) {
      if (board_.Exists(name)) return run.WaitForQuiet(Ms{250});
      run.Pump(Ms{20});
    }
    return ::testing::AssertionFailure() << name << " never appeared\n" << run.Transcript();
  }
  // The record at `position` (from 0) of the index as it is now.
  std::string RecordAt(int position, const std::string& base = "BELLCAST") {
    return board_.ReadFile(base + ".IDX").substr(static_cast<std::size_t>(position) * 154, 154);
  }
  static std::string Title(const std::string& record) {
    return record.substr(1, static_cast<unsigned char>(record[0]));
  }
  e2e::TempBoard board_;
};

// ---------------------------------------------------------------------------
// The text of an item: E opens the line editor on it, S saves (rebuilding both
// files), A abandons.

class EditTextTest : public EditModeTest {
 protected:
  // E on the item shown; the line editor is ready for typing.
  static ::testing::AssertionResult OpenEditor(Session& run) {
    run.Send("e");
    if (auto r = run.WaitForBytes("Retrieving Message."); !r) return r;
    return run.WaitForText("Edit mode:");
  }
  static ::testing::AssertionResult Command(Session& run, const std::string& key) {
    if (auto r = run.WaitForQuiet(Ms{250}); !r) return r;
    run.Send("/");
    if (auto r = run.WaitForText("News Command"); !r) return r;
    return run.SendAndSettle(key);
  }
  // Clears the message and types the lines.
  static ::testing::AssertionResult Retype(Session& run, const std::vector<std::string>& lines) {
    if (auto r = Command(run, "c"); !r) return r;
    if (auto r = run.WaitForText("Clear news and restart news item?"); !r) return r;
    run.Send("y");
    if (auto r = run.WaitForText("News item cleared ... Continue."); !r) return r;
    std::string typed;
    for (const std::string& line : lines) typed += line + "\r";
    return run.SendAndSettle(typed);
  }
  // S, yes, and the answer to the update-date question; the item screen is back.
  static ::testing::AssertionResult Save(Session& run, const std::string& update_date = "n") {
    if (auto r = Command(run, "s"); !r) return r;
    if (auto r = run.WaitForText("Save this news message?"); !r) return r;
    run.Send("\r");
    if (auto r = run.WaitForText("Update news posted time and date?"); !r) return r;
    return run.SendAndSettle(update_date);
  }
  std::vector<std::string> DatLines() {
    const std::string text = board_.ReadFile("BELLCAST.DAT");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  uint16_t FirstLine(int position) {
    const std::string r = RecordAt(position);
    return static_cast<uint16_t>(static_cast<unsigned char>(r[151]) |
                                 (static_cast<unsigned char>(r[152]) << 8));
  }
  int Stored(int position) { return static_cast<unsigned char>(RecordAt(position)[153]); }
  void ExpectLayout(const std::vector<std::vector<std::string>>& texts) {
    std::vector<std::string> all;
    uint16_t first = 0;
    for (std::size_t k = 0; k < texts.size(); ++k) {
      EXPECT_EQ(FirstLine(static_cast<int>(k)), first) << "record " << k;
      EXPECT_EQ(Stored(static_cast<int>(k)), static_cast<int>(texts[k].size())) << "record " << k;
      first = static_cast<uint16_t>(first + texts[k].size());
      all.insert(all.end(), texts[k].begin(), texts[k].end());
    }
    EXPECT_EQ(DatLines(), all);
    EXPECT_EQ(board_.ReadFile("BELLCAST.IDX").size(), texts.size() * 154);
  }
  // No rebuild file, work file or swap file is left in the board folder.
  void ExpectNoLeftovers() {
    for (const std::string& name : board_.List()) {
      EXPECT_EQ(name.find("BCAST"), std::string::npos) << name;
      EXPECT_EQ(name.find(".TMP"), std::string::npos) << name;
      EXPECT_EQ(name.find(".SWP"), std::string::npos) << name;
      EXPECT_NE(name, "MSGTMP.") << name;
      EXPECT_NE(name.rfind("BCEDIT.", 0), 0u) << name;
    }
  }
};

}  // namespace edit_e2e
