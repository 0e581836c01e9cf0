/*
 * Builds the HTML page and the Atom feed by appending to a string the caller owns; nothing here
 * reads back what was written. For each document the head comes first, then one article or entry
 * per item, then the foot that closes the tags the head opened. Names and titles arrive as CP437
 * and, once their pipe codes are stripped, pass through AppendWebGlyphs, which converts and
 * escapes in one step. The page colours its text by class, the feed by inline style.
 */
#include "publish/web_pages.h"

#include "platform/text.h"
#include "publish/web_text.h"

namespace {

constexpr int kBoardNameColour = 15;  // a name without codes shows in white, as titles do

std::string PlainBoardName(const WebSite& site) {
  std::string name = StripColorCodes(site.BoardName);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // A name made only of codes and blanks ends up empty here, which sends the title and the heading
  // to "Bellcast news".
  return name;
}

// The board's name as plain escaped text (for <title> and the feed).
void AppendPlainName(std::string& out, const WebSite& site) {
  const std::string name = PlainBoardName(site);
  if (name.empty()) {
    out += "Bellcast news";
  } else {
    AppendWebGlyphs(out, name);
  }
}

// A title or an author as the reader's header shows it: codes removed.
void AppendTitle(std::string& out, const NewsItemRecord& item) {
  AppendWebGlyphs(out, StripColorCodes(item.Title));
}
std::string AuthorText(const NewsItemRecord& item) {
  return ProperCase(StripColorCodes(item.Author));
}

void AppendStyleSheet(std::string& out) {
  out +=
      "<style>\n"
      ":root{color-scheme:dark}\n"
      "body{margin:0 auto;max-width:60rem;padding:1rem;background:#000;color:#AAAAAA;"
      "font-family:system-ui,sans-serif;line-height:1.4}\n"
      "a{color:#55FFFF}\n"
      "h1{font-size:1.6rem;margin:.5rem 0 1rem}\n"
      "article{margin:0 0 2rem;padding-top:.5rem;border-top:1px solid #555555}\n"
      "h2{font-size:1.25rem;color:#FFFFFF;margin:.3rem 0}\n"
      ".meta{margin:0 0 .6rem}\n"
      "pre.screen{font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,monospace;"
      "font-size:1rem;line-height:1.25;width:80ch;max-width:100%;overflow-x:auto;margin:0;"
      "padding:.5rem;background:#000000;color:#AAAAAA;white-space:pre}\n";
  // The class names must match the ones the page's spans use: bright yellow on blue is "f14 b1".
  for (int c = 0; c < 16; ++c) {
    out += ".f" + std::to_string(c) + "{color:";
    out += PcColourHex(c);
    out += "}";
  }
  out += "\n";
  // Background 0 gets no rule because a span on black carries no b class, and SetColour keeps
  // backgrounds within 0 to 7.
  for (int c = 1; c < 8; ++c) {
    out += ".b" + std::to_string(c) + "{background-color:";
    out += PcColourHex(c);
    out += "}";
  }
  out += "\n</style>\n";
}

}  // namespace

std::string FeedUrl(const std::string& page_url) {
  // Without a '/' rfind gives npos, and npos + 1 wraps to 0, so the result is plain "news.atom";
  // "news/index.html" gives "news/news.atom".
  return page_url.substr(0, page_url.rfind('/') + 1) + "news.atom";
}

void AppendPageHead(std::string& out, const WebSite& site, std::size_t items) {
  out +=
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"Bellcast\">\n"
      "<title>";
  AppendPlainName(out, site);
  out += "</title>\n<link rel=\"alternate\" type=\"application/atom+xml\" href=\"news.atom\">\n";
  AppendStyleSheet(out);
  out += "</head>\n<body>\n<header>\n<h1>";
  // Tests the stripped name but draws the coded one, as a name of codes alone would leave the
  // heading empty.
  if (PlainBoardName(site).empty()) {
    out += "Bellcast news";
  } else {
    AppendColouredLine(out, site.BoardName, kBoardNameColour, WebColourForm::Classes);
  }
  out += "</h1>\n</header>\n<main>\n";
  if (items == 0) out += "<p>There are no news items.</p>\n";
}

