// The toolpath writer: a point stream written as a toolpath file, with straight runs merged on
// the fly, links or rapid moves between cuts, lengths and box kept, and the header completed at
// the end.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kxhost.h"
#include "kxoutput.h"

struct T_stKxvWriter {
  T_stKxvFile* file;
  int penUp;
  double safeHeight;
  double clearance;
  double lift;
  double box[6];  // xmin, ymin, zmin, xmax, ymax, zmax
  double cutting;
  double rapid;
  double secondValue;
  double mergeTolerance;
  double linkDistance;
  int runPending;
  int isCutting;
  double dir[3];
  double runLengths[3];  // (dx, dy), (dy, dz), (dx, dz)
  double progress;
  double current[3];
  double pending[3];
  int moveCount;
  int drawing;
  int gap;     // a gap began in the point stream: the next point starts a new trajectory
  int failed;  // a record could not be written
};

namespace {

void widen(T_stKxvWriter* w, double x, double y, double z) {
  w->box[0] = std::fmin(w->box[0], x);
  w->box[1] = std::fmin(w->box[1], y);
  w->box[2] = std::fmin(w->box[2], z);
  w->box[3] = std::fmax(w->box[3], x);
  w->box[4] = std::fmax(w->box[4], y);
  w->box[5] = std::fmax(w->box[5], z);
}

void startRun(T_stKxvWriter* w, double x, double y, double z) {
  w->pending[0] = x;
  w->pending[1] = y;
  w->pending[2] = z;
  w->dir[0] = x - w->current[0];
  w->dir[1] = y - w->current[1];
  w->dir[2] = z - w->current[2];
  w->runLengths[0] = kx_length2(w->dir[0], w->dir[1]);
  w->runLengths[1] = kx_length2(w->dir[1], w->dir[2]);
  w->runLengths[2] = kx_length2(w->dir[0], w->dir[2]);
  w->progress = w->runLengths[0];
  const double t = w->mergeTolerance;
  w->runPending = (w->runLengths[0] > t || w->runLengths[1] > t || w->runLengths[2] > t) ? 1 : 0;
}

bool collinear(T_stKxvWriter* w, double x, double y, double z) {
  const double qx = x - w->current[0], qy = y - w->current[1], qz = z - w->current[2];
  const double dx = w->dir[0], dy = w->dir[1], dz = w->dir[2];
  const double t = w->mergeTolerance;
  if (w->runLengths[0] > 0.0) {
    if (std::fabs(qy * dx - qx * dy) / w->runLengths[0] > t) return false;
    const double p = (qx * dx + qy * dy) / w->runLengths[0];
    if (p < w->progress) return false;
    w->progress = p;
  }
  if (w->runLengths[2] > 0.0 && std::fabs(qz * dx - qx * dz) / w->runLengths[2] > t) return false;
  if (w->runLengths[1] > 0.0 && std::fabs(qz * dy - qy * dz) / w->runLengths[1] > t) return false;
  return true;
}

void writePending(T_stKxvWriter* w) {
  w->cutting += kxv_writer_write_point(w, KXV_LINE, w->pending[0], w->pending[1], w->pending[2]);
  std::memcpy(w->current, w->pending, sizeof w->current);
  w->runPending = 0;
}

}  // namespace

