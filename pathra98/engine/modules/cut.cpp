// Cutting: the tool cuts along the closed contours of the geometry, beside them at the tool
// radius, through the material in depth slices; corners may be rounded and the geometry offset
// first; the last slice may keep links (bridges holding the part) and tangential entry and exit.
#include <cmath>
#include <cstring>

#include "moduleframe.h"
#include "pathra98modules.h"

namespace {

const char kTag[] = "[CUT 3.00]";
const uint32_t kLinkFlag = 0x4000u;  // element inside a link (raised, left uncut)

// Offsets the closed contours of a nested tree (consumed): d > 0 grows the regions (outlines
// out, holes in), d < 0 shrinks them. The number of rings made.
int OffsetRegions(T_stContour* tree, double d, T_stContour* result) {
  return d > 0.0 ? contour_offset_plus(tree, d, result) : contour_offset_minus(tree, d, result);
}

// Reads the closed contours of a geometry file into a nested tree: their number, -1 on failure.
int LoadClosed(const char* path, T_stContour* tree) {
  T_stKxvHeader scratch;
  const int r = kxv_load_contours(path, &scratch, tree);
  if (r != 0) {
    contour_free_descendants(tree);
    return -1;
  }
  const int n = contour_tree_count(tree);
  return n > 0 ? n : -1;
}

// Writes a work file of the contours in the temporary folder: the number written, 0 on failure.
int SaveWork(char* outName, const char* prefix, T_stContour* tree, int count) {
  if (!kx_temp_file_name(outName, prefix)) {
    kx_error("%s", kx_error_text(21));
    return 0;
  }
  contour_tree_update_boxes(tree);
  contour_tree_box(tree);
  if (!kxv_save_contour_tree(outName, tree, 0, 0, 0)) {
    kxv_remove(outName);
    outName[0] = 0;
    return 0;
  }
  return count;
}

// The length of an element in the plane (arcs by their sweep).
double PlaneLength(const T_stElement* e) {
  const T_stElement* p = element_start(e);
  if (element_is_arc(e) && e->arc) return std::fabs(e->arc->sweep * element_arc_radius(e));
  return std::hypot(e->x - p->x, e->y - p->y);
}

// Splits the element so that a point lies `at` along it from its start; the element that ends
// there (the element itself when `at` reaches its end).
T_stElement* SplitAt(T_stElement* e, double at) {
  const double len = PlaneLength(e);
  if (len <= 0.0 || at >= len - 1e-9) return e;
  if (at <= 1e-9) return e->prev;
  T_stElement* out = nullptr;
  element_split_at(e, at / len, &out);
  return e->prev;
}

// A line to (x, y, z), inserted after `e`, flagged as link.
T_stElement* InsertLinkPoint(T_stElement* e, double x, double y, double z) {
  T_stElement* n = element_new(KX_LINE);
  n->x = x;
  n->y = y;
  n->z = z;
  element_insert_after(e, n);
  n->flags |= kLinkFlag;
  return n;
}

// One link from `at` along the run starting after element `from`: the elements of its stretch
// are raised by H and flagged; the element that ends the link (at the bottom) is returned.
T_stElement* InsertLink(T_stElement* from, double at, double length, double bottom, double height) {
  // Walk to the link's start.
  T_stElement* e = from->next;
  double walked = 0.0;
  while (e && !element_is_start(e)) {
    const double len = PlaneLength(e);
    if (walked + len > at + 1e-9) break;
    walked += len;
    e = e->next;
  }
  if (!e || element_is_start(e)) return nullptr;
  T_stElement* a = SplitAt(e, at - walked);  // ends at the link's start
  // Walk the link's length.
  e = a->next;
  walked = 0.0;
  while (e && !element_is_start(e)) {
    const double len = PlaneLength(e);
    if (walked + len > length + 1e-9) break;
    walked += len;
    e = e->next;
  }
  if (!e || element_is_start(e)) return nullptr;
  T_stElement* b = SplitAt(e, length - walked);  // ends at the link's end
  // Up at the start, every point inside raised, down at the end.
  T_stElement* up = InsertLinkPoint(a, a->x, a->y, bottom + height);
  for (T_stElement* k = up->next; k != b->next; k = k->next) {
    k->flags |= kLinkFlag;
    if (k != b) {
      k->z = bottom + height;
      if (k->arc) k->arc->cz = k->z;
    }
  }
  // b ends at the bottom: lift its own end into a raised point and come down after it.
  T_stElement* down = InsertLinkPoint(b, b->x, b->y, bottom);
  b->z = bottom + height;
  if (b->arc) b->arc->cz = b->z;
  return down;
}

// Writes the trajectory in pieces separated by its links: each piece starts above at z and
// plunges. -1 on a write failure.
int WriteLinked(T_stKxvFile* out, T_stContour* c, double z) {
  T_stContour piece;
  contour_init(&piece);
  int result = 0;
  auto flush = [&]() {
    if (piece.head && piece.head->next != piece.head) {
      contour_raise_start(&piece, z);
      if (contour_write(out, &piece) != 0) result = -1;
    }
    contour_free_elements(&piece);
  };
  T_stElement* h = c->head;
  for (T_stElement* e = h; e; e = e->next) {
    if (e == h) {
      contour_add_start_xyz(&piece, e->x, e->y, e->z);
    } else if (e->flags & kLinkFlag) {
      if (piece.head) flush();
    } else {
      if (!piece.head) {
        const T_stElement* p = e->prev;
        contour_add_start_xyz(&piece, p->x, p->y, p->z);
      }
      contour_add_copy(&piece, e);
    }
    if (e->next == h) break;
  }
  flush();
  return result;
}

// The slice's trajectories from the work file into the output: starts raised to z.
int CopySlice(T_stKxvFile* out, T_stKxvFile* work, double z, bool links, double bottom, double height,
              double length, double distance) {
  T_stContour c;
  contour_init(&c);
  int got, result = 0;
  while (result == 0 && (got = kxv_read_contour(work, &c)) == 1) {
    if (c.head->type == KX_OPEN_START) c.head->type = KX_START;
    if (links) {
      cut_place_links(&c, bottom, height, length, distance);
      if (bottom + height >= z - 1e-12) result = WriteLinked(out, &c, z);
      else {
        contour_raise_start(&c, z);
        result = contour_write(out, &c);
      }
    } else {
      contour_raise_start(&c, z);
      result = contour_write(out, &c);
    }
    contour_free_elements(&c);
  }
  contour_free_elements(&c);
  if (got < 0) result = -1;
  return result;
}

struct Slice {
  int internal, tangential, mode, is3d;
  const T_stToolProfile* profile;
  double depth, z0;
  double taper;  // further away from the part than the tool radius (a sloped wall)
};

// One slice of the tree (consumed) into the work file. The trajectory count, or -1 on failure;
// box (x min, y min, z min, x max, y max, z max).
int CutSlice(T_stKxvFile* file, T_stContour* tree, const Slice& s, double* box) {
  *kx_offset_tool() = *s.profile;
  const double bottom = -s.depth;
  const double R = tool_profile_radius_at(s.profile, s.depth);
  kx_set_cut_height(bottom);
  contour_tree_set_z(tree, bottom);
  const double zLimit = s.z0 > bottom ? s.z0 : 0.0;
  const int recording = contour_set_index_recording(0);
  offset_set_save_remainder(0);
  T_stContour result;
  contour_init(&result);
  const double away = R + s.taper;
  int n = OffsetRegions(tree, s.internal ? -away : away, &result);
  int count = -1;
  if (n > 0) {
    contour_tree_set_z(&result, bottom);
    contour_tree_update_boxes(&result);
    contour_tree_box(&result);
    if (s.mode == 0 || kx_get_sort_type() == 0) contour_tree_sort(&result, 3, 0.0, nullptr);
    else contour_tree_sort(&result, 2, 0.0, nullptr);
    double x0, x1, y0, y1, zz0, zz1;
    contour_tree_extent(&result, &x0, &x1, &y0, &y1, &zz0, &zz1);
    box[0] = x0;
    box[1] = y0;
    box[3] = x1;
    box[4] = y1;
    box[2] = bottom;
    box[5] = s.is3d ? std::fmin(zLimit, 0.0) : 0.0;
    if (s.tangential) count = rac_link_tree_simple(file, nullptr, &result, 0.0, 2.0 * R, 1, 1);
    else count = contour_tree_write_groups(&result, file, 0) == 0 ? contour_tree_count(&result) : -1;
    if (count < 0) kx_error(kx_error_text(14), -1, kxv_path(file));
  }
  contour_free_descendants(&result);
  crossing_clear(kx_crossings());
  contour_set_index_recording(recording);
  kx_set_cut_height(0.0);
  return count;
}

}  // namespace

