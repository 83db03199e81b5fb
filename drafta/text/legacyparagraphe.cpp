#include "text/legacyparagraphe.h"

#include "curves/courbe.h"

IMPLEMENT_DYNAMIC(CLegacyParagraphe, CObDraftaCtn)

CLegacyParagraphe::CLegacyParagraphe() {
  for (int i = 0; i < 2; ++i) {
    m_curves[i] = new CCourbe;
    m_curves[i]->SetParent(this);
  }
}

// The container's destructor deletes the character objects; the curves that nobody took would
// otherwise be lost when a read fails half-way.
CLegacyParagraphe::~CLegacyParagraphe() {
  delete m_curves[0];
  delete m_curves[1];
}

CObDrafta* CLegacyParagraphe::GetFixedChild(int i) { return i == 1 || i == 2 ? m_curves[i - 1] : nullptr; }

void CLegacyParagraphe::SetFixedChild(int i, CObDrafta* child) {
  if (i != 1 && i != 2) return;
  CCourbe* curve = dynamic_cast<CCourbe*>(child);
  m_curves[i - 1] = curve;
  if (curve) curve->SetParent(this);
}

CCourbe* CLegacyParagraphe::TakeCurve(int i) {
  if (i != 1 && i != 2) return nullptr;
  CCourbe* curve = m_curves[i - 1];
  m_curves[i - 1] = nullptr;
  return curve;
}
