// CDraftaListDestr: a list of drawing objects that owns them. The document commands collect
// objects in it and ask it for their common box; destroying the list deletes the objects, so an
// object that another owner keeps must be taken out of the list first.
#pragma once

#include "afx/collections.h"

class CCube3D;

class CDraftaListDestr : public CObList {
  DECLARE_DYNCREATE(CDraftaListDestr)

 public:
  CDraftaListDestr() : CObList(10) {}
  ~CDraftaListDestr() override;  // deletes every listed object
  CDraftaListDestr(const CDraftaListDestr&) = delete;
  CDraftaListDestr& operator=(const CDraftaListDestr&) = delete;

  // The common box: the first object's box whole, then x and y widened by each further box; the
  // z extent stays the first object's. An empty list gives the point (0, 0, 0). Each object's box
  // is updated first.
  void GetBox(CCube3D& box);
};
