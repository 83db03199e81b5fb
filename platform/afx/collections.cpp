/*
 * Implements the doubly linked lists and the archive storage of lists and object arrays. Nodes are
 * carved from blocks and sit either in the list, between head and tail, or on a free list chained
 * through the same pNext field. Insertions pass through Link and NewNode, single removals through
 * RemoveAt and FreeNode, and both paths keep the count, the links and the node remembered by
 * FindIndex in step. Emptying a list keeps one block for reuse. The templates are compiled here
 * for a fixed set of element types.
 */
#include "afx/collections.h"

#include <cstdlib>

#include <new>

#include "afx/carchive.h"

// CPtrList and CPtrArray get a run-time class only, since raw pointers mean nothing in an archive.
// The arrays name CObject as their run-time base, so an IsKindOf test goes from the array class
// straight to CObject.
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)

namespace qv {

// A block of nodes: a header linking the blocks, followed by the node storage.
struct NodeBlock {
  NodeBlock* next;
};

// The header size is rounded up to the node alignment so that the first node is aligned: an 8-byte
// header before nodes aligned to 16 gives (8 + 15) / 16 * 16 = 16.
template <class Node>
constexpr size_t kBlockHeader = (sizeof(NodeBlock) + alignof(Node) - 1) / alignof(Node) * alignof(Node);

// Links the `count` nodes of a block in front of the free list `free`, first node first out.
template <class Node>
static Node* FreeBlockNodes(NodeBlock* block, int count, Node* free) {
  Node* nodes = reinterpret_cast<Node*>(reinterpret_cast<char*>(block) + kBlockHeader<Node>);
  // Runs backwards so that node 0 ends up in front: with 3 nodes, node 2 points to the old free
  // list, 1 to 2 and 0 to 1.
  for (int i = count - 1; i >= 0; --i) {
    nodes[i].pNext = free;  // free nodes hold no constructed data
    free = &nodes[i];
  }
  return free;
}

// Frees a chain of blocks but its first one when keepOne; gives the block kept (or null).
static NodeBlock* ReleaseBlocks(void* blocks, bool keepOne) {
  NodeBlock* b = static_cast<NodeBlock*>(blocks);
  NodeBlock* kept = nullptr;
  if (keepOne && b) {
    kept = b;
    b = b->next;
    kept->next = nullptr;
  }
  while (b) {
    // The link lives inside the block, so it is read before the block is freed.
    NodeBlock* next = b->next;
    ::operator delete(b);
    b = next;
  }
  return kept;
}

// Allocates nothing until the first element arrives. A block size of zero or less becomes 10.
template <class TYPE, class ARG_TYPE, class LIST>
ListCore<TYPE, ARG_TYPE, LIST>::ListCore(int blockSize)
    : m_pNodeHead(nullptr),
      m_pNodeTail(nullptr),
      m_nCount(0),
      m_pNodeFree(nullptr),
      m_pBlocks(nullptr),
      m_nBlockSize(blockSize > 0 ? blockSize : 10) {}

template <class TYPE, class ARG_TYPE, class LIST>
ListCore<TYPE, ARG_TYPE, LIST>::~ListCore() {
  // Only nodes linked into the list hold a constructed TYPE; free nodes are raw memory and must
  // not be destroyed. In the pointer lists the objects pointed to are left alone.
  for (Node* n = m_pNodeHead; n; n = n->pNext) n->data.~TYPE();
  ReleaseBlocks(m_pBlocks, false);
}

// Takes a node from the free list and fills it, but leaves the neighbours' links and the list's
// ends to Link.
template <class TYPE, class ARG_TYPE, class LIST>
typename ListCore<TYPE, ARG_TYPE, LIST>::Node* ListCore<TYPE, ARG_TYPE, LIST>::NewNode(Node* prev, Node* next,
                                                                           ARG_TYPE element) {
  if (!m_pNodeFree) {
    NodeBlock* block = static_cast<NodeBlock*>(
        ::operator new(kBlockHeader<Node> + sizeof(Node) * static_cast<size_t>(m_nBlockSize)));
    block->next = static_cast<NodeBlock*>(m_pBlocks);
    // Blocks are chained newest first, and each holds m_nBlockSize nodes; RemoveAll relies on that
    // size when it rebuilds the free list.
    m_pBlocks = block;
    m_pNodeFree = FreeBlockNodes(block, m_nBlockSize, m_pNodeFree);
  }
  Node* node = m_pNodeFree;
  Node* const nextFree = node->pNext;
  ::new (static_cast<void*>(&node->data)) TYPE(element);  // may throw: the node stays free
  m_pNodeFree = nextFree;
  node->pPrev = prev;
  node->pNext = next;
  ++m_nCount;
  return node;
}

// The node must already be unlinked, as RemoveAt does. When the last element goes, head and tail
// are therefore null, and RemoveAll destroys nothing a second time.
template <class TYPE, class ARG_TYPE, class LIST>
void ListCore<TYPE, ARG_TYPE, LIST>::FreeNode(Node* node) {
  m_pIndexNode = nullptr;
  node->data.~TYPE();
  node->pNext = m_pNodeFree;
  m_pNodeFree = node;
  if (--m_nCount == 0) RemoveAll();  // gives the blocks back but one
}

template <class TYPE, class ARG_TYPE, class LIST>
void ListCore<TYPE, ARG_TYPE, LIST>::RemoveAll() {
  for (Node* n = m_pNodeHead; n; n = n->pNext) n->data.~TYPE();
  // One block stays for the list's next elements: a list emptied and filled again over and
  // over allocates nothing.
  NodeBlock* blocks = static_cast<NodeBlock*>(m_pBlocks);
  if (blocks && !blocks->next) {
    // Its nodes in use join its free ones.
    if (m_pNodeTail) {
      // The used nodes are still chained by pNext, so joining their tail to the free list moves
      // them all in one step.
      m_pNodeTail->pNext = m_pNodeFree;
      m_pNodeFree = m_pNodeHead;
    }
  } else {
    // With several blocks the free list runs through memory about to be released, so it is dropped
    // and rebuilt from the kept block alone.
    NodeBlock* kept = ReleaseBlocks(blocks, true);
    m_pBlocks = kept;
    m_pNodeFree = kept ? FreeBlockNodes(kept, m_nBlockSize, static_cast<Node*>(nullptr)) : nullptr;
  }
  m_pNodeHead = m_pNodeTail = m_pIndexNode = nullptr;
  m_nCount = 0;
}

// The list must not be empty. The value is copied out first because RemoveAt destroys the element.
template <class TYPE, class ARG_TYPE, class LIST>
TYPE ListCore<TYPE, ARG_TYPE, LIST>::RemoveHead() {
  TYPE value = m_pNodeHead->data;
  RemoveAt(Pos(m_pNodeHead));
  return value;
}

template <class TYPE, class ARG_TYPE, class LIST>
TYPE ListCore<TYPE, ARG_TYPE, LIST>::RemoveTail() {
  TYPE value = m_pNodeTail->data;
  RemoveAt(Pos(m_pNodeTail));
  return value;
}

template <class TYPE, class ARG_TYPE, class LIST>
void ListCore<TYPE, ARG_TYPE, LIST>::AddHead(LIST* list) {
  if (!list) return;
  // Walk the original nodes backwards so that their order is kept; counting them first makes
  // a list prepended to itself double once.
  const int n = list->m_nCount;
  const Node* p = list->m_pNodeTail;
  // Prepending A B to X adds B, then A, and gives A B X.
  for (int i = 0; i < n; ++i, p = p->pPrev) AddHead(p->data);
}

template <class TYPE, class ARG_TYPE, class LIST>
void ListCore<TYPE, ARG_TYPE, LIST>::AddTail(LIST* list) {
  if (!list) return;
  const int n = list->m_nCount;  // a list appended to itself doubles once
  const Node* p = list->m_pNodeHead;
  // Without the fixed count, a list appended to itself would keep meeting its own new nodes and
  // never end.
  for (int i = 0; i < n; ++i, p = p->pNext) AddTail(p->data);
}

template <class TYPE, class ARG_TYPE, class LIST>
void ListCore<TYPE, ARG_TYPE, LIST>::RemoveAt(POSITION pos) {
  Node* old = Ptr(pos);
  if (old == m_pNodeHead)
    m_pNodeHead = old->pNext;
  else
    old->pPrev->pNext = old->pNext;
  if (old == m_pNodeTail)
    m_pNodeTail = old->pPrev;
  else
    old->pNext->pPrev = old->pPrev;
  // Must come last: FreeNode overwrites pNext, which the relinking above still reads.
  FreeNode(old);
}

template <class TYPE, class ARG_TYPE, class LIST>
POSITION ListCore<TYPE, ARG_TYPE, LIST>::Link(Node* prev, Node* next, ARG_TYPE element) {
  // Allocation and copying come before any link changes, so an exception here leaves the list's
  // elements and order as they were.
  Node* node = NewNode(prev, next, element);
  m_pIndexNode = nullptr;
  if (prev)
    prev->pNext = node;
  else
    m_pNodeHead = node;
  if (next)
    next->pPrev = node;
  else
    m_pNodeTail = node;
  return Pos(node);
}

template <class TYPE, class ARG_TYPE, class LIST>
POSITION ListCore<TYPE, ARG_TYPE, LIST>::InsertBefore(POSITION pos, ARG_TYPE element) {
  return pos ? Link(Ptr(pos)->pPrev, Ptr(pos), element) : AddHead(element);
}

template <class TYPE, class ARG_TYPE, class LIST>
POSITION ListCore<TYPE, ARG_TYPE, LIST>::InsertAfter(POSITION pos, ARG_TYPE element) {
  return pos ? Link(Ptr(pos), Ptr(pos)->pNext, element) : AddTail(element);
}

// To visit every match, pass the position of the last hit as startAfter.
template <class TYPE, class ARG_TYPE, class LIST>
POSITION ListCore<TYPE, ARG_TYPE, LIST>::Find(ARG_TYPE value, POSITION startAfter) const {
  const Node* n = startAfter ? Ptr(startAfter)->pNext : m_pNodeHead;
  for (; n; n = n->pNext)
    if (n->data == value) return Pos(n);
  return nullptr;
}

template <class TYPE, class ARG_TYPE, class LIST>
POSITION ListCore<TYPE, ARG_TYPE, LIST>::FindIndex(int index) const {
  if (index < 0 || index >= m_nCount) return nullptr;
  // Start from the nearest known element: the head, the tail or the one found last.
  const Node* n = m_pNodeHead;
  int at = 0;
  int distance = index;
  // With 10 elements and index 7, the head is 7 steps away and the tail 2, so the walk starts at
  // the tail. Had index 6 been found last, its distance of 1 would win.
  if (m_nCount - 1 - index < distance) {
    n = m_pNodeTail;
    at = m_nCount - 1;
    distance = at - index;
  }
  if (m_pIndexNode && std::abs(index - m_nIndex) < distance) {
    n = m_pIndexNode;
    at = m_nIndex;
  }
  for (; at < index; ++at) n = n->pNext;
  for (; at > index; --at) n = n->pPrev;
  m_pIndexNode = const_cast<Node*>(n);
  m_nIndex = index;
  return Pos(n);
}

}  // namespace qv

