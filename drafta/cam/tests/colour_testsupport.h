// Shared by the colour preset and tool simulation tests: a private installation root that reaches
// the build's plug-ins and language files, real parameter records made by the CAM plug-in, and
// the stored form of a collection.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../shell/tests/shelltestroot.h"
#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "archivebytes.h"
#include "cam/colorsandparams.h"
#include "parampcr.h"
#include "win/dynlib.h"

namespace colourtest {

using testbytes::Bytes;

struct ByteWriter : testbytes::ByteWriterBase<ByteWriter> {};

inline HMODULE Plugin() { return LoadLibrary("Pathra98"); }

// Records alive in the CAM plug-in; -1 without it.
inline int LiveRecords() {
  using Count = int32_t (*)();
  static Count count = nullptr;
  if (!count)
    if (HMODULE module = Plugin()) count = reinterpret_cast<Count>(GetProcAddress(module, "PcrLiveRecordCount"));
  return count ? count() : -1;
}

// A new record of the kind with its defaults, made by the plug-in (PATHRAGetDefaultStruct); the
// caller owns it.
inline CParamPcr* NewRecord(int kind, const char* name) {
  using Make = CParamPcr* (*)(int32_t, int32_t, CString&);
  static Make make = nullptr;
  if (!make)
    if (HMODULE module = Plugin())
      make = reinterpret_cast<Make>(GetProcAddress(module, "PATHRAGetDefaultStruct"));
  if (!make) return nullptr;
  CString text(name);
  return make(283 + kind, kind, text);
}

// The stored form of one record, as SaveParamPcr writes it.
inline Bytes RecordBytes(CParamPcr* record) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    SaveParamPcr(record, ar);
  }
  return testbytes::Contents(file);
}

inline Bytes Stored(CObject& block) { return testbytes::StoreInline(block); }

// Loads `bytes` into `into` through Serialize, as a document or a preset file does; the archive's
// exception passes to the caller.
inline void LoadInto(CObject& into, const Bytes& bytes) {
  CMemFile file;
  file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  into.Serialize(ar);
}

// True when loading `bytes` into `into` failed with the archive's exception.
inline bool LoadFails(CObject& into, const Bytes& bytes) {
  try {
    LoadInto(into, bytes);
  } catch (CArchiveException* e) {
    e->Delete();
    return true;
  }
  return false;
}

// A private root whose bin/ and LANGUAGE/ are the build's, and no leaked record at the end.
class ColourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directory_symlink(std::string(QV_TEST_ROOT) + "/bin", root_.path() + "/bin");
    fs::create_directory_symlink(std::string(QV_TEST_ROOT) + "/LANGUAGE", root_.path() + "/LANGUAGE");
    records_ = LiveRecords();
    ASSERT_GE(records_, 0) << "the CAM plug-in did not load";
  }
  void TearDown() override { EXPECT_EQ(LiveRecords(), records_) << "parameter records leaked or freed twice"; }

  ShellTestRoot root_;
  int records_ = 0;
};

}  // namespace colourtest
