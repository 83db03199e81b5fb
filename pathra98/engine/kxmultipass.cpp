// Multi-pass in Z: a toolpath (a file, or a contour tree in memory) is replayed once per Z band;
// each pass keeps what lies in its band, lifts what lies below to the band's bottom and drops
// what lies above, restarting where the path re-enters the band.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kxcontour.h"
#include "kxhost.h"
#include "kxpasses.h"
#include "kxvfile.h"

namespace {

// Slack, in Z units, for deciding that a level coincides with the bottom, so that the rounding
// left by repeated steps neither adds a sliver of a band nor loses the last one.
const double kLevelTolerance = 0.002;

// State of one multi-pass run, shared by the pass functions. The callers zero it, set exactly one
// of source and records, and order top and bottom so that top >= bottom.
struct MultipassContext {
  T_stKxvFile* output;
  T_stKxvFile* source;          // file source, or null
  T_stKxTreeRecords* records;   // tree source, or null
  double top, bottom, step;
  int total;
  int passes;
  double box[6];  // xmin, ymin, zmin, xmax, ymax, zmax
  int singleLevel, partial, marker;
  // Last point read from the source, before any clipping. It must stay unclipped because crossings
  // with the band are computed on the original segment.
  double current[3];
  double bandTop, bandBottom;
  double passBox[6];
  int passTrajectories;
  int passStarted;
  double written[3];  // last point written, start of an arc written next
  int failed;
};

// The box starts inverted, so the first point added sets all six sides, and merging the box of a
// pass that wrote nothing changes nothing.
void boxReset(double* b) {
  b[0] = b[1] = b[2] = 1e100;
  b[3] = b[4] = b[5] = -1e100;
}

void boxAdd(double* b, double x, double y, double z) {
  if (x < b[0]) b[0] = x;
  if (y < b[1]) b[1] = y;
  if (z < b[2]) b[2] = z;
  if (x > b[3]) b[3] = x;
  if (y > b[4]) b[4] = y;
  if (z > b[5]) b[5] = z;
}

void boxMerge(double* b, const double* o) {
  for (int i = 0; i < 3; i++) {
    if (o[i] < b[i]) b[i] = o[i];
    if (o[i + 3] > b[i + 3]) b[i + 3] = o[i + 3];
  }
}

// Every record of a pass goes out through here. The first write error sets failed, which turns
// later calls into no-ops and ends the loop of multipass_slice_pass.
void put(MultipassContext* c, int type, const double* p, const double* centre) {
  if (c->failed) return;
  T_stKxvRecord r;
  std::memset(&r, 0, sizeof r);
  r.type = (unsigned char)type;
  r.v[0] = p[0];
  r.v[1] = p[1];
  r.v[2] = p[2];
  if (centre) {
    r.v[3] = centre[0];
    r.v[4] = centre[1];
    r.v[5] = centre[2];
  }
  if (kxv_write_record(c->output, &r) != 0) {
    c->failed = 1;
    return;
  }
  if (type == KXV_ARC_CW || type == KXV_ARC_CCW) {
    double radius = std::hypot(p[0] - centre[0], p[1] - centre[1]);
    double b[4];
    // An arc can bulge beyond its end points, so its box is computed from the last point written,
    // which is where the arc starts.
    kx_arc_box(c->written, p, centre, radius, type, b);
    boxAdd(c->passBox, b[0], b[1], p[2]);
    boxAdd(c->passBox, b[2], b[3], p[2]);
  } else if (type != KXV_VERTICAL) {
    boxAdd(c->passBox, p[0], p[1], p[2]);
  }
  // A marker carries a pass number and two levels, not a position, so it must alter neither the
  // box nor the start of the next arc.
  if (type != KXV_VERTICAL) std::memcpy(c->written, p, sizeof c->written);
}

// Begins a trajectory. The marker precedes only the first one of a pass, so a pass that starts no
// trajectory leaves no marker.
void startWriter(MultipassContext* c, const double* p) {
  if (!c->passStarted && c->marker) {
    double m[3] = {(double)c->passes, c->bandTop, c->bandBottom};
    put(c, KXV_VERTICAL, m, nullptr);
  }
  c->passStarted = 1;
  put(c, KXV_START, p, nullptr);
  c->passTrajectories++;
}

// Copies a source move at height z. An arc stays an arc; when its end is moved to another height,
// its centre takes that height too.
void moveWriter(MultipassContext* c, const T_stKxvRecord* r, double z) {
  double p[3] = {r->v[0], r->v[1], z};
  if (r->type == KXV_ARC_CW || r->type == KXV_ARC_CCW) {
    double centre[3] = {r->v[3], r->v[4], z == r->v[2] ? r->v[5] : z};
    put(c, r->type, p, centre);
  } else {
    put(c, KXV_LINE, p, nullptr);
  }
}

void lineTo(MultipassContext* c, const double* p) { put(c, KXV_LINE, p, nullptr); }

// Enters at a point inside or under the band: the trajectory starts at the band's top above p,
// then goes straight down to it.
void plungeWriter(MultipassContext* c, const double* p) {
  double s[3] = {p[0], p[1], c->bandTop};
  startWriter(c, s);
  lineTo(c, p);
}

// Reads the next record of the source: 1 with a record, anything else ends the pass.
int nextRecord(MultipassContext* c, T_stKxvRecord* r) {
  if (c->records) return contour_tree_record_next(c->records, r);
  return kxv_read_record(c->source, r);
}

}  // namespace

