/*
 * Keeps a list of serializable classes, guarded by one mutex, so that an archive can name a class
 * and find it again. ClassRegistration objects add and remove entries, Store writes a class as
 * schema, name length and name, and Load reads these back and looks the name up in the list.
 */
#include "afx/cobject.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "afx/carchive.h"
#include "afx/exceptions.h"

namespace {

// Serial classes by registration order. Never destroyed: libraries unloaded at exit may still
// unregister after static destruction has started.
struct Registry {
  std::mutex lock;
  std::vector<CRuntimeClass*> classes;
};

Registry& GetRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

// Longest class name an archive may name (the class library's limit).
constexpr WORD kMaxClassName = 64;

}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFFu, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == base) return TRUE;
  return FALSE;
}

void CRuntimeClass::Store(CArchive& ar) const {
  const WORD length = static_cast<WORD>(std::strlen(m_lpszClassName));
  // The name goes out without a terminator: "CObject" is length 7 and seven bytes.
  ar << static_cast<WORD>(m_wSchema) << length;
  ar.Write(m_lpszClassName, length);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* schema) {
  WORD storedSchema = 0, length = 0;
  ar >> storedSchema >> length;
  *schema = storedSchema;
  // 63 is the longest name accepted, since the buffer also holds the terminator. A longer one
  // returns null with its bytes still unread and *schema already set.
  if (length >= kMaxClassName) return nullptr;
  char name[kMaxClassName];
  if (ar.Read(name, length) != length) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  name[length] = '\0';
  return FromName(name);
}

CRuntimeClass* CRuntimeClass::FromName(const char* name) {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  // The first registered class wins when two share a name.
  for (CRuntimeClass* c : r.classes)
    if (std::strcmp(c->m_lpszClassName, name) == 0) return c;
  return nullptr;
}

namespace qv {

ClassRegistration::ClassRegistration(CRuntimeClass* cls) : m_class(nullptr) {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  // The same class object may be reached twice when two libraries carry one class.
  if (std::find(r.classes.begin(), r.classes.end(), cls) != r.classes.end()) return;
  r.classes.push_back(cls);
  // Set only when this object added the entry; a duplicate keeps null, and its destructor then
  // leaves the entry alone.
  m_class = cls;
}

const CRuntimeClass* ClassByName::Get() {
  std::atomic_ref<const CRuntimeClass*> found(m_found);
  const CRuntimeClass* cls = found.load(std::memory_order_acquire);
  if (!cls) {
    // A failed lookup is not stored, so a class registered later is still found by the next call.
    cls = CRuntimeClass::FromName(m_name);
    if (cls) found.store(cls, std::memory_order_release);
  }
  return cls;
}

ClassRegistration::~ClassRegistration() {
  if (!m_class) return;
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  const auto it = std::find(r.classes.begin(), r.classes.end(), m_class);
  if (it != r.classes.end()) r.classes.erase(it);
}

}  // namespace qv
