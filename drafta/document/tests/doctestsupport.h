// Helpers of the document tests: a private folder (also the state folder of the crash files and
// the home of the program's profile), a fixed clock, recorded message boxes, and drawings made
// of real objects.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "ui/msgbox.h"

using Bytes = std::vector<unsigned char>;

Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);
bool FileExists(const std::string& path);
// Names in a folder, "." and ".." left out.
std::vector<std::string> FolderEntries(const std::string& folder);

// The bytes of an object as an archive stores it (WriteObject).
Bytes StoredBytes(const CObject* object);
// Walks two object trees side by side: same classes, same child counts, same stored bytes,
// object by object; reports the first difference with its place in the tree.
::testing::AssertionResult SameTree(CObDrafta* a, CObDrafta* b);

// A document whose editing state the tests may set.
class TestDoc : public CDraftaDoc {
 public:
  using CDraftaDoc::m_header;
  using CDraftaDoc::m_nMode;
  using CDraftaDoc::m_nTextEnd;
  using CDraftaDoc::m_nTextStart;
};

// Fills a new document with a second layer, a group of curves, an image and a variables table,
// and a material of its own. `groups` more groups of curves make it larger.
void FillDrawing(CDraftaDoc& doc, int groups = 0);

// A small drawing: a group of one curve beside an image, and a variables table of one entry.
void FillSmallDrawing(CDraftaDoc& doc);

// A solid of one square face (0, 0)-(0.1, 0.1), stored with the modeller's tag
// NmAlgLoadSave::kTag: changing that tag in the stored bytes makes it a solid of another
// modeller, which a load leaves out. Null when the modeller refuses to build it.
class CObBrep;
CObBrep* SquareSolid();

extern time_t g_testNow;
time_t TestClock();

class DocTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  // Writes a key of the program's profile (the document reads it).
  void SetProfile(const char* section, const char* key, const std::string& value) const;
  std::string StateDir() const { return dir_ + "/state/quilvar"; }

  std::string dir_;
  std::unique_ptr<qv::ui::MessageBoxRecorder> boxes_;
};
