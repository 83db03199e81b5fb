// The driver programming interface of the machining framework.
//
// A machine driver, loaded for one run, receives a Job from its entry point (export ordinal 1,
// UsiExporte) and reaches everything else from it through these exports: layers, toolpaths and
// their records, tool and colour-tool data, the job's single output and the run log. The four
// handles belong to the framework; a driver never creates, copies or frees them, and they stay
// valid for the whole driver call.
//
// Results: 1 for success, 0 for a failure or a stop by the user; lookups give null or -1 when
// there is nothing. After the user pressed Escape during a run, every function that checks the
// abort state answers 0 (or null) until the run ends. Lengths are metres in machine axes, the
// toolpath file's millimetres divided by 1000 and moved through the toolpath's matrix. Every
// function that copies a text into a caller's buffer copies at most size - 1 bytes and ends the
// copy with a zero. No export throws.
#pragma once
#include <cstddef>
#include <cstdint>

class Job;
class Lay;
class Pcr;
class FileOut;

#define CUTRA_EXPORT extern "C" __attribute__((visibility("default")))

// The record a driver reads with CutraGetNextData: 56 bytes, little-endian, fixed because it
// crosses between separately built libraries. Only the low byte of `code` is written; readers
// take code & 0xFF.
struct CUTRADATAKXV {
  int32_t code;
  int32_t reserved;
  double x, y, z;     // the point
  double cx, cy, cz;  // the centre of an arc (codes 2 and 3)
};
static_assert(sizeof(CUTRADATAKXV) == 56, "CUTRADATAKXV crosses library boundaries as 56 bytes");
static_assert(offsetof(CUTRADATAKXV, x) == 8 && offsetof(CUTRADATAKXV, cz) == 48, "CUTRADATAKXV layout");

// Record codes delivered to drivers.
enum : int {
  kCutraStart = 0,      // rapid move to the point, start of a trajectory
  kCutraLine = 1,
  kCutraArcCw = 2,
  kCutraArcCcw = 3,
  kCutraValue = 48,     // x carries the file's value unchanged
  kCutraVertical = 254, // x the file's first value; y and z the two heights in machine axes
  kCutraEnd = 255,      // end of a trajectory
};

// Output modes of CutraGetOutNameMode.
enum : int { kCutraOutTest = 0, kCutraOutPort = 1, kCutraOutFile = 2 };

// The entry point of a driver, bound by export ordinal 1: machine file path, section name
// "Principal" and the job; nonzero for success.
typedef int (*CutraUsiExporteFn)(const char* machineFile, const char* section, Job* job);

// ---- run log (texts of CutraGetFormatMessage)
CUTRA_EXPORT int CutraMsg(Job* job, const char* text);
CUTRA_EXPORT int CutraErr(Job* job, const char* text);
CUTRA_EXPORT char* CutraGetFormatMessage(int id);

// ---- output
CUTRA_EXPORT FileOut* CutraGetNewFileOut(Job* job);
CUTRA_EXPORT int CutraOpenFileOut(FileOut* out);
CUTRA_EXPORT int CutraCloseFileOut(FileOut* out);
// length -1: up to the terminating zero.
CUTRA_EXPORT int CutraWriteFileOut(FileOut* out, const char* bytes, int length);
// Room for at least `want` bytes where the output gathers its next bytes (a numbered file written
// by its writer thread; null for any other output, which takes CutraWriteFileOut only): *room is
// its size. It holds until the next call on `out`; CutraCommitFileOut(out, n) writes its first n
// bytes as CutraWriteFileOut would, without copying them.
CUTRA_EXPORT char* CutraFileOutWindow(FileOut* out, int want, int* room);
CUTRA_EXPORT int CutraCommitFileOut(FileOut* out, int length);
CUTRA_EXPORT int CutraGetOutNameMode(FileOut* out, char* buffer, int size);
// The file the current output goes to, under the name it takes (a numbered file, or the port's
// file when the port is a plain file); empty for the test window, a printer or a device. Its
// length (0 when empty), the buffer always terminated.
CUTRA_EXPORT int CutraGetOutFileName(FileOut* out, char* buffer, int size);
CUTRA_EXPORT void CutraGetDossierOutName(Job* job, char* buffer, int size);

// ---- the walk
CUTRA_EXPORT int CutraGetNbLayer(Job* job);
CUTRA_EXPORT Lay* CutraGetLayer(Job* job, int index);
CUTRA_EXPORT int CutraGetNbPcr(Lay* layer);
CUTRA_EXPORT Pcr* CutraGetPcr(Lay* layer, int k);
CUTRA_EXPORT int CutraGetOffset(Lay* layer, int* axis, double* amount);

// ---- toolpaths
CUTRA_EXPORT int CutraOpenPcr(Pcr* pcr);
CUTRA_EXPORT int CutraClosePcr(Pcr* pcr);
CUTRA_EXPORT int CutraRewindPcr(Pcr* pcr);
CUTRA_EXPORT void CutraGetPcrName(Pcr* pcr, char* buffer, int size);
CUTRA_EXPORT void CutraGetPcrFileName(Pcr* pcr, char* buffer, int size);
CUTRA_EXPORT int CutraGetNextData(Pcr* pcr, CUTRADATAKXV* record);
// Up to max records at once, each the one a further CutraGetNextData would give, progress and
// Escape looked at for every one as it would: the count written to records, 0 where
// CutraGetNextData would give 0. Fewer than max says nothing about the end of the data.
CUTRA_EXPORT int CutraGetNextRecords(Pcr* pcr, CUTRADATAKXV* records, int max);
CUTRA_EXPORT int CutraGetMinMaxPcr(Pcr* pcr, double* xmin, double* ymin, double* zmin, double* xmax, double* ymax,
                                   double* zmax);
CUTRA_EXPORT void CutraGetPosOfMaterial(Job* job, double* xmin, double* ymin, double* zmin, double* xmax,
                                        double* ymax, double* zmax);
CUTRA_EXPORT int CutraGetToolName(Pcr* pcr, char* buffer, int size);
CUTRA_EXPORT int CutraGetInfosUsinage(Pcr* pcr, double* depth, double* value2, double* value3, double* angle,
                                      int* count, int* flags, int* mode);

// ---- colour tools (the main program's colour-tool table)
CUTRA_EXPORT int CutraGetToolColor(Pcr* pcr);
CUTRA_EXPORT void CutraGetToolColorName(Pcr* pcr, char* buffer, int size);
CUTRA_EXPORT void CutraGetToolColorInfosSlice(int colour, int slice, double* xyFeed, double* zFeed, double* depth,
                                              double* dwell);
CUTRA_EXPORT void CutraGetToolColorAux(int colour, int* aux1, int* aux2, int* aux3, int* aux4);

// 0 when the module's display unit is inch, pica, point, foot or yard; 1 otherwise.
CUTRA_EXPORT int CutraIsMetrics(void);
