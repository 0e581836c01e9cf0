// Where the news database's files are, and the durable file steps its writers
// take. Every step that changes a file on disk goes through DurableStep first,
// so that the crash tests can stop a run before any one of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_io.h"

// The real paths of the index and the text file (found without regard to case).
std::string IndexPath();
std::string TextPath();
// A file beside the index: <base><extension>, base = IndexFileName without ".IDX".
std::string IndexSidecarPath(std::string_view extension);
// The scratch file name: ScratchFileName, or BCAST.<DoorState.Node> before EDIT sets it.
std::string ScratchName();
// The name a rebuilt file is written under before it is swapped in: this
// run's scratch file of its kind (ScratchPath "IDX" or "DAT").
enum class RebuiltFile { Index, Text };
std::string RebuildFileName(const std::string& target, RebuiltFile which);
// The database's base name as stored: IndexFileName without its folder and
// without ".IDX" (upper case, as the names are stored).
std::string DatabaseBaseName();
// The folder of the index as found now (absolute, with its trailing '/').
std::string DatabaseFolder();
// This run's scratch file of one kind ("IDX", "DAT" or "SWP") beside the
// index: <folder><BASE>.<kind>.<process id>.TMP. The name belongs to this run
// and this database alone: no other database's, run's or program file's name
// can be it, and it is used exactly as written (never looked up by case).
std::string ScratchPath(std::string_view kind);
// True when name (a name without folder) is a scratch name of this database
// of the given kind, written by any run.
bool IsScratchNameOf(std::string_view name, std::string_view kind);
// Creates a scratch file with O_EXCL (read/write). A file of this run's own
// name can only be the leftover of a dead run that had our process id: it is
// removed and the creation tried once more. Failure ends the run (FatalIoError).
int CreateScratchFile(const std::string& path);
// Removes the scratch files of this database left behind by killed runs.
// Needs the exclusive lock and no pending swap (those files are then nobody's).
void RemoveScratchLeftovers();
// The folder part of a path with its trailing '/', or "" for the current folder.
std::string FolderOf(const std::string& path);
// The path made absolute against the current folder.
std::string AbsolutePath(const std::string& path);
// True when fd is open on the file the path names now.
bool IsSameFile(int fd, const std::string& path);

// Counts one durable step; the test aid NewsDatabase.KillAtStep stops the run here.
void DurableStep();
// The test aid NewsDatabase.HoldAtSwap: the run stops itself (SIGSTOP) here.
void HoldHere();
// Writes all of data at offset; a failure ends the run through FatalIoError.
void WriteAllAt(int fd, int64_t offset, std::string_view data, const std::string& file_name);
// The same for first followed by second (plat::WriteBothAt), one durable step.
void WriteBothAt(int fd, int64_t offset, std::string_view first, std::string_view second,
                 const std::string& file_name);
void SyncFile(int fd, const std::string& file_name);
void TruncateFile(int fd, int64_t size, const std::string& file_name);
// Flushes the folder entry of a renamed or created file.
void SyncFolderOf(const std::string& path);
void RenameFile(const std::string& from, const std::string& to);
// Opens that way (plat::OpenShared); -1 with errno set on failure.
inline int OpenFile(const std::string& path, plat::OpenMode mode) {
  return plat::OpenShared(path, mode);
}
// The same for the three ways the rebuilds open files: reading, reading and
// writing, and writing a new (or emptied) file.
int OpenForReading(const std::string& path);
int OpenForUpdate(const std::string& path);
int CreateTruncated(const std::string& path);
// Removes a file; errors ignored (it may never have been created).
void RemoveFile(const std::string& path);
// The size of an open file; a failure ends the run through FatalIoError.
int64_t FileSizeOf(int fd, const std::string& file_name);
// Bytes [from, to) of an open file; a failure or a file shorter than that ends
// the run through FatalIoError.
std::string ReadBytesAt(int fd, int64_t from, int64_t to, const std::string& file_name);
void CloseFd(int& fd);  // errors ignored; fd becomes -1
