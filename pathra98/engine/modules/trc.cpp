// Plotting: the tool follows every trajectory of the geometry unchanged, at one or more depths
// below the surface.
#include <cmath>

#include "moduleframe.h"
#include "pathra98modules.h"

namespace {
const char kTag[] = "[Trc 1.03]";
}

const char* trc_version() { return kTag; }

// Puts a whole contour at depth z. When zAbove is higher and the head is a KX_START, the head goes
// to zAbove and a vertical line down to z is inserted after it; otherwise the head goes to z like
// the rest.
void trc_set_z(T_stContour* c, double z, double zAbove) {
  T_stElement* h = c->head;
  if (!h) return;
  T_stElement* from = h;
  if (zAbove > z && h->type == KX_START) {
    T_stElement* n = element_new(KX_LINE);
    n->x = h->x;
    n->y = h->y;
    n->z = h->z;
    element_insert_after(h, n);
    h->z = zAbove;
    from = n;
  }
  // Starting past the head preserves its zAbove; stopping on null or back at the head handles both
  // open chains and rings.
  T_stElement* e = from;
  do {
    e->z = z;
    if (e->arc) e->arc->cz = z;
    e = e->next;
  } while (e && e != h);
}

// Contours are streamed, not held in memory: each depth rereads the geometry from its start. Index
// recording is off meanwhile, so every return must come after the saved setting is restored.
int trc_compute(const char* outputPath, const char* geometryPath, int16_t toolNumber, double toolRadius,
                double toolAngle, double tipWidth, double tipRadius, double totalDepth, int passes, double surfaceZ,
                double startX, double startY, double startZ) {
  int n = kx_pass_count(passes);
  kx_begin_run();
  kxmod::StartPoint(startX, startY, startZ);
  const int recording = contour_set_index_recording(0);
  T_stKxvFile* in = kxv_open(geometryPath);
  if (!in) {
    kx_error(kx_error_text(10), geometryPath);
    contour_set_index_recording(recording);
    return 0;
  }
  T_stKxvFile* out = kxv_create(outputPath);
  if (!out) {
    kxv_close(in);
    kx_error(kx_error_text(11), outputPath);
    contour_set_index_recording(recording);
    return 0;
  }
  // Title and x/y box come from the geometry.
  T_stKxvHeader* h = kxv_header(out);
  *h = *kxv_header(in);
  // The title, tool and depths must be set after the header copy, which would overwrite them.
  kxv_append_title(out, trc_version());
  if (n < 1) n = 1;
  const double total = std::fabs(totalDepth);
  kxmod::SetTool(h, toolNumber, toolRadius, toolAngle, tipWidth, tipRadius);
  kxmod::SetMachining(h, n > 1 ? 3 : 2, total / n, 0.0, 0, 0);
  h->zmin = surfaceZ - total;
  h->zmax = surfaceZ;
  int ok = kxv_save_header(out) == 0;
  const double step = std::fabs(totalDepth / n);
  double z = surfaceZ - step;
  int count = 0, stopped = 0, got = 0;
  double box[6];
  kxmod::BoxEmpty(box);
  for (int k = 0; ok && k < n && !stopped && got >= 0; ++k) {
    // The last depth is set directly so that rounding in the repeated subtraction cannot shift it.
    // Surface 0, depth 3 and 3 passes give -1, -2, -3.
    if (k == n - 1) z = surfaceZ - total;
    T_stContour c;
    contour_init(&c);
    while (ok && (got = kxv_read_contour(in, &c)) == 1) {
      // Without this, open trajectories would get no plunge line from trc_set_z.
      if (c.head->type == KX_OPEN_START) c.head->type = KX_START;
      // With several passes each trajectory starts at the previous depth: the second above starts
      // at -1 and plunges to -2.
      if (n == 1) trc_set_z(&c, z, z);
      else trc_set_z(&c, z, z + step);
      if (kx_live_drawing()) kx_draw_contour(&c);
      if (contour_write(out, &c) != 0) ok = 0;
      for (const T_stElement* e = c.head; e; e = e->next) {
        const double p[6] = {e->x, e->y, e->z, e->x, e->y, e->z};
        kxmod::BoxWiden(box, p);
        if (e->next == c.head) break;
      }
      // Counted once per depth: 4 contours at 3 depths make 12.
      ++count;
      contour_free_elements(&c);
      if (kx_test_break()) {
        stopped = 1;
        break;
      }
    }
    contour_free_elements(&c);
    if (got < 0 || stopped || !ok) break;
    if (kxv_seek_data(in) != 0) {
      kx_error(kx_error_text(19), "Rewind", -1, geometryPath);
      got = -1;
      break;
    }
    z -= step;
  }
  kxv_close(in);
  contour_set_index_recording(recording);
  h->trajectoryCount = static_cast<int16_t>(count);
  // With nothing written, the box copied from the geometry stays.
  if (count > 0) {
    h->xmin = box[0];
    h->xmax = box[3];
    h->ymin = box[1];
    h->ymax = box[4];
  }
  // Runs after failures too, so the file is closed before it is removed.
  if (!kxmod::SaveAndClose(out, outputPath)) ok = 0;
  // A plot cut short by a read error, a write error or Escape is not a toolpath; neither is one
  // without a single trajectory.
  if (ok && got < 0 && !stopped) kx_error(kx_error_text(13), got, geometryPath);
  if (ok && !stopped && got >= 0 && count == 0) kx_error(kx_error_text(18), outputPath);
  if (!ok || stopped || got < 0 || count == 0) {
    kxv_remove(outputPath);
    return stopped ? KX_ABORTED : 0;
  }
  return 1;
}