// The member templates are defined only in this source file, so a new list type needs its own
// instantiation here, after the definitions, to link.
template class qv::ListCore<void*, void*, CPtrList>;
template class qv::ListCore<CObject*, CObject*, CObList>;
template class qv::ListCore<CString, const CString&, CStringList>;

template class CArray<void*, void*>;
template class CArray<CObject*, CObject*>;
template class CArray<CString, const CString&>;
template class CArray<DWORD, DWORD>;
template class CArray<WORD, WORD>;
template class CArray<BYTE, BYTE>;

void CObList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD>(m_nCount));
    for (const Node* n = m_pNodeHead; n; n = n->pNext) ar << n->data;
    return;
  }
  // Loading does not empty the list first: elements already present stay in front of the loaded
  // ones.
  for (DWORD left = ar.ReadCount(); left > 0; --left) {
    CObject* object;
    ar >> object;
    AddTail(object);
  }
}

void CStringList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD>(m_nCount));
    for (const Node* n = m_pNodeHead; n; n = n->pNext) ar << n->data;
    return;
  }
  for (DWORD left = ar.ReadCount(); left > 0; --left) {
    CString text;
    ar >> text;
    AddTail(text);
  }
}

void CObArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD>(m_data.size()));
    for (CObject* object : m_data) ar << object;
    return;
  }
  // Unlike the lists, the array drops its old contents before loading. Only the pointers go; the
  // objects are not deleted.
  m_data.clear();
  for (DWORD left = ar.ReadCount(); left > 0; --left) {
    CObject* object;
    ar >> object;
    m_data.push_back(object);
  }
}
