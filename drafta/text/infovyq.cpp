// The automatic text mode record.
#include "text/infovyq.h"

#include "afx/carchive.h"

IMPLEMENT_SERIAL(CInfoVyq, CObject, 1 | VERSIONABLE_SCHEMA)

CInfoVyq::CInfoVyq() = default;
CInfoVyq::~CInfoVyq() = default;

void CInfoVyq::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar << automatic;
  } else {
    // Read into a local first, so that a read that throws leaves the member with the value it had.
    int value = 0;
    ar >> value;
    automatic = value;
  }
}