const char* cut_version() { return kTag; }

int cut_round_angles(char* outName, const char* geometryPath, double radius) {
  outName[0] = 0;
  T_stContour tree, shrunk, rounded;
  contour_init(&tree);
  contour_init(&shrunk);
  contour_init(&rounded);
  if (LoadClosed(geometryPath, &tree) <= 0) return -1;
  const double r = std::fabs(radius);
  // In by r and out again: every convex corner becomes an arc of radius r.
  int n = OffsetRegions(&tree, -r, &shrunk);
  if (n > 0) {
    contour_tree_nest(&shrunk, 1);
    n = OffsetRegions(&shrunk, r, &rounded);
  }
  if (n > 0) n = SaveWork(outName, "RND", &rounded, n);
  contour_free_descendants(&tree);
  contour_free_descendants(&shrunk);
  contour_free_descendants(&rounded);
  crossing_clear(kx_crossings());
  return n > 0 ? n : 0;
}

int contour_file_offset(char* outName, const char* geometryPath, double distance) {
  outName[0] = 0;
  T_stContour tree, result;
  contour_init(&tree);
  contour_init(&result);
  int n = LoadClosed(geometryPath, &tree);
  if (n <= 0) return -1;
  if (distance != 0.0) n = OffsetRegions(&tree, distance, &result);
  else contour_take_over(&tree, &result);
  if (n > 0) n = SaveWork(outName, "OFF", &result, n);
  contour_free_descendants(&tree);
  contour_free_descendants(&result);
  crossing_clear(kx_crossings());
  return n > 0 ? n : 0;
}

