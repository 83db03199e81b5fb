// Character boxes of a paragraph.
#include "text/paracharbox.h"

#include <algorithm>
#include <vector>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "geomclasses/vect.h"

IMPLEMENT_DYNAMIC(uneBoite, CObject)
IMPLEMENT_SERIAL(CParaCharBox, CObject, 1 | VERSIONABLE_SCHEMA)

CParaCharBox::CParaCharBox(const CParaCharBox& other) : CObject() { *this = other; }

CParaCharBox& CParaCharBox::operator=(const CParaCharBox& other) {
  if (this == &other) return *this;
  if (!other.m_boxes) {
    m_boxes.reset();
    m_count = 0;
    return *this;
  }
  SetCount(other.m_count);
  std::copy_n(other.m_boxes.get(), std::max(other.m_count, 1), m_boxes.get());
  return *this;
}

CParaCharBox::~CParaCharBox() = default;

void CParaCharBox::SetCount(int n) {
  if (n < 0) n = 0;
  const size_t size = static_cast<size_t>(std::max(n, 1));
  if (m_boxes && m_count == n) {
    // The same number again (each layout asks for it): the boxes are cleared in place.
    std::fill_n(m_boxes.get(), size, uneBoite());
  } else {
    m_boxes = std::make_unique<uneBoite[]>(size);
  }
  m_count = n;
}

void CParaCharBox::GetCorner(CVect3D& out, int i, int k) const {
  const uneBoite& b = m_boxes[i];
  out = CVect3D(b.corners[k][0], b.corners[k][1], b.z);
}

void CParaCharBox::SetCorner(int i, int k, const CVect3D& p) {
  uneBoite& b = m_boxes[i];
  b.corners[k][0] = static_cast<float>(p.x);
  b.corners[k][1] = static_cast<float>(p.y);
  b.z = static_cast<float>(p.z);
}

void CParaCharBox::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_count;
    for (int i = 0; i < m_count; ++i) {
      const uneBoite& b = m_boxes[i];
      for (int k = 0; k < 4; ++k) ar << b.corners[k][0] << b.corners[k][1];
      ar << b.z;
    }
    return;
  }
  int count = 0;
  ar >> count;
  if (count < 0) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  // The boxes are gathered as they arrive, so a damaged count ends at the end of the data and
  // never allocates ahead of it; the boxes in place change only once all of them were read.
  std::vector<uneBoite> read;
  for (int i = 0; i < count; ++i) {
    uneBoite b;
    for (int k = 0; k < 4; ++k) ar >> b.corners[k][0] >> b.corners[k][1];
    ar >> b.z;
    read.push_back(b);
  }
  SetCount(count);
  std::copy(read.begin(), read.end(), m_boxes.get());
}
