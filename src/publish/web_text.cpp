#include "publish/web_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "terminal/pipe_scan.h"

namespace {

constexpr int kColumns = 80;
constexpr int kMaxLines = 200;
constexpr int kDefaultForeground = 7;  // the <pre>'s own colour: no span needed for it
// Room a line's drawing takes beyond 8 bytes for each of its characters (a
// glyph's longest form is 6 bytes, stored 8 at a time; a tab is 8 cells): the
// centring blanks and the cleared rest of a row (120 cells), the row breaks
// and the row's end.
constexpr std::size_t kLineSlack = 256;

// The PC palette; every colour has a three-digit form (#FF5 is #FFFF55).
// clang-format off
constexpr std::array<std::string_view, 16> kPalette = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};
constexpr std::array<std::string_view, 16> kShortPalette = {
    "#000", "#00A", "#0A0", "#0AA", "#A00", "#A0A", "#A50", "#AAA",
    "#555", "#55F", "#5F5", "#5FF", "#F55", "#F5F", "#FF5", "#FFF",
};
// clang-format on

std::string EscapeOnce(std::string_view text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

// Every CP437 byte as its escaped UTF-8 glyph (NUL as a blank), in a fixed
// slot of 8 bytes so that a glyph is stored with one move.
struct Glyph {
  char Bytes[8] = {};
  uint8_t Size = 0;
};
struct GlyphTable {
  std::array<Glyph, 256> Of{};
  std::array<bool, 256> Plain{};  // the byte is itself in the output (printable ASCII, no special)
  GlyphTable() {
    for (int b = 0; b < 256; ++b) {
      std::string glyph;
      if (b == 0) {
        glyph = " ";
      } else if (b >= 0x20 && b < 0x7F) {
        glyph = std::string(1, static_cast<char>(b));
      } else {
        cp437::AppendUtf8(glyph, cp437::kToUnicode[static_cast<std::size_t>(b)]);
      }
      const std::string escaped = EscapeOnce(glyph);
      Glyph& g = Of[static_cast<std::size_t>(b)];
      std::memcpy(g.Bytes, escaped.data(), escaped.size());  // at most 6 ("&quot;")
      g.Size = static_cast<uint8_t>(escaped.size());
      Plain[static_cast<std::size_t>(b)] = b >= 0x20 && b < 0x7F && escaped.size() == 1;
    }
  }
};

const GlyphTable& Glyphs() {
  static const GlyphTable table;
  return table;
}

// What a form writes for a colour tag: the opening tag of each colour pair
// and the closing tag.
struct TagTable {
  std::array<std::string, 16 * 8> Open;
  std::string Close = "</span>";
  explicit TagTable(WebColourForm form) {
    for (int fg = 0; fg < 16; ++fg)
      for (int bg = 0; bg < 8; ++bg) {
        std::string tag;
        if (form == WebColourForm::Classes) {
          tag = bg == 0
                    ? "<span class=f" + std::to_string(fg) + ">"
                    : "<span class=\"f" + std::to_string(fg) + " b" + std::to_string(bg) + "\">";
        } else {
          tag = "<span style=\"color:" + std::string(kShortPalette[static_cast<std::size_t>(fg)]);
          if (bg != 0)
            tag += ";background-color:" + std::string(kShortPalette[static_cast<std::size_t>(bg)]);
          tag += "\">";
        }
        Open[static_cast<std::size_t>(fg * 8 + bg)] = tag;
      }
  }
};

const TagTable& TagsFor(WebColourForm form) {
  static const TagTable classes(WebColourForm::Classes), styles(WebColourForm::Inline);
  return form == WebColourForm::Classes ? classes : styles;
}

// Sixteen bytes looked at together (the compiler's vector extension: one
// compare per kind of byte for all sixteen).
using Lanes = signed char __attribute__((vector_size(16)));

// True when the 16 bytes at p are all printable ASCII that HTML takes as it
// is: none below a blank or DEL or above (negative as signed), none of & < > " '.
inline bool SixteenPlain(const char* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  const Lanes special =
      (v < 0x20) | (v == 0x7F) | (v == '"') | (v == '&') | (v == '\'') | (v == '<') | (v == '>');
  uint64_t halves[2];
  std::memcpy(halves, &special, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The cells written so far on the current row and the span open for them.
// The bytes go through a cursor into the record's text: each line first makes
// room for all it can write (Begin), then hands the text its end (End).
struct ScreenWriter {
  ItemScreenRecord& Screen;
  const GlyphTable& Table = Glyphs();
  char* Base = nullptr;  // the text's first byte (until the next Begin)
  char* Out = nullptr;   // where the next byte goes
  bool Wraps = true;     // a row holds 80 cells
  int Foreground = kDefaultForeground;
  int Background = 0;
  int Column = 0;
  int WrappedRows = 0;  // rows begun by wrapping since the line began
  bool Open = false;    // a run of cells in OpenForeground/OpenBackground is open
  bool Span = false;    // ... and it has a <span> (the <pre>'s own colours need none)
  int OpenForeground = 0, OpenBackground = 0;
  int Escape = 0;  // 1 after ESC, 2 inside an escape sequence's parameters

  // Room for drawing `characters` characters.
  void Begin(std::size_t characters) {
    Out = Screen.Text.Room(characters * 8 + kLineSlack);
    Base = Out - Screen.Text.Size();
  }
  void End() { Screen.Text.Commit(Out); }
  void Tag(int code) {
    Screen.Tags.push_back({static_cast<uint32_t>(Out - Base), static_cast<int16_t>(code)});
  }
  void Close() {
    if (Open && Span) Tag(-1);
    Open = Span = false;
  }
  // Makes the next cell start a new row when this one is full, and opens a
  // span in the current colours when the open one has others.
  void Ready() {
    if (Wraps && Column == kColumns) {
      Close();
      *Out++ = '\n';
      Column = 0;
      ++WrappedRows;
    }
    if (Open && OpenForeground == Foreground && OpenBackground == Background) return;
    Close();
    Open = true;
    OpenForeground = Foreground;
    OpenBackground = Background;
    Span = !(Foreground == kDefaultForeground && Background == 0);
    if (Span) Tag(Foreground * 8 + Background);
  }
  // One cell showing the glyph of byte b in the current colours.
  void Cell(unsigned char b) {
    Ready();
    const Glyph& g = Table.Of[b];
    std::memcpy(Out, g.Bytes, sizeof g.Bytes);
    Out += g.Size;
    ++Column;
  }
  // A line's text as the caller's terminal takes it: runs of plain characters
  // go out in one piece, up to the end of the row.
  void Text(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
      const auto b = static_cast<unsigned char>(*p);
      if (Escape == 0 && Table.Plain[b]) {
        Ready();
        const char* const stop =
            Wraps ? p + std::min<std::ptrdiff_t>(kColumns - Column, end - p) : end;
        const char* q = p + 1;
        while (stop - q >= 16 && SixteenPlain(q)) q += 16;
        while (q < stop && Table.Plain[static_cast<unsigned char>(*q)]) ++q;
        const auto n = static_cast<std::size_t>(q - p);
        std::memcpy(Out, p, n);
        Out += n;
        Column += static_cast<int>(n);
        p = q;
        continue;
      }
      Byte(b);
      ++p;
    }
  }
  void Byte(unsigned char b) {
    if (Escape == 1) {
      Escape = b == '[' ? 2 : 0;
      return;
    }
    if (Escape == 2) {
      if (b >= 0x40 && b <= 0x7E) Escape = 0;  // the final byte of the sequence
      return;
    }
    switch (b) {
      case 0x1B:
        Escape = 1;
        return;
      case 0x07:  // bell, backspace and form feed reach the terminal as controls
      case 0x08:
      case 0x0C:
        return;
      case 0x09:
        do {
          Cell(' ');
        } while (Column % 8 != 0 && Column < kColumns);
        return;
      default:
        Cell(b);
    }
  }
  void EndRow() {
    Close();
    *Out++ = '\n';
    Column = 0;
    Escape = 0;
  }
  void SetColour(int value) {
    if (value <= 15) {
      Foreground = value;
    } else {
      Background = value & 7;  // the attribute's background bits; blinking is not shown
    }
  }
};

// One line of text through the pipe-code reader, as ShowCaller draws it.
void DrawLine(ScreenWriter& w, std::string_view text) {
  PipeScanner scan = StartPipeScan(text, PipeScanOptions{.HighestColour = 24});
  int fill = 0;
  if (scan.Centred) {
    // The row is cleared in the line's last background colour, then padded.
    fill = TextToNumber(LastBackgroundCode(scan.Text)) & 7;
    w.Background = fill;
    for (int pad = 40 - VisibleWidth(scan.Text) / 2; pad > 0; --pad) w.Cell(' ');
  }
  w.WrappedRows = 0;
  // The codes as the scanner reads them, looked for bar by bar.
  const std::string_view rest = scan.Text;
  for (std::size_t at = 0; at < rest.size();) {
    const std::size_t bar = rest.find('|', at);
    if (bar == std::string_view::npos) {
      w.Text(rest.substr(at));
      break;
    }
    if (bar > at) w.Text(rest.substr(at, bar - at));
    if (const int value = PipeColourCodeAt(rest, bar, 24); value >= 0) {
      w.SetColour(value);
      at = bar + 3;
    } else {
      w.Text(rest.substr(bar, 1));
      at = bar + 1;
    }
  }
  if (scan.Centred && fill != 0 && w.WrappedRows == 0) {
    w.Background = fill;
    while (w.Column < kColumns) w.Cell(' ');
  }
}

// n bytes from `from` to `to`; the end of `to`.
char* Put(char* to, const char* from, std::size_t n) {
  if (n != 0) std::memcpy(to, from, n);
  return to + n;
}

}  // namespace

void WebBytes::Grow(std::size_t more) {
  const std::size_t wanted = std::max({size_ + more, capacity_ * 2, std::size_t{4096}});
  std::unique_ptr<char[]> bigger(new char[wanted]);
  if (size_ != 0) std::memcpy(bigger.get(), data_.get(), size_);
  data_ = std::move(bigger);
  capacity_ = wanted;
}

std::string_view PcColourHex(int colour) { return kPalette[static_cast<std::size_t>(colour & 15)]; }

void AppendWebGlyphs(std::string& out, std::string_view cp437_text) {
  const GlyphTable& table = Glyphs();
  for (const char c : cp437_text) {
    const Glyph& g = table.Of[static_cast<unsigned char>(c)];
    out.append(g.Bytes, g.Size);
  }
}

void AppendEscaped(std::string& out, std::string_view text) {
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char* entity = c == '&'    ? "&amp;"
                         : c == '<'  ? "&lt;"
                         : c == '>'  ? "&gt;"
                         : c == '"'  ? "&quot;"
                         : c == '\'' ? "&#39;"
                                     : nullptr;
    if (entity == nullptr) continue;
    out.append(text.substr(plain, i - plain));
    out += entity;
    plain = i + 1;
  }
  out.append(text.substr(plain));
}