int cut_place_links(T_stContour* c, double bottom, double height, double length, double distance) {
  T_stElement* h = c->head;
  if (!h || !element_is_start(h) || length <= 0.0) return 0;
  // The arcs' angles and sweeps give their lengths and the points split off them: rings read
  // from a slice file have only their points, centres and radii.
  contour_direction_data(c);
  int placed = 0;
  T_stElement* firstEnd = nullptr;  // the element that ends the first link
  T_stElement* e = h->next;
  while (e != h) {
    // A run of consecutive elements at the bottom.
    while (e != h && e->z != bottom) e = e->next;
    if (e == h) break;
    T_stElement* runStart = e->prev;
    double r = 0.0;
    T_stElement* last = e;
    while (e != h && e->z == bottom && !(e->flags & kLinkFlag)) {
      r += PlaneLength(e);
      last = e;
      e = e->next;
    }
    if (r > 1.1 * length) {
      const bool loop = last->x == runStart->x && last->y == runStart->y;
      int w;
      double A;
      if (loop) {
        w = static_cast<int>(r / (length + distance) + 0.5);
        if (w == 0) w = 1;
        A = r / w - length;
      } else {
        w = static_cast<int>((r - distance) / (length + distance) + 0.5);
        if (w == 0) w = 1;
        A = (r - w * length) / (w + 1);
      }
      if (A > 0.0) {
        T_stElement* from = runStart;
        double at = loop ? A / 2.0 : A;
        for (int i = 0; i < w && from; ++i) {
          T_stElement* end = InsertLink(from, at, length, bottom, height);
          if (!end) break;
          if (!firstEnd) firstEnd = end;
          ++placed;
          from = end;
          at = A;
        }
      }
    }
  }
  // A ring that ends where it starts begins again just after a link: cut from its start to the
  // first link and from the last link back to its start, it would lift and plunge at its start
  // for nothing.
  const T_stElement* last = h->prev;
  if (firstEnd && last && last != h && last->x == h->x && last->y == h->y && last->z == h->z) {
    T_stElement* start = element_new(KX_START);
    start->x = firstEnd->x;
    start->y = firstEnd->y;
    start->z = firstEnd->z;
    element_insert_after(firstEnd, start);
    element_remove(h);
    c->head = start;
    contour_direction_data(c);
  }
  return placed;
}

