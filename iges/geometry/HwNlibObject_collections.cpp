// The collections of geometry objects, by DE number and by name.
#include "Iges/HwNlibObject.h"
#include "Iges/HwStatus.h"

#include <algorithm>
#include <cmath>
#include "geometry/HwNlibObject_local.h"

// ---- Collections ------------------------------------------------------------------------------

template <class K>
HwNlibCollection<K>::~HwNlibCollection() {
  // Borrowed objects are left to their owner; only an owning collection frees its entries. Null
  // entries need no test, because deleting a null pointer does nothing.
  if (m_ownsObjects)
    for (const Pair& p : m_objects) delete p.second;
}

template <class K>
long HwNlibCollection<K>::AddObject(const K& key, HwNlibObject* object) {
  m_objects[key] = object;
  return m_objects.IsOkay();
}

// A negative majorType accepts an object of any type. A missing key, a null entry and a type
// mismatch all give nullptr, so the lookups built on this report them as one and the same failure.
template <class K>
HwNlibObject* HwNlibCollection<K>::Find(const K& key, int majorType) const {
  const Pair* p = m_objects.find(key);
  if (p == m_objects.end() || !p->second) return nullptr;
  if (majorType >= 0 && p->second->GetMajorType() != majorType) return nullptr;
  return p->second;
}

// Unlike Find, this tells a missing key from a stored null: a null entry succeeds and hands back
// nullptr, so object needs a test even after kHwOk.
template <class K>
long HwNlibCollection<K>::GetObject(const K& key, HwNlibObject*& object) const {
  const Pair* p = m_objects.find(key);
  if (p == m_objects.end()) return HwFail(kHwFailure, kUnit);
  object = p->second;
  return kHwOk;
}

// A point may stand where a curve is looked up. Success then comes with isPoint true and curve
// null, so isPoint has to be read before curve is used. On failure curve keeps the caller's value.
template <class K>
long HwNlibCollection<K>::GetCurve(const K& key, HwNlibCurve*& curve, bool& isPoint) const {
  isPoint = false;
  if (Find(key, HwNlibPointType)) {
    isPoint = true;
    curve = nullptr;
    return kHwOk;
  }
  HwNlibObject* o = Find(key, HwNlibCurveType);
  if (!o) return HwFail(kHwFailure, kUnit);
  curve = static_cast<HwNlibCurve*>(o);
  return kHwOk;
}

// The static_cast rests on the major type alone, so majorType and T must name the same class; the
// wrappers below fix each pair. On failure object is not written.
template <class K>
template <class T>
long HwNlibCollection<K>::GetTyped(const K& key, int majorType, T*& object) const {
  HwNlibObject* o = Find(key, majorType);
  if (!o) return HwFail(kHwFailure, kUnit);
  object = static_cast<T*>(o);
  return kHwOk;
}

template <class K>
long HwNlibCollection<K>::GetSurface(const K& key, HwNlibSurface*& surface) const {
  return GetTyped(key, HwNlibSurfaceType, surface);
}

template <class K>
long HwNlibCollection<K>::GetTrimLoop(const K& key, HwNlibTrimLoop*& loop) const {
  return GetTyped(key, HwNlibTrimLoopType, loop);
}

template <class K>
long HwNlibCollection<K>::GetTrimmedSurface(const K& key, HwNlibTrimmedSurface*& surface) const {
  return GetTyped(key, HwNlibTrimmedSurfaceType, surface);
}

template <class K>
long HwNlibCollection<K>::GetShell(const K& key, HwNlibShell*& shell) const {
  return GetTyped(key, HwNlibShellType, shell);
}

template <class K>
long HwNlibCollection<K>::GetBrep(const K& key, HwNlibBrep*& brep) const {
  return GetTyped(key, HwNlibBrepType, brep);
}

