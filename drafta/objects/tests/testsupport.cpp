/*
 * Turns objects into bytes and back, damages those bytes on purpose, and decodes what an export
 * wrote. Storing and loading go through the testbytes helpers, except for the inline load, which
 * opens its own archive. RecordingWriter and TestRoot hold a temporary file and a temporary folder
 * for as long as they live.
 */
#include "draftacore.h"
#include "tests/testsupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "afx/carchive.h"
#include "objects/exportwriter.h"
#include "objects/loadedschema.h"
#include "archivebytes.h"
#include "objects/shellservices.h"
#include "teststandins.h"
#include "win/installroot.h"
#include "win/profile.h"

ByteWriter& ByteWriter::basePart(double x0, double y0, double z0, double x1, double y1, double z1, int32_t flags,
                                 int32_t simple) {
  f64(x0).f64(y0).f64(z0).f64(x1).f64(y1).f64(z1).i32(flags);
  // The lowest flag bit is ignored: 0x01000010 and 0x01000011 both add the two ints, giving 48 + 4
  // + 8 = 60 bytes, while other words end after 52.
  if ((flags & ~1) == 0x01000010) i32(1).i32(simple);
  return *this;
}

ByteWriter& ByteWriter::emptyBox() { return f64(1e101).f64(1e101).f64(1e101).f64(-1e101).f64(-1e101).f64(-1e101); }

Bytes StoreObject(const CObject* object) { return testbytes::StoreObject(object); }
Bytes StoreInline(CObject& object) { return testbytes::StoreInline(object); }
CObject* LoadObject(const Bytes& bytes, const CRuntimeClass* expected) { return testbytes::LoadObject(bytes, expected); }

void LoadInline(CObject& object, const Bytes& bytes) {
  // CMemFile takes a writable buffer, hence the copy, which must outlive the archive.
  Bytes copy = bytes;
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  CArchive ar(&file, CArchive::load);
  object.Serialize(ar);
  ar.Close();
}

bool LoadFails(const Bytes& bytes, const CRuntimeClass* expected, int* cause) {
  try {
    CObject* object = LoadObject(bytes, expected);
    delete object;
    return false;
  } catch (CArchiveException* e) {
    // The cause is written only on failure, so after a successful load the caller's variable keeps
    // its old value. Exceptions of other types pass through.
    if (cause) *cause = e->m_cause;
    e->Delete();
    return true;
  }
}

Bytes Tail(const Bytes& bytes, size_t skip) { return Bytes(bytes.begin() + static_cast<long>(skip), bytes.end()); }

// ---- export writer

RecordingWriter::RecordingWriter() : writer(9), file_(std::tmpfile()) {
  writer.SetFile(file_);
  writer.SetCancelFlag(&cancel);
}

RecordingWriter::~RecordingWriter() {
  if (file_) std::fclose(file_);
}

std::vector<std::string> RecordingWriter::Take() {
  std::vector<std::string> out;
  // Flushing brings buffered records into the file, and reading resumes where the last call ended.
  // Without a temporary file the list is empty.
  if (!file_ || std::fflush(file_) != 0 || std::fseek(file_, taken_, SEEK_SET) != 0) return out;
  static const char* const kNames[] = {"start", "line", "cw", "ccw"};
  int type;
  while ((type = std::fgetc(file_)) != EOF) {
    if (type > 3) {
      out.push_back("type " + std::to_string(type));
      break;
    }
    // After the type byte, a start or line has 3 doubles (24 bytes) and an arc 6 (48 bytes, the
    // size of the buffer).
    const int count = type < 2 ? 3 : 6;
    std::ostringstream s;
    s << kNames[type];
    unsigned char b[48];
    if (std::fread(b, 8, count, file_) != static_cast<size_t>(count)) {
      out.push_back("cut record");
      break;
    }
    for (int i = 0; i < count; ++i) {
      uint64_t u = 0;
      // Bytes are joined from the highest down, so the little-endian value reads the same on any
      // host: 00 00 00 00 00 00 F0 3F gives 0x3FF0000000000000, which is 1.0.
      for (int k = 7; k >= 0; --k) u = (u << 8) | b[8 * i + k];
      double v;
      std::memcpy(&v, &u, 8);
      s << " " << v;
    }
    out.push_back(s.str());
  }
  // Going back to the end lets the writer append again, and also skips whatever followed an
  // unknown type or a cut record.
  std::fseek(file_, 0, SEEK_END);
  taken_ = std::ftell(file_);
  return out;
}

TestRoot::TestRoot() {
  char pattern[] = "/tmp/qvobjXXXXXX";
  const char* made = mkdtemp(pattern);
  root_ = made ? made : "/tmp";
  std::filesystem::create_directories(root_ + "/CONFIG");
  // The old root must be read before the new one is set, since the destructor puts it back.
  previousRoot_ = qv::InstallRoot();
  qv::SetInstallRoot(root_);
  DraftaSetProfileFile(root_ + "/CONFIG/DRAFTA.INI");
}

TestRoot::~TestRoot() {
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
  qv::SetInstallRoot(previousRoot_);
}

void TestRoot::writeFile(const std::string& relative, const std::string& text) const {
  const std::filesystem::path p = root_ + "/" + relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string TestRoot::readFile(const std::string& relative) const {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(root_ + "/" + relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void LoadDamaged(const Bytes& stored, const CRuntimeClass* cls, int rounds, unsigned seed,
                 const std::function<void(CObject&)>& use) {
  // Lengths run from 0 to one byte short of the whole, and the loaded schemas are reset before
  // each load.
  for (size_t n = 0; n < stored.size(); ++n) {
    ResetLoadedSchemas();
    EXPECT_TRUE(LoadFails(Bytes(stored.begin(), stored.begin() + static_cast<long>(n)), cls)) << n;
  }
  std::mt19937 random(seed);
  for (int round = 0; round < rounds; ++round) {
    Bytes data = stored;
    // Rounds 0, 1 and 2 make 1, 2 and 3 changes, then the cycle repeats. The XOR value is 1 to
    // 255, never 0, so each change alters its byte, though two may hit the same one. The same seed
    // repeats the same damage.
    for (int flips = 1 + round % 3; flips > 0; --flips)
      data[random() % data.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    ResetLoadedSchemas();
    try {
      std::unique_ptr<CObject> loaded(LoadObject(data, cls));
      use(*loaded);
    } catch (CArchiveException* e) {
      e->Delete();
    }
  }
}
