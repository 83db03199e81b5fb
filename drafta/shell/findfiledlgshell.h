// The file operations of the document manager: copy, move and erase of the files that a pattern
// names ("/plates/PLATE.*": a document with its companion files).
//
// A pattern is a folder and a file name in which '*' and '?' stand for any characters; only
// plain files of that one folder are taken, and a mask ending in ".*" also takes the name without
// an extension. The destination of a copy or a move is a folder and a name mask: '*' takes the
// rest of the source name's part (the base or the extension), '?' its character at that place
// ("/b/PLATE2.*" copies PLATE.KXD and PLATE.BAK to PLATE2.KXD and PLATE2.BAK). When a
// destination name is taken, every file of the operation gets the first free suffix " (n)"
// behind its base name, so the companions keep one base name.
//
// Erasing moves the files into the desktop's Trash, after the user confirmed their number; a
// file is never deleted outright. Each operation reports its own failure in a message box and
// stops at the first file that fails.
#pragma once

#include <string>
#include <utility>
#include <vector>

// What an operation did.
struct ShellFileOutcome {
  bool aborted = false;  // the user declined the confirmation
  // Each file done: source and destination (the Trash's copy for an erasure).
  std::vector<std::pair<std::string, std::string>> done;
};

// Error codes: 0 done; else the operation stopped.
inline constexpr int kShellNoMatch = 2;        // no file matches the pattern
inline constexpr int kShellBadDestination = 3; // no such folder, or wildcards in the folder
inline constexpr int kShellFailed = 5;         // a file could not be copied, moved or trashed
inline constexpr int kShellCancelled = 1223;   // the user declined

int ShellDeleteFiles(const char* pattern, ShellFileOutcome* outcome = nullptr);
int ShellMoveFiles(const char* from, const char* to, ShellFileOutcome* outcome = nullptr);
int ShellCopyFiles(const char* from, const char* to, ShellFileOutcome* outcome = nullptr);

// The plain files of the pattern's folder that its name mask takes, by name.
std::vector<std::string> MatchFilePattern(const std::string& pattern);
// Whether a file name matches a mask ('*', '?'; case as written).
bool MatchFileMask(const std::string& name, const std::string& mask);
// The destination name of `name` under a name mask.
std::string MapFileMask(const std::string& name, const std::string& mask);