T_stKxvWriter* kxv_writer_create(const char* path, const char* title, int toolIndex, double toolRadius,
                                 double halfAngle, double tipWidth, double tipRadius, double secondValue,
                                 double radialAllowance, double clearance, double safeHeight, double lift) {
  T_stKxvFile* f = kxv_create(path);
  if (!f) return nullptr;
  kxv_reset_header(f, 15);
  T_stKxvHeader* h = kxv_header(f);
  h->flags = 1;
  h->toolIndex = static_cast<int16_t>(toolIndex);
  h->toolRadius = toolRadius;
  h->halfAngle = halfAngle;
  h->tipWidth = tipWidth;
  h->tipRadius = tipRadius;
  h->mode = 3;
  h->radialAllowance = radialAllowance;
  h->secondValue = secondValue;
  kxv_append_title(f, title ? title : "");
  if (kxv_save_header(f) != 0) {
    kxv_close(f);
    return nullptr;
  }
  T_stKxvWriter* w = static_cast<T_stKxvWriter*>(std::calloc(1, sizeof(T_stKxvWriter)));
  if (!w) {
    kxv_close(f);
    kx_out_of_memory("kxv_writer");
  }
  w->file = f;
  w->penUp = 1;
  w->safeHeight = safeHeight;
  w->clearance = clearance;
  w->lift = lift;
  w->box[0] = w->box[1] = w->box[2] = 1e100;
  w->box[3] = w->box[4] = w->box[5] = -1e100;
  w->secondValue = secondValue;
  w->mergeTolerance = g_kxEps.Eps28;
  w->linkDistance = g_kxEps.Eps28;
  w->current[2] = clearance;
  w->pending[2] = clearance;
  w->drawing = 1;
  w->gap = 1;
  return w;
}

double kxv_writer_write_point(T_stKxvWriter* w, int type, double x, double y, double z) {
  T_stKxvRecord r;
  std::memset(&r, 0, sizeof r);
  r.type = static_cast<unsigned char>(type);
  r.v[0] = x;
  r.v[1] = y;
  r.v[2] = z;
  if (kxv_write_record(w->file, &r) != 0) w->failed = 1;
  if (w->drawing) kx_draw_record(&r);
  widen(w, x, y, z);
  return kx_length3(x - w->current[0], y - w->current[1], z - w->current[2]);
}

double kxv_writer_write_record(T_stKxvWriter* w, int type, double x, double y, double z, double cx, double cy) {
  T_stKxvRecord r;
  std::memset(&r, 0, sizeof r);
  r.type = static_cast<unsigned char>(type);
  r.v[0] = x;
  r.v[1] = y;
  r.v[2] = z;
  if (type == KXV_ARC_CW || type == KXV_ARC_CCW) {
    r.v[3] = cx;
    r.v[4] = cy;
    r.v[5] = z;
  }
  if (kxv_write_record(w->file, &r) != 0) w->failed = 1;
  if (w->drawing) kx_draw_record(&r);
  if (type == KXV_START || type == KXV_LINE || type == KXV_OPEN_START) {
    widen(w, x, y, z);
    return kx_length3(x - w->current[0], y - w->current[1], z - w->current[2]);
  }
  if (type == KXV_ARC_CW || type == KXV_ARC_CCW) {
    T_stKxArcInfo info;
    const double centre[3] = {cx, cy, z};
    kx_arc_info(w->current, r.v, centre, type == KXV_ARC_CW, &info);
    double ab[4];
    kx_arc_box(w->current, r.v, centre, info.radius, type, ab);
    w->box[0] = std::fmin(w->box[0], ab[0]);
    w->box[1] = std::fmin(w->box[1], ab[1]);
    w->box[3] = std::fmax(w->box[3], ab[2]);
    w->box[4] = std::fmax(w->box[4], ab[3]);
    return info.length;
  }
  return 0.0;
}

int kxv_writer_line_to(T_stKxvWriter* w, double x, double y, double z) {
  if (w->runPending) {
    if (collinear(w, x, y, z)) {
      w->pending[0] = x;
      w->pending[1] = y;
      w->pending[2] = z;
      return 1;
    }
    writePending(w);
    w->isCutting = 1;
  } else if (!w->isCutting) {
    return 0;
  }
  startRun(w, x, y, z);
  return 1;
}

namespace {

int arcTo(T_stKxvWriter* w, int type, double x, double y, double z, double cx, double cy) {
  if (w->runPending) {
    writePending(w);
  } else if (!w->isCutting) {
    return 0;
  }
  w->cutting += kxv_writer_write_record(w, type, x, y, z, cx, cy);
  w->isCutting = 1;
  w->current[0] = w->pending[0] = x;
  w->current[1] = w->pending[1] = y;
  w->current[2] = w->pending[2] = z;
  w->runPending = 0;
  return 1;
}

}  // namespace