// On entry p[2] holds the wanted height; x and y are filled in. From z = 0 to z = -10, a height of
// -4 gives t = 0.4. Nothing clamps t, so the result is a crossing only when the height lies
// between a and b. An arc is cut on its chord.
void segment_point_at_z(const double* a, const double* b, double* p) {
  // A nearly flat segment would divide by almost zero; its end point is returned instead, and p[2]
  // is overwritten too.
  if (std::fabs(b[2] - a[2]) < 1e-7) {
    p[0] = b[0];
    p[1] = b[1];
    p[2] = b[2];
    return;
  }
  double t = (p[2] - a[2]) / (b[2] - a[2]);
  p[0] = a[0] + t * (b[0] - a[0]);
  p[1] = a[1] + t * (b[1] - a[1]);
}

const char* mulpz_version_tag() { return "[MulpZ 1.10]"; }

// Fits the step to the range. For a range of 10, a step of 3 gives q = 3.33, hence 4 passes of
// 2.5. With partial the step is kept and one band may be shorter. A zero step means a single pass
// over the whole range.
double multipass_step(double top, double bottom, double step, int partial) {
  const double range = std::fabs(top - bottom);
  step = std::fabs(step);
  if (step == 0.0 || range == 0.0) return step == 0.0 ? range : step;
  if (partial) return step;
  const double q = range / step;
  const double whole = std::round(q);
  // Keeps a step that divides the range within tolerance: 10.001 by 2.5 stays at 2.5, where
  // rounding up would give 5 passes of 2.0002.
  if (whole >= 1.0 && std::fabs(q - whole) * step <= kLevelTolerance) return step;
  return range / std::ceil(q);
}

