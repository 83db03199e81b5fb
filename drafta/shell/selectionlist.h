// CSelectionList: a list of drawing objects with the union of their boxes.
//
// The document's selection is one of these, held by the undo manager (CUndoStack::GetSelection);
// commands also use the class as a scratch list of objects. It never owns what it lists: the
// objects belong to the drawing (or to whoever made the list), and removing an entry or
// destroying the list deletes nothing.
//
// The box and the all-simple flag are a cache: they are right after UpdateBox, which the undo
// manager calls after every step it performs and commands call after they change the list.
#pragma once

#include <vector>

#include "afx/collections.h"
#include "geomclasses/boite.h"

class CObDrafta;

class CSelectionList : public CObList {
 public:
  // Collector kinds of CollectByKinds, in the order they are collected.
  enum : int {
    kCurves = 1,
    kSurfaces = 2,
    kMarkers = 4,
    kReserved = 8,  // nothing is ever collected under this bit; it keeps its place
    kReliefs = 16,
    kImages = 32,
  };

  // Empty, with an empty box and the all-simple flag at 1.
  CSelectionList();
  ~CSelectionList() override = default;

  CObDrafta* GetObjectAt(POSITION pos) const;
  // The objects in the order they were selected (the list keeps its newest object at its head).
  std::vector<CObDrafta*> OldestFirst() const;

  // Empties the box; when the list holds objects, sets the flag to 1, grows the box by each
  // object's box and clears the flag when an object is not simple.
  void UpdateBox();
  // Copies the box into out and returns out.
  CCube3D& GetBox(CCube3D& out) const;
  CCube3D& GetBoxRef() { return m_box; }
  const CCube3D& GetBoxRef() const { return m_box; }
  int AllSimple() const { return m_allSimple; }

  // Collectors: out is emptied, then each listed object (head to tail) adds the matching objects
  // of its tree at the head of out. The result is the number of objects in out.
  int GetCurves(CObList& out) const;    // curves, tool outlines, characters
  int GetContours(CObList& out) const;  // contours
  int GetImages(CObList& out) const;    // bitmap images
  int GetReliefs(CObList& out) const;   // relief bitmaps
  int GetSurfaces(CObList& out) const;  // surfaces and B-rep solids
  int GetMarkers(CObList& out) const;   // markers and holes

  // out is emptied once; then for each listed object, the kinds whose bit is set in flags are
  // collected in the order of the enum above.
  void CollectByKinds(int flags, CObList& out) const;

  // Sets both counts to 0, then adds each listed object's open and closed contours.
  void CountContours(int& open, int& closed) const;

 private:
  CCube3D m_box;
  int m_allSimple = 1;
};
