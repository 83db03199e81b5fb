// CLegacyParagraphe: the reading aid for paragraphs stored in the older layouts, whose stored
// form begins with a container part: the character objects (CCaractere) of the laid-out glyphs
// as list children, then the base curve and the frame curve as two fixed children. The paragraph
// makes one while it reads such a paragraph, takes the curves and the characters' boxes from it
// and destroys it; it is never part of a drawing.
#pragma once

#include "objects/obdraftactn.h"

class CCourbe;

class CLegacyParagraphe : public CObDraftaCtn {
  DECLARE_DYNAMIC(CLegacyParagraphe)

 public:
  // Two empty curves as fixed children 1 (base) and 2 (frame).
  CLegacyParagraphe();
  CLegacyParagraphe(const CLegacyParagraphe&) = delete;
  CLegacyParagraphe& operator=(const CLegacyParagraphe&) = delete;
  // The list children (the character objects) and the fixed curves still held.
  ~CLegacyParagraphe() override;

  CObDrafta* Clone() override { return nullptr; }
  int GetFixedChildCount() override { return 2; }
  // Index 1 or 2; null for any other index.
  CObDrafta* GetFixedChild(int i) override;
  // Index 1 or 2 (others ignored); the curve that was there is not deleted.
  void SetFixedChild(int i, CObDrafta* child) override;

  // Hands fixed child 1 or 2 over to the caller (the slot becomes empty).
  CCourbe* TakeCurve(int i);

 private:
  CCourbe* m_curves[2];
};
