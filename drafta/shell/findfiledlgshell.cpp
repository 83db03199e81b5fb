// The file operations of the document manager: copy, move and erase of the files of a pattern.
#include "shell/findfiledlgshell.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "document/docservices.h"
#include "ui/msgbox.h"

namespace fs = std::filesystem;

namespace {

constexpr UINT kIdsTrashConfirm = 16703;
constexpr UINT kIdsTrashFailed = 16704;
constexpr UINT kIdsCopyFailed = 16705;
constexpr UINT kIdsMoveFailed = 16706;
constexpr UINT kIdsNoMatch = 16707;
constexpr UINT kIdsNoFolder = 16709;

// The string `id` with its "%d" and "%s" replaced, in that order of appearance.
std::string Message(UINT id, const char* fallback, const std::string& s, long n = 0) {
  std::string text = DocString(id, fallback);
  // The number goes in before the text, so a "%d" inside a file name is never taken for the
  // placeholder. Only the first of each is replaced.
  size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
  at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, s);
  return text;
}

void Report(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION); }

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Folder and name of a pattern; a pattern without a folder names the current one.
void SplitPattern(const std::string& pattern, std::string& folder, std::string& mask) {
  const size_t slash = pattern.find_last_of('/');
  // "PLATE.*" gives "." and "PLATE.*", "/PLATE.*" gives "/" and "PLATE.*". A pattern that ends in
  // '/' leaves the mask empty, and the callers decide what that means.
  if (slash == std::string::npos) {
    folder = ".";
    mask = pattern;
  } else {
    folder = slash == 0 ? "/" : pattern.substr(0, slash);
    mask = pattern.substr(slash + 1);
  }
}

