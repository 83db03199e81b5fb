// V-carving along the medial axis. Each region of the tree becomes contour meshes for the
// Voronoi diagram of mx/vor; the medial-axis walk (medialaxis.cpp) cuts every bisector at the
// depth where the cone's radius is the clearance, capped at the total depth; the part of the
// region farther from its walls than the cone's radius at that depth is then cleared flat by
// inward offsets. A region whose diagram cannot be built is named in the message log and carved
// by the kernel's outline walk (kxvcarve), so no region is left out.
#include "vcarve3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kxoffsets.h"
#include "kxvcarve.h"
#include "medialaxis.h"
#include "moduleframe.h"
#include "mxpstmesh.h"

namespace {

const char kTag[] = "[3DSE 2.10]";
// Interior angle below which a corner of the region is cut into, to the corner point: all but
// corners within 10 degrees of flat (a flattened curve), whose uncut sliver is below 0.4 % of
// the clearance there.
const double kCornerLimit = 170.0 * M_PI / 180.0;
const double kArcTolerance = 0.001;
// How much nearer a wall than the cone's radius a point of the flat bottom may lie.
const double kFlatTolerance = 0.002;

// The records of the walk: positioning moves start a trajectory, a move right after one (the
// plunge) and the cuts continue it.
struct Sink {
  T_stKxvFile* file = nullptr;
  double box[6];
  bool any = false, moving = false, failed = false;
  double lx = 0, ly = 0, lz = 0;
  void Put(int type, double x, double y, double z) {
    if (any && type == KXV_LINE && x == lx && y == ly && z == lz) return;
    T_stKxvRecord r{};
    r.type = static_cast<unsigned char>(type);
    r.v[0] = x;
    r.v[1] = y;
    r.v[2] = z;
    if (kxv_write_record(file, &r) != 0) failed = true;
    const double p[6] = {x, y, z, x, y, z};
    kxmod::BoxWiden(box, p);
    any = true;
    lx = x;
    ly = y;
    lz = z;
  }
  static void Move(void* c, double x, double y, double z) {
    Sink* s = static_cast<Sink*>(c);
    // Straight down from where it stands the tool keeps cutting; anywhere else it travels.
    s->Put(s->any && s->moving && x == s->lx && y == s->ly ? KXV_LINE : KXV_START, x, y, z);
    s->moving = true;
  }
  static void Line(void* c, double x, double y, double z) {
    Sink* s = static_cast<Sink*>(c);
    s->Put(s->any ? KXV_LINE : KXV_START, x, y, z);
    s->moving = false;
  }
};

struct DepthOf {
  const T_stToolProfile* profile;
  double depth;
  double widest;  // largest clearance asked for
  bool Lookup(double radius, double* z) {
    DepthOf* d = this;
    if (radius > d->widest) d->widest = radius;
    double h = tool_profile_height_at(d->profile, radius);
    // Beyond the cone, or deeper than asked: the total depth. Within a flat tip the tool stays
    // at the surface, never above it.
    if (h == KX_PROFILE_BEYOND || h > d->depth) h = d->depth;
    if (!(h > 0.0)) h = 0.0;
    *z = -h;
    return true;
  }
};

typedef std::vector<GxVector2> Ring;

// The ring of a closed kernel contour as points (arcs flattened within kArcTolerance), without a
// repeated point.
void Flatten(const T_stContour* c, Ring& out) {
  out.clear();
  const T_stElement* head = c->head;
  if (!head) return;
  const T_stElement* e = head;
  auto add = [&](double x, double y) {
    if (!out.empty() && out.back()[0] == x && out.back()[1] == y) return;
    out.emplace_back(x, y);
  };
  do {
    if (element_is_arc(e) && e->arc) {
      // From the end points, the centre and the sense alone: not every ring carries its angles.
      const T_stKxPoint from = element_start_point(e);
      const double cx = e->arc->cx, cy = e->arc->cy;
      const double r = std::hypot(from.x - cx, from.y - cy);
      const double a0 = std::atan2(from.y - cy, from.x - cx);
      double turn = std::atan2(e->y - cy, e->x - cx) - a0;
      if (e->type == KX_ARC_CCW) {
        while (turn <= 1e-12) turn += 2.0 * M_PI;
      } else {
        while (turn >= -1e-12) turn -= 2.0 * M_PI;
      }
      const double sweep = turn;
      int n = 1;
      if (r > kArcTolerance) {
        const double step = 2.0 * std::acos(1.0 - kArcTolerance / r);
        n = std::max(1, int(std::ceil(std::fabs(sweep) / step)));
        n = std::min(n, 100000);
      }
      for (int i = 1; i < n; ++i) {
        const double a = a0 + sweep * double(i) / double(n);
        add(cx + r * std::cos(a), cy + r * std::sin(a));
      }
    }
    if (!element_is_start(e)) add(e->x, e->y);
    e = e->next;
  } while (e && e != head);
  while (out.size() > 1 && out.back()[0] == out.front()[0] && out.back()[1] == out.front()[1]) out.pop_back();
}

double Area2(const Ring& p) {
  double a = 0;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j][0] * p[i][1] - p[i][0] * p[j][1];
  return a;
}

