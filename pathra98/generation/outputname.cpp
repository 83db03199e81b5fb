// Output names of the generation drivers.
#include "generation/outputname.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "records/pcrkinds.h"
#include "ui/msgbox.h"
#include "win/numbers.h"

// Probes base.000 to base.999 by creating each file and removing it again, so two calls with
// nothing written in between return the same name.
CString PcrFreeFileName(const CString& base) {
  const std::string& stem = base.Utf8();
  for (int i = 0; i <= 999; ++i) {
    const std::string candidate = stem + qv::FormatC(".%03d", i);
    // O_EXCL refuses an existing file, so the unlink below only removes what this probe created.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) continue;  // taken, or nothing can be created there
    ::close(fd);
    ::unlink(candidate.c_str());
    return CString(candidate.c_str());
  }
  // Empty also when the folder cannot be written, after a thousand failed attempts.
  return CString();
}

void PcrFileError() {
  PathraModuleState state;
  AfxMessageBox(PathraString(129, "Impossible to create a new file !!!"), MB_OK);
}
