// Helpers of the drawing-object tests: archives in memory, byte builders for golden data, a
// private installation root and profile, and a writer that records what the objects export.
#pragma once

#include "archivebytes.h"
#include "teststandins.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "objects/exportwriter.h"

using Bytes = std::vector<uint8_t>;

// Little-endian byte builder for expected stored forms.
class ByteWriter : public testbytes::ByteWriterBase<ByteWriter> {
 public:
  // The stored base part: box, flags word, and for a marked word the version and simple flag.
  ByteWriter& basePart(double x0, double y0, double z0, double x1, double y1, double z1, int32_t flags,
                       int32_t simple = 1);
  // An empty box (min 1e101, max -1e101).
  ByteWriter& emptyBox();
};

// Stores an object the way a container stores a child (WriteObject) or inline (Serialize).
Bytes StoreObject(const CObject* object);
Bytes StoreInline(CObject& object);
// Loads one object record; throws what the archive throws.
CObject* LoadObject(const Bytes& bytes, const CRuntimeClass* expected);
void LoadInline(CObject& object, const Bytes& bytes);
// Loads and reports whether the archive raised CArchiveException (the exception is freed).
bool LoadFails(const Bytes& bytes, const CRuntimeClass* expected, int* cause = nullptr);
// Every truncation of the stored object fails as an archive error; `rounds` copies with one to
// three random bytes flipped either fail so or load an object that `use` can work with.
void LoadDamaged(const Bytes& stored, const CRuntimeClass* cls, int rounds, unsigned seed,
                 const std::function<void(CObject&)>& use);
// The bytes after the first `skip` bytes.
Bytes Tail(const Bytes& bytes, size_t skip);

// A real export writer that appends what the objects send to an anonymous temporary file, in the
// extended toolpath format (as the CAM bridge appends an object's geometry to a toolpath file),
// and what reached the file.
class RecordingWriter {
 public:
  RecordingWriter();
  ~RecordingWriter();
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;

  CExportWriter writer;
  int cancel = 0;  // the writer's cancel flag: non-zero cancels the export
  // The records written since the last call, one entry each: "start", "line", "cw" or "ccw",
  // then the end point in the file's millimetres (an arc adds its centre).
  std::vector<std::string> Take();

 private:
  FILE* file_;
  long taken_ = 0;
};

// A private installation root (the installation services' root while it lives) with an empty
// CONFIG folder, and the main program's profile file inside it; the installation's unit is 0
// (no suite profile yet). Made fresh for each test.
class TestRoot {
 public:
  TestRoot();
  ~TestRoot();
  TestRoot(const TestRoot&) = delete;
  TestRoot& operator=(const TestRoot&) = delete;
  const std::string& path() const { return root_; }
  // Writes a file under the root (relative name with '/').
  void writeFile(const std::string& relative, const std::string& text) const;
  std::string readFile(const std::string& relative) const;

 private:
  std::string root_;
  std::string previousRoot_;
};
