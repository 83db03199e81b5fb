// Shared by the tests of the toolpath type tree, its control and the selection rules: a private
// installation root whose bin/ is the build's (so that the CAM plug-in and its records load), the
// program's strings, and the plug-in's count of live parameter records.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "cam/typestree.h"
#include "shell/tests/shelltestroot.h"
#include "ui/app.h"
#include "ui/stringtable.h"
#include "win/dynlib.h"

namespace typestest {

using Bytes = std::vector<unsigned char>;

// Parameter records alive in the plug-in; -1 without it.
inline int LiveRecords() {
  using Count = int32_t (*)();
  static Count count = nullptr;
  if (!count)
    if (HMODULE module = LoadLibrary("Pathra98")) count = reinterpret_cast<Count>(GetProcAddress(module, "PcrLiveRecordCount"));
  return count ? count() : -1;
}

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                 static_cast<std::streamsize>(bytes.size()));
}

// The stored form of a tree (what SaveGlobalCPTree writes).
inline Bytes Stored(CPTreeTypePcr& tree) {
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    tree.Serialize(ar);
  }
  Bytes out(memory.GetLength());
  memory.SeekToBegin();
  memory.Read(out.data(), static_cast<UINT>(out.size()));
  return out;
}

// The root's children as "name(kind,id)" with groups' children in braces.
inline std::string Outline(const CPNodeTypePcr* node) {
  std::string out = node->GetName().Utf8() + "(" + std::to_string(node->GetKind()) + "," +
                    std::to_string(node->GetId()) + ")";
  if (node->IsGroup()) {
    out += "{";
    for (int i = 0; i < node->GetNbChild(); ++i) out += (i ? " " : "") + Outline(node->GetChild(i));
    out += "}";
  }
  return out;
}

// The names of a group's children, comma separated.
inline std::string Names(const CPNodeTypePcr* group) {
  std::string out;
  for (int i = 0; i < group->GetNbChild(); ++i) out += (i ? "," : "") + group->GetChild(i)->GetName().Utf8();
  return out;
}

// A root with the build's bin (the CAM plug-in), the program's strings, and no record leaked.
class TypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    std::filesystem::create_directory_symlink(std::string(QV_TEST_ROOT) + "/bin", root_.path() + "/bin");
    qv::ui::LoadModuleStrings(QV_TEST_ROOT, "DRAFTA", "US");
    records_ = LiveRecords();
    ASSERT_GE(records_, 0) << "the CAM plug-in did not load";
  }
  // After the derived fixture's members (trees, controls) are gone.
  ~TypesTest() override { EXPECT_EQ(LiveRecords(), records_) << "parameter records leaked or freed twice"; }

  std::string TppPath() const { return root_.file("CONFIG/PathParam.TPP"); }

  ShellTestRoot root_;
  int records_ = 0;
};

}  // namespace typestest
