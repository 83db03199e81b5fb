/*
 * The path is opened and checked with plain system calls first, then FreeType reads the file
 * through a stream that holds just the descriptor and the size fstat gave. The answer is whether
 * the first face opens, and the face, library and descriptor are released before it is returned.
 */
#include "fontprobe.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "win/installroot.h"

namespace langra {

namespace {

// FreeType reads the file through this, by offset; a call with count 0 is a seek.
unsigned long ReadAt(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  if (count == 0) return offset > stream->size ? 1 : 0;
  if (offset >= stream->size) return 0;
  // Subtracting avoids the overflow that offset + count could give. With size 100 and offset 90, a
  // count of 20 becomes 10.
  if (count > stream->size - offset) count = stream->size - offset;
  const int fd = static_cast<int>(stream->descriptor.value);
  unsigned long done = 0;
  while (done < count) {
    const ssize_t n = pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<unsigned long>(n);
  }
  return done;
}

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

bool CanLoadFontFile(const char* fontFile) {
  if (!fontFile || !*fontFile || std::strlen(fontFile) >= PATH_MAX) return false;
  const std::string path = qv::NativePath(fontFile);
  // Declared before the library, so it is closed last, once FreeType is done with the stream.
  // O_NONBLOCK lets the open of a pipe without a writer return at once.
  Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) return false;
  struct stat st {};
  if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;

  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_StreamRec stream{};
  stream.size = static_cast<unsigned long>(st.st_size);
  stream.descriptor.value = file.fd;
  stream.read = ReadAt;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &stream;
  FT_Face face = nullptr;
  const bool loaded = FT_Open_Face(library, &args, 0, &face) == 0;
  if (loaded) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return loaded;
}

}  // namespace langra