int cut_compute(const char* outputPath, const char* geometryPath, const T_stCutParam* p) {
  return kxmod::Guarded(outputPath, [&]() -> int {
    kx_begin_run();
    kxmod::StartPoint(p->startX, p->startY, p->startZ);
    char rnd[KX_PATH_SIZE] = {0}, off[KX_PATH_SIZE] = {0};
    struct Remove {
      char* a;
      char* b;
      ~Remove() {
        if (a[0]) kxv_remove(a);
        if (b[0]) kxv_remove(b);
      }
    } remove{rnd, off};
    const char* input = geometryPath;
    if (std::fabs(p->roundingRadius) >= 0.01) {
      const int r = cut_round_angles(rnd, input, p->roundingRadius);
      if (r < 1) {
        kx_error(kx_error_text(19), "Rounding angles", r, geometryPath);
        return 0;
      }
      input = rnd;
    }
    double radius = p->toolRadius, tipWidth = p->tipWidth, tipRadius = p->tipRadius;
    if (p->addedOffset < -0.01) {
      const double e = std::fabs(p->addedOffset);
      radius += e;
      tipWidth += 2.0 * e;
      tipRadius += e;
    } else if (p->addedOffset > 0.01) {
      const double d = p->internal == 1 ? std::fabs(p->addedOffset) : -std::fabs(p->addedOffset);
      const int r = contour_file_offset(off, input, d);
      if (r < 1) {
        kx_error(kx_error_text(19), "Offseting ", r, geometryPath);
        return 0;
      }
      input = off;
    }
    const int mode = p->sliceMode >= 0 && p->sliceMode <= 3 ? p->sliceMode : (g_kxCalc.op1 & 3);
    T_stToolProfile profile;
    tool_profile_init(&profile, p->toolNumber, radius, p->toolAngle, tipWidth, tipRadius);
    const int is3d = p->switch3d && profile.kind == KX_TOOL_FLAT_V ? 1 : 0;
    const int n = kx_pass_count(p->passes);
    const double step = std::fabs(p->depth / n);
    double z0 = p->firstSliceZ >= 100000.0 ? g_kxCalc.z3c : p->firstSliceZ;
    if (z0 < 0.0) z0 = 0.0;
    // Taper: the wall leans from the vertical by the limit angle.
    const double slope =
        p->limitAngle > 1.0 && p->limitAngle < 85.0 ? std::tan(p->limitAngle * 3.14159265358979323846 / 180.0) : 0.0;
    T_stKxvFile* out = kxv_create(outputPath);
    kxmod::WorkFile work;
    if (!out) {
      kx_error(kx_error_text(11), outputPath);
      return 0;
    }
    T_stKxvHeader* h = kxv_header(out);
    kxmod::SetTool(h, p->toolNumber, p->toolRadius, p->toolAngle, p->tipWidth, p->tipRadius);
    kxmod::SetMachining(h, 3, step, 0.0, 0, 0);
    kxv_append_title(out, cut_version());
    int result = 1;
    if (kxv_save_header(out) != 0 || !work.Make("CUT", h)) {
      kx_error(kx_error_text(11), outputPath);
      result = 0;
    }
    const bool links = p->links == 1;
    double box[6];
    kxmod::BoxEmpty(box);
    int total = 0, k = 0, stopped = 0;
    for (; result == 1 && k < n; ++k) {
      if (kx_test_break()) {
        stopped = 1;
        break;
      }
      const double top = -k * step;
      const bool last = k == n - 1;
      Slice s = {p->internal, last && p->tangential, mode, last && is3d, &profile,
                 last ? std::fabs(p->depth) : (k + 1) * step, z0, 0.0};
      const bool sloped = !s.is3d && slope > 0.0 && !(links && last);
      // A tangential slice links its rings as it cuts them, so it gets its slope there: cut at the
      // radius plus the slope's offset, the same rings as offsetting the rings at the radius.
      if (sloped && s.tangential) s.taper = slope * (step - top);
      T_stContour tree;
      contour_init(&tree);
      if (!kxmod::LoadLevel(input, nullptr, &tree)) {
        result = 0;
        break;
      }
      double sliceBox[6];
      kxmod::BoxEmpty(sliceBox);
      const int count = CutSlice(work.file, &tree, s, sliceBox);
      contour_free_descendants(&tree);
      if (count < 0) {
        kx_error(" Stop at slice Z N\xc2\xb0 %d ", k);
        result = 0;
        break;
      }
      if (count == 0) {
        kx_error(" break on dead slice ");
        result = 0;
        break;
      }
      bool ok = true;
      if (s.is3d) {
        // The V-cut is merged into longer segments before it is copied.
        char path[KX_PATH_SIZE];
        std::strcpy(path, work.path);
        ok = kxv_close(work.file) == 0;
        work.file = nullptr;
        if (ok) ok = kxv_vectorize(path) != 0;
        if (ok) ok = (work.file = kxv_open(path)) != nullptr;
      } else {
        ok = kxv_flush(work.file) == 0;
      }
      if (ok) ok = kxv_seek_data(work.file) == 0;
      int written = count;
      if (ok && sloped && !s.tangential) {
        double plane[4] = {1e300, 1e300, -1e300, -1e300};
        ok = kxv_copy_with_slope(out, work.file, &written, 1, p->startHeight, top, step, 0, slope, plane) == 0;
        sliceBox[0] = plane[0];
        sliceBox[1] = plane[1];
        sliceBox[3] = plane[2];
        sliceBox[4] = plane[3];
      } else if (ok) {
        ok = CopySlice(out, work.file, p->startHeight + top, links && last, -std::fabs(p->depth), p->linkHeight,
                       p->linkLength, p->linkDistance) == 0;
      }
      if (ok) ok = work.Clear();
      if (!ok) {
        kx_error(kx_error_text(14), -1, outputPath);
        result = 0;
        break;
      }
      if (written == 0) {  // every ring of the slice left out: it could not be sloped
        kx_error(" break on dead slice ");
        result = 0;
        break;
      }
      total += written;
      kxmod::BoxWiden(box, sliceBox);
    }
    kxmod::BoxToHeader(h, box);
    h->depth = step;
    h->machiningWord = static_cast<int16_t>(k);
    h->trajectoryCount = static_cast<int16_t>(total);
    const int end = kxmod::EndLevels(out, outputPath, stopped, total, result);
    if (end != 1) return end;
    // A Z shift that fails leaves the cut at the wrong height: no toolpath then.
    if (p->surfaceZ != 0.0 && !kxv_move(outputPath, 0.0, 0.0, p->surfaceZ)) {
      kxv_remove(outputPath);
      return 0;
    }
    return 1;
  });
}
