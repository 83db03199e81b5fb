// Small drawing objects for the tests of the undo manager and the selection list.
#pragma once

#include "afx/collections.h"
#include "objects/obdraftafin.h"

// Number of UndoLeaf objects alive: a test sees exactly which objects were deleted.
int& LiveUndoLeaves();

// A leaf that counts its instances, with a box of its own, a chosen simple flag, a chosen
// memory size and the collectors it answers to (bits below), so that a test can stand it in for
// any kind of object.
class UndoLeaf : public CObDraftaFin {
  DECLARE_SERIAL(UndoLeaf)

 public:
  // Collector bits (those of CSelectionList::CollectByKinds, plus contours).
  enum : int { kCurve = 1, kSurface = 2, kMarker = 4, kRelief = 16, kImage = 32, kContour = 64 };

  explicit UndoLeaf(double v = 0.0, int collects = 0) : value(v), collects(collects) {
    ++LiveUndoLeaves();
    UpdateBox();
  }
  UndoLeaf(const UndoLeaf& o)
      : CObDraftaFin(o), value(o.value), collects(o.collects), size(o.size), z(o.z), memory(o.memory) {
    ++LiveUndoLeaves();
  }
  ~UndoLeaf() override { --LiveUndoLeaves(); }
  CObDrafta* Clone() override { return new UndoLeaf(*this); }
  void Serialize(CArchive& ar) override;
  // The box (value, value, z)-(value + size, value + size, z + size).
  void UpdateBox() override;
  void Translate(double dx, double, double) override {
    value += dx;
    SetFlags(1);
  }
  int GetMemorySize() override { return memory; }
  void SetSimpleFlag(int simple) { m_simple = simple; }

  void CollectCurves(CObList& list) override { Add(kCurve, list); }
  void CollectSurfaces(CObList& list) override { Add(kSurface, list); }
  void CollectMarkers(CObList& list) override { Add(kMarker, list); }
  void CollectReliefs(CObList& list) override { Add(kRelief, list); }
  void CollectImages(CObList& list) override { Add(kImage, list); }
  void CollectContours(CObList& list) override { Add(kContour, list); }
  ContourCounts& CountContours(ContourCounts& out) override {
    out = ContourCounts{1, closed, open};
    return out;
  }

  double value;
  int collects;
  double size = 1.0;
  double z = 0.0;
  int memory = 64;
  int open = 0;
  int closed = 0;

 private:
  void Add(int bit, CObList& list) {
    if (collects & bit) list.AddHead(this);
  }
};

class CCalque;
class CDraftaDoc;

// A new layer of the document's drawing that one undo step gives a leaf (the document is then
// modified); the layer.
CCalque* AddLayerWithLeafStep(CDraftaDoc& doc);