int kxv_writer_arc_cw(T_stKxvWriter* w, double x, double y, double z, double cx, double cy) {
  return arcTo(w, KXV_ARC_CW, x, y, z, cx, cy);
}

int kxv_writer_arc_ccw(T_stKxvWriter* w, double x, double y, double z, double cx, double cy) {
  return arcTo(w, KXV_ARC_CCW, x, y, z, cx, cy);
}

int kxv_writer_move_to(T_stKxvWriter* w, double x, double y, double z) {
  const double m = std::fmin(z + w->lift, w->safeHeight);
  if (w->runPending || w->isCutting) {
    const double* from = w->runPending ? w->pending : w->current;
    if (kx_length3(x - from[0], y - from[1], z - from[2]) <= w->linkDistance) return kxv_writer_line_to(w, x, y, z);
    if (w->runPending) writePending(w);
    w->rapid += std::fabs(w->clearance - w->current[2]) + kx_length2(x - w->current[0], y - w->current[1]) +
                std::fabs(w->clearance - m);
    w->cutting += std::fabs(m - z);
    kxv_writer_write_point(w, KXV_START, x, y, z);
    w->runPending = 0;
    w->isCutting = 1;
  } else {
    kxv_writer_write_point(w, KXV_START, x, y, z);
    w->isCutting = 1;
  }
  w->current[0] = x;
  w->current[1] = y;
  w->current[2] = z;
  w->penUp = 0;
  ++w->moveCount;
  return 1;
}

void kxv_writer_flush(T_stKxvWriter* w) {
  if (w->runPending) {
    writePending(w);
    w->rapid += std::fabs(w->clearance - w->current[2]);
    std::memcpy(w->pending, w->current, sizeof w->pending);
    w->current[2] = w->pending[2] = w->clearance;
  } else if (w->isCutting) {
    w->rapid += std::fabs(w->clearance - w->current[2]);
    std::memcpy(w->pending, w->current, sizeof w->pending);
    w->current[2] = w->pending[2] = w->clearance;
  }
  w->isCutting = 0;
  w->runPending = 0;
  w->penUp = 1;
}

int kxv_writer_close(T_stKxvWriter* w, double* box, double* cutting, double* rapid) {
  if (!w) return 0;
  kxv_writer_flush(w);
  if (box) std::memcpy(box, w->box, sizeof w->box);
  if (cutting) *cutting = w->cutting;
  if (rapid) *rapid = w->rapid;
  T_stKxvHeader* h = kxv_header(w->file);
  h->xmin = w->box[0];
  h->xmax = w->box[3];
  h->ymin = w->box[1];
  h->ymax = w->box[4];
  h->zmin = w->box[2];
  h->zmax = w->box[5];
  h->secondValue = w->secondValue;
  h->depth = w->box[5] - w->box[2];
  h->machiningWord = static_cast<int16_t>(w->moveCount);
  if (kxv_save_header(w->file) != 0) w->failed = 1;
  const int ok = !w->failed;
  if (!ok) kx_error(kx_error_text(17), kxv_path(w->file));
  kxv_close(w->file);
  std::free(w);
  return ok;
}

void kxv_writer_set_drawing(T_stKxvWriter* w, int on) {
  if (!w->drawing) kx_draw_move_to(w->current[0], w->current[1], w->current[2]);
  w->drawing = on ? 1 : 0;
}

void kxv_writer_set_step(T_stKxvWriter* w, double value) { w->secondValue = value; }

int kxv_writer_point_gap(T_stKxvWriter* w, double x, double y, double z) {
  if (z > -1956.0) {
    // After a gap, and after a flush lifted the pen, the point starts a new trajectory (a line
    // would be refused and the point lost).
    if (w->gap || w->penUp) {
      kxv_writer_move_to(w, x, y, z);
      w->gap = 0;
    } else {
      kxv_writer_line_to(w, x, y, z);
    }
  } else {
    w->gap = 1;
  }
  return 1;
}

int kxv_writer_failed(const T_stKxvWriter* w) { return w->failed; }
