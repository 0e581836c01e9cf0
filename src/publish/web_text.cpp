#include "publish/web_text.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/text.h"
#include "terminal/pipe_scan.h"

namespace {

constexpr int kColumns = 80;
constexpr int kMaxLines = 200;
constexpr int kDefaultForeground = 7;  // the <pre>'s own colour: no span needed for it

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

// What a form writes: every CP437 byte as its escaped glyph (NUL as a blank),
// the opening tag of each colour pair and the closing tag.
struct FormTable {
  std::array<std::string, 256> Glyph;
  std::array<bool, 256> Plain{};  // the byte is itself in the output (printable ASCII, no special)
  std::array<std::string, 16 * 8> Open;
  std::string Close = "</span>";
  explicit FormTable(WebColourForm form) {
    for (int b = 0; b < 256; ++b) {
      std::string glyph;
      if (b == 0) {
        glyph = " ";
      } else if (b >= 0x20 && b < 0x7F) {
        glyph = std::string(1, static_cast<char>(b));
      } else {
        cp437::AppendUtf8(glyph, cp437::kToUnicode[static_cast<std::size_t>(b)]);
      }
      std::string escaped = EscapeOnce(glyph);
      Plain[static_cast<std::size_t>(b)] = b >= 0x20 && b < 0x7F && escaped.size() == 1;
      Glyph[static_cast<std::size_t>(b)] = std::move(escaped);
    }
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

const FormTable& TableFor(WebColourForm form) {
  static const FormTable classes(WebColourForm::Classes), styles(WebColourForm::Inline);
  return form == WebColourForm::Classes ? classes : styles;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The cells written so far on the current row and the span open for them.
struct ScreenWriter {
  std::string& Out;
  const FormTable& Table;
  std::vector<ScreenTag>* Tags = nullptr;  // where tags are noted instead of written
  bool Wraps = true;                       // a row holds 80 cells
  int Foreground = kDefaultForeground;
  int Background = 0;
  int Column = 0;
  int WrappedRows = 0;  // rows begun by wrapping since the line began
  bool Open = false;    // a run of cells in OpenForeground/OpenBackground is open
  bool Span = false;    // ... and it has a <span> (the <pre>'s own colours need none)
  int OpenForeground = 0, OpenBackground = 0;
  int Escape = 0;  // 1 after ESC, 2 inside an escape sequence's parameters

  void Close() {
    if (Open && Span) {
      if (Tags != nullptr) {
        Tags->push_back({static_cast<uint32_t>(Out.size()), -1});
      } else {
        Out += Table.Close;
      }
    }
    Open = Span = false;
  }
  // Makes the next cell start a new row when this one is full, and opens a
  // span in the current colours when the open one has others.
  void Ready() {
    if (Wraps && Column == kColumns) {
      Close();
      Out += '\n';
      Column = 0;
      ++WrappedRows;
    }
    if (Open && OpenForeground == Foreground && OpenBackground == Background) return;
    Close();
    Open = true;
    OpenForeground = Foreground;
    OpenBackground = Background;
    Span = !(Foreground == kDefaultForeground && Background == 0);
    if (!Span) return;
    const int code = Foreground * 8 + Background;
    if (Tags != nullptr) {
      Tags->push_back({static_cast<uint32_t>(Out.size()), static_cast<int16_t>(code)});
    } else {
      Out += Table.Open[static_cast<std::size_t>(code)];
    }
  }
  // One cell showing the glyph of byte b in the current colours.
  void Cell(unsigned char b) {
    Ready();
    Out += Table.Glyph[b];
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
        const int room = Wraps ? kColumns - Column : static_cast<int>(end - p);
        const char* q = p + 1;
        const char* const stop = p + std::min<std::ptrdiff_t>(room, end - p);
        while (q < stop && Table.Plain[static_cast<unsigned char>(*q)]) ++q;
        Out.append(p, static_cast<std::size_t>(q - p));
        Column += static_cast<int>(q - p);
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
    Out += '\n';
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

}  // namespace

std::string_view PcColourHex(int colour) { return kPalette[static_cast<std::size_t>(colour & 15)]; }

void AppendWebGlyphs(std::string& out, std::string_view cp437_text) {
  const FormTable& table = TableFor(WebColourForm::Classes);
  for (const char c : cp437_text) out += table.Glyph[static_cast<unsigned char>(c)];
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
  ScreenWriter w{out, TableFor(form)};
  w.Wraps = false;
  w.Foreground = foreground & 15;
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
}

void DrawItemScreen(ItemScreenRecord& screen, const std::vector<std::string_view>& lines,
                    int line_count, int editor_colour, std::string (*expand)(std::string_view)) {
  screen.Text.clear();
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
  ScreenWriter w{screen.Text, TableFor(WebColourForm::Classes), &screen.Tags};
  int carried_foreground = 3, carried_background = 16;  // the reader's start values
  const int last = std::min(line_count, kMaxLines);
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
    if (!silent) {
      const std::string_view previous = line(number - 1);
      if (const int32_t bg = LastBackgroundValue(previous); bg >= 0) carried_background = bg;
      if (const int32_t fg = LastForegroundValue(previous); fg >= 0) carried_foreground = fg;
      if (!display && (!has_semicolon || text.find(";FILE") == std::string_view::npos)) {
        w.Foreground = carried_foreground & 15;
        w.Background = carried_background & 7;
        if (text.find('[') == std::string_view::npos) {
          DrawLine(w, text);
        } else {
          DrawLine(w, expand(text));
        }
      }
    }
    if (!silent && !display && !file_line) w.EndRow();
    ++number;
  } while (number <= last);
  w.Close();
}

void AppendScreen(std::string& out, const ItemScreenRecord& screen, WebColourForm form) {
  const FormTable& table = TableFor(form);
  std::size_t at = 0;
  for (const ScreenTag& tag : screen.Tags) {
    out.append(screen.Text, at, tag.At - at);
    out += tag.Code < 0 ? table.Close : table.Open[static_cast<std::size_t>(tag.Code)];
    at = tag.At;
  }
  out.append(screen.Text, at, std::string::npos);
}

void AppendItemScreen(std::string& out, const std::vector<std::string>& lines, int line_count,
                      int editor_colour, std::string (*expand)(std::string_view),
                      WebColourForm form) {
  ItemScreenRecord screen;
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  DrawItemScreen(screen, views, line_count, editor_colour, expand);
  AppendScreen(out, screen, form);
}