// A contour mesh with the region on the right of its edges.
MxPstMesh* MeshOf(const Ring& p, bool clockwise) {
  MxPstMesh* m = MxPstMesh::CreateMesh();
  std::vector<MxPstMesh::vertex*> v;
  v.reserve(p.size());
  for (const GxVector2& q : p) v.push_back(m->AddVertex(GxVector3(q[0], q[1], 0)));
  if ((Area2(p) < 0) != clockwise) std::reverse(v.begin(), v.end());
  for (size_t i = 0; i < v.size(); ++i) {
    MxPstMesh::vertex* e[2] = {v[i], v[(i + 1) % v.size()]};
    m->AddEdge(e, 0);
  }
  return m;
}

}  // namespace

int engrave3d_region_meshes(const T_stContour* outline, MxPstMesh** meshes, int capacity) {
  int n = 0;
  Ring ring;
  Flatten(outline, ring);
  if (ring.size() < 3 || capacity < 1) return 0;
  meshes[n++] = MeshOf(ring, true);
  for (const T_stContour* h = outline->child; h && n < capacity; h = h->next) {
    Flatten(h, ring);
    if (ring.size() >= 3) meshes[n++] = MeshOf(ring, false);
  }
  return n;
}

namespace {

// The walk of one region's medial axis; false when the diagram cannot be built.
bool WalkMedialAxis(const T_stContour* outline, const MedialAxisOutput& out, const MedialAxisParams& params) {
  std::vector<MxPstMesh*> meshes(size_t(contour_child_count(outline)) + 1, nullptr);
  meshes.resize(size_t(engrave3d_region_meshes(outline, meshes.data(), int(meshes.size()))));
  const bool ok = !meshes.empty() && MachineMedialAxis(meshes.data(), long(meshes.size()), out, params) == 1;
  for (MxPstMesh* m : meshes) MxPstMesh::DestroyMesh(m);
  return ok;
}

// One region along its medial axis; false when the diagram cannot be built (nothing written).
bool CarveMedialAxis(const T_stContour* outline, Sink& sink, DepthOf& depth, const MedialAxisParams& params) {
  struct Both {
    Sink* sink;
    DepthOf* depth;
  } both = {&sink, &depth};
  const MedialAxisOutput out = {
      &both, [](void* c, double x, double y, double z) { Sink::Move(static_cast<Both*>(c)->sink, x, y, z); },
      [](void* c, double x, double y, double z) { Sink::Line(static_cast<Both*>(c)->sink, x, y, z); },
      [](void* c, double r, double* z) { return static_cast<Both*>(c)->depth->Lookup(r, z); }};
  return WalkMedialAxis(outline, out, params);
}

// Whether the tool at the total depth may stand at (x, y): inside the region, out of its holes,
// at least the cone's radius from every wall.
bool FlatAllowed(const T_stContour* outline, double x, double y, double radius) {
  if (!point_in_contour(x, y, outline)) return false;
  for (const T_stContour* h = outline->child; h; h = h->next)
    if (point_in_contour(x, y, h)) return false;
  const T_stKxPoint p = {x, y, 0.0};
  // Bounded by the radius, the walls' boxes farther than it are never looked at.
  return distance_to_group(outline, &p, radius) >= radius - kFlatTolerance;
}

// The flat bottom: the region offset inward by the cone's radius at the total depth, then again
// by the stepover until nothing is left, all at the total depth. The offsets are made aside and
// copied only where the tool may stand: where the offset engine leaves a ring it should not (in
// a hole, or nearer a wall than the radius, seen on thin strokes whose first offset all but
// vanishes), the ring is interrupted there rather than cut into the part. The number of points
// left out, or -1 on a failure.
int ClearFlat(T_stKxvFile* file, const T_stContour* outline, double z, double radius, double stepover,
              double* box) {
  kxmod::WorkFile aside;
  if (!aside.Make("VCF", kxv_header(file))) return -1;
  T_stContour work;
  contour_init(&work);
  // The copies are nested afresh, as a loaded tree is (parities, orientation, areas).
  contour_copy(contour_new_last_child(&work), outline);
  for (const T_stContour* h = outline->child; h; h = h->next) contour_copy(contour_new_last_child(&work), h);
  contour_tree_set_z(&work, z);
  contour_tree_nest_fresh(&work, 1);
  double b4[4];
  T_stKxPoint position = {0.0, 0.0, z};
  const int level = kx_offset_regions_to_file(aside.file, &work, radius, stepover, 0, b4, &position, 0, 0, 0, 0.0);
  contour_free_descendants(&work);
  if (level < 0 || kxv_flush(aside.file) != 0 || kxv_seek_data(aside.file) != 0) return -1;
  int left = 0;
  bool writing = false;
  T_stKxvRecord r;
  while (kxv_read_record(aside.file, &r) == 1) {
    if (r.type != KXV_START && r.type != KXV_LINE && r.type != KXV_ARC_CW && r.type != KXV_ARC_CCW) continue;
    if (!FlatAllowed(outline, r.v[0], r.v[1], radius)) {
      writing = false;
      ++left;
      continue;
    }
    if (!writing) r.type = KXV_START;
    writing = true;
    if (kxv_write_record(file, &r) != 0) return -1;
    const double p[6] = {r.v[0], r.v[1], z, r.v[0], r.v[1], z};
    kxmod::BoxWiden(box, p);
  }
  return left;
}

}  // namespace

