// The page (index.html) and the feed (news.atom), written piece by piece:
// the head, one article or entry per item, the foot.
//
// The page is one self-contained UTF-8 HTML document: an inline style sheet,
// no script, nothing loaded from anywhere (the feed is named by a link, which
// a browser does not fetch). The feed is Atom 1.0; each entry carries the same
// text as HTML escaped in a CDATA section, its colours as inline styles.
// `screen` is the item's text drawn (DrawItemScreen), `posted` its posting
// time as Rfc3339 gives it.
#pragma once

#include <string>
#include <vector>

#include "publish/published_items.h"
#include "publish/web_text.h"
#include "state/news_item.h"

struct WebSite {
  std::string BoardName;  // NewsConfig.BoardName, pipe-coded CP437
  std::string PageUrl;    // the page's address from /B:, or empty
  std::string Updated;    // the feed's updated: the newest item's posting time
  int EditorColour = 3;   // NewsConfig.EditorColor
};

// The feed's link to itself: PageUrl up to its last '/', then "news.atom".
std::string FeedUrl(const std::string& page_url);

void AppendPageHead(std::string& out, const WebSite& site, std::size_t items);
void AppendPageArticle(std::string& out, const PublishedItem& entry, const NewsItemRecord& item,
                       const ItemScreenRecord& screen, const std::string& posted);
void AppendPageFoot(std::string& out);

void AppendFeedHead(std::string& out, const WebSite& site);
void AppendFeedEntry(std::string& out, const WebSite& site, const PublishedItem& entry,
                     const NewsItemRecord& item, const ItemScreenRecord& screen,
                     const std::string& posted);
void AppendFeedFoot(std::string& out);