std::string Join(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Base name and extension (behind the last point; none for a name beginning with its only point).
void SplitName(const std::string& name, std::string& base, std::string& ext, bool& hasPoint) {
  const size_t dot = name.find_last_of('.');
  // "a.b.KXD" splits into "a.b" and "KXD"; ".cfg" is all base. "a." has a point and an empty
  // extension, which is why hasPoint is reported apart from ext.
  hasPoint = dot != std::string::npos && dot > 0;
  base = hasPoint ? name.substr(0, dot) : name;
  ext = hasPoint ? name.substr(dot + 1) : std::string();
}

// Builds one part of a destination name. j is the place in s, and a literal in the mask uses up a
// source character just as '?' does: "PLATE" under "X?*" gives "X", then "L", then "ATE". Once s
// is used up, '?' and '*' add nothing, so a second '*' has no effect.
std::string MapPart(const std::string& s, const std::string& mask) {
  std::string out;
  size_t j = 0;
  for (char m : mask) {
    if (m == '*') {
      if (j < s.size()) out += s.substr(j);
      j = s.size();
    } else if (m == '?') {
      if (j < s.size()) out += s[j];
      ++j;
    } else {
      out += m;
      ++j;
    }
  }
  return out;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  // The link itself is looked at, not its target, so a dangling link still counts as a taken name.
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Destination paths of the sources in `folder` under `mask`; when a name is taken (by a file
// there, or by another source of the operation) all get the first free suffix " (n)".
bool Destinations(const std::vector<std::string>& sources, const std::string& folder, const std::string& mask,
                  std::vector<std::string>& out) {
  std::vector<std::string> names;
  for (const std::string& s : sources) names.push_back(MapFileMask(fs::path(s).filename().string(), mask));
  // True when the set as a whole cannot be used. Besides names in use, an empty name, "." and ".."
  // count as taken, so they too go on to the suffix loop.
  const auto collide = [&](const std::vector<std::string>& candidate) {
    std::set<std::string> seen;
    for (const std::string& n : candidate) {
      if (n.empty() || n == "." || n == ".." || n.find('/') != std::string::npos) return true;
      if (!seen.insert(n).second || Exists(Join(folder, n))) return true;
    }
    return false;
  };
  // Two files that the mask gives one name keep it whatever the suffix.
  if (std::set<std::string>(names.begin(), names.end()).size() != names.size()) return false;
  std::vector<std::string> chosen = names;
  // One n serves the whole set. With PLATE.KXD present in the folder and PLATE.BAK not, the names
  // still become "PLATE (2).KXD" and "PLATE (2).BAK". Each round starts again from names, not from
  // chosen, so suffixes do not pile up.
  for (long n = 2; collide(chosen); ++n) {
    if (n > 100000) return false;
    chosen.clear();
    for (const std::string& name : names) {
      std::string base, ext;
      bool point;
      SplitName(name, base, ext, point);
      chosen.push_back(base + " (" + std::to_string(n) + ")" + (point ? "." + ext : std::string()));
    }
  }
  out.clear();
  for (const std::string& n : chosen) out.push_back(Join(folder, n));
  return true;
}

enum class Transfer { kCopy, kMove };

// Shared body of copy and move. The source list, the folder and all the target names are settled
// before the first file is touched, so a refusal up to that point changes nothing on disk. After
// that there is no rollback: when a file fails, the earlier ones stay copied or moved and are
// listed in the outcome.
int TransferFiles(Transfer kind, const char* from, const char* to, ShellFileOutcome* outcome) {
  ShellFileOutcome local;
  ShellFileOutcome& o = outcome ? *outcome : local;
  // A reused outcome is emptied first, so it holds the results of this call alone, even on an
  // early return.
  o = ShellFileOutcome();
  const std::string source = from ? from : "";
  const std::vector<std::string> files = MatchFilePattern(source);
  if (files.empty()) {
    Report(Message(kIdsNoMatch, "No file matches %s.", source));
    return kShellNoMatch;
  }
  std::string folder, mask;
  // A bare folder must end in '/': "/b/" gives folder "/b" and an empty mask, while "/b" means the
  // name "b" in the root. Null becomes the current folder with an empty mask.
  SplitPattern(to ? to : "", folder, mask);
  std::error_code ec;
  if (HasWildcard(folder) || !fs::is_directory(folder, ec)) {
    Report(Message(kIdsNoFolder, "The folder %s does not exist.", folder));
    return kShellBadDestination;
  }
  // "*" has no point, so MapFileMask carries each name over whole.
  if (mask.empty()) mask = "*";
  std::vector<std::string> targets;
  if (!Destinations(files, folder, mask, targets)) {
    Report(Message(kind == Transfer::kCopy ? kIdsCopyFailed : kIdsMoveFailed,
                   kind == Transfer::kCopy ? "The files could not be copied:\n%s" : "The files could not be moved:\n%s",
                   source));
    return kShellFailed;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    const QString src = QString::fromStdString(files[i]);
    const QString dst = QString::fromStdString(targets[i]);
    // Neither call replaces an existing file; a move across file systems copies and removes.
    const bool ok = kind == Transfer::kCopy ? QFile::copy(src, dst) : QFile::rename(src, dst);
    if (!ok) {
      Report(Message(kind == Transfer::kCopy ? kIdsCopyFailed : kIdsMoveFailed,
                     kind == Transfer::kCopy ? "The files could not be copied:\n%s" : "The files could not be moved:\n%s",
                     files[i]));
      return kShellFailed;
    }
    // Entered only after success; targets[i] belongs to files[i] because Destinations keeps the
    // order of its sources.
    o.done.emplace_back(files[i], targets[i]);
  }
  return 0;
}

}  // namespace

namespace {

// '*' any run of characters, '?' one character; every other character stands for itself.
bool Wildcard(std::string_view name, std::string_view mask) {
  // Matches greedily and remembers only the last '*' met, with the place in the name where its run
  // ends; going back to an earlier one is never needed.
  size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string_view::npos) {
      // On a mismatch the last '*' takes one more character and the match resumes behind it. For
      // "AAB" under "*AB" the second 'A' fails against 'B', so the '*' takes the first 'A' and
      // "AB" then fits.
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool MatchFileMask(const std::string& name, const std::string& mask) {
  if (Wildcard(name, mask)) return true;
  // "NAME.*" also stands for "NAME" without an extension.
  if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
    return Wildcard(name, std::string_view(mask).substr(0, mask.size() - 2));
  return false;
}

std::string MapFileMask(const std::string& name, const std::string& mask) {
  // A mask without a point is applied to the whole name, extension included: "PLATE.KXD" under
  // "NEW" becomes "NEW".
  if (mask.find('.') == std::string::npos) return MapPart(name, mask);
  std::string nb, ne, mb, me;
  bool np, mp;
  SplitName(name, nb, ne, np);
  SplitName(mask, mb, me, mp);
  if (!mp) return MapPart(name, mask);  // a mask beginning with its only point
  const std::string base = MapPart(nb, mb);
  const std::string ext = MapPart(ne, me);
  // An empty extension drops the point as well, so "PLATE" under "NEW.*" becomes "NEW" and not
  // "NEW.".
  return ext.empty() ? base : base + "." + ext;
}

std::vector<std::string> MatchFilePattern(const std::string& pattern) {
  std::vector<std::string> files;
  std::string folder, mask;
  SplitPattern(pattern, folder, mask);
  // An empty list is the only sign of trouble here: no mask, wildcards in the folder and an
  // unreadable folder all look like no match to the caller.
  if (mask.empty() || HasWildcard(folder)) return files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code, so that an entry whose type cannot be read is skipped without ending
    // the loop, which stops on ec.
    std::error_code tc;
    if (!it->is_regular_file(tc)) continue;
    const std::string name = it->path().filename().string();
    // The path is put together from the folder as the pattern spells it; a pattern without a
    // folder gives "./PLATE.KXD".
    if (MatchFileMask(name, mask)) files.push_back(Join(folder, name));
  }
  // Directory order is unspecified. Sorting fixes the order in which files are processed, and so
  // which ones are done before a failure.
  std::sort(files.begin(), files.end());
  return files;
}

int ShellCopyFiles(const char* from, const char* to, ShellFileOutcome* outcome) {
  return TransferFiles(Transfer::kCopy, from, to, outcome);
}

int ShellMoveFiles(const char* from, const char* to, ShellFileOutcome* outcome) {
  return TransferFiles(Transfer::kMove, from, to, outcome);
}

int ShellDeleteFiles(const char* pattern, ShellFileOutcome* outcome) {
  ShellFileOutcome local;
  ShellFileOutcome& o = outcome ? *outcome : local;
  o = ShellFileOutcome();
  const std::string source = pattern ? pattern : "";
  // The list is taken before the question and used unchanged after it, so the number the user
  // confirms is the number of files handled.
  const std::vector<std::string> files = MatchFilePattern(source);
  if (files.empty()) {
    Report(Message(kIdsNoMatch, "No file matches %s.", source));
    return kShellNoMatch;
  }
  const std::string question = Message(kIdsTrashConfirm, "Are you sure you want to move these %d files to the Trash?\n%s",
                                       source, static_cast<long>(files.size()));
  if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
    o.aborted = true;
    return kShellCancelled;
  }
  for (const std::string& f : files) {
    QFile file(QString::fromStdString(f));
    if (!file.moveToTrash()) {
      Report(Message(kIdsTrashFailed, "The files could not be moved to the Trash:\n%s", f));
      return kShellFailed;
    }
    // On success moveToTrash makes fileName() return the place in the Trash where the system tells
    // it, so the name is read after the call and the source path comes from f.
    o.done.emplace_back(f, file.fileName().toStdString());
  }
  return 0;
}