const char* engrave3d_version() { return kTag; }

int engrave3d_compute(T_stKxvFile* output, T_stContour* tree, int* regionsRefused) {
  if (regionsRefused) *regionsRefused = 0;
  T_stKxvHeader* h = kxv_header(output);
  if (!(h->flags & 1) || h->mode != 3) {
    kx_error(kx_error_text(43), kxv_path(output));
    return 0;
  }
  int kindWord, cornerMode, side;
  double effective, second, depth, slope, zero, negative;
  T_stToolProfile profile;
  kxv_read_machining_info(output, &kindWord, &effective, &second, &depth, &profile, &cornerMode, &slope, &side, &zero,
                          &negative);
  tool_profile_init(&profile, h->toolIndex, h->toolRadius, h->halfAngle, h->tipWidth, h->tipRadius);
  if (profile.kind != KX_TOOL_FLAT_V && profile.kind != KX_TOOL_ROUND_V) {
    kx_error(kx_error_text(45), int(h->toolIndex));
    return 0;
  }
  const double bottom = -depth;
  const double travel = g_kxCalc.z3c > bottom ? g_kxCalc.z3c : 0.0;
  double chord, minChord, maxChord, tolerance;
  kx_chord_params(&chord, &minChord, &maxChord, &tolerance);
  const double ridge = tolerance > 0.0 ? tolerance : 0.05;
  const MedialAxisParams params = {std::clamp(ridge, 0.001, 0.05), kCornerLimit, travel, bottom};
  // The cone's radius at the total depth, and the stepover that leaves ridges no higher than the
  // tolerance on the flat bottom.
  const double reach = tool_profile_radius_at(&profile, depth);
  const double stepover = std::clamp(2.0 * tool_profile_radius_at(&profile, ridge), 0.005, std::max(2.0 * reach, 0.005));

  // Tangents and lengths of the elements, which the distances to the walls read.
  contour_tree_direction_data(tree);
  Sink sink;
  sink.file = output;
  kxmod::BoxEmpty(sink.box);
  DepthOf lookup = {&profile, depth, 0.0};

  // The kernel's walk for the regions the diagram refuses.
  bool walkReady = false;
  T_stVcarve v;
  T_stVcarveTotals totals;
  int result = 1, number = 0;
  for (T_stContour* outline = tree->child; outline && result == 1; outline = outline->next) {
    ++number;
    if (kx_test_break()) {
      result = KX_ABORTED;
      break;
    }
    lookup.widest = 0.0;
    if (!CarveMedialAxis(outline, sink, lookup, params)) {
      if (regionsRefused) ++*regionsRefused;
      const T_stElement* s = outline->head ? (outline->head->prev ? outline->head->prev : outline->head) : nullptr;
      kx_error("[%s] region %d at X=%.3f Y=%.3f: no medial axis, carved along its outline", kxv_path(output), number,
               s ? s->x : 0.0, s ? s->y : 0.0);
      if (!walkReady) {
        vcarve_init(&v, chord, minChord, maxChord, tolerance, 2.0, reach, reach - 0.0001, travel + 10.0, travel,
                    depth);
        v.profile = &profile;
        if (depth > profile.fullHeight) {
          v.shoulder = 1;
          v.shoulderZ = -profile.fullHeight;
        }
        v.vertexZ = std::fabs(tool_profile_height_at(&profile, 0.0));
        v.writer.output = output;
        vcarve_writer_reset();
        walkReady = true;
      }
      std::memset(&totals, 0, sizeof totals);
      kxmod::BoxEmpty(totals.box);
      const int r = vcarve_outline_and_islands(&v, outline, &totals, 0);
      if (r == KX_ABORTED) result = KX_ABORTED;
      else if (r != 1) result = 0;
      if (totals.trajectories > 0) {
        const double b[6] = {totals.box[0], totals.box[2], totals.box[4], totals.box[1], totals.box[3], totals.box[5]};
        kxmod::BoxWiden(sink.box, b);
      }
      sink.moving = false;
      lookup.widest = 1e300;  // the walk does not tell how wide the region is
    }
    if (result != 1) break;
    if (lookup.widest > reach) {
      const int left = ClearFlat(output, outline, bottom, reach, stepover, sink.box);
      if (left < 0) result = 0;
      else if (left > 0)
        kx_message("[%s] region %d: %d points of the flat bottom's offsets left out", kxv_path(output), number, left);
    }
    sink.moving = false;
    if (sink.failed) result = 0;
  }
  if (result == 0 && sink.failed) kx_error(kx_error_text(14), -1, kxv_path(output));
  kxmod::BoxToHeader(h, sink.box);
  return result;
}

