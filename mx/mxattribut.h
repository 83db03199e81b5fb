// Typed attributes attached to mesh elements and meshes.
//
// An attribute class derives from MxAttribut and declares its process-wide class id with
// MX_ATTRIBUTE_CLASS. Every element and every mesh holds an MxCtrAttribut: a circular ring of
// attributes, searched by class id, that owns what it holds.
//
// Threads: class ids are drawn from an atomic counter and stored with a compare-and-swap, so two
// threads asking for the id of a class at once get the same id. Rings belong to their element and
// are used by the thread that uses the mesh.
#pragma once

#include <atomic>

class MxPstMesh;

class MxAttribut {
public:
  MxAttribut() : next(nullptr), prev(nullptr) {}
  MxAttribut(const MxAttribut& o) : next(o.next), prev(o.prev) {}
  MxAttribut& operator=(const MxAttribut& o) {
    next = o.next;
    prev = o.prev;
    return *this;
  }

  virtual long GetObjClassId() const = 0;
  // GetObjClassId without the virtual call once it was asked: an object's class id never changes
  // (threads that query one mesh may store it at once, the same value: relaxed atomics).
  long ObjClassId() const {
    const long c = classIdVu.load(std::memory_order_relaxed);
    if (c) return c;
    const long id = GetObjClassId();
    classIdVu.store(id, std::memory_order_relaxed);
    return id;
  }

  // Remove (delete) the first attribute of the class from every vertex, edge or face of a mesh.
  static void RemoveAttrV(MxPstMesh* mesh, long classId);
  static void RemoveAttrE(MxPstMesh* mesh, long classId);
  static void RemoveAttrF(MxPstMesh* mesh, long classId);

  // Draws the next class id (1, 2, 3 ...); stores it in slot unless another thread was first.
  static long drawClassId(std::atomic<long>& slot);
  static long getNewClassId();
  static std::atomic<long> cptClassId;

protected:
  virtual ~MxAttribut() {}

private:
  friend class MxCtrAttribut;
  MxAttribut* next;
  MxAttribut* prev;
  // Not copied: an attribute copied or assigned from another keeps the id of its own class.
  mutable std::atomic<long> classIdVu{0};
};

// Declares the class-id members of an attribute class: a static classId (0 until first use),
// GetClassId and the GetObjClassId override.
#define MX_ATTRIBUTE_CLASS                                                           \
public:                                                                              \
  static long GetClassId() {                                                         \
    const long id = classId.load(std::memory_order_acquire);                         \
    return id ? id : MxAttribut::drawClassId(classId);                               \
  }                                                                                  \
  long GetObjClassId() const override { return GetClassId(); }                       \
  static std::atomic<long> classId;

#define MX_ATTRIBUTE_CLASS_ID(Cls) std::atomic<long> Cls::classId{0}

class MxCtrAttribut {
public:
  MxCtrAttribut() : head(nullptr) {}
  ~MxCtrAttribut() { RemoveAllAttr(); }
  // A ring owns its attributes: holders are never copied.
  MxCtrAttribut(const MxCtrAttribut&) = delete;
  MxCtrAttribut& operator=(const MxCtrAttribut&) = delete;

  MxAttribut* GetAttr(long classId) const;
  MxAttribut* GetNextAttr(long classId, MxAttribut* a) const;
  void AddAttr(MxAttribut* a, bool first);
  void RemoveAttr(MxAttribut* a);
  void RemoveClassAttr(long classId);
  void RemoveAllAttr();
  MxAttribut* GetHead() const { return head; }
  bool IsEmpty() const { return head == nullptr; }

private:
  void unlink(MxAttribut* a);
  MxAttribut* head;
};
