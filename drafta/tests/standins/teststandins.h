// TEST-ONLY stand-ins for what the toolpath objects call outside DraftaCore, and a writer of
// small toolpath files for the tests.
//
// - The file-in-use test that the application installs for the toolpath objects.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "afx/cstring.h"

// A recording file-in-use test: each path it was asked about, answering `answer`.
struct FileInUseLog {
  bool answer = true;
  std::vector<std::string> asked;
};
FileInUseLog& FileInUse();
bool RecordingFileInUseTest(CString& path);

// A toolpath file: the extended header with these values (lengths in millimetres, the half
// angle in degrees) and the records written as they are. Returns false when it cannot be made.
struct KxvRecordDesc {
  unsigned char type;
  double v[6];
  int tag;
};
// A record of a type with its values (the rest 0) and, for type 100, its integer.
KxvRecordDesc Rec(unsigned char type, std::initializer_list<double> v, int tag = 0);
struct KxvFileDesc {
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
  int toolShape = 0;
  double toolRadius = 0, halfAngle = 0, tipWidth = 0, depth = 0;
  std::vector<KxvRecordDesc> records;
};
bool WriteToolpathFile(const std::string& path, const KxvFileDesc& desc);
