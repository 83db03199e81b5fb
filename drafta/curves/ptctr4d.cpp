#include "curves/ptctr4d.h"

#include <algorithm>
#include <cmath>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"

IMPLEMENT_SERIAL(CPtCtr4D, CVect4D, 1)
IMPLEMENT_SERIAL(CPtCtr3D, CVect3D, 1)

namespace {
// Every cartesian value is a stored value divided by the weight: a zero weight, or a value that
// is not a number, is damage that would spread through every computation on the curve.
bool Damaged(const double (&v)[4]) {
  for (const double d : v)
    if (!std::isfinite(d)) return true;
  return v[3] == 0.0;
}
}  // namespace

void CPtCtr4D::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Damage the reading refuses is not written either: the save fails, and says so, rather
    // than leave a drawing that cannot be opened again.
    if (Damaged({x, y, z, w})) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    ar << x << y << z << w << m_flags;
    return;
  }
  double v[4];
  int flags = 0;
  ar >> v[0] >> v[1] >> v[2] >> v[3] >> flags;
  if (Damaged(v)) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  Set(v[0], v[1], v[2], v[3], flags);
}

void CPtCtr3D::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << x << y << z << m_flags;
  } else {
    ar >> x >> y >> z >> m_flags;
  }
}

// ============================================================================ CPtCtrArray

namespace {
// Size of one point record in an archive.
constexpr DWORD kPointRecordSize = 4 * sizeof(double) + sizeof(int);
// Points reserved ahead while loading: a count is only trusted as far as records are actually
// read, so a damaged count costs no more memory than the bytes that are there.
constexpr int kLoadChunk = 4096;
}  // namespace

CPtCtrArray::CPtCtrArray(const CPtCtrArray& other) { Copy(other); }

CPtCtrArray::~CPtCtrArray() { DeleteAll(); }

int CPtCtrArray::IndexOf(const CPtCtr4D* point) const {
  if (!point) return -1;
  const auto it = std::find(m_points.begin(), m_points.end(), point);
  return it == m_points.end() ? -1 : static_cast<int>(it - m_points.begin());
}

int CPtCtrArray::Add(CPtCtr4D* point) {
  point->SetContour(m_owner);
  m_points.push_back(point);
  return GetSize() - 1;
}

void CPtCtrArray::InsertAt(int i, CPtCtr4D* point) {
  i = std::clamp(i, 0, GetSize());
  point->SetContour(m_owner);
  m_points.insert(m_points.begin() + i, point);
}

CPtCtr4D* CPtCtrArray::RemoveAt(int i) {
  CPtCtr4D* p = GetAt(i);
  if (!p) return nullptr;
  m_points.erase(m_points.begin() + i);
  p->SetContour(nullptr);
  return p;
}

void CPtCtrArray::DeleteAt(int i) { delete RemoveAt(i); }

void CPtCtrArray::DeleteRange(int first, int last) {
  first = std::clamp(first, 0, GetSize());
  last = std::clamp(last, first, GetSize());
  for (int i = first; i < last; ++i) delete m_points[static_cast<size_t>(i)];
  m_points.erase(m_points.begin() + first, m_points.begin() + last);
}

void CPtCtrArray::DeleteAll() {
  for (CPtCtr4D* p : m_points) delete p;
  m_points.clear();
}

void CPtCtrArray::Copy(const CPtCtrArray& other) {
  if (&other == this) return;
  std::vector<CPtCtr4D*> fresh;
  fresh.reserve(other.m_points.size());
  try {
    for (const CPtCtr4D* p : other.m_points) {
      fresh.push_back(new CPtCtr4D(*p));
      fresh.back()->SetContour(m_owner);
    }
  } catch (...) {
    for (CPtCtr4D* p : fresh) delete p;
    throw;
  }
  DeleteAll();
  m_points.swap(fresh);
}

std::unique_ptr<CPtCtr4D> CPtCtrArray::GetCopyAt(int i) const {
  const CPtCtr4D* p = GetAt(i);
  return p ? std::make_unique<CPtCtr4D>(*p) : nullptr;
}

void CPtCtrArray::ReverseRange(int first, int last) {
  first = std::clamp(first, 0, GetSize());
  last = std::clamp(last, first, GetSize());
  std::reverse(m_points.begin() + first, m_points.begin() + last);
}

void CPtCtrArray::RotateToFront(int i) {
  if (i <= 0 || i >= GetSize()) return;
  std::rotate(m_points.begin(), m_points.begin() + i, m_points.end());
}

void CPtCtrArray::SetOwner(CContour* owner) {
  m_owner = owner;
  for (CPtCtr4D* p : m_points) p->SetContour(owner);
}

void CPtCtrArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << GetSize();
    for (CPtCtr4D* p : m_points) p->Serialize(ar);
    return;
  }
  int count = 0;
  ar >> count;
  if (count < 0) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  // A count larger than the whole file can hold is damage, whatever the position.
  if (const CFile* file = ar.GetFile()) {
    const DWORD length = file->GetLength();
    if (length > 0 && static_cast<unsigned long long>(count) * kPointRecordSize > length)
      AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  }
  std::vector<CPtCtr4D*> fresh;
  fresh.reserve(static_cast<size_t>(std::min(count, kLoadChunk)));
  try {
    for (int i = 0; i < count; ++i) {
      auto p = std::make_unique<CPtCtr4D>();
      p->Serialize(ar);
      p->SetContour(m_owner);
      fresh.push_back(p.release());
    }
  } catch (...) {
    for (CPtCtr4D* p : fresh) delete p;
    throw;
  }
  DeleteAll();
  m_points.swap(fresh);
}
