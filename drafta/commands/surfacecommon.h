// What the surface commands share: reading the selection, their messages, placing a section on
// its guide and recording the new surfaces as one undo step. Internal to the commands folder.
//
// Order of what a command reads: the selection's collectors give the objects in the order the
// user selected them. The surface commands name their curves by position counting back from the
// newest: position 0 is the curve selected last (within one curve its contours keep their order),
// so that the rail of a skinning is the curve the user picks last.
#pragma once

#include <vector>

#include "document/docgeometry.h"
#include "document/docstructure.h"
#include "objects/modelbrep/breputil.h"

class CCmdUI;
class CContour;
class CDraftaDoc;
class CObBrep;
class CObDrafta;
class GxVector3;
struct curve;
struct stacks;

namespace surfacecmd {

// Undo labels and the commands' messages.
inline constexpr unsigned kLabelSurface = 601;
inline constexpr unsigned kLabelMerge = 16183;
inline constexpr const char* kWrongCount = "Number of curve is not correct ! ";
inline constexpr const char* kUnable = "Unable to perform this operation";

void TellWrongCount();
void TellUnable();

// Objects mode and an editable current layer.
bool CommonEnable(CDraftaDoc& doc);
// The selection's objects, oldest selected first.
std::vector<CObDrafta*> SelectedObjects(CDraftaDoc& doc);
// Whether every selected object's first child is of the kind (checked by the test).
bool EveryFirstChild(CDraftaDoc& doc, bool (*test)(CObDrafta*));
bool IsCurve(CObDrafta* object);
bool IsBrep(CObDrafta* object);
bool IsMarker(CObDrafta* object);

// The selection's contours by position: [0] is the newest selected.
std::vector<CContour*> ContoursByPosition(CDraftaDoc& doc);
// The selection's surfaces (B-rep objects and surface objects), oldest selected first.
std::vector<CObDrafta*> SurfacesInSelectionOrder(CDraftaDoc& doc);

// The contour as a curve on the stack, placed upright on the segment from the guide's start to
// its last point (stretched to the guide's length unless keepWidth); null when the guide has no
// length or a conversion fails.
curve* PlacedSection(CContour* section, CContour* guide, bool keepWidth, stacks* stack);
// The guide's start and last points.
void GuideEnds(CContour* guide, GxVector3& a, GxVector3& b);

// The common end of the building commands: each surface alone in a new group appended to the
// current layer, the selected objects removed unless keepSources, all in one step with the label.
// Takes the objects. Nothing is recorded without a current layer (the objects are deleted).
void RecordNewSurfaces(CDraftaDoc& doc, const std::vector<CObBrep*>& made, bool keepSources, unsigned label);

// The common run of the building commands: build(stack) under the wait cursor with a work stack
// open, then its surface recorded as one step (the sources kept with Shift), or the failure told.
template <class Build>
void BuildAndRecord(CDraftaDoc& doc, int keys, Build build) {
  CObBrep* made = nullptr;
  {
    docstructure::WaitCursor wait;
    NuStacksScope stack;
    made = build(stack.Get());
  }
  if (!made) return TellUnable();
  RecordNewSurfaces(doc, {made}, (keys & kKeyShift) != 0, kLabelSurface);
}

}  // namespace surfacecmd
