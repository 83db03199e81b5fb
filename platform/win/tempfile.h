// Private temporary files: created 0600 in $TMPDIR (or /tmp), never in the current folder.
#pragma once
#include <string>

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
// Commit flushes it, closes it and renames it over the target; Abandon (and the destructor of a
// replacement neither committed nor abandoned) closes and removes it, leaving the target as it
// was. False on failure, errno telling why; a failed Commit removes the private file too.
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
  bool Commit();
  void Abandon();

 private:
  std::string m_target;
  std::string m_temp;
  int m_fd = -1;
};

// Flushes a folder's entries to the disk, so that a file renamed into it survives a power cut;
// a failure changes nothing and is not reported (the rename itself has already succeeded).
void SyncFolder(const std::string& folder);

}  // namespace qv
