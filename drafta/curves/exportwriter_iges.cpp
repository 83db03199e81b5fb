// The IGES format of the export writer (format 6): a fixed-format file of 80-column records, one
// start record, four global records, two directory (D) records per entity, the parameter (P)
// records and the terminate record. Two entities are written: the rational B-spline curve (126)
// and the rational B-spline surface (128), coordinates in mm.
//
// The D records of an entity go straight to the file when it is finished; its P records go to an
// anonymous temporary file, copied behind the D records by Close, so that each entity is written
// in one pass.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "curves/exportwriter.h"

namespace {

constexpr const char* kIgesStart = "File produced by Scrivane/Quilvar/Tarvelin.";
constexpr const char* kIgesGlobal[4] = {
    "1H,,1H;,8HTarvelin,5HTOTO3,",
    "35HTarvelin Scrivane Quilvar     V3.40,4H2.10,32,38,7,308,16,",
    "5HTOTO3,1.,2,2HMM,3,1.,13H950414.140927,1E-4,",
    "99999.00,,,7,0;",
};
// Parameters fill columns 1 to 63 of a P line; the DE pointer starts at column 65.
constexpr int kIgesParamColumns = 63;
// Sequence numbers have seven digits.
constexpr int kIgesMaxSequence = 9999999;

// A real in free format: three decimals when they hold the value (the usual case for mm and for
// knots such as 0, 0.5, 1), otherwise 15 significant digits, so that a knot of 1/3 or a weight of
// 0.7071 reaches the receiver as it is. Always with a decimal point, as IGES reals need one.
int IgesFormatReal(char* out, size_t size, double value) {
  char fixed[64];
  std::snprintf(fixed, sizeof fixed, "%.3f", value);
  std::snprintf(out, size, "%.15G", value);
  if (std::strtod(fixed, nullptr) == std::strtod(out, nullptr) && std::strlen(fixed) < size) {
    std::strcpy(out, fixed);
  } else if (!std::strchr(out, '.')) {
    // "1E-07" becomes "1.E-07", "123456789012345" becomes "123456789012345."
    char* e = std::strchr(out, 'E');
    const size_t at = e ? static_cast<size_t>(e - out) : std::strlen(out);
    const size_t len = std::strlen(out);
    if (len + 1 < size) {
      std::memmove(out + at + 1, out + at, len - at + 1);
      out[at] = '.';
    }
  }
  return static_cast<int>(std::strlen(out));
}

// PROP3 of entities 126 and 128: 1 (polynomial) only when every weight is the same, since a
// receiver then ignores the weights.
int IgesPolynomial(const double* w, size_t count, size_t stride) {
  for (size_t i = 1; i < count; ++i)
    if (w[i * stride] != w[0]) return 0;
  return 1;
}

}  // namespace

void CExportWriter::OpenIgesFile(const char* path) {
  if (!MakeOutputFile(path)) return;
  m_paramFile = std::tmpfile();
  if (!m_paramFile) {
    Fail();
    return;
  }
  char record[96];
  std::snprintf(record, sizeof record, "%-72sS%07d", kIgesStart, 1);
  IgesWriteLine(m_file, record);
  for (int i = 0; i < 4; ++i) {
    std::snprintf(record, sizeof record, "%-72sG%07d", kIgesGlobal[i], i + 1);
    IgesWriteLine(m_file, record);
  }
  m_igesD = m_igesP = m_igesEntity = 1;
}

void CExportWriter::CloseIgesFile() {
  if (m_opened && m_paramFile && Writing()) {
    if (std::fflush(m_paramFile) != 0 || std::fseek(m_paramFile, 0, SEEK_SET) != 0) Fail();
    char buffer[8192];
    while (Writing()) {
      const size_t got = std::fread(buffer, 1, sizeof buffer, m_paramFile);
      if (got) WriteBytes(reinterpret_cast<const unsigned char*>(buffer), got);
      if (got < sizeof buffer) break;
    }
    if (std::ferror(m_paramFile)) Fail();
    char record[96];
    std::snprintf(record, sizeof record, "S%07dG%07dD%07dP%07d%40sT%07d", 1, 4, m_igesD - 1, m_igesP - 1, "", 1);
    IgesWriteLine(m_file, record);
  }
  // The temporary file goes away with its stream.
  if (m_paramFile) std::fclose(m_paramFile);
  m_paramFile = nullptr;
}

void CExportWriter::IgesWriteLine(FILE* file, const char* record) {
  if (!file || !Writing()) return;
  if (std::fwrite(record, 1, 80, file) != 80 || std::fwrite("\r\n", 1, 2, file) != 2 || std::ferror(file)) Fail();
}

void CExportWriter::IgesBeginEntity() {
  m_igesColumn = 0;
  m_igesLines = 0;
  m_igesDe = m_igesD;
}

void CExportWriter::IgesAddParam(const char* text) {
  const int len = static_cast<int>(std::strlen(text));
  // A parameter is never split across lines.
  if (m_igesColumn > 0 && m_igesColumn + len > kIgesParamColumns) IgesEndParamLine();
  if (m_igesColumn + len > kIgesParamColumns) {  // cannot happen with the texts written here
    Fail();
    return;
  }
  std::memcpy(m_igesLine + m_igesColumn, text, static_cast<size_t>(len));
  m_igesColumn += len;
}

void CExportWriter::IgesAddInt(int value, char delimiter) {
  char text[24];
  std::snprintf(text, sizeof text, "%d%c", value, delimiter);
  IgesAddParam(text);
}

void CExportWriter::IgesAddReal(double value, char delimiter) {
  if (!std::isfinite(value)) {  // a NaN or infinity would make the whole file unreadable
    Fail();
    return;
  }
  char text[48];
  const int len = IgesFormatReal(text, sizeof text - 1, value);
  text[len] = delimiter;
  text[len + 1] = '\0';
  IgesAddParam(text);
}