void AppendPageArticle(std::string& out, const PublishedItem& entry, const NewsItemRecord& item,
                       const ItemScreenRecord& screen, const std::string& posted) {
  out += "<article id=\"";
  out += ArticleId(entry);
  out += "\">\n<h2>";
  AppendTitle(out, item);
  out += "</h2>\n<p class=\"meta\">";
  const std::string author = AuthorText(item);
  if (!author.empty()) {
    out += "By ";
    AppendWebGlyphs(out, author);
    out += ", ";
  }
  out += "<time datetime=\"";
  out += posted;
  out += "\">";
  AppendWebGlyphs(out, item.PostDate + " " + item.PostTime);
  out += "</time></p>\n<pre class=\"screen\">";
  AppendScreen(out, screen, WebColourForm::Classes);
  out += "</pre>\n</article>\n";
}

void AppendPageFoot(std::string& out) {
  out +=
      "</main>\n<footer>\n<p><a href=\"news.atom\">Atom feed</a> &middot; published by "
      "Bellcast</p>\n</footer>\n</body>\n</html>\n";
}

void AppendFeedHead(std::string& out, const WebSite& site) {
  uint64_t high = 0, low = 0;
  // The id follows the page address, or the board name if there is none; changing that text makes
  // feed readers take this for a new feed.
  HashText("feed " + (site.PageUrl.empty() ? PlainBoardName(site) : site.PageUrl), high, low);
  out +=
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n<id>";
  out += EntryUrn(high, low);
  out += "</id>\n<title>";
  AppendPlainName(out, site);
  out += "</title>\n<updated>";
  out += site.Updated;
  // Atom wants an author on each entry or on the feed; this one covers entries whose own author is
  // empty.
  out += "</updated>\n<author><name>";
  AppendPlainName(out, site);
  out += "</name></author>\n";
  if (!site.PageUrl.empty()) {
    out += "<link rel=\"alternate\" type=\"text/html\" href=\"";
    AppendEscaped(out, site.PageUrl);
    out += "\"/>\n<link rel=\"self\" type=\"application/atom+xml\" href=\"";
    AppendEscaped(out, FeedUrl(site.PageUrl));
    out += "\"/>\n";
  }
  out += "<generator>Bellcast</generator>\n";
}

void AppendFeedEntry(std::string& out, const WebSite& site, const PublishedItem& entry,
                     const NewsItemRecord& item, const ItemScreenRecord& screen,
                     const std::string& posted) {
  out += "<entry>\n<id>";
  out += EntryUrn(entry.IdHigh, entry.IdLow);
  out += "</id>\n<title>";
  AppendTitle(out, item);
  out += "</title>\n";
  const std::string author = AuthorText(item);
  if (!author.empty()) {
    out += "<author><name>";
    AppendWebGlyphs(out, author);
    out += "</name></author>\n";
  }
  out += "<updated>";
  // The posting time serves as the update time, so editing an item's text changes neither this nor
  // its id.
  out += posted;
  out += "</updated>\n";
  if (!site.PageUrl.empty()) {
    out += "<link rel=\"alternate\" type=\"text/html\" href=\"";
    // The fragment equals the id AppendPageArticle writes, so both need the same finished IdHigh.
    AppendEscaped(out, site.PageUrl + "#" + ArticleId(entry));
    out += "\"/>\n";
  }
  // The HTML is escaped for the XML as a CDATA section: its text has every
  // ">" escaped already and its tags hold no "]]", so "]]>" cannot occur in it.
  out +=
      "<content type=\"html\"><![CDATA[<pre style=\"font-family:monospace;"
      "background-color:#000;color:#AAA;padding:0.5em\">";
  // Inline colours, since a feed reader does not have the page's style sheet.
  AppendScreen(out, screen, WebColourForm::Inline);
  out += "</pre>]]></content>\n</entry>\n";
}

void AppendFeedFoot(std::string& out) { out += "</feed>\n"; }
