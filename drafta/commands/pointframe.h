// The common frame of the curve-point commands: the edited curve, the counterparts of the
// selected points in a copy of it, and the copy taking the curve's place as one undo step.
#pragma once

#include <vector>

#include "win/windefs.h"

class CCmdUI;
class CCourbe;
class CDraftaDoc;
class CObject;
class CObList;
class CPtCtr4D;

namespace pointcommands {

// The edited curve when it is a curve held by a container, else null.
CCourbe* EditedCourbe(CDraftaDoc& doc);
// The point of the copy that stands where the selected point stands in the curve (same contour
// index, same element index); null for a point that is not one of the curve's.
CPtCtr4D* Counterpart(CCourbe* curve, CCourbe* copy, CObject* selected);
// The counterparts of the listed points, from the head of the list (the newest selected) to its
// tail; points not found are left out.
std::vector<CPtCtr4D*> Counterparts(CCourbe* curve, CCourbe* copy, CObList& points);
// Gives the new curve the pen and brush of the old one (a rebuilt curve starts with the
// defaults).
void KeepAttributes(const CCourbe& from, CCourbe& to);
// No point selected any more, then one undo step `label` (0: a step without text) replacing the
// curve by the copy in its container; the copy is the edited curve afterwards.
void ReplaceEditedCurve(CDraftaDoc& doc, CCourbe* curve, CCourbe* copy, UINT label);
// Whether the command's update handler enables it now (the keyboard reaches some commands
// without going through the menus).
bool IsEnabled(CDraftaDoc& doc, void (CDraftaDoc::*update)(CCmdUI*));

}  // namespace pointcommands
