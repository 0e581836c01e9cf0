// Expectations on rows that show pipe-coded lines.
#include <string>
#include <string_view>
#include <vector>

#include "support/e2e_harness.h"

namespace e2e {
namespace {

// A colour code at text[i]: a bar and two digits reading 0..23.
int CodeAt(std::string_view text, size_t i) {
  // A bar with fewer than two characters after it can't be a code, so it gives -1 and stays
  // visible text.
  if (i + 2 >= text.size() || text[i] != '|') return -1;
  const char a = text[i + 1], b = text[i + 2];
  if (a < '0' || a > '2' || b < '0' || b > '9') return -1;
  const int value = (a - '0') * 10 + (b - '0');
  // The digit test lets 24 to 29 through; they are refused here, so "|27" is shown as three plain
  // characters.
  return value < 24 ? value : -1;
}

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx): "─" is three bytes but counts
// as 1.
size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Only a leading "|CL" is dropped; further on it stays visible text, since CodeAt accepts digits
// only.
std::string_view DropCentre(std::string_view pipe) {
  return pipe.substr(0, 3) == "|CL" ? pipe.substr(3) : pipe;
}

struct Glyph {
  std::string Text;
  int Fg;
  int Bg;
};

// Pairs each visible character with the colours in force at that point. A colour is -1 until a
// code sets it, which tells RowShows not to check it: "|08─|17x" gives "─" with 8 on -1, then "x"
// with 8 on 1.
std::vector<Glyph> Glyphs(std::string_view pipe) {
  std::vector<Glyph> out;
  std::string_view text = DropCentre(pipe);
  int fg = -1, bg = -1;
  for (size_t i = 0; i < text.size();) {
    const int code = CodeAt(text, i);
    if (code >= 0) {
      if (code < 16)
        fg = code;
      else
        bg = code - 16;
      i += 3;
      continue;
    }
    // The lead byte gives the length of the UTF-8 sequence, so a multi-byte glyph stays one entry
    // and fills one screen column.
    size_t length = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xF0)
      length = 4;
    else if (lead >= 0xE0)
      length = 3;
    else if (lead >= 0xC0)
      length = 2;
    out.push_back({std::string(text.substr(i, length)), fg, bg});
    i += length;
  }
  return out;
}

}  // namespace

std::string PipeVisible(std::string_view pipe) {
  std::string out;
  for (const Glyph& g : Glyphs(pipe)) out += g.Text;
  return out;
}

int LocalCentreColumn(std::string_view pipe) {
  // Width is counted in characters, not bytes: "|CL|15Hello" is 5 wide and starts at 40 - 5 / 2 =
  // 38.
  const int width = static_cast<int>(Utf8Length(PipeVisible(pipe)));
  const int column = 40 - width / 2;
  return column < 1 ? 1 : column;
}

std::string Rule(int n) {
  std::string out = "|08";
  for (int i = 0; i < n; ++i) out += "─";
  return out;
}

::testing::AssertionResult RowShows(const Screen& screen, int row, std::string_view pipe,
                                    int column) {
  if (column == 0) column = pipe.substr(0, 3) == "|CL" ? LocalCentreColumn(pipe) : 1;
  std::string expected(static_cast<size_t>(column - 1), ' ');
  // Trailing blanks are trimmed from the expected text because Screen::Row returns the row without
  // them.
  expected += PipeVisible(pipe);
  while (!expected.empty() && expected.back() == ' ') expected.pop_back();
  const std::string actual = screen.Row(row);
  if (actual != expected)
    return ::testing::AssertionFailure() << "row " << row << " differs\n  expected: \"" << expected
                                         << "\"\n  actual:   \"" << actual << "\"\n"
                                         << screen.Dump();
  int at = column;
  // Blanks trimmed above are still visited here, so a coloured background behind trailing spaces
  // is checked too.
  for (const Glyph& g : Glyphs(pipe)) {
    const Cell cell = screen.CellAt(at, row);
    const bool blank = g.Text == " ";
    if ((g.Fg >= 0 && !blank && cell.Fg != g.Fg) || (g.Bg >= 0 && cell.Bg != g.Bg))
      return ::testing::AssertionFailure()
             << "row " << row << " column " << at << " \"" << g.Text << "\": expected colour "
             << g.Fg << " on " << g.Bg << ", shown " << cell.Fg << " on " << cell.Bg
             << " (-1 = not checked)\n  line: \"" << pipe << "\"\n"
             << screen.Dump();
    ++at;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult RowsShow(const Screen& screen, int first_row,
                                    const std::vector<std::string>& pipes) {
  int row = first_row;
  for (const std::string& pipe : pipes) {
    ::testing::AssertionResult shown = RowShows(screen, row, pipe);
    if (!shown) return shown;
    ++row;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult CreateConfiguration(const TempBoard& board, std::string_view folder) {
  RunOptions options;
  options.args = {"HELP"};
  options.cwd = folder.empty() ? board.Path() : board.File(folder);
  Session run(options);
  ::testing::AssertionResult ended = run.WaitForExit();
  if (!ended) return ended;
  // ReadFile takes a name relative to the board folder, whereas cwd above needs the full path.
  const std::string config =
      folder.empty() ? "Bellcast.CFG" : std::string(folder) + "/Bellcast.CFG";
  // A missing file reads as empty, so the size test catches that as well as a file of the wrong
  // length.
  if (run.ExitCode() != 0 || board.ReadFile(config).size() != 4726)
    return ::testing::AssertionFailure() << "HELP did not leave a 4726-byte " << config << "\n"
                                         << run.Transcript();
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
