// CObDraftaCtn: the base of containers (the work plate, layers, groups, curves, the material,
// the guide container, the toolpath containers).
//
// A container owns the children of its list and deletes them with itself. A concrete container
// may also hold a fixed number of children in members of its own ("fixed children", addressed
// by negative indexes: -i is fixed child i, from 1); it creates, copies and deletes them itself
// and overrides the three fixed-child operations. Transforms, queries, collection and export
// pass down the tree; boxes are kept current through the dirty flag.
//
// Stored form: the base part, the child list (a count, then each child as a polymorphic object
// record), each fixed child's own stored form inline, then the version marker's closing int.
// Loading accepts only children that the read itself created: a reference back to an object
// read before (two owners, or an object inside itself) is damage and raises the archive
// exception, and the children already read stay owned by the container, so that deleting it
// frees exactly what was built.
#pragma once

#include "afx/collections.h"
#include "objects/obdrafta.h"

class CObDraftaCtn : public CObDrafta {
  DECLARE_DYNAMIC(CObDraftaCtn)

 public:
  // Deletes every list child, in list order. Fixed children are the concrete class's.
  ~CObDraftaCtn() override;
  void Serialize(CArchive& ar) override;

  void Translate(double dx, double dy, double dz) override;
  void Scale(double factor, const CVect3D& centre) override;
  int GetMemorySize() override;
  int RefreshBox() override;
  int RefreshAndPrune() override;
  int FindChild(CObDrafta* target, CObDrafta** container, int* index) override;
  int FindCorresponding(CObDrafta* target, CObDrafta* twin, CObDrafta** out) override;
  CObDrafta* GetChild(int index) override;
  void SetChild(int index, CObDrafta* child) override;
  int GetChildCount() override { return m_children.GetCount(); }
  void InsertChild(int index, CObDrafta* child) override;
  void RemoveChild(int index) override;
  void AddChild(CObDrafta* child) override;
  void MoveChild(int from, int to) override;
  ContourCounts& CountContours(ContourCounts& out) override;
  void CollectContours(CObList& list) override;
  void CollectCurves(CObList& list) override;
  void CollectImages(CObList& list) override;
  void CollectReliefs(CObList& list) override;
  void CollectSurfaces(CObList& list) override;
  void CollectMarkers(CObList& list) override;
  void CollectReserved(CObList& list) override;
  void Export(CExportWriter& writer) override;
  // Grows the current box by every child's box (it is not emptied first: concrete containers
  // empty it, or choose the children that count), then clears the flags.
  void UpdateBox() override;

  // Added by containers, after the operations of the object base:
  // -i for fixed child i, the list index of a list child, 0 when not a child.
  virtual int IndexOf(const CObDrafta* child);
  // The list child at a list position; null for a null position.
  virtual CObDrafta* GetChildAt(POSITION pos);
  // Empties the list without deleting the children or touching their parent links.
  virtual void RemoveAllChildren() { m_children.RemoveAll(); }

  POSITION GetFirstChildPosition() const { return m_children.GetHeadPosition(); }
  POSITION GetLastChildPosition() const { return m_children.GetTailPosition(); }
  // The child at pos, moving pos on (back); null with pos unchanged when pos is null.
  CObDrafta* GetNextChild(POSITION& pos);
  CObDrafta* GetPrevChild(POSITION& pos);

 protected:
  CObDraftaCtn() : m_children(10) {}
  // Clones every list child in order and appends it; ends with the source's flags word.
  // Fixed children are copied by the concrete class.
  CObDraftaCtn(const CObDraftaCtn& other);

  // Curves and groups that lose their last child ask to be removed (RefreshAndPrune -1).
  bool IsPrunedWhenEmpty() const;

  CObList m_children;
};
