// Private temporary files: created 0600 in $TMPDIR (or /tmp), never in the current folder.
#pragma once
#include <string>
#include <vector>

namespace qv {

// Folder for temporary files, ending without a separator.
std::string TempFolder();

// Creates a new, private (0600) temporary file whose name starts with `prefix` and returns
// its path with an open descriptor in *fd. Returns an empty path (and *fd = -1) on failure;
// errno tells why.
std::string CreatePrivateTempFile(const char* prefix, int* fd);

// The same in a chosen folder, with a fixed suffix after the random part (may be empty or null):
// <folder>/<prefix>XXXXXX<suffix>. Used where a file must sit beside another one (atomic
// replacement by rename) or where the caller names the folder.
std::string CreatePrivateTempFileIn(const std::string& folder, const char* prefix, const char* suffix, int* fd);

// Replaces the file at `path` by one holding `size` bytes of `data`, written to a private file
// beside it and renamed over it, so that a failure at any point leaves the old file whole. A
// symbolic link is kept and the file it names replaced; an existing file keeps its mode, a new
// one gets `newFileMode`. Refuses a path that names something other than a regular file. False
// on failure (errno tells why), with nothing left behind. The contents reach the disk before the
// rename.
bool ReplaceFileContents(const std::string& path, const void* data, size_t size, unsigned newFileMode);

// The same for contents written piece by piece: Begin makes the private file beside the target
// (with the rules above for links, modes and what the path may name) and gives its descriptor;
// Commit flushes it and renames it over the target; Abandon (and the destructor of a replacement
// neither committed nor abandoned) closes and removes it, leaving the target as it was. False on
// failure, errno telling why; a failed Commit removes the private file too.
// - A link whose target does not exist yet makes that target, as an open through it would.
// - A file the user may not write is refused (EACCES), as opening it for writing would be.
// - The replaced file keeps its owner and group where the user may give them to the new file;
//   where not, or where the file has more than one name (hard links), or where its folder takes
//   no new file, or where the rename is refused (a sticky folder, a file of another user), the
//   file is rewritten in place at Commit from the private copy (then in the temporary folder),
//   with the room for the new contents held first, so that a full disk leaves it as it was.
// - The private file is held (an exclusive flock) until it goes: private files of the target
//   that no running program holds, left by a program that was killed, are removed by Begin.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement() { Abandon(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool Begin(const std::string& path, unsigned newFileMode);
  int Fd() const { return m_fd; }
  bool Active() const { return !m_temp.empty(); }
  const std::string& TemporaryPath() const { return m_temp; }
  // The file the contents replace (the file a link names).
  const std::string& Target() const { return m_target; }
  bool InPlace() const { return m_inPlace; }
  bool Commit();
  void Abandon();

 private:
  std::string m_target;
  std::string m_temp;
  int m_fd = -1;
  bool m_inPlace = false;
  bool m_exists = false;
};

// Writes every byte of the file open at `source` (from its start) over the file at `target`, in
// place: the room for them is held first (a full disk leaves the target as it was), then the
// bytes are written, the file cut to their length and flushed. The target keeps its owner, group,
// mode and every name. False on failure, errno telling why.
bool RewriteFileInPlace(int source, const std::string& target);

// The file a path names once its symbolic links are followed, also when the last of them points
// at nothing yet (that name then); empty, errno telling why, for a loop of links.
std::string FollowLinks(const std::string& path);

// "<prefix>XXXXXX<suffix>": a name as CreatePrivateTempFileIn makes them (six letters or digits).
bool IsTemporaryName(const std::string& name, const std::string& prefix, const char* suffix);
// Removes a private file of a writer that ended before it renamed or removed it: only the user's
// own regular file, and only when no program holds its lock.
void RemoveIfUnheld(const std::string& path);
// The names in a folder ("." and ".." among them); empty when it cannot be read.
std::vector<std::string> FolderNames(const std::string& folder);
// Removes the private files "<prefix>XXXXXX<suffix>" of a folder that no running program holds.
void RemoveUnheldTemporaries(const std::string& folder, const std::string& prefix, const char* suffix);

// Why a file could not be written, for the user: "no room is left on the disk", "you may not
// write to the file", "the folder takes no new file", "the disk is read-only", "an input/output
// error", "nothing reads the port", or the system's text for another error.
std::string FileWriteFailureReason(const std::string& path, int err);

// Flushes a folder's entries to the disk, so that a file renamed into it survives a power cut;
// a failure changes nothing and is not reported (the rename itself has already succeeded).
void SyncFolder(const std::string& folder);

}  // namespace qv