// One pass over the source: 1 when some point had to be lifted to the band's bottom, 0 when
// none was, -1 when the output could not be written.
int multipass_slice_pass(MultipassContext* c) {
  double low = c->bandBottom, high = c->bandTop;
  if (low > high) std::swap(low, high);
  // With a single level the band shrinks to its bottom, yet plunges still start from bandTop. For
  // a file the level is cut toward zero to three decimals: -2.3456 becomes -2.345.
  if (c->singleLevel) {
    low = high = c->bandBottom;
    if (c->source) low = high = std::trunc(c->bandBottom * 1000.0) / 1000.0;
  }
  boxReset(c->passBox);
  c->passTrajectories = 0;
  c->passStarted = 0;
  // s tells where the source path stands: 1 above the band, nothing being written; 0 inside; -1
  // below, with the output following the band's bottom. This first value matters only if the
  // source opens with a move instead of a start.
  int s = c->current[2] > high ? 1 : (c->current[2] < low ? -1 : 0);
  int lifted = 0;
  T_stKxvRecord r;
  while (!c->failed && nextRecord(c, &r) == 1) {
    double q[3] = {r.v[0], r.v[1], r.v[2]};
    const double* p = c->current;
    if (r.type == KXV_START || r.type == KXV_OPEN_START) {
      if (q[2] > high) {
        // Nothing is written yet: the trajectory starts when a later move comes down into the
        // band.
        s = 1;
      } else if (q[2] == high) {
        startWriter(c, q);
        s = 0;
      } else if (q[2] < low) {
        double l[3] = {q[0], q[1], low};
        plungeWriter(c, l);
        s = -1;
        lifted = 1;
      } else {
        plungeWriter(c, q);
        s = 0;
      }
    } else if (r.type == KXV_LINE || r.type == KXV_ARC_CW || r.type == KXV_ARC_CCW) {
      // The heights are set first because segment_point_at_z reads them from the third coordinate.
      double atLow[3] = {0, 0, low}, atHigh[3] = {0, 0, high};
      segment_point_at_z(p, q, atLow);
      segment_point_at_z(p, q, atHigh);
      if (q[2] < low) {
        double ql[3] = {q[0], q[1], low};
        if (s == 0) {
          lineTo(c, atLow);
          lineTo(c, ql);
        } else if (s == -1) {
          moveWriter(c, &r, low);
        } else {
          // The move crosses the whole band. With a band from 0 to -5 and a move from z = 2 to z =
          // -8, the trajectory starts at t = 0.2, reaches the bottom at t = 0.7, then runs along
          // it to the end's x and y.
          startWriter(c, atHigh);
          lineTo(c, atLow);
          lineTo(c, ql);
        }
        s = -1;
        lifted = 1;
      } else if (q[2] <= high) {
        if (s == 0) {
          moveWriter(c, &r, q[2]);
        } else if (s == -1) {
          lineTo(c, atLow);
          moveWriter(c, &r, q[2]);
        } else {
          startWriter(c, atHigh);
          // When the move ends exactly at the top, the start just written is already its end
          // point, and a move would have no length.
          if (q[2] != high) moveWriter(c, &r, q[2]);
        }
        s = 0;
      } else {
        if (s == 0) {
          // The trajectory ends at the top crossing. What follows above is dropped, and coming
          // back into the band starts a new trajectory.
          lineTo(c, atHigh);
        } else if (s == -1) {
          lineTo(c, atLow);
          lineTo(c, atHigh);
        }
        s = 1;
      }
    } else {
      continue;  // markers and values of the source do not move the tool
    }
    std::memcpy(c->current, q, sizeof q);
  }
  return c->failed ? -1 : lifted;
}

namespace {

// Each pass reads the whole source again, so this must succeed before every pass. Returns 1 when
// ready, 0 on failure.
int rewind(MultipassContext* c) {
  if (c->records) return contour_tree_record_first(c->records, c->records->root) ? 1 : 0;
  if (kxv_seek_data(c->source) != 0) {
    kx_error(kx_error_text(19), "Rewind", -1, kxv_path(c->source));
    return 0;
  }
  return 1;
}

int runPass(MultipassContext* c) {
  int r = multipass_slice_pass(c);
  if (r < 0) return r;
  c->total += c->passTrajectories;
  boxMerge(c->box, c->passBox);
  return r;
}

}  // namespace

// 1 done, 0 failure, KX_ABORTED when Escape stopped it.
int multipass_top_down(MultipassContext* c) {
  double level = c->top;
  int lifted = 1;
  while (lifted) {
    if (kx_test_break()) return KX_ABORTED;
    c->bandTop = level;
    level -= c->step;
    int last = 0;
    if (level <= c->bottom || std::fabs(level - c->bottom) <= kLevelTolerance) {
      // What remains is less than a full step and partial bands are not wanted: stop here, which
      // counts as a failure if no pass was made.
      if (std::fabs(level - c->bottom) > kLevelTolerance && !c->partial) return c->passes > 0 ? 1 : 0;
      level = c->bottom;
      last = 1;
    }
    c->bandBottom = level;
    // Counted before the pass runs, because startWriter writes this number in the marker.
    c->passes++;
    if (!rewind(c)) return 0;
    int r = runPass(c);
    if (r < 0) return 0;
    lifted = r;
    if (last) break;
  }
  return 1;
}

