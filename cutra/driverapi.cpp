// The exports of the driver programming interface over the job objects.
#include "driverapi.h"

#include <cstring>
#include <string>

#include "cutramodule.h"
#include "job.h"
#include "output.h"
#include "shell/draftaapi.h"

namespace {

void CopyText(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  size_t n = text.size();
  if (n > static_cast<size_t>(size) - 1) n = static_cast<size_t>(size) - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

double DoubleAt(const unsigned char* block, int index) {
  double v;
  std::memcpy(&v, block + 8 * index, sizeof v);
  return v;
}

int32_t IntAt(const unsigned char* block, int index) {
  int32_t v;
  std::memcpy(&v, block + 4 * index, sizeof v);
  return v;
}

}  // namespace

FileOut* CutraGetNewFileOut(Job* job) { return job ? job->GetFileOut() : nullptr; }

int CutraOpenFileOut(FileOut* out) { return out ? out->Open() : 0; }

int CutraCloseFileOut(FileOut* out) { return out ? out->Close() : 0; }

int CutraWriteFileOut(FileOut* out, const char* bytes, int length) { return out ? out->Write(bytes, length) : 0; }
char* CutraFileOutWindow(FileOut* out, int want, int* room) { return out && room ? out->Window(want, room) : nullptr; }
int CutraCommitFileOut(FileOut* out, int length) { return out ? out->Commit(length) : 0; }

int CutraGetOutNameMode(FileOut* out, char* buffer, int size) {
  std::string text = "<<ON ERROR>>";
  const int mode = out ? out->GetNameMode(&text) : -1;
  CopyText(text, buffer, size);
  return mode;
}

int CutraGetOutFileName(FileOut* out, char* buffer, int size) {
  const std::string name = out ? out->GiveProgramFileName() : std::string();
  CopyText(name, buffer, size);
  return buffer && size > 0 ? static_cast<int>(std::strlen(buffer)) : 0;
}

void CutraGetDossierOutName(Job* job, char* buffer, int size) {
  CopyText(job ? job->GetDossierOutName() : std::string(), buffer, size);
}

int CutraGetNbLayer(Job* job) { return job ? job->GetNbLay() : 0; }

Lay* CutraGetLayer(Job* job, int index) { return job ? job->GetLay(index) : nullptr; }

int CutraGetNbPcr(Lay* layer) { return layer ? layer->GetNbPcrSel() : 0; }

Pcr* CutraGetPcr(Lay* layer, int k) { return layer ? layer->GetPcrSel(k) : nullptr; }

int CutraGetOffset(Lay* layer, int* axis, double* amount) { return layer ? layer->GetOffset(axis, amount) : 0; }

int CutraOpenPcr(Pcr* pcr) { return pcr ? pcr->Open() : 0; }

int CutraClosePcr(Pcr* pcr) { return pcr ? pcr->Close() : 0; }

int CutraRewindPcr(Pcr* pcr) { return pcr ? pcr->Rewind() : 0; }

void CutraGetPcrName(Pcr* pcr, char* buffer, int size) { CopyText(pcr ? pcr->GetName() : std::string(), buffer, size); }

void CutraGetPcrFileName(Pcr* pcr, char* buffer, int size) {
  CopyText(pcr ? pcr->GetFilePath() : std::string("<<NOT DEF>>"), buffer, size);
}

int CutraGetNextData(Pcr* pcr, CUTRADATAKXV* record) { return pcr ? pcr->GetNextData(record) : 0; }
int CutraGetNextRecords(Pcr* pcr, CUTRADATAKXV* records, int max) {
  return pcr && records && max > 0 ? pcr->GetNextRecords(records, max) : 0;
}

int CutraGetMinMaxPcr(Pcr* pcr, double* xmin, double* ymin, double* zmin, double* xmax, double* ymax, double* zmax) {
  return pcr ? pcr->GetMinMax(xmin, ymin, zmin, xmax, ymax, zmax) : 0;
}

void CutraGetPosOfMaterial(Job* job, double* xmin, double* ymin, double* zmin, double* xmax, double* ymax,
                           double* zmax) {
  if (job) job->GetPosOfMaterial(xmin, ymin, zmin, xmax, ymax, zmax);
}

int CutraGetToolName(Pcr* pcr, char* buffer, int size) {
  if (!pcr) {
    CopyText(std::string(), buffer, size);
    return 0;
  }
  return pcr->GetToolName(buffer, size);
}

int CutraGetInfosUsinage(Pcr* pcr, double* depth, double* value2, double* value3, double* angle, int* count,
                         int* flags, int* mode) {
  return pcr ? pcr->GetInfosUsinage(depth, value2, value3, angle, count, flags, mode) : 0;
}

int CutraGetToolColor(Pcr* pcr) { return pcr ? pcr->GetColor() : -1; }

void CutraGetToolColorName(Pcr* pcr, char* buffer, int size) {
  const int colour = pcr ? pcr->GetColor() : -1;
  if (colour < 0 || colour > 32767 || !buffer || size <= 0) {
    CopyText(std::string(), buffer, size);
    return;
  }
  ColorToolGetName(static_cast<short>(colour), buffer, size);
}

void CutraGetToolColorInfosSlice(int colour, int slice, double* xyFeed, double* zFeed, double* depth,
                                 double* dwell) {
  double xy = 0.842, z = 0.421, d = 0.000123, w = -1.0;
  unsigned char general[112];
  unsigned char pass[24];
  if (colour >= 0 && colour <= 32767 && slice >= 0 && slice <= 32767 &&
      ColorToolGetInfosGen(static_cast<short>(colour), general, sizeof general) > 0 &&
      ColorToolGetInfosPasse(static_cast<short>(colour), static_cast<short>(slice), pass, sizeof pass) > 0) {
    const int32_t i = IntAt(pass + 8, 0), j = IntAt(pass + 8, 1), k = IntAt(pass + 8, 2);
    // Choices outside the block's three feeds and three dwells keep the defaults.
    if (i >= 0 && i <= 2 && j >= 0 && j <= 2 && k >= 0 && k <= 3) {
      d = DoubleAt(pass, 0);
      xy = DoubleAt(general, 1 + i);
      z = DoubleAt(general, 4 + j);
      if (k != 0) w = DoubleAt(general, 7 + k);
    }
  }
  if (xyFeed) *xyFeed = xy;
  if (zFeed) *zFeed = z;
  if (depth) *depth = d;
  if (dwell) *dwell = w;
}

void CutraGetToolColorAux(int colour, int* aux1, int* aux2, int* aux3, int* aux4) {
  int v[4] = {0, 0, 0, 0};
  unsigned char general[112];
  if (colour >= 0 && colour <= 32767 && ColorToolGetInfosGen(static_cast<short>(colour), general, sizeof general) > 0)
    for (int i = 0; i < 4; ++i) v[i] = IntAt(general, 24 + i);
  if (aux1) *aux1 = v[0];
  if (aux2) *aux2 = v[1];
  if (aux3) *aux3 = v[2];
  if (aux4) *aux4 = v[3];
}

int CutraIsMetrics(void) {
  switch (CutraGetUnit()) {
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
      return 0;
    default:
      return 1;
  }
}