int engrave3d_needed_depth(const char* contourPath, double toolRadius, double halfAngle, double tipWidth,
                           double tipRadius, double limit, double* needed) {
  *needed = 0.0;
  T_stToolProfile profile;
  tool_profile_init(&profile, 0, toolRadius, halfAngle, tipWidth, tipRadius);
  if (profile.kind != KX_TOOL_FLAT_V && profile.kind != KX_TOOL_ROUND_V) return 0;
  T_stContour tree;
  contour_init(&tree);
  T_stKxvHeader header;
  if (kxv_load_contours(contourPath, &header, &tree) != 0 || !tree.child) {
    contour_free_descendants(&tree);
    return 0;
  }
  // The walk writes nothing: the widest clearance it asks of the tool is the region's.
  DepthOf lookup = {&profile, 1e300, 0.0};
  const MedialAxisOutput out = {&lookup, [](void*, double, double, double) {}, [](void*, double, double, double) {},
                                [](void* c, double r, double* z) { return static_cast<DepthOf*>(c)->Lookup(r, z); }};
  const MedialAxisParams params = {0.05, kCornerLimit, 0.0, -1e300};
  const double reach = tool_profile_radius_at(&profile, std::fabs(limit));
  int flattened = 1;
  for (const T_stContour* outline = tree.child; outline; outline = outline->next) {
    lookup.widest = 0.0;
    const bool walked = WalkMedialAxis(outline, out, params);
    // A region the diagram refuses tells nothing: no warning on a guess.
    if (!walked) {
      flattened = 0;
      continue;
    }
    if (lookup.widest <= reach) flattened = 0;
    // Wider than the whole cone: its flank ends at the cone's full height.
    const double h = tool_profile_height_at(&profile, std::min(lookup.widest, toolRadius));
    if (h != KX_PROFILE_BEYOND && h > *needed) *needed = h;
  }
  contour_free_descendants(&tree);
  return flattened;
}

