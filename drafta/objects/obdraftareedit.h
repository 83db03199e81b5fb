// CObDraftareedit: the base of re-editable objects. Such an object keeps the parameters its
// geometry is made from and holds the geometry as a separate, generated drawing object, which
// it owns and rebuilds when the parameters change. The generated object is never stored: only
// the derived class's parameters go into the document, and the geometry is rebuilt after
// loading. The multi-copy matrix object derives from it.
//
// A re-editable object is not simple: a container that holds one clears its own simple flag on
// its next RefreshBox.
#pragma once

#include "objects/obdraftafin.h"

class CObDraftareedit : public CObDraftaFin {
  DECLARE_DYNAMIC(CObDraftareedit)

 public:
  // Deletes the generated object.
  ~CObDraftareedit() override;
  // The leaf part only; a loaded object holds no generated object and is not current.
  void Serialize(CArchive& ar) override;

  // Only mark the box dirty: the derived class moves its parameters and regenerates.
  void Translate(double, double, double) override { SetFlags(1); }
  void Scale(double, const CVect3D&) override { SetFlags(1); }
  // Colours pass to the generated object only while it exists and is current.
  void CollectColors(CPtrList& colours) override;
  void SetColor(COLORREF colour) override;
  // Exports the generated object. Geometry that is missing or not current is rebuilt first
  // (Regenerate); when that fails, the generated object held before is kept and exported as
  // it is. An export never deletes geometry.
  void Export(CExportWriter& writer) override;
  // Refreshes the generated object and grows this box by its box (the box is not emptied),
  // then clears the flags.
  void UpdateBox() override;

  // Added by re-editable objects, after the operations of the object base:
  // The generated object, or null.
  virtual CObDrafta* GetGenerated() { return m_generated; }
  // Deletes the generated object and keeps a clone of obj (none for null; then not current).
  virtual void SetGenerated(const CObDrafta* obj);
  // Rebuilds the generated object from the parameters: 1 when it is current afterwards. The
  // base only deletes it and answers 0; a derived class builds it, sets the current flag and
  // the dirty flag, and returns the current flag.
  virtual int Regenerate();

  int IsGeneratedCurrent() const { return m_valid; }

 protected:
  // Simple flag 0, no generated object, not current.
  CObDraftareedit();
  // The generated object is cloned, with its current flag; without one, not current.
  CObDraftareedit(const CObDraftareedit& other);

  void DeleteGenerated();

  CObDrafta* m_generated;
  int m_valid;
};
