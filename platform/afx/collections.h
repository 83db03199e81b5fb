// Lists and arrays of the class library.
//
// Lists (CPtrList, CObList, CStringList) are doubly linked; a POSITION is an opaque pointer
// to a node, valid until that node is removed. Arrays are CArray instances (see carray.h).
// CObList and CPtrList do not own what their elements point to; CStringList and the arrays
// own their values.
//
// Archive forms: a count (WORD, or 0xFFFF and a DWORD), then the elements: objects of a
// CObList through WriteObject/ReadObject, strings as CString, numbers little-endian. CObList,
// CStringList and the value arrays are serial classes (schema 0) and can themselves be stored
// as objects. Loading appends elements as they arrive; when the archive fails midway, the
// elements already added stay in the list and belong to its owner.
#pragma once

#include "afx/carray.h"
#include "afx/cobject.h"
#include "afx/cstring.h"

struct QvPosition;
typedef QvPosition* POSITION;

namespace qv {

// The linked list shared by the three list classes (LIST is the list class itself); nodes
// come from blocks of `blockSize`.
template <class TYPE, class ARG_TYPE, class LIST>
class ListCore {
 public:
  explicit ListCore(int blockSize = 10);
  ~ListCore();
  ListCore(const ListCore&) = delete;
  ListCore& operator=(const ListCore&) = delete;

  int GetCount() const { return m_nCount; }
  int GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() { return m_pNodeHead->data; }
  const TYPE& GetHead() const { return m_pNodeHead->data; }
  TYPE& GetTail() { return m_pNodeTail->data; }
  const TYPE& GetTail() const { return m_pNodeTail->data; }
  TYPE RemoveHead();
  TYPE RemoveTail();
  POSITION AddHead(ARG_TYPE element) { return Link(nullptr, m_pNodeHead, element); }
  POSITION AddTail(ARG_TYPE element) { return Link(m_pNodeTail, nullptr, element); }
  // Copies of another list's elements (a list given itself doubles once).
  void AddHead(LIST* list);
  void AddTail(LIST* list);
  void RemoveAll();

  POSITION GetHeadPosition() const { return Pos(m_pNodeHead); }
  POSITION GetTailPosition() const { return Pos(m_pNodeTail); }
  TYPE& GetNext(POSITION& pos) { return Step(pos, Ptr(pos)->pNext); }
  const TYPE& GetNext(POSITION& pos) const { return Step(pos, Ptr(pos)->pNext); }
  TYPE& GetPrev(POSITION& pos) { return Step(pos, Ptr(pos)->pPrev); }
  const TYPE& GetPrev(POSITION& pos) const { return Step(pos, Ptr(pos)->pPrev); }
  TYPE& GetAt(POSITION pos) { return Ptr(pos)->data; }
  const TYPE& GetAt(POSITION pos) const { return Ptr(pos)->data; }
  void SetAt(POSITION pos, ARG_TYPE element) { Ptr(pos)->data = element; }
  void RemoveAt(POSITION pos);
  // A null position inserts at the head (InsertBefore) or at the tail (InsertAfter).
  POSITION InsertBefore(POSITION pos, ARG_TYPE element);
  POSITION InsertAfter(POSITION pos, ARG_TYPE element);
  // First element equal to value after startAfter (from the head when null); null if none.
  POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const;
  // Position of the index-th element (from 0); null when out of range. The walk starts from the
  // nearest of the head, the tail and the element found last, so a loop over increasing (or
  // decreasing) indexes takes linear time in all.
  POSITION FindIndex(int index) const;

 protected:
  struct Node {
    Node* pNext;
    Node* pPrev;
    TYPE data;
  };
  static POSITION Pos(const Node* n) { return reinterpret_cast<POSITION>(const_cast<Node*>(n)); }
  static Node* Ptr(POSITION p) { return reinterpret_cast<Node*>(p); }
  // The element at pos; pos moves on to `to`.
  static TYPE& Step(POSITION& pos, Node* to) {
    TYPE& data = Ptr(pos)->data;
    pos = Pos(to);
    return data;
  }
  Node* NewNode(Node* prev, Node* next, ARG_TYPE element);
  // A new node between prev and next (either may be null at an end).
  POSITION Link(Node* prev, Node* next, ARG_TYPE element);
  void FreeNode(Node* node);

  Node* m_pNodeHead;
  Node* m_pNodeTail;
  int m_nCount;
  Node* m_pNodeFree;
  void* m_pBlocks;
  int m_nBlockSize;
  // The element FindIndex found last and its index; forgotten whenever the list's links change.
  mutable Node* m_pIndexNode = nullptr;
  mutable int m_nIndex = 0;
};

}  // namespace qv

class CPtrList;
class CObList;
class CStringList;
extern template class qv::ListCore<void*, void*, CPtrList>;
extern template class qv::ListCore<CObject*, CObject*, CObList>;
extern template class qv::ListCore<CString, const CString&, CStringList>;

class CPtrList : public CObject, public qv::ListCore<void*, void*, CPtrList> {
  DECLARE_DYNAMIC(CPtrList)

 public:
  explicit CPtrList(int blockSize = 10) : ListCore(blockSize) {}
};

class CObList : public CObject, public qv::ListCore<CObject*, CObject*, CObList> {
  DECLARE_SERIAL(CObList)

 public:
  explicit CObList(int blockSize = 10) : ListCore(blockSize) {}
  void Serialize(CArchive& ar) override;
};

class CStringList : public CObject, public qv::ListCore<CString, const CString&, CStringList> {
  DECLARE_SERIAL(CStringList)

 public:
  explicit CStringList(int blockSize = 10) : ListCore(blockSize) {}
  void Serialize(CArchive& ar) override;
};

extern template class CArray<void*, void*>;
extern template class CArray<CObject*, CObject*>;
extern template class CArray<CString, const CString&>;
extern template class CArray<DWORD, DWORD>;
extern template class CArray<WORD, WORD>;
extern template class CArray<BYTE, BYTE>;

class CPtrArray : public CArray<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)
 public:
  void Serialize(CArchive&) override {}  // pointers are never stored
};

class CObArray : public CArray<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
 public:
  void Serialize(CArchive& ar) override;  // elements through WriteObject/ReadObject
};

class CStringArray : public CArray<CString, const CString&> {
  DECLARE_SERIAL(CStringArray)
};

class CDWordArray : public CArray<DWORD, DWORD> {
  DECLARE_SERIAL(CDWordArray)
};

class CWordArray : public CArray<WORD, WORD> {
  DECLARE_SERIAL(CWordArray)
};

class CByteArray : public CArray<BYTE, BYTE> {
  DECLARE_SERIAL(CByteArray)
};
