// CCaractere: one character of a text turned into a drawing object: a curve whose contours are the
// glyph's outline, which also keeps the character's attributes and the four corners of its cell
// (bottom left, top left, top right, bottom right). Older documents hold such objects, alone in the
// drawing and as the children of older paragraphs, which read them while they convert and then
// discard them. Standing in a drawing they behave as curves.
//
// Stored form (schema 3): the curve part, the four corners as points, the attribute record.
// Schemas 1 and 2 hold, after the curve part, 388 bytes of raw values (see caractere.cpp).
// The schema of the first character object read after ResetLoadSchema holds for the others of the
// same archive.
#pragma once

#include "curves/courbe.h"
#include "geomclasses/vect.h"
#include "text/txtattrstyle.h"

class CCaractere : public CCourbe {
  DECLARE_SERIAL(CCaractere)

 public:
  // An empty curve, default attributes, zero corners.
  CCaractere();
  // The curve part as the curve copies itself (contours cloned), the attributes and corners.
  CCaractere(const CCaractere& other);
  ~CCaractere() override;
  CCaractere& operator=(const CCaractere&) = delete;

  CObDrafta* Clone() override;
  void Serialize(CArchive& ar) override;
  // The corners move too.
  void Translate(double dx, double dy, double dz) override;
  // The height is multiplied by |factor|; the corners stay.
  void Scale(double factor, const CVect3D& centre) override;

  CTxtAttrChar& GetCharAttr() { return attr; }
  void SetCharAttr(const CTxtAttrChar& a) { attr = a; }
  int GetCode() const { return attr.code; }
  void SetCorners(const CVect3D corners[4]);
  void GetCorners(CVect3D corners[4]) const;

  // Forgets the schema remembered from the previous archive.
  static void ResetLoadSchema();

 private:
  CTxtAttrChar attr;
  CVect3D m_corners[4];
};
