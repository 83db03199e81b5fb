#include "objects/infomac.h"

#include <cctype>
#include <cstring>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "objects/shellservices.h"
#include "win/numbers.h"
#include "win/installroot.h"
#include "win/profile.h"

IMPLEMENT_SERIAL(CInfoMac, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

constexpr DWORD kValueSize = 1024;  // profile values are read up to 1023 characters

// Parses six numbers the way "%lf, %lf, %lf, %lf, %lf, %lf" does: each number may follow
// blanks, each comma must follow its number at once, blanks may follow the comma. Stops at
// the first mismatch; the values not reached keep what they held.
void ParseDimensions(const char* text, double values[6]) {
  const char* p = text;
  for (int i = 0; i < 6; ++i) {
    if (i > 0) {
      if (*p != ',') return;
      ++p;
    }
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    char* end = nullptr;
    const double v = qv::StrtodC(p, &end);
    if (end == p) return;
    values[i] = v;
    p = end;
  }
}

// Per axis: the smaller value as the minimum, the larger as the maximum.
void Sort(double a, double b, double& lo, double& hi) {
  lo = a >= b ? b : a;
  hi = a > b ? a : b;
}

}  // namespace

CInfoMac::CInfoMac() : m_xmin(-1), m_xmax(1), m_ymin(-1), m_ymax(1), m_zmin(-1), m_zmax(1) {
  // The user's own machine list, when the installation's could not be written, is read first.
  const std::string list = qv::UserCopyOrInstalled("CONFIG\\CUTRA.INI");
  const CString listFile(list.c_str());
  const int machine = static_cast<int>(GetPrivateProfileInt("MACHINING", "DefMachine", 0, listFile));
  CString key;
  key.Format("FicMachine#%d", machine);
  char fileName[kValueSize];
  GetPrivateProfileString("ListMachine", key, "", fileName, kValueSize, listFile);
  // The machine files lie beside the list.
  const CString machineFile((list.substr(0, list.rfind('/') + 1) + fileName).c_str());

  char value[kValueSize];
  GetPrivateProfileString("Principal", "NomMachine", "None", value, kValueSize, machineFile);
  m_name = value;
  GetPrivateProfileString("Principal", "Dll", "", value, kValueSize, machineFile);
  m_driver = value;
  GetPrivateProfileString("Principal", "DIMMACHINE", "0.000000,0.000000,0.000000,1.000000,1.000000,1.000000",
                          value, kValueSize, machineFile);
  // Values a short text does not reach take those of the default volume.
  double v[6] = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
  ParseDimensions(value, v);
  Sort(v[0], v[3], m_xmin, m_xmax);
  Sort(v[1], v[4], m_ymin, m_ymax);
  Sort(v[2], v[5], m_zmin, m_zmax);
}

void CInfoMac::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_name << m_driver;
    ar << m_xmin << m_xmax << m_ymin << m_ymax << m_zmin << m_zmax;
    ar << static_cast<int>(m_data.size());
    if (!m_data.empty()) ar.Write(m_data.data(), static_cast<UINT>(m_data.size()));
  } else {
    ar >> m_name >> m_driver;
    ar >> m_xmin >> m_xmax >> m_ymin >> m_ymax >> m_zmin >> m_zmax;
    int size = 0;
    ar >> size;
    if (size < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // Read as the bytes arrive, so that a size larger than the data allocates no more than the
    // data holds before the end of the file is met.
    std::vector<unsigned char> data;
    constexpr UINT kChunk = 64 * 1024;
    for (UINT left = static_cast<UINT>(size); left > 0;) {
      const UINT n = left < kChunk ? left : kChunk;
      const size_t at = data.size();
      data.resize(at + n);
      if (ar.Read(data.data() + at, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
      left -= n;
    }
    m_data.swap(data);
  }
}

void CInfoMac::SetMacDim(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax) {
  m_xmin = xmin;
  m_ymin = ymin;
  m_zmin = zmin;
  m_xmax = xmax;
  m_ymax = ymax;
  m_zmax = zmax;
}

void CInfoMac::GetMacDim(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax,
                         double& zmax) const {
  xmin = m_xmin;
  ymin = m_ymin;
  zmin = m_zmin;
  xmax = m_xmax;
  ymax = m_ymax;
  zmax = m_zmax;
}

void CInfoMac::CopyFrom(const CInfoMac& other) {
  if (&other == this) return;
  m_name = other.m_name;
  m_driver = other.m_driver;
  m_xmin = other.m_xmin;
  m_xmax = other.m_xmax;
  m_ymin = other.m_ymin;
  m_ymax = other.m_ymax;
  m_zmin = other.m_zmin;
  m_zmax = other.m_zmax;
  m_data = other.m_data;
}

void CInfoMac::SetData(int n, const void* src) {
  m_data.clear();
  if (n <= 0 || !src) return;
  const auto* bytes = static_cast<const unsigned char*>(src);
  m_data.assign(bytes, bytes + n);
}

int CInfoMac::GetData(int n, void* dst) const {
  const int size = static_cast<int>(m_data.size());
  if (!dst) return size;
  const int count = n < size ? (n > 0 ? n : 0) : size;
  if (count > 0) std::memcpy(dst, m_data.data(), static_cast<size_t>(count));
  return count;
}
