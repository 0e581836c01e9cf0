/*
 * Draws the SETUP screen from NewsConfig without changing it: each row joins a fixed label, pipe
 * colour codes and the record's current value into one string for ShowLocal. RunSetup clears the
 * window and calls ShowSetupPage again before each selection, so an edit shows on the next redraw;
 * it then adds SetupRule and the prompt below. The key letters here are plain text, while kEntries
 * in setup_screen.cpp decides what they do, so both must be changed together.
 */
#include "config/setup_pages.h"

#include "platform/cp437.h"
#include "platform/text.h"
#include "state/news_config.h"
#include "terminal/pipe_output.h"

namespace {

// Passed with the Quit row, the last of either page; RunSetup sends its own ShowLocal("", 1)
// before the rule that follows.
constexpr uint16_t kNoLineEnd = 90;

// count must not be negative, since the cast would turn it into a huge size.
std::string Dashes(int count) { return Repeat("─"_cp, static_cast<std::size_t>(count)); }

// A page or section header: a rule with the title in brackets, then the page's
// number where the page header shows it.
std::string Header(std::string_view title, int dashes_after, int page) {
  // dashes_after is chosen by hand so that a header fills 79 columns, colour codes not counted.
  // General Setup: 4 dashes, 17 for the bracketed title, 41 dashes, 13 for "[Page 1 of 2]" and 4
  // dashes. A changed title needs a new count.
  std::string line = "|08" + Dashes(4) + std::string(title) + Dashes(dashes_after);
  // Page 0 marks a section header inside a page, which has no page number.
  if (page > 0) line += "[|14Page " + NumberToText(page) + " of 2|08]" + Dashes(4);
  return line;
}

// A value between double quotes: white inside, grey quotes.
std::string Quoted(const std::string& value) { return "\"|15" + value + "|07\"|15"; }

std::string YesNo(bool yes) { return yes ? "Yes" : "No"; }

void ShowPageOne() {
  const NewsConfigRecord& c = NewsConfig;
  ShowLocal(Header("[ |10General Setup |08]", 41, 1), 1);
  ShowLocal("|071. Protocol Path         : " + Quoted(c.ProtocolPath), 1);
  ShowLocal("|072. Zmodem command        : |07" + Quoted(c.ZmodemCommand), 1);
  ShowLocal("|073. Ymodem command        : |07" + Quoted(c.YmodemCommand), 1);
  ShowLocal("|074. Xmodem command        : |07" + Quoted(c.XmodemCommand), 1);
  // Pointers to the record's own strings let one loop print three separate fields; n = 0 gives "5.
  // User Defined Number 1".
  const std::string* user[] = {&c.UserProtocol1, &c.UserProtocol2, &c.UserProtocol3};
  for (int n = 0; n < 3; ++n) {
    ShowLocal("|07" + NumberToText(5 + n) + ". User Defined Number " + NumberToText(1 + n) +
                  " : |07\"|15" + *user[n] + "|07\"",
              1);
  }
  ShowLocal("|078. String modifications |10[new]|07", 1);
  ShowLocal("|079. News Clear Screen?    : |07" + std::string(c.ClearScreen ? "|15Yes" : "|15No"),
            1);
  ShowLocal(Header("[ |10Auto-Post Configuration (Default)|08]", 39, 0), 1);
  ShowLocal("|07A. Default Title         : " + Quoted(c.DefaultTitle), 1);
  ShowLocal("|07B. Deletion Days         : |07|15" + c.DefaultDeletionDays + "|07 days.", 1);
  ShowLocal("|07C. Reading Security      : |15|07|15" + c.DefaultReadAcs + "|07|15", 1);
  ShowLocal("|07D. Posted by             : |07|15" + c.DefaultAuthor, 1);
  ShowLocal("|07E. Pause time            : |07|15" + c.DefaultPause + "|07|15", 1);
  ShowLocal("|07F. Displayed everytime?  : |07|15" + YesNo(c.DefaultEveryTime), 1);
  ShowLocal("|07G. Abortable news item?  : |07|15" + YesNo(c.DefaultAbortable), 1);
  ShowLocal("|07Q. Quit to DOS", kNoLineEnd);
}

// A stored value above 1 shows as DORINFO1.DEF, not only 2.
std::string DropFileName(uint8_t value) {
  if (value == 0) return "|15None.";
  return value == 1 ? "DOOR.SYS" : "DORINFO1.DEF";
}

// A value other than 1 or 2 leaves the row blank after its colon.
std::string SwapMethodName(uint8_t value) {
  if (value == 1) return "EMS/XMS";
  return value == 2 ? "Disk" : "";
}

// The letters A to G are used on page one too, with other meanings; FindEntry tells them apart by
// the page.
void ShowPageTwo() {
  const NewsConfigRecord& c = NewsConfig;
  ShowLocal(Header("[ |10Full Screen Editor Configuration |08]", 22, 2), 1);
  ShowLocal("|07A. FS Editor Commandline        : |15" + c.EditorCommand, 1);
  ShowLocal("|07B. FS Editor Drop File          : |15" + DropFileName(c.EditorDropFile), 1);
  ShowLocal("|07C. FS Editor Title              : |15" + c.EditorTitle, 1);
  ShowLocal(Header("[ |10Bulletin Board Configuration |08]", 43, 0), 1);
  ShowLocal("|07D. Bulletin Board Name          : |15" + c.BoardName, 1);
  ShowLocal("|07E. Sysop's name                 : |15" + c.SysopName, 1);
  ShowLocal("|07F. Sysop's alias                : |15" + c.SysopAlias, 1);
  ShowLocal("|07G. Use Real Names?              : |15" + YesNo(c.UseRealNames), 1);
  ShowLocal("|07H. Swapping Method              : |15" + SwapMethodName(c.SwapMethod), 1);
  ShowLocal(Header("[ |10Misc Options |08]", 59, 0), 1);
  ShowLocal("|07I. Tab Size                     : |15" + NumberToText(c.TabSize), 1);
  ShowLocal("|07S. Special Function Security    : |15" + c.SpecialAcs, 1);
  ShowLocal("|07T. Give up timeslices?          : |15" + YesNo(c.GiveUpTimeslices), 1);
  ShowLocal("|07M. Macro modifications", 1);
  ShowLocal("|07Z. Default Editor Color         : |15" + NumberToText(c.EditorColor), 1);
  ShowLocal("|07Q. Quit to DOS", kNoLineEnd);
}

}  // namespace

std::string SetupRule(int count) { return RuleLine(static_cast<std::size_t>(count)); }

void ShowSetupPage(int page) {
  if (page == 2) {
    ShowPageTwo();
  } else {
    // Page one is the fallback for a number other than 2.
    ShowPageOne();
  }
}
