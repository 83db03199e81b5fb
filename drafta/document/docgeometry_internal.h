// Helpers shared by the sources of the document's geometry commands (docgeometry*.cpp).
#pragma once

#include "geomclasses/boite.h"
#include "shell/commandids.h"

class CDraftaDoc;
class CDraftaListDestr;
class CObDrafta;
class CObList;
class CZone;

namespace docgeometry {

// Undo-step labels (string ids of the program's table).
enum : unsigned {
  kLabelAddGuide = 16006,
  kLabelRemoveGuide = 16007,
  kLabelEditGuide = 16008,
  kLabelSameSize = 16020,
  kLabelSameWidth = 16021,
  kLabelSameHeight = 16022,
  kLabelSpaceX = 16023,
  kLabelSpaceY = 16024,
  kLabelMoveCopy = 16027,
  kLabelRemoveAllGuides = 16030,
  kLabelMoveGuide = 16033,
  kLabelMove = 16034,
  kLabelScaleAxes = 16035,
  kLabelRotate = 16036,
  kLabelAlignLeft = 16046,
  kLabelAlignRight = 16047,
  kLabelAlignTop = 16048,
  kLabelAlignBottom = 16049,
  kLabelCentreXOnMaterial = 16050,
  kLabelCentreYOnMaterial = 16051,
  kLabelAlignCentreX = 16052,
  kLabelAlignCentreY = 16053,
  kLabelScale = 16054,
  kLabelVerticalMirror = 16071,
  kLabelHorizontalMirror = 16072,
  kLabelCopy = 16073,
  kLabelUnion = 16101,
  kLabelIntersection = 16102,
  kLabelSubtraction = 16103,
  kLabelOffset = 16104,
  kLabelXor = 16105,
  kLabelFlipPlan = 16106,
  kLabelMirrorAxis = 549,
  kLabelMaterial = ID_MATERIAL,
  kLabelGrid = ID_GRID,
};

// The document's wait cursor for the life of the object.
struct WaitCursor {
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The drawing object of a list entry, or null for an entry that is not one.
CObDrafta* ObjectOf(CObject* entry);
// Union of the boxes of the list's drawing objects (empty for none).
CCube3D BoxOfList(const CObList& objects);
inline CVect3D BoxCentre(const CCube3D& b) {
  return CVect3D((b.GetMin().x + b.GetMax().x) / 2, (b.GetMin().y + b.GetMax().y) / 2,
                 (b.GetMin().z + b.GetMax().z) / 2);
}
inline double BoxWidth(const CCube3D& b) { return b.GetMax().x - b.GetMin().x; }
inline double BoxHeight(const CCube3D& b) { return b.GetMax().y - b.GetMin().y; }

// Runs a group operation on an object: directly on a group, otherwise on the object held for the
// time of the call by a group of its own, so that the group's dispatch by class reaches it.
template <class Operation>
void AsGroup(CObDrafta* object, Operation&& operation);
void AsGroupImpl(CObDrafta* object, void (*call)(CZone&, void*), void* context);
template <class Operation>
void AsGroup(CObDrafta* object, Operation&& operation) {
  AsGroupImpl(
      object, [](CZone& zone, void* op) { (*static_cast<Operation*>(op))(zone); }, &operation);
}

// Where RecordCopies puts each copy.
enum class Record {
  kReplaceInLayer,   // replaces its source in the current layer
  kAppendToLayer,    // is appended to the current layer
  kReplaceInParent,  // replaces its source in the container that holds the source
};
// Records, walking the sources and their copies together from their tails, one action per pair
// in the open undo step; the pairs whose source is skipA or skipB are left out. Then empties the
// copy list of what the step took and deletes it with what it did not take.
void RecordCopies(CDraftaDoc& doc, const CObList& sources, CDraftaListDestr* copies, Record how,
                  const CObDrafta* skipA = nullptr, const CObDrafta* skipB = nullptr);

// Plays one of the program's sounds when the application's switch and the profile's (section
// SOUND, key SOUND, default 1) are on.
void PlayCommandSound(const char* name);

}  // namespace docgeometry
