// Where the IGES library writes its messages: beside the IGES file, under the file's name with
// the log's extension, unless a file of that name is there that the library did not write. The
// library's logger replaces the file it opens, so a user's "model.txt" beside "model.igs" would
// be lost: such a name is passed over for "model-1.txt", "model-2.txt" ..., the first that is
// free or already one of the library's logs. A free name is taken at once (created exclusively,
// holding the logger's first line), so that no file can appear under it before the library
// opens it. A folder that cannot be written gets a private file in the temporary folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cam/exchange.h"
#include "win/tempfile.h"

#include <unistd.h>

namespace exchange {

namespace {

constexpr int kIgesLogNumbers = 1000;

// The library's logger starts every log with this line.
bool IsIgesLibraryLog(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string first;
  if (!std::getline(in, first)) return false;
  if (!first.empty() && first.back() == '\r') first.pop_back();
  return first == "Started logging messages";
}

}  // namespace

std::string IgesLogPath(const std::string& file, const char* extension, bool* created) {
  if (created) *created = false;
  const std::string plain = WithExtension(file, extension);
  const std::string stem = plain.substr(0, plain.size() - std::char_traits<char>::length(extension) - 1);
  for (int n = 0; n < kIgesLogNumbers; ++n) {
    const std::string candidate = n == 0 ? plain : stem + "-" + std::to_string(n) + "." + extension;
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(candidate, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
      if (std::FILE* f = std::fopen(candidate.c_str(), "wx")) {
        // The logger's own first line: a log the library then never opens is still known as one.
        std::fputs("Started logging messages\n", f);
        std::fclose(f);
        if (created) *created = true;
        return candidate;
      }
      continue;  // taken meanwhile, or the folder cannot be written: the next name
    }
    if (status.type() == std::filesystem::file_type::regular && IsIgesLibraryLog(candidate)) return candidate;
  }
  int fd = -1;
  const std::string base = std::filesystem::path(stem).filename().string();
  const std::string suffix = std::string(".") + extension;
  const std::string spare =
      qv::CreatePrivateTempFileIn(qv::TempFolder(), (base + "-log-").c_str(), suffix.c_str(), &fd);
  if (fd >= 0) close(fd);
  if (created) *created = !spare.empty();
  return spare;
}

}  // namespace exchange
