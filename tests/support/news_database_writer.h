// Writes a news database straight to its files for in-process tests and the
// benchmarks: the index records in order, each item's lines after the
// previous item's (runs in order from line 0), every line ending in CR LF.
// Header only, so that the support library (linked into the e2e binary) holds
// no product code.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "state/news_item.h"

// The fields of a test item that the tests set; the rest keep their start values.
struct TestItemFields {
  std::string Date = "01/01/96";
  std::string Time = "10:00";
  std::string Author = "Sysop";
  std::string ReadAcs = "S50";
  uint8_t DeletionDays = 0;
  bool Deleted = false;
  bool Abortable = true;
};

// The one builder of the tests' news items.
inline NewsItemRecord MakeTestItem(const std::string& title, const TestItemFields& fields = {}) {
  NewsItemRecord r;
  r.Title = title;
  r.Author = fields.Author;
  r.PostDate = fields.Date;
  r.PostTime = fields.Time;
  r.ReadAcs = fields.ReadAcs;
  r.DeletionDays = fields.DeletionDays;
  r.Deleted = fields.Deleted;
  r.Abortable = fields.Abortable;
  return r;
}

// Writes base.IDX and base.DAT (base may hold a folder); each item's
// FirstLine, StoredLines and LineCount are set from its lines in texts.
inline void WriteNewsDatabase(std::vector<NewsItemRecord> items,
                              const std::vector<std::vector<std::string>>& texts,
                              const std::string& base = "BELLCAST") {
  std::string index, text;
  uint16_t line = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i].FirstLine = line;
    items[i].StoredLines = items[i].LineCount = static_cast<uint8_t>(texts[i].size());
    line = static_cast<uint16_t>(line + texts[i].size());
    const NewsItemBytes b = EncodeNewsItem(items[i]);
    index.append(reinterpret_cast<const char*>(b.data()), b.size());
    for (const std::string& l : texts[i]) text += l + "\r\n";
  }
  std::ofstream(base + ".IDX", std::ios::binary | std::ios::trunc) << index;
  std::ofstream(base + ".DAT", std::ios::binary | std::ios::trunc) << text;
}

// The benchmarks' large databases: `lines` text lines, each of them `line`, in
// items of 200 lines (the last one shorter) titled "item".
inline void WriteFilledNewsDatabase(int lines, const std::string& line,
                                    const std::string& base = "BELLCAST") {
  std::vector<NewsItemRecord> items;
  std::vector<std::vector<std::string>> texts;
  for (int done = 0; done < lines; done += 200) {
    NewsItemRecord item;
    item.Title = "item";
    items.push_back(item);
    texts.emplace_back(static_cast<std::size_t>(std::min(200, lines - done)), line);
  }
  WriteNewsDatabase(std::move(items), texts, base);
}
