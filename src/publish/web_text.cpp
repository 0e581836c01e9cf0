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

// clang-format off
constexpr std::array<std::string_view, 16> kPalette = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};
// clang-format on

// Every CP437 byte as escaped UTF-8: its glyph, the HTML specials as entities,
// NUL as a blank.
struct GlyphTable {
  std::array<std::string, 256> Text;
  GlyphTable() {
    for (int b = 0; b < 256; ++b) {
      std::string& t = Text[static_cast<std::size_t>(b)];
      switch (b) {
        case 0:
          t = " ";
          break;
        case '&':
          t = "&amp;";
          break;
        case '<':
          t = "&lt;";
          break;
        case '>':
          t = "&gt;";
          break;
        case '"':
          t = "&quot;";
          break;
        case '\'':
          t = "&#39;";
          break;
        default:
          if (b >= 0x20 && b < 0x7F) {
            t = std::string(1, static_cast<char>(b));
          } else {
            cp437::AppendUtf8(t, cp437::kToUnicode[static_cast<std::size_t>(b)]);
          }
      }
    }
  }
};

const GlyphTable& Glyphs() {
  static const GlyphTable table;
  return table;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The cells written so far on the current row and the span open for them.
struct ScreenWriter {
  std::string& Out;
  WebColourForm Form;
  bool Wraps = true;  // a row holds 80 cells
  int Foreground = kDefaultForeground;
  int Background = 0;
  int Column = 0;
  int WrappedRows = 0;  // rows begun by wrapping since the line began
  bool Open = false;    // a run of cells in OpenForeground/OpenBackground is open
  bool Span = false;    // ... and it has a <span> (the <pre>'s own colours need none)
  int OpenForeground = 0, OpenBackground = 0;
  int Escape = 0;  // 1 after ESC, 2 inside an escape sequence's parameters

  void Close() {
    if (Open && Span) Out += "</span>";
    Open = Span = false;
  }
  void OpenRun() {
    Open = true;
    OpenForeground = Foreground;
    OpenBackground = Background;
    Span = !(Foreground == kDefaultForeground && Background == 0);
    if (!Span) return;
    if (Form == WebColourForm::Classes) {
      Out += "<span class=\"f";
      Out += std::to_string(Foreground);
      if (Background != 0) {
        Out += " b";
        Out += static_cast<char>('0' + Background);
      }
      Out += "\">";
    } else {
      Out += "<span style=\"color:";
      Out += kPalette[static_cast<std::size_t>(Foreground)];
      if (Background != 0) {
        Out += ";background-color:";
        Out += kPalette[static_cast<std::size_t>(Background)];
      }
      Out += "\">";
    }
  }
  // One cell showing the glyph of byte b in the current colours.
  void Cell(unsigned char b) {
    if (Wraps && Column == kColumns) {
      Close();
      Out += '\n';
      Column = 0;
      ++WrappedRows;
    }
    if (!Open || OpenForeground != Foreground || OpenBackground != Background) {
      Close();
      OpenRun();
    }
    Out += Glyphs().Text[b];
    ++Column;
  }
  // A byte of a line's text as the caller's terminal takes it.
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
        do Cell(' ');
        while (Column % 8 != 0 && Column < kColumns);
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
  PipeRun run;
  while (NextPipeRun(scan, run)) {
    if (run.Kind == PipeRunKind::Colour) {
      w.SetColour(run.Value);
    } else if (run.Kind == PipeRunKind::Text) {
      for (const char c : run.Text) w.Byte(static_cast<unsigned char>(c));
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
  const GlyphTable& glyphs = Glyphs();
  for (const char c : cp437_text) out += glyphs.Text[static_cast<unsigned char>(c)];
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
  ScreenWriter w{out, form};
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

void AppendItemScreen(std::string& out, const std::vector<std::string>& lines, int line_count,
                      int editor_colour, std::string (*expand)(std::string_view),
                      WebColourForm form) {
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
  ScreenWriter w{out, form};
  int carried_foreground = 3, carried_background = 16;  // the reader's start values
  const int last = std::min(line_count, kMaxLines);
  int number = 1;
  do {
    const std::string_view text = line(number);
    const bool silent =
        StartsWith(text, ";PAUSE") || StartsWith(text, ";DELAY") || StartsWith(text, ";HANGUP");
    const bool has_semicolon = text.find(';') != std::string_view::npos;
    const std::string stripped = has_semicolon ? StripColorCodes(text) : std::string();
    if (!silent) {
      const std::string_view previous = line(number - 1);
      if (const int32_t bg = LastBackgroundValue(previous); bg >= 0) carried_background = bg;
      if (const int32_t fg = LastForegroundValue(previous); fg >= 0) carried_foreground = fg;
      if (!StartsWith(text, ";DISPLAY") &&
          (!has_semicolon || text.find(";FILE") == std::string_view::npos)) {
        w.Foreground = carried_foreground & 15;
        w.Background = carried_background & 7;
        if (text.find('[') == std::string_view::npos) {
          DrawLine(w, text);
        } else {
          DrawLine(w, expand(text));
        }
      }
    }
    const bool code_line = silent || StartsWith(text, ";DISPLAY") || StartsWith(stripped, ";FILE");
    if (!code_line) w.EndRow();
    ++number;
  } while (number <= last);
  w.Close();
}
