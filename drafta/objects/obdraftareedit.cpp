/*
 * Keeps a generated object and its current flag in step through copying, loading, replacing and
 * export. Colour calls reach the object only while the flag is 1, whereas export and the box use
 * whatever object is held.
 */
#include "objects/obdraftareedit.h"

#include <memory>

#include "afx/carchive.h"
#include "objects/exportwriter.h"

IMPLEMENT_DYNAMIC(CObDraftareedit, CObDraftaFin)

CObDraftareedit::CObDraftareedit() : m_generated(nullptr), m_valid(0) { m_simple = 0; }

// The flag is copied only along with a clone, so a copy without a generated object is not current.
CObDraftareedit::CObDraftareedit(const CObDraftareedit& other)
    : CObDraftaFin(other), m_generated(nullptr), m_valid(0) {
  if (other.m_generated) {
    m_generated = other.m_generated->Clone();
    m_generated->SetParent(this);
    m_valid = other.m_valid;
  }
}

CObDraftareedit::~CObDraftareedit() { DeleteGenerated(); }

void CObDraftareedit::DeleteGenerated() {
  delete m_generated;
  m_generated = nullptr;
}

void CObDraftareedit::Serialize(CArchive& ar) {
  CObDraftaFin::Serialize(ar);
  if (ar.IsLoading()) {
    DeleteGenerated();
    m_valid = 0;
  }
}

void CObDraftareedit::CollectColors(CPtrList& colours) {
  if (m_generated && m_valid == 1) m_generated->CollectColors(colours);
}

void CObDraftareedit::SetColor(COLORREF colour) {
  if (m_generated && m_valid == 1) m_generated->SetColor(colour);
}

void CObDraftareedit::Export(CExportWriter& writer) {
  if (writer.IsAborted()) return;
  if (!m_generated || m_valid != 1) {
    // Rebuild with the held object set aside. An export never costs the drawing its geometry:
    // when the rebuild fails (or throws), the held object comes back, as it was.
    std::unique_ptr<CObDrafta> held(m_generated);
    const int heldValid = m_valid;
    // The base Regenerate deletes m_generated, so the member must first let go of the object that
    // held now owns.
    m_generated = nullptr;
    struct Restore {
      CObDraftareedit& self;
      std::unique_ptr<CObDrafta>& held;
      int valid;
      // Runs on return and on a throw alike; after a successful rebuild held is empty and nothing
      // is undone.
      ~Restore() {
        if (!held) return;
        self.DeleteGenerated();
        self.m_generated = held.release();
        self.m_valid = valid;
      }
    } restore{*this, held, heldValid};
    // An answer of 1 without an object still counts as a failed rebuild.
    if (Regenerate() && m_generated) held.reset();
  }
  if (m_generated) m_generated->Export(writer);
}

void CObDraftareedit::UpdateBox() {
  if (m_generated) {
    m_generated->RefreshBox();
    CCube3D grown;
    grown.Union(m_box, *m_generated->GetBoxPtr());
    m_box = grown;
  }
  SetFlags(0);
}

void CObDraftareedit::SetGenerated(const CObDrafta* obj) {
  // Cloned before the current object goes: obj may be the generated object itself.
  CObDrafta* copy = obj ? const_cast<CObDrafta*>(obj)->Clone() : nullptr;
  DeleteGenerated();
  // With a non-null obj, m_valid stays as it was; only null clears it.
  m_generated = copy;
  if (m_generated)
    m_generated->SetParent(this);
  else
    m_valid = 0;
}

int CObDraftareedit::Regenerate() {
  DeleteGenerated();
  m_valid = 0;
  return 0;
}
