// Shared by the record tests: a private installation root (profile, tool database, the build's
// language files), records stored into bytes and read back, and a tool in the database.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "archivebytes.h"
#include "bdotool.h"
#include "parampcr.h"
#include "records/pcrrecord.h"
#include "toolra.h"
#include "win/installroot.h"
#include "win/tempfile.h"

using testbytes::Bytes;

class PathraRoot {
 public:
  PathraRoot() : previous_(qv::InstallRoot()) {
    std::string pattern = qv::TempFolder() + "/qvpathraXXXXXX";
    if (mkdtemp(pattern.data())) root_ = pattern;
    std::filesystem::create_directories(root_ + "/CONFIG");
    std::error_code ec;
    std::filesystem::create_directory_symlink(std::string(QV_TEST_ROOT) + "/LANGUAGE", root_ + "/LANGUAGE", ec);
    qv::SetInstallRoot(root_);
  }
  ~PathraRoot() {
    qv::SetInstallRoot(previous_);
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  PathraRoot(const PathraRoot&) = delete;
  PathraRoot& operator=(const PathraRoot&) = delete;

  const std::string& path() const { return root_; }
  std::string profile() const { return read("CONFIG/PATHRA98.INI"); }
  std::string read(const std::string& relative) const {
    std::ifstream in(root_ + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write(const std::string& relative, const std::string& text) const {
    std::ofstream(root_ + "/" + relative, std::ios::binary) << text;
  }

 private:
  std::string previous_;
  std::string root_;
};

// A tool added to the database of the current root; its name as the database gave it.
inline BdOTool AddTool(const char* group, double diameter) {
  TOutil t{};
  BdOInitToolDefault(&t);
  t.Diametre = diameter;
  BdOTool tool(CString(group), &t);
  BdOAddTool(group, &tool);
  return tool;
}

inline Bytes StoreRecord(CParamPcr* record) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    SaveParamPcr(record, ar);
  }
  return testbytes::Contents(file);
}

// LoadParamPcr over the bytes; `consumed` receives the bytes read. Exceptions pass through.
inline CParamPcr* LoadRecord(const Bytes& bytes, size_t* consumed = nullptr) {
  CMemFile file;
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.SeekToBegin();
  CParamPcr* record = nullptr;
  {
    CArchive ar(&file, CArchive::load);
    record = LoadParamPcr(ar);
    ar.Flush();
  }
  if (consumed) *consumed = static_cast<size_t>(file.GetPosition());
  return record;
}

// LoadParamPcr that must fail cleanly: the cause of the archive exception, or -1 when the load
// succeeded (the record is then deleted), -2 for another exception.
inline int LoadFailure(const Bytes& bytes) {
  try {
    DeleteParamPcr(LoadRecord(bytes));
    return -1;
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  } catch (CException* e) {
    e->Delete();
    return -2;
  }
}

// All the kinds that have a record class.
inline const std::vector<int>& AllKinds() {
  static const std::vector<int> kinds = {0,  1,  2,  3,  4,  5,  6,  7,  8,   9,   10,  11,  12,
                                         13, 14, 15, 16, 17, 18, 19, 117, 118, 119, 120, 121};
  return kinds;
}
