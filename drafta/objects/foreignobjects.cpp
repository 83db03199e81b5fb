/*
 * Ties each ForeignKind to a class looked up by name and to one hook record, in two arrays that
 * share the enum value as index. Installed hooks are handed out by kind, or by object once its
 * class has been checked.
 */
#include "objects/foreignobjects.h"

#include "afx/cobject.h"

namespace {

// Must follow the order of ForeignKind: kRelief is 1, so CVbitmap stands second. The assertion
// below compares the number of names, not their order.
constinit qv::ClassByName g_classes[] = {
    qv::ClassByName("CParagraphe"), qv::ClassByName("CVbitmap"),  qv::ClassByName("CSurface"),
    qv::ClassByName("CObBrep"),     qv::ClassByName("CObCadran"), qv::ClassByName("CObTColGR"),
    qv::ClassByName("CObMatrix"),   qv::ClassByName("CObBraille"),
};
static_assert(sizeof(g_classes) / sizeof(g_classes[0]) == static_cast<int>(ForeignKind::kCount));

ForeignObjectHooks g_hooks[static_cast<int>(ForeignKind::kCount)];

int Index(ForeignKind kind) {
  const int i = static_cast<int>(kind);
  return i >= 0 && i < static_cast<int>(ForeignKind::kCount) ? i : -1;
}

}  // namespace

void SetForeignObjectHooks(ForeignKind kind, const ForeignObjectHooks& hooks) {
  const int i = Index(kind);
  if (i >= 0) g_hooks[i] = hooks;
}

const ForeignObjectHooks& GetForeignObjectHooks(ForeignKind kind) {
  // Static, so the reference returned for an out-of-range kind stays valid.
  static const ForeignObjectHooks none;
  const int i = Index(kind);
  return i >= 0 ? g_hooks[i] : none;
}

bool IsForeignKind(const CObject* ob, ForeignKind kind) {
  const int i = Index(kind);
  if (!ob || i < 0) return false;
  const CRuntimeClass* cls = g_classes[i].Get();
  return cls && ob->IsKindOf(cls);
}

const ForeignObjectHooks* ForeignHooksOf(const CObject* ob, ForeignKind kind) {
  return IsForeignKind(ob, kind) ? &g_hooks[Index(kind)] : nullptr;
}

int& ConvertedSurfaceCount() {
  static int count = 0;
  return count;
}
