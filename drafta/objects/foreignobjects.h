// Drawing classes that other subsystems define, as the group, the variables table and the work
// plate meet them.
//
// The group sends its three-factor scale, its rotation, its matrix transform and its relief
// operations to children of many classes; the variables table walks paragraphs and tables of
// cells; the work plate converts surface objects and expands multi-copy objects after a load.
// Those operations are not virtual at the object level, and the classes come with the text,
// relief, surface, B-rep, dial, table, multi-copy and Braille subsystems. Each class is
// recognised by its registered class name (so that nothing here needs its declaration; a
// class that is not registered is never recognised), and each subsystem installs the hooks of
// its class when the program starts. A hook that is missing means "this class does not answer
// that operation": the object is left unchanged and counts 0.
#pragma once

class CMat4x4;
class CObDrafta;
class CObDraftaCtn;
class CObject;
class CStringList;
class CVariable;
class CVect3D;

enum class ForeignKind {
  kParagraph,  // CParagraphe (text)
  kRelief,     // CVbitmap (height map)
  kSurface,    // CSurface (surface object)
  kSolid,      // CObBrep (B-rep solid)
  kDial,       // CObCadran
  kTable,      // CObTColGR (table of cells)
  kMatrix,     // CObMatrix (multi-copy object)
  kBraille,    // CObBraille
  kCount
};

struct ForeignObjectHooks {
  // Axis scaling and rotation (paragraph, relief, surface, solid); matrix transform (surface,
  // solid). Each marks the object dirty.
  void (*scaleAxes)(CObDrafta* ob, double sx, double sy, double sz, const CVect3D& centre) = nullptr;
  void (*rotate)(CObDrafta* ob, double angle, const CVect3D& centre) = nullptr;
  void (*transform)(CObDrafta* ob, const CMat4x4& matrix) = nullptr;
  // Relief: projection onto the surfaces of a container, drop onto the reliefs of a container;
  // each returns a count.
  int (*projectOnSurfaces)(CObDrafta* ob, CObDraftaCtn* surfaces, double tolerance) = nullptr;
  int (*dropOnReliefs)(CObDrafta* ob, CObDraftaCtn* reliefs, double radius) = nullptr;
  // Paragraph, variable steps: show a row of the table (every name between vertical bars
  // replaced by CVariable::GetEntry(name, row), row 0 restoring the names; relayout non-zero
  // also drops the cached layout); collect the names the text uses.
  void (*showRow)(CObDrafta* paragraph, CVariable& table, int row, int relayout) = nullptr;
  void (*collectNames)(CObDrafta* paragraph, CStringList& names) = nullptr;
  // Table of cells: its two dimensions, the paragraph of cell (i, j) (null when the table holds
  // no contents), and the rebuild of its generated contents (non-zero on success).
  void (*tableSize)(CObDrafta* table, int& first, int& second) = nullptr;
  CObDrafta* (*tableCell)(CObDrafta* table, int i, int j) = nullptr;
  int (*rebuild)(CObDrafta* table) = nullptr;
  // Multi-copy object: it holds its parameters, its source and its generated group.
  int (*isComplete)(CObDrafta* matrix) = nullptr;
  // Surface object: a new object built from it by the surface-to-solid construction, owned by
  // the caller; null when the construction fails.
  CObDrafta* (*convertToSolid)(CObDrafta* surface) = nullptr;
};

// The axis scaling and rotation hooks of a class `T` whose ScaleAxes and Rotate take the hooks'
// arguments; with `withTransform`, the matrix transform hook through its Transform too.
template <class T, bool withTransform = false>
void SetMotionHooks(ForeignObjectHooks& h) {
  h.scaleAxes = [](CObDrafta* ob, double sx, double sy, double sz, const CVect3D& centre) {
    static_cast<T*>(ob)->ScaleAxes(sx, sy, sz, centre);
  };
  h.rotate = [](CObDrafta* ob, double angle, const CVect3D& centre) { static_cast<T*>(ob)->Rotate(angle, centre); };
  if constexpr (withTransform)
    h.transform = [](CObDrafta* ob, const CMat4x4& m) { static_cast<T*>(ob)->Transform(m); };
}

// Installs the hooks of a class (a copy is kept); a default-made record removes them.
void SetForeignObjectHooks(ForeignKind kind, const ForeignObjectHooks& hooks);
const ForeignObjectHooks& GetForeignObjectHooks(ForeignKind kind);
// True when ob is of that class or derived from it; false while the class is not registered.
bool IsForeignKind(const CObject* ob, ForeignKind kind);
// The hooks of that class when ob is of it (as IsForeignKind), else null.
const ForeignObjectHooks* ForeignHooksOf(const CObject* ob, ForeignKind kind);

// Number of surface objects converted into solids since the program started (the work plate's
// load pass adds to it).
int& ConvertedSurfaceCount();
