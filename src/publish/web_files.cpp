/*
 * Writes the page and the feed under temporary names and swaps both in at the end. BeginWebFiles
 * opens them, the caller fills each Buffer and calls FlushWebFile as it goes, and CommitWebFiles
 * or AbandonWebFiles finishes. Failed opens, writes, closes and renames go through Fail, which
 * does not return.
 */
#include "publish/web_files.h"

#include <cerrno>

#include "platform/ending.h"
#include "platform/file_io.h"
#include "platform/system_info.h"

namespace {

constexpr std::size_t kBlock = 256 * 1024;

// The error number comes in by value because the clean-up may change errno before it is reported.
[[noreturn]] void Fail(WebFilesRecord& files, int error, const WebFile& file) {
  AbandonWebFiles(files);
  FatalIoError(error, file.Target);
}

void Begin(WebFilesRecord& files, WebFile& file, const std::string& folder,
           const std::string& name) {
  file.Name = name;
  file.Target = folder + name;
  file.Temp = file.Target + "." + std::to_string(plat::ProcessId()) + ".tmp";
  file.Fd = plat::OpenShared(file.Temp, plat::OpenMode::CreateExclusive);
  if (file.Fd < 0 && errno == EEXIST) {
    // Only a dead run with this process id can have left this name behind.
    plat::RemovePath(file.Temp);
    file.Fd = plat::OpenShared(file.Temp, plat::OpenMode::CreateExclusive);
  }
  if (file.Fd < 0) {
    const int error = errno;
    file.Temp.clear();  // not ours: nothing to remove
    Fail(files, error, file);
  }
  file.Written = 0;
  file.Buffer.clear();
  file.Buffer.reserve(kBlock + kBlock / 4);
}

}  // namespace

void BeginWebFiles(WebFilesRecord& files, const std::string& folder) {
  Begin(files, files.Page, folder, "index.html");
  Begin(files, files.Feed, folder, "news.atom");
}

void FlushWebFile(WebFilesRecord& files, WebFile& file, bool all) {
  if (file.Buffer.size() < kBlock && !all) return;
  if (!plat::WriteAllAt(file.Fd, file.Written, file.Buffer)) Fail(files, errno, file);
  file.Written += static_cast<int64_t>(file.Buffer.size());
  file.Buffer.clear();
}

void CommitWebFiles(WebFilesRecord& files) {
  for (WebFile* file : {&files.Page, &files.Feed}) {
    FlushWebFile(files, *file, true);
    const int fd = file->Fd;
    // Forgotten before the result is checked, so that AbandonWebFiles does not close the same
    // descriptor twice when the close fails.
    file->Fd = -1;
    if (!plat::CloseChecked(fd)) Fail(files, errno, *file);
  }
  // No rename starts until both files are written and closed, so a full disk during the feed
  // leaves the old page in place too.
  for (WebFile* file : {&files.Page, &files.Feed}) {
    if (!plat::RenamePath(file->Temp, file->Target)) Fail(files, errno, *file);
    // An empty Temp marks a finished rename: if the feed's rename then fails, the new page stays.
    file->Temp.clear();
  }
}

void AbandonWebFiles(WebFilesRecord& files) {
  for (WebFile* file : {&files.Page, &files.Feed}) {
    plat::CloseFile(file->Fd);
    if (!file->Temp.empty()) plat::RemovePath(file->Temp);
    file->Temp.clear();
  }
}
