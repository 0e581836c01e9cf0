// Any terminal width: the caller's screens look the same on a terminal of 132
// columns as on one of 80, and nothing reaches past column 80. Each flow runs
// twice with the same keys, once at 80x25 and once at 132x25, and the screens
// are compared cell by cell (glyph, colours, bold) at every step, cursor
// included. A wider terminal does not wrap at column 80, so any output that
// relied on the wrap (a row filled to its last column followed by more text,
// a line longer than the screen) shows here.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Ms;
using e2e::RunOptions;
using e2e::Session;

// One step of a flow: keys to send (none for the first), then the text the
// screen shows when the step is done; Ends: the program ends after it.
struct Step {
  std::string Keys;
  std::string Shows;
  bool Ends = false;
};

struct Flow {
  const char* Name;
  std::vector<std::string> Args;
  std::vector<Step> Steps;
  bool Local = false;  // at the local console instead of a remote caller's terminal
};

std::string Describe(const e2e::Cell& c) {
  return "\"" + c.Text + "\" fg " + std::to_string(c.Fg) + " bg " + std::to_string(c.Bg) +
         (c.Bold ? " bold" : "") + (c.DefaultBg ? " default-bg" : "");
}

// The first 80 columns of `wide` equal `narrow`; past column 80 no glyph, and
// no colour but the continuation of the row's column 80 (a clear to the end of
// the line in a coloured background paints the whole row of any terminal).
::testing::AssertionResult SameScreens(const e2e::Screen& narrow, const e2e::Screen& wide) {
  for (int row = 1; row <= narrow.Rows(); ++row) {
    for (int column = 1; column <= 80; ++column) {
      const e2e::Cell a = narrow.CellAt(column, row), b = wide.CellAt(column, row);
      const bool blank = a.Text == " " && b.Text == " ";
      if (a.Text != b.Text || a.Bg != b.Bg || a.DefaultBg != b.DefaultBg ||
          (!blank && (a.Fg != b.Fg || a.Bold != b.Bold)))
        return ::testing::AssertionFailure()
               << "row " << row << " column " << column << ": 80 columns show " << Describe(a)
               << ", 132 columns " << Describe(b) << "\nat 80:\n"
               << narrow.Dump() << "at 132:\n"
               << wide.Dump();
    }
    const e2e::Cell edge = wide.CellAt(80, row);
    for (int column = 81; column <= wide.Columns(); ++column) {
      const e2e::Cell c = wide.CellAt(column, row);
      if (c.Text != " " || (!c.DefaultBg && (c.Bg != edge.Bg || edge.DefaultBg)))
        return ::testing::AssertionFailure() << "row " << row << " column " << column << " shows "
                                             << Describe(c) << " beyond column 80\n"
                                             << wide.Dump();
    }
  }
  if (narrow.CursorColumn() != wide.CursorColumn() || narrow.CursorRow() != wide.CursorRow())
    return ::testing::AssertionFailure()
           << "cursor at column " << narrow.CursorColumn() << " row " << narrow.CursorRow()
           << " at 80 columns, at column " << wide.CursorColumn() << " row " << wide.CursorRow()
           << " at 132\n"
           << narrow.Dump() << wide.Dump();
  return ::testing::AssertionSuccess();
}

class TerminalWidthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
    // A title long enough to centre near the edge, a line of exactly 80
    // visible characters, one of 100 in two colours, and a short one.
    const std::string eighty(80, '8');
    const std::string hundred = "|14" + std::string(50, 'a') + "|12" + std::string(50, 'b');
    ASSERT_NO_FATAL_FAILURE(e2e::PostWithAdd(
        board_, "First line of the item.\r\n" + eighty + "\r\n" + hundred + "\r\nLast line.\r\n",
        {"/T:\"A title that is rather long for the header\"", "/S:s10", "/D:0"}));
    // VIEW's list line of an item with the longest author and a long access
    // condition runs past column 80.
    ASSERT_NO_FATAL_FAILURE(
        e2e::PostWithAdd(board_, "Short.\r\n",
                         {"/T:\"Second\"", "/F:\"Bartholomew Fitzgerald-Montgomery III\"",
                          "/S:s10|s20|s30", "/D:0"}));
    e2e::DoorSysCaller caller;
    caller.Name = "Samuel Sample";
    caller.Security = 255;
    caller.UserNumber = 1;
    board_.WriteDoorSys(caller);
  }
  // Runs the flow at the given width; the screen after each step.
  void Run(const Flow& flow, int columns, std::vector<std::unique_ptr<e2e::Screen>>* screens) {
    RunOptions o = e2e::CallerRun(board_, flow.Args);
    if (flow.Local) {
      o = RunOptions{};
      o.args = flow.Args;
      o.cwd = board_.Path();
    }
    o.columns = columns;
    Session run(o);
    for (const Step& step : flow.Steps) {
      SCOPED_TRACE(flow.Name + std::string(" at ") + std::to_string(columns) + ": " + step.Shows);
      if (step.Ends) {
        run.Send(step.Keys);
        ASSERT_TRUE(run.WaitForExit());
      } else if (!step.Keys.empty()) {
        ASSERT_TRUE(run.SendAndSettle(step.Keys));
      }
      ASSERT_TRUE(run.WaitForText(step.Shows));
      if (!step.Ends) {
        ASSERT_TRUE(run.WaitForQuiet());
      }
      // A copy of the screen: the output so far, fed to a new screen of the same size.
      auto copy = std::make_unique<e2e::Screen>(25, columns);
      copy->Feed(flow.Local ? run.Output() : e2e::Cp437ToUtf8(run.Output()));
      screens->push_back(std::move(copy));
    }
  }
  e2e::TempBoard board_;
};

TEST_F(TerminalWidthTest, ReadViewPostAndEditLookTheSameAt80And132Columns) {
  const Flow flows[] = {
      {"READ",
       {"READ", "/I"},
       {{"", "Press any key"},
        {" ", "?=Help"},
        {"r", "?=Help"},
        {"\r", "[2/2]"},
        {"\r", "News reading complete", true}}},
      {"VIEW", {"VIEW"}, {{"", "Press any key"}, {" ", "Select news item?"}, {"1\r", "[view]"}}},
      {"POST",
       {"POST", "/T:\"Width\"", "/S:s10", "/K:7", "/D:0", "/A:N", "/E:N"},
       {{"", "Please enter your news message"},
        {"Some words typed on the first line of the item, and more words until the line is "
         "full and wraps over",
         "wraps over"}}},
      {"EDIT",
       {"EDIT"},
       {{"", "Press any key"},
        {" ", "Enter Selection:"},
        {"e", "Edit mode:"},
        {"/L", "List message with line numbers?"},
        {"n", "line(s)"}}},
      {"EDIT at the local console",
       {"EDIT", "/N", "/#:1"},
       {{"", "Press any key"},
        {" ", "Enter Selection:"},
        {"r", "?=Help"},
        {"\r", "Enter Selection:"},
        {"e", "Edit mode:"}},
       true},
  };
  for (const Flow& flow : flows) {
    std::vector<std::unique_ptr<e2e::Screen>> narrow, wide;
    ASSERT_NO_FATAL_FAILURE(Run(flow, 80, &narrow));
    ASSERT_NO_FATAL_FAILURE(Run(flow, 132, &wide));
    ASSERT_EQ(narrow.size(), wide.size());
    for (std::size_t i = 0; i < narrow.size(); ++i)
      EXPECT_TRUE(SameScreens(*narrow[i], *wide[i]))
          << flow.Name << " after step " << i << " (" << flow.Steps[i].Shows << ")";
  }
}

}  // namespace
