/*
 * Registers the vector classes for serialization and streams their coordinates; both branches of a
 * Serialize must keep the same order, because nothing in the stream names a field.
 */
#include "geomclasses/vect.h"

#include "afx/carchive.h"

IMPLEMENT_SERIAL(CVect2D, CObject, 1)
IMPLEMENT_SERIAL(CVect3D, CObject, 1)
IMPLEMENT_SERIAL(CVect4D, CObject, 1)

void CVect2D::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << x << y;
  else
    ar >> x >> y;
}

void CVect3D::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << x << y << z;
  else
    ar >> x >> y >> z;
}

void CVect4D::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << x << y << z << w;
  else
    ar >> x >> y >> z >> w;
}
