// The module-wide state of one build of the import library (apiimpkx.h), shared by its sources.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CContour;
class CCourbe;
class CObDrafta;
class CTravail;
class CWnd;

namespace ingra {

struct ContainerEntry {
  int kind = 0;                  // 1 layer, 2 collection
  CObDrafta* object = nullptr;   // null once deleted
};

struct StructureEntry {
  long type = 0;
  bool raw = false;
  bool created = false;
  long collection = -1;                 // the active collection when it was made
  CObDrafta* object = nullptr;          // what it built (a curve may be shared)
  std::vector<unsigned char> rawCopy;   // raw mode: the record as given, zero-filled to its layout
};

struct BuildState {
  CTravail* work = nullptr;
  std::vector<ContainerEntry> containers;
  std::vector<long> layers;  // container indices, -1 for a deleted layer
  std::vector<StructureEntry> structures;
  long activeLayer = -1, activeCollection = -1, activeStructure = -1;
  long liveLayers = 0, liveCollections = 0;
  // The curve the curve records draw into, its collection, the last end point drawn and the
  // contour it ends (null: the next record begins a contour of its own).
  CCourbe* curve = nullptr;
  long curveCollection = -1;
  double lastEnd[3] = {0, 0, 0};
  CContour* drawing = nullptr;
  // Between BeginContour and EndContour: the curve records make one contour.
  bool joining = false;
  char fileName[260] = {};
  std::string reportName = "rapport.txt";
  bool reportEnabled = false;
  CWnd* messageOwner = nullptr;
};

BuildState& Build();
// What a message of the build adds so that the user finds the report: "\n\nThe import report is
// <path>." while the build has a report, else nothing.
std::string ReportNote();
// A container of that kind (1 layer, 2 collection) that is still there.
bool LiveContainer(long i, int kind);

}  // namespace ingra

// ---- paragraph records (paragraphrecord.cpp)
class CZone;
struct StructureParagraph;
namespace ingra {
// Builds the paragraph of the record into the zone; null when the record is refused. An alignment
// code 12 in the record's flags is written back as 8, the code it is read as.
CObDrafta* BuildParagraphRecord(StructureParagraph& record, CZone* zone, CTravail* work);
}  // namespace ingra
