// CObDraftaFin: the base of leaf objects (markers and holes, contours, paragraphs, images,
// surfaces, guide marks, the grid, toolpaths, dials, tables, Braille texts, B-rep solids and the
// re-editable objects). It gives every virtual operation a leaf's default: transforms only mark
// the box dirty, child operations find nothing and change nothing, collectors and export add
// nothing. Each concrete class overrides what concerns it, and provides Clone.
#pragma once

#include "objects/obdrafta.h"

class CObDraftaFin : public CObDrafta {
  DECLARE_DYNAMIC(CObDraftaFin)

 public:
  ~CObDraftaFin() override = default;
  // The base part, then the version marker's closing int.
  void Serialize(CArchive& ar) override;

  void Translate(double dx, double dy, double dz) override;
  void Scale(double factor, const CVect3D& centre) override;
  int RefreshBox() override;
  int RefreshAndPrune() override;
  int FindChild(CObDrafta*, CObDrafta**, int*) override { return 0; }
  int FindCorresponding(CObDrafta*, CObDrafta*, CObDrafta**) override { return 0; }
  CObDrafta* GetChild(int) override { return nullptr; }
  void SetChild(int, CObDrafta*) override {}
  int GetChildCount() override { return 0; }
  void InsertChild(int, CObDrafta*) override {}
  void RemoveChild(int) override {}
  void AddChild(CObDrafta*) override {}
  void MoveChild(int, int) override {}
  void CollectContours(CObList&) override {}
  void CollectCurves(CObList&) override {}
  void CollectImages(CObList&) override {}
  void CollectReliefs(CObList&) override {}
  void CollectSurfaces(CObList&) override {}
  void CollectMarkers(CObList&) override {}
  void CollectReserved(CObList&) override {}
  void Export(CExportWriter&) override {}
  int GetFixedChildCount() override { return 0; }
  CObDrafta* GetFixedChild(int) override { return nullptr; }
  void SetFixedChild(int, CObDrafta*) override {}

 protected:
  CObDraftaFin() = default;
  CObDraftaFin(const CObDraftaFin& other) : CObDrafta(other) {}
};
