// Replacing the text of an existing item (the save of the item editor's text
// editing). The item is loaded from the files its run has open; its record's
// bytes are remembered. The save then rebuilds both files at once, under the
// writer lock, from the files as they are at that moment: the text of the items
// before the edited one, its new lines, and the text of the items after it,
// each of which starts where its lines now begin. Before anything is written the
// record at the loaded position must still be, byte for byte, the one that was
// loaded, in the same generation of the files: another node may have posted
// (that is fine: appends keep every position), edited, packed or changed that
// record in between. The new files are written under new names, flushed, and
// swapped in behind the commit note (news_swap.h), so a kill or a full disk
// leaves the old database or the new one, whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads record `position` of the open index into NewsItem and its stored lines
// from the open text file (element 0 is line 1), and remembers the record for
// the save's check. False, with nothing remembered, when there is no such record.
bool LoadItemForEdit(int32_t position, std::vector<std::string>& lines);

enum class ItemRewrite {
  Stored,   // both files replaced; NewsItem is the stored record
  Changed,  // the loaded record was changed or moved by another run: nothing written
  Full,     // a later item would start beyond line 65535: nothing written
};

// Stores NewsItem at the loaded position with `lines` (through LinesToStore,
// news_database.h) as its text: FirstLine is where its text now starts,
// LineCount and StoredLines the number of lines; every later item moves by the
// difference. On Stored the files are open again (the new generation) and
// NewsDatabase.Position is the loaded position + 1.
ItemRewrite RewriteLoadedItem(const std::vector<std::string>& lines);