// Finds the lowest band by stepping down from the top, then runs the n bands upward. From 0 to -10
// by 4 with partial, the bands are -10..-8, -8..-4 and -4..0; without it, only -8..-4 and -4..0.
int multipass_bottom_up(MultipassContext* c) {
  int n = 0;
  double d = c->top;
  do {
    d -= c->step;
    n++;
  } while (d > c->bottom && c->step > 0.0);
  double low, high;
  if (std::fabs(d - c->bottom) <= kLevelTolerance) {
    low = c->bottom;
    high = d + c->step;
  } else {
    double f = d + c->step;
    // Rounding left the previous level just above the bottom, so the loop took one step too many:
    // that band is dropped.
    if (std::fabs(f - c->bottom) <= kLevelTolerance) {
      low = c->bottom;
      high = f + c->step;
      n--;
    } else if (c->partial) {
      low = c->bottom;
      high = f;
    } else {
      low = f;
      high = f + c->step;
      n--;
    }
  }
  for (int i = 0; i < n; i++) {
    if (kx_test_break()) return KX_ABORTED;
    c->bandBottom = low;
    c->bandTop = high;
    if (!rewind(c)) return 0;
    int r = multipass_slice_pass(c);
    if (r < 0) return 0;
    // Passes that start no trajectory are left out of the count and the box.
    if (c->passTrajectories > 0) {
      c->total += c->passTrajectories;
      boxMerge(c->box, c->passBox);
      c->passes++;
    }
    low = high;
    high += c->step;
  }
  return 1;
}

namespace {

int multipassBody(const char* outputPath, const char* inputPath, double z1, double z2, double step,
                  int singleLevel, int partial, int bottomUp, int marker) {
  T_stKxvFile* in = kxv_open(inputPath);
  if (!in) {
    kx_error(kx_error_text(10), inputPath);
    return 0;
  }
  T_stKxvHeader* ih = kxv_header(in);
  if (ih->flags != 1) {
    kx_error(kx_error_text(44), inputPath, (int)ih->flags, 1);
    kxv_close(in);
    return 0;
  }
  T_stKxvFile* out = kxv_create(outputPath);
  if (!out) {
    kx_error(kx_error_text(11), outputPath);
    kxv_close(in);
    return 0;
  }
  T_stKxvHeader* oh = kxv_header(out);
  *oh = *ih;
  kxv_append_title(out, mulpz_version_tag());
  char text[64];
  // The label depends on the source's mode, read from its own header because the output's mode is
  // set to 3 below.
  switch (ih->mode) {
    case 1:
      std::snprintf(text, sizeof text, " Balayage %X(h)", (unsigned)(uint16_t)ih->machiningWord);
      break;
    case 2:
      std::snprintf(text, sizeof text, " Contour 2d ");
      break;
    case 3:
      std::snprintf(text, sizeof text, " Contour 3d ");
      break;
    default:
      std::snprintf(text, sizeof text, " Unknown %X(h)", (unsigned)(uint16_t)ih->mode);
      break;
  }
  kxv_prepend_title(out, text);
  oh->mode = 3;
  int result = 0;
  // The header is saved once ahead of the records, then again after the passes, when the counts
  // and the box are known.
  if (kxv_save_header(out) == 0) {
    MultipassContext c;
    std::memset(&c, 0, sizeof c);
    c.output = out;
    c.source = in;
    c.top = std::max(z1, z2);
    c.bottom = std::min(z1, z2);
    c.step = multipass_step(c.top, c.bottom, step, partial);
    c.singleLevel = singleLevel;
    c.partial = partial;
    c.marker = marker;
    boxReset(c.box);
    result = bottomUp ? multipass_bottom_up(&c) : multipass_top_down(&c);
    oh->trajectoryCount = (int16_t)c.total;
    oh->machiningWord = (int16_t)c.passes;
    oh->xmin = c.box[0];
    oh->ymin = c.box[1];
    oh->zmin = c.box[2];
    oh->xmax = c.box[3];
    oh->ymax = c.box[4];
    oh->zmax = c.box[5];
    oh->depth = c.step;
    // Only a success is turned into a failure here, so that KX_ABORTED still reaches the caller.
    if (kxv_save_header(out) != 0 && result == 1) result = 0;
  }
  kxv_close(out);
  kxv_close(in);
  if (result != 1) kxv_remove(outputPath);  // an incomplete toolpath must not reach a machine
  return result;
}

struct MultipassCall {
  const char* outputPath;
  const char* inputPath;
  double z1, z2, step;
  int singleLevel, partial, bottomUp, marker;
};

// Unpacks the arguments that kx_run_guarded hands over as a single pointer.
int multipassCall(void* argument) {
  const MultipassCall& a = *static_cast<const MultipassCall*>(argument);
  return multipassBody(a.outputPath, a.inputPath, a.z1, a.z2, a.step, a.singleLevel, a.partial, a.bottomUp,
                       a.marker);
}

}  // namespace

