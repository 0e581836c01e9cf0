// The two files PUBLISH writes, each written whole under a name of this run's
// own in the same folder (<name>.<process id>.tmp, created exclusively) and
// only then renamed over the file a web server serves: at no moment is the
// page or the feed half-written. They are not forced to the disk first (a
// full database's pages are some 16 MB): both are made again from the
// database by the next run, and the rename replaces the old file only once
// the new one is written whole.
#pragma once

#include <cstdint>
#include <string>

struct WebFile {
  std::string Name;    // "index.html", for messages
  std::string Target;  // the folder and the name
  std::string Temp;    // the name it is written under
  int Fd = -1;
  int64_t Written = 0;
  std::string Buffer;  // written out in blocks of 256 KiB
};

struct WebFilesRecord {
  WebFile Page;
  WebFile Feed;
};

// Creates both files' temporary files in folder (with its trailing '/').
// A failure removes what was made and ends the run (FatalIoError).
void BeginWebFiles(WebFilesRecord& files, const std::string& folder);
// Writes a file's buffer out once it holds a block (all of it with `all`).
void FlushWebFile(WebFilesRecord& files, WebFile& file, bool all = false);
// Writes out and closes both, then renames them into place (the page first). A failure removes the
// temporary files and ends the run.
void CommitWebFiles(WebFilesRecord& files);
// Removes the temporary files (a run that stops before its commit).
void AbandonWebFiles(WebFilesRecord& files);