template <class K>
long HwNlibCollection<K>::Transform(const Nu::rmatrix* matrix) {
  // Objects that belong to others are never changed: the collection moves its own copies.
  if (!m_ownsObjects) {
    // Copies are made first and swapped in only when all of them exist, so a failure leaves
    // the collection referring to the originals as before.
    HwStdVector<HwNlibObject*> copies;
    long status = kHwOk;
    for (const Pair& p : m_objects) {
      HwNlibObject* c = nullptr;
      if (p.second && (status = p.second->MakeCopy(c)) != kHwOk) break;
      // Null entries are pushed as well, so copies holds one element per map entry and the swap
      // below can match them by position, both loops walking the map in the same order.
      copies.push_back(c);
      if ((status = copies.IsOkay()) != kHwOk) {
        delete c;
        break;
      }
    }
    if (status != kHwOk) {
      for (HwNlibObject* c : copies) delete c;
      return HwFail(status, kUnit);
    }
    unsigned i = 0;
    for (Pair& p : m_objects) p.second = copies[i++];
    // Set before any object is moved, so the destructor frees the copies even if a Transform below
    // fails, and a later call moves these objects without copying again.
    m_ownsObjects = true;
  }
  for (Pair& p : m_objects)
    if (p.second) HW_TRY(kUnit, p.second->Transform(matrix));
  return kHwOk;
}

// The target has to own its objects, since the copies made here have no other owner. Null entries
// keep their key and stay null.
template <class K>
long HwNlibCollection<K>::CopyInto(HwNlibCollection& copy) const {
  for (const Pair& p : m_objects) {
    HwNlibObject* c = nullptr;
    if (p.second) HW_TRY(kUnit, p.second->MakeCopy(c));
    copy.m_objects[p.first] = c;
    long status = copy.IsOkay();
    if (status != kHwOk) {
      delete c;
      return HwFail(status, kUnit);
    }
  }
  return kHwOk;
}

// The member definitions are visible in this source file alone, so a collection with another key
// type needs its own instantiation line here to link.
template class HwNlibCollection<unsigned>;
template class HwNlibCollection<HwStdString>;

namespace {
// The copy and nested-collection lookups of the two concrete collections.
template <class C>
long MakeOwningCopy(const C& source, C*& copy) {
  C* c = new (std::nothrow) C(true);
  if (!c) return HwFail(kHwOutOfMemory, kUnit);
  long status = source.CopyInto(*c);
  if (status != kHwOk) {
    // Deleting the owning collection also frees the objects copied before the failure; the
    // caller's pointer is not touched.
    delete c;
    return HwFail(status, kUnit);
  }
  copy = c;
  return kHwOk;
}

template <class C>
long NestedCollection(HwNlibObject* found, C*& collection) {
  // A collection of the other kind is not one of these.
  C* c = dynamic_cast<C*>(found);
  // A null result from Find passes through the cast as null, so a missing entry and a collection
  // of the other kind both end here.
  if (!c) return HwFail(kHwFailure, kUnit);
  collection = c;
  return kHwOk;
}
}  // namespace

long HwNlibIgesCollection::MakeCopy(HwNlibIgesCollection*& copy) const { return MakeOwningCopy(*this, copy); }

long HwNlibIgesCollection::MakeCopy(HwNlibObject*& copy) const { return MakeObjectCopy(*this, copy); }

long HwNlibIgesCollection::GetCollection(unsigned de, HwNlibIgesCollection*& collection) const {
  return NestedCollection(Find(de, HwNlibCollectionType), collection);
}

// There is no status to return, so the caller must already know that de names a non-null object;
// the assertion states that precondition.
HwNlibObjectMajorType HwNlibIgesCollection::GetObjectMajorType(unsigned de) const {
  const Pair* p = m_objects.find(de);
  hw_assert(p != m_objects.end() && p->second, kUnit, __LINE__);
  return p->second->GetMajorType();
}

long HwNlibVdafsCollection::MakeCopy(HwNlibVdafsCollection*& copy) const { return MakeOwningCopy(*this, copy); }

long HwNlibVdafsCollection::MakeCopy(HwNlibObject*& copy) const { return MakeObjectCopy(*this, copy); }

long HwNlibVdafsCollection::GetCollection(const HwStdString& name, HwNlibVdafsCollection*& collection) const {
  return NestedCollection(Find(name, HwNlibCollectionType), collection);
}
