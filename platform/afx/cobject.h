// CObject and run-time classes: class name, serial schema, creation function and base class,
// for IsKindOf tests and for creating objects by class name while an archive is loaded.
//
// A class joins the system with the macro pairs below, in the class declaration and in one
// source file:
//   DECLARE_DYNAMIC / IMPLEMENT_DYNAMIC(cls, base)            run-time class only
//   DECLARE_DYNCREATE / IMPLEMENT_DYNCREATE(cls, base)        + creation by class
//   DECLARE_SERIAL / IMPLEMENT_SERIAL(cls, base, schema)      + archive storage by class name
// The source file with IMPLEMENT_SERIAL includes "afx/carchive.h" (it defines the class's
// typed extraction operator, `ar >> pObject`, which checks the class while loading).
// A schema ORed with VERSIONABLE_SCHEMA accepts objects stored with any schema; the object's
// Serialize asks the archive which one with CArchive::GetObjectSchema.
//
// Serial classes are registered process-wide under their name when their library is loaded
// and removed when it is unloaded. When two loaded libraries register the same name, the one
// registered first is the one an archive creates.
#pragma once

#include "win/windefs.h"

class CArchive;
class CObject;

// Diagnostic context of the class library's Dump slot; nothing is ever dumped here.
class CDumpContext {};

#define VERSIONABLE_SCHEMA (0x80000000u)

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;                        // 0xFFFF: not storable in an archive
  CObject* (*m_pfnCreateObject)();       // null: not creatable by class
  CRuntimeClass* m_pBaseClass;

  CObject* CreateObject() const;         // null when the class has no creation function
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;

  // Archive form of a class record: schema word, name length word, name bytes.
  void Store(CArchive& ar) const;
  // Reads a class record; null when the name is unknown or too long.
  static CRuntimeClass* Load(CArchive& ar, UINT* schema);
  // Registered serial class of this name, or null.
  static CRuntimeClass* FromName(const char* name);
};

namespace qv {
// Registers a serial class for the lifetime of the object (one per IMPLEMENT_SERIAL).
class ClassRegistration {
 public:
  explicit ClassRegistration(CRuntimeClass* cls);
  ~ClassRegistration();
  ClassRegistration(const ClassRegistration&) = delete;
  ClassRegistration& operator=(const ClassRegistration&) = delete;

 private:
  CRuntimeClass* m_class;
};

// A serial class found by its registered name, for code that must not name the class itself.
// Looked up again on every call until the class has registered (a library registers its
// classes only when it loads), then remembered. Safe to share between threads.
class ClassByName {
 public:
  explicit constexpr ClassByName(const char* name) : m_name(name) {}
  ClassByName(const ClassByName&) = delete;
  ClassByName& operator=(const ClassByName&) = delete;
  const CRuntimeClass* Get();  // null while no class of that name is registered

 private:
  const char* m_name;
  const CRuntimeClass* m_found = nullptr;
};
}  // namespace qv

class CObject {
 public:
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const {}
  virtual void Dump(CDumpContext&) const {}

  BOOL IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
  BOOL IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

  static CRuntimeClass classCObject;

 protected:
  CObject() = default;
  // Copying copies nothing of the base, so that value classes derived from it stay copyable.
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)           \
 public:                                      \
  static CRuntimeClass class##class_name;     \
  virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define QV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                 \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                 (schema), (create), RUNTIME_CLASS(base_class_name)}; \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  QV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFFu, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)          \
  CObject* class_name::CreateObject() { return new class_name; } \
  QV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFFu, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                    \
  CObject* class_name::CreateObject() { return new class_name; }                                \
  QV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, (schema), class_name::CreateObject)    \
  static const qv::ClassRegistration qv_register_##class_name(RUNTIME_CLASS(class_name));       \
  CArchive& operator>>(CArchive& ar, class_name*& pOb) {                                          \
    pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                   \
    return ar;                                                                                    \
  }
