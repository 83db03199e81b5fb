// Collinear point merging: the file filter that thins finished toolpath files, and the point
// writer of the V-carving walk that merges on the fly and keeps the outline's totals.
#include <cmath>
#include <cstring>
#include <unistd.h>

#include "kxhost.h"
#include "kxoutput.h"

namespace {

struct Run {
  double tolerance = 0.0;
  T_stKxvRecord start = {};
  T_stKxvRecord held = {};
  bool open = false;
  bool startSeen = false;
  double dx = 0, dy = 0, dz = 0;
  double lxy = 0, lxz = 0, lyz = 0;
  double pxy = 0, pxz = 0, pyz = 0;
};

void openRun(Run& r) {
  r.dx = r.held.v[0] - r.start.v[0];
  r.dy = r.held.v[1] - r.start.v[1];
  r.dz = r.held.v[2] - r.start.v[2];
  r.lxy = std::sqrt(r.dx * r.dx + r.dy * r.dy);
  r.lxz = std::sqrt(r.dx * r.dx + r.dz * r.dz);
  r.lyz = std::sqrt(r.dy * r.dy + r.dz * r.dz);
  r.pxy = r.lxy;
  r.pxz = r.lxz;
  r.pyz = r.lyz;
  r.open = r.lxy >= r.tolerance || r.lxz >= r.tolerance || r.lyz >= r.tolerance;
}

// Whether q extends the run; `all` also checks the progress in the XZ and YZ projections.
bool extends(Run& r, const T_stKxvRecord& q, bool all) {
  const double x = q.v[0] - r.start.v[0], y = q.v[1] - r.start.v[1], z = q.v[2] - r.start.v[2];
  const double t = r.tolerance;
  if (r.lxy > 0.0) {
    if (std::fabs(y * r.dx - x * r.dy) / r.lxy > t) return false;
    const double p = (x * r.dx + y * r.dy) / r.lxy;
    if (p < r.pxy) return false;
    r.pxy = p;
  }
  if (r.lxz > 0.0) {
    if (std::fabs(z * r.dx - x * r.dz) / r.lxz > t) return false;
    if (all) {
      const double p = (x * r.dx + z * r.dz) / r.lxz;
      if (p < r.pxz) return false;
      r.pxz = p;
    }
  }
  if (r.lyz > 0.0) {
    if (std::fabs(z * r.dy - y * r.dz) / r.lyz > t) return false;
    if (all) {
      const double p = (y * r.dy + z * r.dz) / r.lyz;
      if (p < r.pyz) return false;
      r.pyz = p;
    }
  }
  return true;
}

// A line point through the merge: 0 written fine, -1 write failure.
int mergeLine(Run& r, T_stKxvFile* out, const T_stKxvRecord& q, bool all) {
  if (!r.open) {
    r.held = q;
    openRun(r);
    return 0;
  }
  if (extends(r, q, all)) {
    r.held = q;
    return 0;
  }
  if (kxv_write_record(out, &r.held) != 0) return -1;
  r.start = r.held;
  r.held = q;
  openRun(r);
  return 0;
}

int writeHeld(Run& r, T_stKxvFile* out) {
  if (!r.open) return 0;
  r.open = false;
  return kxv_write_record(out, &r.held);
}

}  // namespace

int vecto_records(T_stKxvFile* out, T_stKxvFile* in, double tolerance) {
  Run run;
  run.tolerance = tolerance;
  int n = 0, i = 0;
  T_stKxvRecord rec;
  int got;
  bool stop = false, writeFailed = false;
  while (!stop && (got = kxv_read_record(in, &rec)) == 1) {
    ++i;
    switch (rec.type) {
      case KXV_LINE:
        if (!run.open && !run.startSeen) {
          kx_error("Traj %d need a starting point ", n);
          stop = true;
          break;
        }
        if (mergeLine(run, out, rec, true) != 0) writeFailed = stop = true;
        break;
      case KXV_START:
      case KXV_OPEN_START:
        if (writeHeld(run, out) != 0 || kxv_write_record(out, &rec) != 0) {
          writeFailed = stop = true;
          break;
        }
        run.start = rec;
        run.open = false;
        run.startSeen = true;
        ++n;
        i = 0;
        break;
      case KXV_ARC_CW:
      case KXV_ARC_CCW:
        if (run.open) {
          if (writeHeld(run, out) != 0) {
            writeFailed = stop = true;
            break;
          }
        } else if (!run.startSeen) {
          kx_error("Traj %d need a starting point ", n);
          stop = true;
          break;
        }
        if (kxv_write_record(out, &rec) != 0) {
          writeFailed = stop = true;
          break;
        }
        run.start = rec;
        run.open = false;
        run.startSeen = true;
        break;
      case KXV_VERTICAL:
      case KXV_END:
      case KXV_VALUE:
        if (writeHeld(run, out) != 0 || kxv_write_record(out, &rec) != 0) {
          writeFailed = stop = true;
          break;
        }
        run.open = false;
        run.startSeen = false;
        break;
      default:
        kx_error("Traj %d Entitie [%d] at %d unknown ", n, i, static_cast<int>(rec.type));
        stop = true;
        break;
    }
  }
  if (stop) {
    if (writeFailed) kx_error(kx_error_text(16), kxv_path(out));
    return 0;
  }
  if (got == -3) {
    kx_error("Traj %d Entitie [%d] at %d unknown ", n, i + 1, static_cast<int>(rec.type));
    return 0;
  }
  if (got != 0) {
    kx_error(" error in reading %s ", kxv_path(in));
    return 0;
  }
  // The records wait in the file's window: a write failure may only show when it is written out.
  if (writeHeld(run, out) != 0 || kxv_flush(out) != 0) {
    kx_error(kx_error_text(16), kxv_path(out));
    return 0;
  }
  return 1;
}

