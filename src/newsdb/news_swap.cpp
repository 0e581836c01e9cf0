#include "newsdb/news_swap.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "newsdb/news_files.h"
#include "platform/ending.h"
#include "platform/files.h"

namespace {

constexpr const char* kEndMark = "END";

std::string NotePath() { return IndexSidecarPath(".SWP"); }

std::vector<FileMove> ParseNote(const std::string& text, bool& whole) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // an unfinished line is not part of the note
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  whole = !lines.empty() && lines.back() == kEndMark && lines.size() % 2 == 1;
  std::vector<FileMove> moves;
  if (!whole) return moves;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) moves.push_back({lines[i], lines[i + 1]});
  return moves;
}

void RemoveNote(const std::string& note) {
  DurableStep();
  if (unlink(note.c_str()) != 0 && errno != ENOENT) FatalIoError(errno, note);
  SyncFolderOf(note);
}

void CarryOut(const std::vector<FileMove>& moves) {
  for (const FileMove& move : moves) {
    if (access(move.From.c_str(), F_OK) != 0) continue;  // already moved
    RenameFile(move.From, move.To);
    SyncFolderOf(move.To);
  }
}

}  // namespace

void CommitSwap(const std::vector<FileMove>& moves) {
  std::vector<FileMove> absolute;
  std::string text;
  for (const FileMove& move : moves) {
    absolute.push_back({AbsolutePath(move.From), AbsolutePath(move.To)});
    text += absolute.back().From + "\n" + absolute.back().To + "\n";
  }
  text += std::string(kEndMark) + "\n";
  const std::string note = NotePath();
  const std::string draft = note + ".NEW";
  int fd = OpenFile(draft, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) FatalIoError(errno, draft);
  WriteAllAt(fd, 0, text, draft);
  SyncFile(fd, draft);
  CloseFd(fd);
  RenameFile(draft, note);  // the commit
  SyncFolderOf(note);
  CarryOut(absolute);
  RemoveNote(note);
}

bool SwapPending() { return access(NotePath().c_str(), F_OK) == 0; }

void FinishPendingSwap() {
  const std::string note = NotePath();
  if (access(note.c_str(), F_OK) != 0) return;
  const std::optional<std::string> text = plat::ReadWholeFile(note);
  if (!text) FatalIoError(errno != 0 ? errno : EIO, note);
  bool whole = false;
  const std::vector<FileMove> moves = ParseNote(*text, whole);
  if (whole) CarryOut(moves);
  RemoveNote(note);
}