void AppendColouredLine(std::string& out, std::string_view pipe_text, int foreground,
                        WebColourForm form) {
  ItemScreenRecord screen;
  ScreenWriter w{screen};
  w.Wraps = false;
  w.Foreground = foreground & 15;
  w.Begin(pipe_text.size());
  PipeScanner scan = StartPipeScan(pipe_text, PipeScanOptions{.HighestColour = 24});
  PipeRun run;
  while (NextPipeRun(scan, run)) {
    if (run.Kind == PipeRunKind::Colour) {
      w.SetColour(run.Value);
    } else if (run.Kind == PipeRunKind::Text) {
      for (const char c : run.Text) w.Cell(static_cast<unsigned char>(c));
    }
  }
  w.Close();
  w.End();
  AppendScreen(out, screen, form);
}

void DrawItemScreen(ItemScreenRecord& screen, const std::vector<std::string_view>& lines,
                    int line_count, int editor_colour, std::string (*expand)(std::string_view)) {
  screen.Text.Clear();
  screen.Tags.clear();
  // The line before line 1: the editor colour's prefix, as the reader's slot 0.
  std::string prefix = editor_colour < 10 ? "|0" : "|";
  prefix += std::to_string(editor_colour);
  prefix += "|16";
  const auto line = [&](int n) -> std::string_view {
    if (n == 0) return prefix;
    if (n >= 1 && n <= static_cast<int>(lines.size()))
      return lines[static_cast<std::size_t>(n - 1)];
    return {};
  };
  ScreenWriter w{screen};
  int carried_foreground = 3, carried_background = 16;  // the reader's start values
  const int last = std::min(line_count, kMaxLines);
  std::string expanded;
  int number = 1;
  do {
    const std::string_view text = line(number);
    // Only a line that starts with ";" can be a line code; only one that holds
    // one can be a ";FILE" line once its colour codes are gone.
    const bool code_start = !text.empty() && text[0] == ';';
    const bool silent = code_start && (StartsWith(text, ";PAUSE") || StartsWith(text, ";DELAY") ||
                                       StartsWith(text, ";HANGUP"));
    const bool display = code_start && StartsWith(text, ";DISPLAY");
    const bool has_semicolon = code_start || text.find(';') != std::string_view::npos;
    const bool file_line = has_semicolon && StartsWith(StripColorCodes(text), ";FILE");
    std::string_view drawn;
    bool draws = false;
    if (!silent) {
      int32_t fg = -1, bg = -1;
      LastColourValues(line(number - 1), fg, bg);
      if (bg >= 0) carried_background = bg;
      if (fg >= 0) carried_foreground = fg;
      if (!display && (!has_semicolon || text.find(";FILE") == std::string_view::npos)) {
        draws = true;
        if (text.find('[') == std::string_view::npos) {
          drawn = text;
        } else {
          expanded = expand(text);
          drawn = expanded;
        }
      }
    }
    w.Begin(drawn.size());
    if (draws) {
      w.Foreground = carried_foreground & 15;
      w.Background = carried_background & 7;
      DrawLine(w, drawn);
    }
    if (!silent && !display && !file_line) w.EndRow();
    w.End();
    ++number;
  } while (number <= last);
  w.Begin(0);
  w.Close();
  w.End();
}

void AppendScreen(std::string& out, const ItemScreenRecord& screen, WebColourForm form) {
  const TagTable& table = TagsFor(form);
  const auto tag_text = [&](const ScreenTag& tag) -> const std::string& {
    return tag.Code < 0 ? table.Close : table.Open[static_cast<std::size_t>(tag.Code)];
  };
  std::size_t size = screen.Text.Size();
  for (const ScreenTag& tag : screen.Tags) size += tag_text(tag).size();
  const std::size_t old = out.size();
  out.resize(old + size);
  char* to = out.data() + old;
  const char* const text = screen.Text.Data();
  std::size_t at = 0;
  for (const ScreenTag& tag : screen.Tags) {
    to = Put(to, text + at, tag.At - at);
    const std::string& piece = tag_text(tag);
    to = Put(to, piece.data(), piece.size());
    at = tag.At;
  }
  Put(to, text + at, screen.Text.Size() - at);
}

void AppendItemScreen(std::string& out, const std::vector<std::string>& lines, int line_count,
                      int editor_colour, std::string (*expand)(std::string_view),
                      WebColourForm form) {
  ItemScreenRecord screen;
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  DrawItemScreen(screen, views, line_count, editor_colour, expand);
  AppendScreen(out, screen, form);
}
