// Text for the web: CP437 and pipe colours turned into escaped UTF-8 HTML.
//
// Screen model. An item's text is drawn as the reader draws it for a caller on
// an ANSI terminal whose line translates CP437 to UTF-8 (/U): each line starts
// in the colours carried over from the line before it (its last foreground and
// background codes; the colour prefix of NewsConfig.EditorColor before line 1),
// |00-|15 set the foreground and |16-|23 the background (a value is taken mod 8
// as the PC's attribute takes it; blinking is not shown), "|CL" centres the
// line on a row cleared in its last background colour, and a row is 80
// columns wide: the 81st character starts the next row. Line codes (";PAUSE",
// ";DELAY", ";HANGUP", ";DISPLAY", and any line holding ";FILE") are neither
// run nor shown, and get the line ends the reader gives them. A glyph is the
// Unicode character /U sends; the controls the line sends as they are (bell,
// backspace, form feed, escape sequences) are left out, a tab moves to the
// next multiple of 8 columns.
//
// Colours come in one of two forms: classes (f0-f15, b1-b7) for the page, whose
// style sheet defines them, and inline styles for the feed, whose readers have
// no style sheet of ours. An item is drawn once into its escaped text and the
// places of its colour tags, then written in either form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class WebColourForm { Classes, Inline };

// The sixteen PC text colours as "#RRGGBB".
std::string_view PcColourHex(int colour);
// Appends CP437 text as escaped UTF-8 (& < > " ' escaped; every byte as its
// glyph, NUL as a blank), with no pipe codes read.
void AppendWebGlyphs(std::string& out, std::string_view cp437_text);
// Appends UTF-8 (or ASCII) text escaped for HTML and XML.
void AppendEscaped(std::string& out, std::string_view text);
// Appends a pipe-coded one-line text (the board's name) as coloured spans,
// starting in `foreground` on black.
void AppendColouredLine(std::string& out, std::string_view pipe_text, int foreground,
                        WebColourForm form);
// A growing run of bytes written through a pointer: room is made once for a
// whole line (no zero filling, no check per byte) and the bytes written are
// then taken in with Commit.
class WebBytes {
 public:
  WebBytes() = default;
  WebBytes(const WebBytes&) = delete;
  WebBytes& operator=(const WebBytes&) = delete;
  // Room for at least `more` bytes after the end; the pointer to write them to.
  char* Room(std::size_t more) {
    if (capacity_ - size_ < more) Grow(more);
    return data_.get() + size_;
  }
  // The bytes up to `end` (a pointer into the room) become part of the run.
  void Commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
  void Clear() { size_ = 0; }
  const char* Data() const { return data_.get(); }
  std::size_t Size() const { return size_; }
  std::string_view View() const { return {data_.get(), size_}; }

 private:
  void Grow(std::size_t more);
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0, capacity_ = 0;
};

// A colour tag of a drawn item: at byte At of its text, the span of Code
// (foreground * 8 + background) opens, or the open one closes (Code -1).
struct ScreenTag {
  uint32_t At = 0;
  int16_t Code = -1;
};
struct ItemScreenRecord {
  WebBytes Text;  // the rows, escaped, without tags
  std::vector<ScreenTag> Tags;
};

// Draws the rows of an item's text as the model above draws them: `lines`
// are its stored lines (slot 1 first; missing ones are empty), `line_count` its
// NewsItem.LineCount, `editor_colour` NewsConfig.EditorColor, and `expand`
// fills the placeholders of a line. Rows are separated by '\n'; the caller
// wraps them in a <pre>. The buffers the record held are reused.
void DrawItemScreen(ItemScreenRecord& screen, const std::vector<std::string_view>& lines,
                    int line_count, int editor_colour, std::string (*expand)(std::string_view));
// Appends a drawn item in one form (the whole of it sized first, then copied in
// pieces between its tags).
void AppendScreen(std::string& out, const ItemScreenRecord& screen, WebColourForm form);
// Both at once.
void AppendItemScreen(std::string& out, const std::vector<std::string>& lines, int line_count,
                      int editor_colour, std::string (*expand)(std::string_view),
                      WebColourForm form);