int vecto_copy(const char* outputPath, const char* inputPath, double tolerance) {
  T_stKxvFile* in = kxv_open(inputPath);
  if (!in) {
    kx_message("<VFF> Can't open %s ", inputPath);
    return 0;
  }
  T_stKxvFile* out = kxv_create(outputPath);
  if (!out) {
    kx_error("<VFF> Can't creat %s ", outputPath);
    kxv_close(in);
    return 0;
  }
  *kxv_header(out) = *kxv_header(in);
  kxv_append_title(out, "[Vecto]");
  int ok = kxv_save_header(out) == 0;
  if (ok) ok = vecto_records(out, in, tolerance);
  kxv_close(in);
  if (kxv_close(out) != 0) ok = 0;
  return ok ? 1 : 0;
}

int vecto_file(const char* path, double tolerance) {
  char temp[KX_PATH_SIZE];
  if (!kx_temp_file_beside_or_temp(temp, path, "VEC", "VIC")) return 0;
  if (!vecto_copy(temp, path, tolerance) || !kx_replace_file(temp, path)) {
    ::unlink(temp);
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// V-carving point writer.

namespace {

struct PointWriter {
  Run run;
  T_stKxvRecord last = {KXV_END, {0, 0, 0, 0, 0, 0}, 0};
  T_stKxvFile* output = nullptr;
  T_stVcarveTotals totals = {};
  double areaSum = 0.0;
  bool failed = false;
};

PointWriter& writer() {
  static PointWriter w;
  return w;
}

}  // namespace

void vcarve_writer_reset() {
  writer().last = T_stKxvRecord{KXV_END, {0, 0, 0, 0, 0, 0}, 0};
}

void vcarve_writer_begin(T_stVcarveContext* context, T_stVcarveTotals* out) {
  PointWriter& w = writer();
  w.totals = T_stVcarveTotals{};
  w.totals.box[0] = w.totals.box[2] = w.totals.box[4] = 1e100;
  w.totals.box[1] = w.totals.box[3] = w.totals.box[5] = -1e100;
  w.areaSum = 0.0;
  w.failed = false;
  w.output = context->output;
  w.run = Run();
  w.run.tolerance = g_kxEps.Eps28;
  context->firstPoint = 0;
  context->state = 0;
  context->last = {0.0, 0.0, 0.0};
  if (out) *out = w.totals;
}

int vcarve_writer_point(T_stVcarveContext* context, double x, double y, double z) {
  PointWriter& w = writer();
  const T_stKxvRecord& r = w.last;
  T_stKxvRecord p = {KXV_LINE, {x, y, z, 0, 0, 0}, 0};
  if (!context->firstPoint) {
    context->firstPoint = 1;
    ++w.totals.trajectories;
    if (r.type != KXV_END) w.totals.rapid += kx_length2(x - r.v[0], y - r.v[1]);
    p.type = KXV_START;
  } else {
    const double full = context->fullDepthZ;
    if (z != full || r.v[2] != full) {
      const double len = kx_length3(x - r.v[0], y - r.v[1], z - r.v[2]);
      if (z >= 0.0 && r.v[2] >= 0.0) w.totals.above += len;
      else w.totals.below += len;
    } else {
      w.totals.flat += kx_length2(x - r.v[0], y - r.v[1]);
    }
    w.areaSum += (x - r.v[0]) * (r.v[1] + y);
  }
  w.last = p;
  if (w.output) {
    if (p.type == KXV_START) {
      if (writeHeld(w.run, w.output) != 0 || kxv_write_record(w.output, &p) != 0) w.failed = true;
      w.run.start = p;
      w.run.open = false;
      w.run.startSeen = true;
    } else if (w.run.startSeen || w.run.open) {
      if (mergeLine(w.run, w.output, p, false) != 0) w.failed = true;
    }
  }
  kx_draw_record(&p);
  double* b = w.totals.box;
  b[0] = std::fmin(b[0], x);
  b[1] = std::fmax(b[1], x);
  b[2] = std::fmin(b[2], y);
  b[3] = std::fmax(b[3], y);
  b[4] = std::fmin(b[4], z);
  b[5] = std::fmax(b[5], z);
  return 1;
}

int vcarve_writer_end(T_stVcarveTotals* out) {
  PointWriter& w = writer();
  if (w.output && (writeHeld(w.run, w.output) != 0 || kxv_flush(w.output) != 0)) w.failed = true;
  w.totals.area = w.areaSum / 2.0;
  if (out) *out = w.totals;
  if (w.failed) kx_error(kx_error_text(17), w.output ? kxv_path(w.output) : "");
  return w.failed ? 0 : 1;
}
