// Helpers shared by the duplication commands (document/docduplicate*.cpp); not a public header.
#pragma once

#include <vector>

#include "afx/collections.h"
#include "geomclasses/vect.h"
#include "win/windefs.h"

class CContour;
class CDraftaDoc;
class CDraftaListDestr;
class CObDrafta;

// The drawing objects of a list in selection order: oldest selected (the tail) first.
class SelectionOrder {
 public:
  explicit SelectionOrder(const CObList& list);
  auto begin() const { return m_objects.begin(); }
  auto end() const { return m_objects.end(); }
  size_t size() const { return m_objects.size(); }
  CObDrafta* operator[](size_t i) const { return m_objects[i]; }

 private:
  std::vector<CObDrafta*> m_objects;
};

// The wait cursor while the object lives.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Moves every child of a container into `into` (appended in child order) and leaves it empty.
void MoveChildrenInto(CObDrafta& container, CObDrafta& into);

// One undo step `label`: each copy (taken in creation order, the list's tail first) appended to
// the current layer; then the selection is the selected objects followed by the copies. The
// list is emptied: the copies belong to the drawing. Nothing without a current layer.
void AppendCopiesAfterSelection(CDraftaDoc& doc, UINT label, CDraftaListDestr& copies);

// The roles of a selection for the duplication on a curve (index 0 the newest entry).
struct CurveRoles {
  CContour* path = nullptr;
  CObDrafta* a = nullptr;  // the object copied
  CObDrafta* b = nullptr;  // the object blended towards (a when none)
  CVect3D p, q;            // reference points of a and b
  int count = 0;           // selected entries
};
// True when the selection has one of the shapes the command takes.
bool FindCurveRoles(const CObList& selection, CurveRoles& roles);
