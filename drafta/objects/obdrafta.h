// CObDrafta: the abstract base of every object of a drawing.
//
// A drawing is a tree of these objects: leaves derive from CObDraftaFin, containers from
// CObDraftaCtn. Commands, the undo manager, the selection, the view, the export writer and the
// plug-in interface reach every object through the virtual operations declared here, in this
// fixed order (after the five of CObject: run-time class, destructor, Serialize, AssertValid,
// Dump). Classes added later append their own virtual operations after these; they never
// insert one among them.
//
// Box protocol: whoever changes geometry marks the object dirty (SetFlags(1)); the end of a
// command calls RefreshBox (or RefreshAndPrune after operations that can empty curves or
// groups) on the object or a container above it; UpdateBox recomputes and clears the flags.
//
// Stored form of the base part: the box (six doubles), the flags word ORed with the version
// marker 0x01000010, the version int 1, the simple flag. The marker stays in the flags word
// until the leaf or container base, right after its own part, clears it (keeping bit 0, the
// box-needs-refresh bit, on both sides) and writes (or reads) one more int. Data written before
// the marker existed holds the plain flags word only.
#pragma once

#include "afx/cobject.h"
#include "geomclasses/boite.h"
#include "win/windefs.h"

class CArchive;
class CObList;
class CPtrList;
class CExportWriter;

typedef DWORD COLORREF;

// Result of CountContours: {1, closed contours, open items (open contours and loose points)}.
struct ContourCounts {
  int valid = 1;
  int closed = 0;
  int open = 0;
};

// Adds a colour at the tail of a colour list unless the list already holds it.
void AddColorOnce(CPtrList& colours, COLORREF colour);

class CObDrafta : public CObject {
  DECLARE_DYNAMIC(CObDrafta)

 public:
  // Marker ORed into the flags word while an object is stored; see the header comment.
  static constexpr int kVersionMarker = 0x01000010;
  // The colour of an object that has none.
  static constexpr COLORREF kNoColor = 0xFFFFFFFFu;

  ~CObDrafta() override = default;
  void Serialize(CArchive& ar) override;
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}

  // Moves the object by a vector and marks the box dirty.
  virtual void Translate(double dx, double dy, double dz) = 0;
  // Uniform scale about a centre point; marks the box dirty.
  virtual void Scale(double factor, const CVect3D& centre) = 0;
  // Approximate size in bytes of the object and its children.
  virtual int GetMemorySize();
  virtual CCube3D* GetBoxPtr() { return &m_box; }
  // Copies the box into out and returns out.
  virtual CCube3D& GetBox(CCube3D& out);
  // Recomputes the box when dirty: 1 when anything was recomputed here or below, else 0.
  virtual int RefreshBox() = 0;
  // As RefreshBox, and lets containers drop children that became empty; -1 asks the caller
  // to remove and delete this object.
  virtual int RefreshAndPrune() = 0;
  virtual void SetFlags(int flags) { m_flags = flags; }
  virtual int GetFlags() { return m_flags; }
  virtual int IsSimple() { return m_simple; }
  virtual void SetParent(CObDrafta* parent) { m_parent = parent; }
  virtual CObDrafta* GetParent() { return m_parent; }
  // Searches this subtree for target; on success stores its container and its index there
  // (fixed child k: -k; list child: 0-based position) and returns 1.
  virtual int FindChild(CObDrafta* target, CObDrafta** container, int* index) = 0;
  // twin is a tree of the same shape as this one: stores in out the object of twin that sits
  // where target sits in this tree and returns 1.
  virtual int FindCorresponding(CObDrafta* target, CObDrafta* twin, CObDrafta** out) = 0;
  // index < 0: fixed child -index; else list child at that position; null when none.
  virtual CObDrafta* GetChild(int index) = 0;
  // Puts child at index, sets its parent, marks dirty; the replaced child is neither deleted
  // nor unlinked.
  virtual void SetChild(int index, CObDrafta* child) = 0;
  // Number of list children (fixed children not counted).
  virtual int GetChildCount() = 0;
  virtual void InsertChild(int index, CObDrafta* child) = 0;
  // Unlinks a list child without deleting it; marks dirty.
  virtual void RemoveChild(int index) = 0;
  virtual void AddChild(CObDrafta* child) = 0;
  virtual void MoveChild(int from, int to) = 0;
  // A new deep copy made by the copy constructor, detached; the caller owns it.
  virtual CObDrafta* Clone() = 0;
  virtual ContourCounts& CountContours(ContourCounts& out);
  // The collectors add the objects of their kind at the head of the list.
  virtual void CollectContours(CObList& list) = 0;
  virtual void CollectCurves(CObList& list) = 0;
  virtual void CollectImages(CObList& list) = 0;
  virtual void CollectReliefs(CObList& list) = 0;
  virtual void CollectSurfaces(CObList& list) = 0;
  virtual void CollectMarkers(CObList& list) = 0;
  // No class adds itself here; containers pass it on, so it always collects nothing. The slot
  // stays so that the filtered collection of the selection keeps its bit.
  virtual void CollectReserved(CObList& list) = 0;
  // Adds each colour the object uses at the tail of colours unless already there.
  virtual void CollectColors(CPtrList&) {}
  virtual COLORREF GetColor() { return kNoColor; }
  virtual void SetColor(COLORREF) {}
  // Writes the object through the export writer; returns at once when the writer is aborted.
  virtual void Export(CExportWriter& writer) = 0;
  // Recomputes the box from the geometry, then clears the flags word.
  virtual void UpdateBox() { m_flags = 0; }
  virtual int GetFixedChildCount() = 0;
  // Fixed child i, counted from 1.
  virtual CObDrafta* GetFixedChild(int i) = 0;
  virtual void SetFixedChild(int i, CObDrafta* child) = 0;

  // Reads one object that the caller is to own (a child, or a member object stored through a
  // pointer) and checks that it was created by this very read: a reference back to an object
  // read earlier, which would give one object two owners or put an object inside itself, is
  // damage and raises CArchiveException. Null when the archive holds a null pointer, or when the
  // object read asked to be left out of the load (objects/leftout.h).
  static CObDrafta* ReadOwnedObject(CArchive& ar, const CRuntimeClass* expected);

 protected:
  CObDrafta();
  // Copies box, flags and simple flag; the copy has no parent.
  CObDrafta(const CObDrafta& other);
  CObDrafta& operator=(const CObDrafta&) = delete;

  // The version marker is present in a flags word (bit 0 aside).
  static bool HasMarker(int flags) { return (flags & ~1) == kVersionMarker; }
  // The leaf and container bases call this right after their own part: when the marker is
  // present, clears the marker from the flags word (bit 0 stays) and writes (or reads and
  // ignores) one int.
  void SerializeMarkerEnd(CArchive& ar);

  CCube3D m_box;
  int m_flags;
  CObDrafta* m_parent;
  int m_simple;

 private:
  // Order number of the load that read this object's base part (0: never loaded); tells a
  // freshly read object from a reference back to one read before.
  unsigned long long m_loadStamp = 0;
};
