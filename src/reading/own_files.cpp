#include "reading/own_files.h"

#include <optional>
#include <string_view>
#include <vector>

#include "childexec/swap.h"
#include "config/config_file.h"
#include "newsdb/news_files.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "state/board_records.h"
#include "state/run_state.h"

namespace {

struct OwnFile {
  std::string Path;  // resolved
  std::string What;
};

// A family of per-run files: <Head><process id><Tail> in one folder, the
// process id being any run's (one or more decimal digits).
struct OwnPattern {
  std::string Folder;  // with its trailing '/'; "" = the current folder
  std::string Head;
  std::string Tail;
  std::string What;
};

// The per-run scratch and swap files, of this run and of any other: the
// rebuild's new index and text file and the swap note's draft beside the
// index, and the child programs' swap file in the current folder.
std::vector<OwnPattern> OwnPatterns() {
  const std::string index_folder = DatabaseFolder();
  const std::string base = DatabaseBaseName();
  std::vector<OwnPattern> patterns;
  for (const char* kind : {"IDX", "DAT", "SWP"})
    patterns.push_back(
        {index_folder, base + "." + kind + ".", ".TMP", "a scratch file of the news database"});
  patterns.push_back({"", kSwapFileHead, kSwapFileTail, "the swap file"});
  return patterns;
}

// True when name is <Head><digits><Tail> without regard to case.
bool MatchesPattern(const OwnPattern& pattern, std::string_view name) {
  const std::size_t head = pattern.Head.size(), tail = pattern.Tail.size();
  if (name.size() <= head + tail) return false;
  if (!SameIgnoringCase(name.substr(0, head), pattern.Head)) return false;
  if (!SameIgnoringCase(name.substr(name.size() - tail), pattern.Tail)) return false;
  for (const char c : name.substr(head, name.size() - head - tail))
    if (c < '0' || c > '9') return false;
  return true;
}

// The files this run owns or shares with the board, by their real paths now.
std::vector<OwnFile> OwnFiles() {
  const std::string index_folder = FolderOf(IndexPath());
  std::vector<OwnFile> files = {
      {IndexPath(), "the news index"},
      {TextPath(), "the news text file"},
      {IndexSidecarPath(".LCK"), "the news database lock"},
      {IndexSidecarPath(".SWP"), "the news database swap note"},
      {IndexSidecarPath(".TMP"), "a scratch file of the news database"},
      {plat::ResolvePath(index_folder + "BELLCAST.TMP"), "a scratch file of the news database"},
      {plat::ResolvePath("BELLTMP.DAT"), "a scratch file of the news database"},
      {plat::ResolvePath(index_folder + "BELLTMP.DAT"), "a scratch file of the news database"},
      {plat::ResolvePath(ScratchName()), "the editor's scratch file"},
      {plat::ResolvePath("Bellcast.TMP"), "the swap file"},
      {plat::ResolvePath(kConfigFileName), "the configuration file"},
      {plat::ResolvePath("RENEGADE.DAT"), "a board file"},
      {plat::ResolvePath(HeaderFileName), "the item header template"},
      {plat::ResolvePath("DEVICES.LST"), "the list of device names"},
  };
  // The full-screen editor's work file, with or without its trailing dot (one
  // name on DOS), in the current folder where the hand-off writes it.
  for (const char* name : {"MSGTMP.", "MSGTMP"})
    files.push_back({plat::ResolvePath(name), "the full-screen editor's work file"});
  // The drop files of the /P: folder and of the current one.
  for (const std::string& folder : {DropFilePath, std::string()})
    for (const char* name : {"DOOR.SYS", "DOOR32.SYS", "DORINFO1.DEF"})
      files.push_back({plat::ResolvePath(folder + name), "a drop file"});
  for (const char* env : {"RENEGADE", "BBS"}) {
    std::string folder = plat::GetEnv(env);
    if (folder.empty()) continue;
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    files.push_back({plat::ResolvePath(folder + "RENEGADE.DAT"), "a board file"});
  }
  for (const char* name : {"USERS.DAT", "SCHEME.DAT", "STRING.DAT"})
    files.push_back({plat::ResolvePath(RenegadeConfig.DataPath + name), "a board file"});
  // The per-run files there now, so that a link to one is caught as well.
  for (const OwnPattern& pattern : OwnPatterns())
    for (const std::string& name : plat::RegularFileNames(pattern.Folder))
      if (MatchesPattern(pattern, name)) files.push_back({pattern.Folder + name, pattern.What});
  return files;
}

// A file's folder (its identity) and its own name; nullopt when the folder is not there.
std::optional<plat::FileIdentity> FolderAndName(const std::string& path, std::string& name) {
  const std::string folder = FolderOf(path);
  name = path.substr(folder.size());
  if (name.empty()) return std::nullopt;
  return plat::IdentityOf(folder.empty() ? "." : folder);
}

// True when a folder on the path is a run's hand-off folder (BCEDIT.<digits>,
// in any case): its files belong to the node that is editing there.
bool InEditorRunFolder(const std::string& path) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) return false;
    const std::string_view part = std::string_view(path).substr(start, slash - start);
    const std::size_t head = kEditorRunFolderHead.size();
    if (part.size() > head && SameIgnoringCase(part.substr(0, head), kEditorRunFolderHead) &&
        part.find_first_not_of("0123456789", head) == std::string_view::npos)
      return true;
    start = slash + 1;
  }
}