int engrave3d_machine(const char* outputPath, const char* contourPath, int16_t toolIndex, double toolRadius,
                      double halfAngle, double tipWidth, double tipRadius, double totalDepth, int passes,
                      double allowance, double zShift, double startX, double startY, double startZ) {
  kx_pass_count(passes);  // one pass whatever is asked
  return kxmod::Guarded(outputPath, [&]() -> int {
    kx_begin_run();
    kxmod::StartPoint(startX, startY, startZ);
    T_stKxvFile* out = kxv_create(outputPath);
    if (!out) {
      kx_error(kx_error_text(11), outputPath);
      return 0;
    }
    T_stContour tree;
    contour_init(&tree);
    const int loaded = kxv_load_contours(contourPath, kxv_header(out), &tree);
    if (loaded != 0) {
      contour_free_descendants(&tree);
      kxv_close(out);
      kxv_remove(outputPath);
      if (loaded != -177) kx_error(kx_error_text(13), loaded, contourPath);
      return 0;
    }
    T_stKxvHeader* h = kxv_header(out);
    const double depth = std::fabs(totalDepth);
    kxmod::SetTool(h, toolIndex, toolRadius + allowance, halfAngle, tipWidth + 2.0 * allowance, tipRadius);
    kxmod::SetMachining(h, 3, depth, 0.0, 0, 0);
    h->radialAllowance = allowance;
    kxv_append_title(out, engrave3d_version());
    int r = kxv_save_header(out) == 0 ? 1 : 0;
    if (!r) kx_error(kx_error_text(14), -1, outputPath);
    if (r) r = engrave3d_compute(out, &tree, nullptr);
    contour_free_descendants(&tree);
    // The header tells the tool itself, without the allowance.
    h->toolRadius = toolRadius;
    h->tipWidth = tipWidth;
    h->machiningWord = 1;
    const int saved = kxmod::SaveAndClose(out, outputPath);
    if (r != 1 || !saved) {
      kxv_remove(outputPath);
      return r == KX_ABORTED ? KX_ABORTED : 0;
    }
    // Box and trajectory count from what the file holds.
    double cutting = 0.0, rapid = 0.0;
    if (kxv_get_lengths(outputPath, &cutting, &rapid) <= 0 || !(cutting > 0.0)) {
      kx_error(kx_error_text(18), outputPath);
      kxv_remove(outputPath);
      return 0;
    }
    if (!kxv_vectorize(outputPath) || (zShift != 0.0 && !kxv_move(outputPath, 0.0, 0.0, zShift))) {
      kxv_remove(outputPath);
      return 0;
    }
    return 1;
  });
}
