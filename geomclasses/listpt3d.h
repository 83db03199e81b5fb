// Point lists: CListPt3D, a growable block of point elements with its box, and CListListPt3D,
// an owning list of such lists (or of further lists of lists) with the box of all of them.
// They carry flattened curves: one point list per Bezier piece, nested as curves and groups are.
//
// Reading past the ends: an index before the first point continues into the previous point
// list of the same parent and an index after the last point into the next one; a closed list
// (or a closed parent) wraps around, so an algorithm can see the neighbours of a point across
// the seams between pieces. Where no neighbouring point list exists GetAt gives null.
//
// Elements are raw records of the list's element size whose first 24 bytes are the point's
// x, y and z as doubles (kPointElementSize: a whole point). Element sizes below that are raised
// to it, so that reading an element as a point never leaves its record.
//
// Filling: a CListPt3D is filled by BeginAdd, AddPoint..., EndAdd through ONE filling buffer
// shared by the whole process (32768 elements), so only one list can be filled at a time and
// only from one thread: like all process-wide state of the geometry classes it belongs to the
// user-interface thread and has no lock. Point lists store nothing in an archive.
#pragma once

#include "geomclasses/boite.h"

class CListListPt3D;

class CListPt3D : public CObject {
  DECLARE_SERIAL(CListPt3D)

 public:
  static constexpr int kPointElementSize = 3 * static_cast<int>(sizeof(double));
  static constexpr int kFillCapacity = 32768;

  CListPt3D() : CListPt3D(kPointElementSize) {}
  explicit CListPt3D(int elementSize);
  // Copies size, box, tag, count, closed flag and elements; the copy has no parent.
  CListPt3D(const CListPt3D& o);
  CListPt3D& operator=(const CListPt3D&) = delete;
  ~CListPt3D() override;

  // Takes the filling buffer for this list.
  void BeginAdd();
  // Copies one element (element-size bytes) into the filling buffer.
  void AddPoint(const void* element);
  // Adds a point as a whole element (the bytes after the coordinates are zero).
  void AddPoint(const CVect3D& p);
  // Moves the waiting elements into the list, recomputes the box from the seed (or from the
  // empty box) and releases the filling buffer.
  void EndAdd(const CVect3D* seed);

  // Address of element index, possibly of a neighbouring list; null when there is none.
  void* GetAt(int index);
  // The point at index (see GetAt); false when there is none.
  bool GetPoint(int index, CVect3D& out);
  int GetSize() const { return m_count; }
  int GetElementSize() const { return m_elementSize; }
  const CBoite3D& GetBox() const { return m_box; }
  bool IsClosed() const { return m_closed != 0; }
  void SetClosed(bool closed) { m_closed = closed ? 1 : 0; }
  CListListPt3D* GetParent() const { return m_parent; }
  int m_tag;

 private:
  friend class CListListPt3D;
  void FlushWaiting();
  void* ElementAt(int i) const { return m_elements + static_cast<size_t>(i) * m_elementSize; }

  int m_elementSize;
  CBoite3D m_box;
  int m_count;
  unsigned char* m_elements;
  int m_closed;
  CListListPt3D* m_parent;
};

class CListListPt3D : public CObject {
  DECLARE_SERIAL(CListListPt3D)

 public:
  static constexpr int kGrowBy = 128;

  CListListPt3D();
  // The argument is not read; the list starts as a default one.
  explicit CListListPt3D(int unused);
  CListListPt3D(const CListListPt3D&) = delete;
  CListListPt3D& operator=(const CListListPt3D&) = delete;
  // Deletes every member.
  ~CListListPt3D() override;

  void BeginAdd() {}
  // Appends a member (a CListPt3D or CListListPt3D, already filled) and becomes its parent.
  void Add(CObject* list);
  // Recomputes the box from the seed (or from the empty box) and the members' boxes.
  void EndAdd(const CVect3D* seed);

  int GetSize() const { return m_count; }
  int GetCapacity() const { return m_capacity; }
  // Member index; the caller keeps it within 0 .. GetSize() - 1.
  CObject* GetAt(int index) const { return m_members[index]; }
  const CBoite3D& GetBox() const { return m_box; }
  bool IsClosed() const { return m_closed != 0; }
  void SetClosed(bool closed) { m_closed = closed ? 1 : 0; }
  CListListPt3D* GetParent() const { return m_parent; }
  int m_tag;

 private:
  friend class CListPt3D;
  int IndexOf(const CObject* member) const;
  // Neighbouring member of member k, climbing to the parent's neighbours at an open end.
  CObject* Next(int k) const;
  CObject* Previous(int k) const;
  void Init();

  CBoite3D m_box;
  int m_count;
  CObject** m_members;
  int m_capacity;
  int m_closed;
  CListListPt3D* m_parent;
};

// A CListListPt3D whose first member is a CListPt3D: each member is one contour.
bool IsContourLevel(const CObject* node);