// True when the name carries a DOS drive letter ("C:\BELLCAST.DAT"): there are
// no drives here, and the name would land somewhere the sysop never meant.
bool HasDriveLetter(std::string_view dos_name) {
  return dos_name.size() >= 2 && dos_name[1] == ':' &&
         ((dos_name[0] >= 'A' && dos_name[0] <= 'Z') || (dos_name[0] >= 'a' && dos_name[0] <= 'z'));
}

// What path is of a news database, any database (not only the one in use):
// a <name>.IDX beside its <name>.DAT, or the other way round, in any case.
std::string NewsDatabaseFile(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  const std::string extension = path.substr(dot);
  const bool index = SameIgnoringCase(extension, ".IDX");
  if (!index && !SameIgnoringCase(extension, ".DAT")) return {};
  const std::string partner = path.substr(0, dot) + (index ? ".DAT" : ".IDX");
  if (!plat::IdentityOf(plat::ResolvePath(partner))) return {};
  return index ? "the index of a news database" : "the text file of a news database";
}

}  // namespace

namespace {

// OwnFileHit against the list OwnFiles made.
std::string HitAmong(const std::vector<OwnFile>& own_files, std::string_view dos_name) {
  if (HasDriveLetter(dos_name)) return "a name with a DOS drive letter, which has no meaning here";
  const std::string target = plat::ResolvePath(dos_name);
  if (InEditorRunFolder(target) || InEditorRunFolder(plat::RealPathOf(target)))
    return "a file of a full-screen editor hand-off";
  const auto target_node = plat::IdentityOf(target);
  std::string target_name;
  const auto target_folder = FolderAndName(target, target_name);
  for (const OwnFile& own : own_files) {
    if (target_node && plat::IdentityOf(own.Path) == target_node) return own.What;
    std::string own_name;
    if (target_folder && FolderAndName(own.Path, own_name) == target_folder &&
        SameIgnoringCase(own_name, target_name))
      return own.What;
  }
  // Another database of the folder, by the name given or by the file a link names.
  for (const std::string& path : {target, plat::RealPathOf(target)})
    if (std::string what = NewsDatabaseFile(path); !what.empty()) return what;
  if (!target_folder) return {};
  for (const OwnPattern& pattern : OwnPatterns()) {
    if (plat::IdentityOf(pattern.Folder.empty() ? "." : pattern.Folder) == target_folder &&
        MatchesPattern(pattern, target_name))
      return pattern.What;
  }
  return {};
}

}  // namespace

std::string OwnFileHit(std::string_view dos_name) { return HitAmong(OwnFiles(), dos_name); }

std::vector<std::string> OwnFileHits(const std::vector<std::string>& dos_names) {
  const std::vector<OwnFile> own_files = OwnFiles();
  std::vector<std::string> hits;
  hits.reserve(dos_names.size());
  for (const std::string& name : dos_names) hits.push_back(HitAmong(own_files, name));
  return hits;
}

std::string OwnFileRefusal(std::string_view dos_name, OwnFileUse use) {
  const std::string hit = OwnFileHit(dos_name);
  if (hit.empty()) return {};
  return "|12 Refused|08: |15" + std::string(dos_name) + " |07is " + hit + ".  |07Nothing was " +
         (use == OwnFileUse::Import ? "imported" : "written") + "; choose another file name.";
}
