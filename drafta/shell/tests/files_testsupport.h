// Fixtures of the file dialog and document manager tests: drawing files with a chosen header,
// and a private folder that also holds the Trash while a test runs.
#pragma once

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "document/docfile.h"
#include "win/tempfile.h"

namespace filestest {

struct HeaderSpec {
  const char* customer = "";
  const char* creator = "";
  const char* comments = "";
  int created = 0;
  int modified = 0;
  // Thumbnail pixel value of the top-left pixel (the rest white, colour 15).
  int topLeft = 15;
};

// The 10842 bytes of a drawing's header record, then a few bytes standing for the rest.
inline void WriteDrawingFile(const std::string& path, const HeaderSpec& spec) {
  auto h = std::make_unique<DocFileHeader>();
  h->magic = DocFileHeader::kMagic;
  h->headerSize = DocFileHeader::kWrittenSize;
  h->version = DocFileHeader::kVersion;
  std::strncpy(h->customer, spec.customer, DocFileHeader::kCustomerSize - 1);
  std::strncpy(h->creator, spec.creator, DocFileHeader::kCreatorSize - 1);
  std::strncpy(h->comments, spec.comments, DocFileHeader::kCommentsSize - 1);
  h->creationTime = spec.created;
  h->lastSaveTime = spec.modified;
  FillBlankThumbnail(*h);
  // Row 0 of the picture is stored last; its first byte holds pixels 0 and 1.
  BYTE& first = h->thumbPixels[(DocFileHeader::kThumbSide - 1) * DocFileHeader::kThumbRowBytes];
  first = static_cast<BYTE>((spec.topLeft << 4) | 0x0F);
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&file, CArchive::store);
  WriteDocFileHeader(ar, *h);
  ar << 0;
  ar.Close();
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh folder under the temporary folder. With `withTrash`, HOME and XDG_DATA_HOME point into
// it while the object lives, so that a file sent to the Trash lands in <folder>/data/Trash; the
// file dialog tests leave HOME alone (the toolkit keeps the path of its settings file once it
// has used it).
class TempFolder {
 public:
  explicit TempFolder(bool withTrash = false) {
    std::string pattern = qv::TempFolder() + "/qvfilesXXXXXX";
    if (mkdtemp(pattern.data())) root_ = pattern;
    if (!withTrash) return;
    redirected_ = true;
    Keep("HOME", home_, hadHome_);
    Keep("XDG_DATA_HOME", data_, hadData_);
    std::filesystem::create_directories(root_ + "/home");
    std::filesystem::create_directories(root_ + "/data");
    setenv("HOME", (root_ + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
  }
  ~TempFolder() {
    if (redirected_) {
      Restore("HOME", home_, hadHome_);
      Restore("XDG_DATA_HOME", data_, hadData_);
    }
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return root_; }
  std::string file(const std::string& relative) const { return root_ + "/" + relative; }
  std::string trash() const { return root_ + "/data/Trash/files"; }

 private:
  static void Keep(const char* name, std::string& value, bool& had) {
    const char* v = getenv(name);
    had = v != nullptr;
    if (v) value = v;
  }
  static void Restore(const char* name, const std::string& value, bool had) {
    if (had) setenv(name, value.c_str(), 1);
    else unsetenv(name);
  }
  std::string root_, home_, data_;
  bool hadHome_ = false, hadData_ = false, redirected_ = false;
};

}  // namespace filestest