void CExportWriter::IgesEndParamLine() {
  if (m_igesP > kIgesMaxSequence) Fail();
  char record[96];
  m_igesLine[m_igesColumn] = '\0';
  std::snprintf(record, sizeof record, "%-64s%8dP%07d", m_igesLine, m_igesDe, m_igesP);
  IgesWriteLine(m_paramFile, record);
  m_igesColumn = 0;
  ++m_igesLines;
  ++m_igesP;
}

int CExportWriter::IgesEndEntity() {
  IgesEndParamLine();
  ++m_igesEntity;
  return m_igesLines;
}

void CExportWriter::IgesWriteDirectoryEntry(int type, int pointer, int lines, int form, const char* label) {
  if (m_igesD + 1 > kIgesMaxSequence || std::strlen(label) > 8) {
    Fail();
    return;
  }
  char record[96];
  std::snprintf(record, sizeof record, "%8d%8d       0       1       0       0       0       000000000D%07d", type,
                pointer, m_igesD);
  IgesWriteLine(m_file, record);
  std::snprintf(record, sizeof record, "%8d       0       5%8d%8d                %8s        D%07d", type, lines,
                form, label, m_igesD + 1);
  IgesWriteLine(m_file, record);
  m_igesD += 2;
}

void CExportWriter::BSplineCurve(int degree, int periodic, int knotCount, const double* knots, int n,
                                 const double* xw, const double* yw, const double* zw, const double* w) {
  if (m_format != 6 || !m_paramFile || !Writing()) return;
  if (!knots || !xw || !yw || !zw || !w || degree < 1) {
    Fail();
    return;
  }
  // A contour of a single point has no curve to write (the path formats write no line for it
  // either); counts that do not agree would make an entity no reader can take.
  if (n <= degree) return;
  if (knotCount != n + degree + 1) {
    Fail();
    return;
  }
  for (int i = 0; i < n; ++i)
    if (w[i] == 0.0) {
      Fail();
      return;
    }
  const int pointer = m_igesP;
  IgesBeginEntity();
  IgesAddInt(126, ',');
  IgesAddInt(n - 1, ',');
  IgesAddInt(degree, ',');
  IgesAddInt(0, ',');
  IgesAddInt(0, ',');
  IgesAddInt(IgesPolynomial(w, static_cast<size_t>(n), 1), ',');
  IgesAddInt(periodic, ',');
  for (int i = 0; i < knotCount; ++i) IgesAddReal(knots[i], ',');
  for (int i = 0; i < n; ++i) IgesAddReal(w[i], ',');
  for (int i = 0; i < n; ++i) {
    IgesAddReal(ScaleX(xw[i] / w[i]), ',');
    IgesAddReal(ScaleY(yw[i] / w[i]), ',');
    IgesAddReal(ScaleZ(zw[i] / w[i]), ',');
  }
  IgesAddReal(knots[0], ',');
  IgesAddReal(knots[knotCount - 1], ',');
  IgesAddReal(0.0, ',');
  IgesAddReal(0.0, ',');
  IgesAddReal(1.0, ';');
  const int lines = IgesEndEntity();
  char label[24];
  std::snprintf(label, sizeof label, "CU%d", m_igesEntity - 1);
  IgesWriteDirectoryEntry(126, pointer, lines, 0, label);
}

void CExportWriter::IgesSurface(int degreeU, int degreeV, int nu, int nv, const double* poles, const double* knotsU,
                                const double* knotsV) {
  if (!m_paramFile || !Writing()) return;
  if (!poles || !knotsU || !knotsV || degreeU < 1 || degreeV < 1) {
    Fail();
    return;
  }
  if (nu <= degreeU || nv <= degreeV) return;  // no surface, as for the tessellating formats
  const size_t count = static_cast<size_t>(nu) * static_cast<size_t>(nv);
  for (size_t i = 0; i < count; ++i)
    if (poles[4 * i + 3] == 0.0) {
      Fail();
      return;
    }
  const int knotsInU = nu + degreeU + 1;
  const int knotsInV = nv + degreeV + 1;
  const int pointer = m_igesP;
  IgesBeginEntity();
  IgesAddInt(128, ',');
  IgesAddInt(nu - 1, ',');
  IgesAddInt(nv - 1, ',');
  IgesAddInt(degreeU, ',');
  IgesAddInt(degreeV, ',');
  IgesAddInt(0, ',');
  IgesAddInt(0, ',');
  IgesAddInt(IgesPolynomial(poles + 3, count, 4), ',');
  IgesAddInt(0, ',');
  IgesAddInt(0, ',');
  for (int i = 0; i < knotsInU; ++i) IgesAddReal(knotsU[i], ',');
  for (int i = 0; i < knotsInV; ++i) IgesAddReal(knotsV[i], ',');
  for (size_t i = 0; i < count; ++i) IgesAddReal(poles[4 * i + 3], ',');
  for (size_t i = 0; i < count; ++i) {
    const double* p = poles + 4 * i;
    IgesAddReal(ScaleX(p[0] / p[3]), ',');
    IgesAddReal(ScaleY(p[1] / p[3]), ',');
    IgesAddReal(ScaleZ(p[2] / p[3]), ',');
  }
  IgesAddReal(knotsU[0], ',');
  IgesAddReal(knotsU[knotsInU - 1], ',');
  IgesAddReal(knotsV[0], ',');
  IgesAddReal(knotsV[knotsInV - 1], ';');
  const int lines = IgesEndEntity();
  char label[24];
  std::snprintf(label, sizeof label, "SU%d", m_igesEntity - 1);
  IgesWriteDirectoryEntry(128, pointer, lines, 0, label);
}
