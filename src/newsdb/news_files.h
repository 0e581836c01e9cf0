// Where the news database's files are, and the durable file steps its writers
// take. Every step that changes a file on disk goes through DurableStep first,
// so that the crash tests can stop a run before any one of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The real paths of the index and the text file (found without regard to case).
std::string IndexPath();
std::string TextPath();
// A file beside the index: <base><extension>, base = IndexFileName without ".IDX".
std::string IndexSidecarPath(std::string_view extension);
// The scratch file name: ScratchFileName, or BCAST.<DoorState.Node> before EDIT sets it.
std::string ScratchName();
// The name a rebuilt file is written under, beside its target, before it is
// swapped in: BELLCAST.TMP for the index, the scratch name for the text file.
enum class RebuiltFile { Index, Text };
std::string RebuildFileName(const std::string& target, RebuiltFile which);
// The folder part of a path with its trailing '/', or "" for the current folder.
std::string FolderOf(const std::string& path);
// The path made absolute against the current folder.
std::string AbsolutePath(const std::string& path);
// True when fd is open on the file the path names now.
bool IsSameFile(int fd, const std::string& path);

// Counts one durable step; the test aid NewsDatabase.KillAtStep stops the run here.
void DurableStep();
// Writes all of data at offset; a failure ends the run through FatalIoError.
void WriteAllAt(int fd, int64_t offset, std::string_view data, const std::string& file_name);
void SyncFile(int fd, const std::string& file_name);
void TruncateFile(int fd, int64_t size, const std::string& file_name);
// Flushes the folder entry of a renamed or created file.
void SyncFolderOf(const std::string& path);
void RenameFile(const std::string& from, const std::string& to);
// Opens with O_CLOEXEC; -1 with errno set on failure.
int OpenFile(const std::string& path, int flags);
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