int kxv_multipass_file(const char* outputPath, const char* inputPath, double z1, double z2, double step,
                       int singleLevel, int partial, int bottomUp, int marker) {
  MultipassCall call = {outputPath, inputPath, z1, z2, step, singleLevel, partial, bottomUp, marker};
  int r = kx_run_guarded(multipassCall, &call);
  // The body may have been cut short before its own cleanup, so the output is removed here and the
  // result becomes 0.
  if (r == -1) {
    kxv_remove(outputPath);
    return 0;
  }
  return r;
}

// Writes to a temporary file and replaces the original only after a complete run; on failure or
// abort the temporary file is removed and the result code passed on.
int kxv_multipass_in_place(const char* path, double z1, double z2, double step, int singleLevel, int partial,
                           int bottomUp, int marker) {
  char temp[KX_PATH_SIZE];
  if (!kx_temp_file_beside_or_temp(temp, path, "MPI", "MPT")) return 0;
  int r = kxv_multipass_file(temp, path, z1, z2, step, singleLevel, partial, bottomUp, marker);
  if (r != 1) {
    kxv_remove(temp);
    return r;
  }
  if (!kx_replace_file(temp, path)) {
    kxv_remove(temp);
    return 0;
  }
  return 1;
}

// Places the iterator on the first child of root that has elements; returns 0 when there is none.
// Only direct children are visited, not contours nested under them.
int contour_tree_record_first(T_stKxTreeRecords* it, T_stContour* root) {
  it->root = root;
  it->contour = root ? root->child : nullptr;
  while (it->contour && !it->contour->head) it->contour = it->contour->next;
  it->state = 2;
  it->element = it->first = it->contour ? it->contour->head : nullptr;
  return it->contour ? 1 : 0;
}

// Turns contours into file-like records. State 2 means a start is due, 1 that a closed ring's head
// is still to be given, 0 that the walk ends on coming back to the head. A closed ring of 4 lines
// gives one start and 4 lines.
int contour_tree_record_next(T_stKxTreeRecords* it, T_stKxvRecord* r) {
  std::memset(r, 0, sizeof *r);
  while (it->contour) {
    T_stElement* head = it->contour->head;
    if (it->state == 2) {
      it->first = head;
      if (element_is_start(head)) {
        r->type = KXV_START;
        r->v[0] = head->x;
        r->v[1] = head->y;
        r->v[2] = head->z;
        it->element = head->next;
        it->state = 0;
      } else {
        // A closed ring has no start element; it begins where its last element ends, which is the
        // head's prev.
        const T_stElement* last = head->prev;
        r->type = KXV_START;
        r->v[0] = last->x;
        r->v[1] = last->y;
        r->v[2] = last->z;
        it->element = head;
        it->state = 1;
      }
      return 1;
    }
    T_stElement* e = it->element;
    if (e && (it->state == 1 || e != it->first)) {
      it->state = 0;
      it->element = e->next;
      if (e->type == KX_LINE) {
        r->type = KXV_LINE;
      } else if (element_is_arc(e) && e->arc) {
        // The element's arc type goes into the record unchanged, so both sets of codes must agree.
        r->type = (unsigned char)e->type;
        r->v[3] = e->arc->cx;
        r->v[4] = e->arc->cy;
        r->v[5] = e->arc->cz;
      } else {
        return 0;
      }
      r->v[0] = e->x;
      r->v[1] = e->y;
      r->v[2] = e->z;
      return 1;
    }
    do {
      it->contour = it->contour->next;
    } while (it->contour && !it->contour->head);
    it->state = 2;
  }
  return 0;
}

// Runs the top-down passes on a tree in memory, without markers. The output stays open and belongs
// to the caller; the totals and the box are not written to its header. An empty tree returns 0.
int contour_tree_multipass(T_stKxvFile* output, T_stContour* root, double top, double bottom, double step,
                           int singleLevel, int partial) {
  T_stKxTreeRecords it;
  if (!contour_tree_record_first(&it, root)) return 0;
  MultipassContext c;
  std::memset(&c, 0, sizeof c);
  c.output = output;
  c.records = &it;
  c.top = std::max(top, bottom);
  c.bottom = std::min(top, bottom);
  c.step = multipass_step(c.top, c.bottom, step, partial);
  c.singleLevel = singleLevel;
  c.partial = partial;
  boxReset(c.box);
  return multipass_top_down(&c);
}
