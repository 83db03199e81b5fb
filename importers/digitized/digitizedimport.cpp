// The digitized import into a group: read the points, build the relief, add it.
#include <memory>

#include "digitized.h"
#include "relief/object/vbitmap.h"
#include "shell/draftaapi.h"

namespace digitized {

// Runs the import in stages, with the counts checked before the file is opened. The relief stays
// in a unique_ptr until sampling has returned 0 and only then passes to the zone, so an error or a
// stop before that leaves the zone as it was. The file is closed before the read result is tested,
// so a stop does not leak it.
int DigitizedImport(CZone* zone, const char* path, int nbX, int nbY, const Progress& progress) {
  if (nbX < kMinCount || nbY < kMinCount || nbX > kMaxCount || nbY > kMaxCount) return kDigitizedBadCounts;
  FileKind kind;
  long long length = 0;
  FILE* file = OpenDigitizedFile(path, kind, length);
  if (!file) return kDigitizedCannotOpen;
  std::vector<Point3> points;
  points.reserve(40000);
  const bool read = kind == FileKind::xyz ? ReadXyzPoints(file, length, points, progress)
                                          : ReadIsoPoints(file, length, points, progress);
  std::fclose(file);
  if (!read) return -1;
  if (points.size() < 3) return kDigitizedTooFewPoints;
  double box[4];
  PointsExtent(points, box);
  std::unique_ptr<CVbitmap> relief(VbitmapNew());
  if (!relief) return kDigitizedFailed;
  VbitmapSet(relief.get(), box[0], box[1], 0, box[2], box[3], nbX, nbY, nullptr);
  float* cells = VbitmapGetData(relief.get());
  // SampleSurface writes nbX by nbY floats through this pointer, so the relief must really have
  // those dimensions.
  if (!cells || VbitmapGetNbX(relief.get()) != nbX || VbitmapGetNbY(relief.get()) != nbY) return kDigitizedFailed;
  const int sampled = SampleSurface(points, box, nbX, nbY, cells, progress);
  if (sampled != 0) return sampled;
  relief->SetFlags(1);
  ZoneAdd(zone, relief.release());
  return 0;
}

}  // namespace digitized
