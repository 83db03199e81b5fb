// Contour files: contours and trees written as toolpath records, copied, appended, reversed and
// vectorised. Every write is checked: a toolpath cut short by a full disk must fail the
// computation, never reach a machine.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kxhost.h"
#include "kxoutput.h"

namespace {

// Holds the file offsets of the rings written while recording is on. There is one instance for the
// whole program, and it owns the offsets array.
struct IndexRecording {
  int on = 0;
  long* offsets = nullptr;
  int count = 0;
  int capacity = 0;
};

IndexRecording& recording() {
  static IndexRecording r;
  return r;
}


// The type argument replaces the element's own, so a point of an arc can be written as a plain
// start or line. Centre values are filled in only for arc types with arc data and are zero
// otherwise.
int writeAs(T_stKxvFile* file, const T_stElement* e, int type) {
  T_stKxvRecord r;
  r.type = static_cast<unsigned char>(type);
  r.v[0] = e->x;
  r.v[1] = e->y;
  r.v[2] = e->z;
  r.v[3] = r.v[4] = r.v[5] = 0.0;
  if ((type == KX_ARC_CW || type == KX_ARC_CCW) && e->arc) {
    r.v[3] = e->arc->cx;
    r.v[4] = e->arc->cy;
    r.v[5] = e->arc->cz;
  }
  return kxv_write_record(file, &r);
}

int writeSeparator(T_stKxvFile* file) {
  T_stKxvRecord r;
  std::memset(&r, 0, sizeof r);
  r.type = KXV_END;
  return kxv_write_record(file, &r);
}

// A ring whose links loop without its head (told as error 50 where it was met).
constexpr int kBrokenRing = -50;

// A broken ring has already been announced by contour_write_ring, so only other failures produce
// the write error here.
void reportWrite(T_stKxvFile* file, int code) {
  if (code != kBrokenRing) kx_error(kx_error_text(14), code, kxv_path(file));
}

}  // namespace

// Only 1 switches recording on; 2, for example, switches it off. The previous state is returned so
// that a caller can restore it. Offsets already held are kept.
int contour_set_index_recording(int on) {
  const int previous = recording().on;
  recording().on = on == 1 ? 1 : 0;
  return previous;
}
int contour_index_count() { return recording().count; }
// The pointer stays valid only until the array next grows or is reset, since both free the old
// block.
const long* contour_index_array() { return recording().offsets; }
void contour_index_reset() {
  IndexRecording& r = recording();
  kxv_free(r.offsets);
  r = IndexRecording();
}

int contour_write_element(T_stKxvFile* file, const T_stElement* e) { return writeAs(file, e, e->type); }

// Writes one ring and returns 0, also for an empty one, which records no offset. With link set, a
// closed ring begins with a line from wherever the file stands instead of a new start; an open
// contour ignores link. Failures other than a broken ring are left to the caller to report.
int contour_write_ring(T_stContour* c, T_stKxvFile* file, int link) {
  T_stElement* h = c->head;
  if (!h) return 0;
  // Links that loop without the head would be written without end.
  if (!contour_ring_closes(c)) {
    kx_error("%s", kx_error_text(50));
    return kBrokenRing;
  }
  IndexRecording& rec = recording();
  if (rec.on) {
    // Grows in steps of 100: the first ring allocates 100 places, the 101st moves them into a
    // block of 200.
    if (rec.count >= rec.capacity) {
      const int grown = rec.capacity + 100;
      long* bigger = static_cast<long*>(kxv_malloc(sizeof(long) * static_cast<size_t>(grown), "Ecr_Cont"));
      if (rec.count) std::memcpy(bigger, rec.offsets, sizeof(long) * static_cast<size_t>(rec.count));
      kxv_free(rec.offsets);
      rec.offsets = bigger;
      rec.capacity = grown;
    }
    // The offset is taken before the ring's first record, so that kxv_write_recorded_reverse can
    // seek to it and read the whole contour.
    rec.offsets[rec.count++] = kxv_tell(file);
  }
  const double e0 = g_kxEps.Eps0;
  const T_stElement* from;
  const T_stElement* prev;
  int result;
  // A closed ring has no start element: its path begins where the last element ends. With elements
  // A, B, C, D the records are D as start, then A, B, C, D.
  if (!element_is_start(h)) {
    const T_stElement* last = contour_last_element(c);
    result = writeAs(file, last, link ? KX_LINE : KX_START);
    prev = last;
    from = h;
  } else {
    result = writeAs(file, h, KX_START);
    prev = h;
    from = h->next;
    if (from == h) from = nullptr;
  }
  if (result != 0) return result;
  for (const T_stElement* e = from; e; e = e->next) {
    // Steps within Eps0 in both x and y are dropped, even if z changes. prev remains the last
    // point written, so small steps add up: with Eps0 at 0.01 and steps of 0.004 in x, the third
    // one, at 0.012, is written.
    if (!(std::fabs(e->x - prev->x) <= e0 && std::fabs(e->y - prev->y) <= e0)) {
      const int r = contour_write_element(file, e);
      if (r != 0) return r;
      prev = e;
    }
    if (e->next == h) break;
  }
  return 0;
}

int contour_write_with_children(T_stContour* c, T_stKxvFile* file) {
  int r = contour_write_ring(c, file, 0);
  for (T_stContour* k = c->child; r == 0 && k; k = k->next) r = contour_write_ring(k, file, 0);
  // The writes wait in the file's window: a full disk shows when they are written out, and is
  // reported here as before, not later by whoever closes the file.
  if (r == 0 && kxv_flush(file) != 0) r = -1;
  if (r != 0) reportWrite(file, r);
  return r;
}

// Writes each child of root as a group with its own children, with a separator record in front of
// each group if asked for. Failures inside a group have already been reported by
// contour_write_with_children, hence the plain return below.
int contour_tree_write_groups(T_stContour* root, T_stKxvFile* file, int separators) {
  for (T_stContour* k = root->child; k; k = k->next) {
    if (separators) {
      const int r = writeSeparator(file);
      if (r != 0) {
        reportWrite(file, r);
        return r;
      }
    }
    const int r = contour_write_with_children(k, file);
    if (r != 0) return r;
  }
  return 0;
}

// Differs from contour_write_ring in its filter: only exact repeats in x, y and z are dropped, so
// vertical moves survive. It records no offset and reports nothing; callers turn a nonzero result
// into their own failure.
int contour_write(T_stKxvFile* file, const T_stContour* c) {
  const T_stElement* h = c->head;
  if (!h) return 0;
  const T_stElement* prev;
  const T_stElement* from;
  int r;
  if (!element_is_start(h)) {
    prev = contour_last_element(c);
    r = writeAs(file, prev, KX_START);
    from = h;
  } else {
    prev = h;
    r = writeAs(file, h, KX_START);
    from = h->next == h ? nullptr : h->next;
  }
  if (r != 0) return r;
  for (const T_stElement* e = from; e; e = e->next) {
    if (e->x != prev->x || e->y != prev->y || e->z != prev->z) {
      r = contour_write_element(file, e);
      if (r != 0) return r;
      prev = e;
    }
    if (e->next == h) break;
  }
  return 0;
}

int contour_tree_write_children(T_stKxvFile* file, T_stContour* root) {
  int n = 0;
  for (T_stContour* k = root->child; k; k = k->next) {
    if (contour_write(file, k) != 0) return -1;
    ++n;
  }
  return n;
}

namespace {

// Goes depth first, each contour before its children. The count includes empty contours, for which
// contour_write succeeds without writing.
int writeAll(T_stKxvFile* file, T_stContour* c) {
  int n = 0;
  for (T_stContour* k = c->child; k; k = k->next) {
    if (contour_write(file, k) != 0) return -1;
    ++n;
    const int m = writeAll(file, k);
    if (m < 0) return -1;
    n += m;
  }
  return n;
}

}  // namespace

// The mode sets the depth. If root holds A, A holds B and B holds C, mode 0 writes A and returns
// 1, mode 1 adds B and returns 2, mode 2 adds C and returns 3. A failed write gives -1.
int contour_tree_write(T_stKxvFile* file, T_stContour* root, int mode) {
  if (mode == 2) return writeAll(file, root);
  int n = 0;
  for (T_stContour* k = root->child; k; k = k->next) {
    if (contour_write(file, k) != 0) return -1;
    ++n;
    if (mode == 1) {
      for (T_stContour* g = k->child; g; g = g->next) {
        if (contour_write(file, g) != 0) return -1;
        ++n;
      }
    }
  }
  return n;
}

// Writes only the parts of the contour below L, each as a piece with its own start, and returns
// the number of pieces or -1. The state tells where the previous point p lies relative to L.
int contour_write_below(T_stKxvFile* file, const T_stContour* c, double L) {
  const T_stElement* h = c->head;
  if (!h) return 0;
  enum { Inside, Outside, AtLevel } state;
  int pieces = 0;
  const T_stElement* startEl = element_is_start(h) ? h : contour_last_element(c);
  auto crossing = [L](const T_stElement* p, const T_stElement* e, T_stElement* out) {
    out->z = L;
    // Nearly equal heights would divide by almost zero, so the end point is used. Otherwise it
    // interpolates: from x 0, z 2 to x 10, z -2 with L 0, x is 0 + (-2)(10)/(-4) = 5.
    if (std::fabs(e->z - p->z) <= 1e-7) {
      out->x = e->x;
      out->y = e->y;
    } else {
      out->x = p->x + (L - p->z) * (e->x - p->x) / (e->z - p->z);
      out->y = p->y + (L - p->z) * (e->y - p->y) / (e->z - p->z);
    }
  };
  if (startEl->z < L) {
    if (writeAs(file, startEl, KX_START) != 0) return -1;
    ++pieces;
    state = Inside;
  } else if (startEl->z > L) {
    state = Outside;
  } else {
    state = AtLevel;
  }
  const T_stElement* p = startEl;
  const T_stElement* e = element_is_start(h) ? h->next : h;
  // For a closed ring e begins at the head, so reaching the head can end the loop only after a
  // step; that test is at the bottom. An open contour begins at h->next and is tested here.
  while (e && !(element_is_start(h) && e == h)) {
    T_stElement x;
    std::memset(&x, 0, sizeof x);
    switch (state) {
      case Inside:
        if (e->z > L) {
          crossing(p, e, &x);
          if (writeAs(file, &x, KX_LINE) != 0) return -1;
          state = Outside;
        } else {
          if (contour_write_element(file, e) != 0) return -1;
          // Reaching L ends the piece. Heights -1, 0, -1 with L 0 therefore give two pieces, the
          // second starting again at the middle point.
          if (e->z == L) state = AtLevel;
        }
        break;
      case Outside:
        if (e->z == L) {
          state = AtLevel;
        } else if (e->z < L) {
          crossing(p, e, &x);
          if (writeAs(file, &x, KX_START) != 0) return -1;
          ++pieces;
          state = Inside;
          if (contour_write_element(file, e) != 0) return -1;
        }
        break;
      case AtLevel:
        if (e->z > L) {
          state = Outside;
        } else if (e->z < L) {
          // The piece starts at p, which lies exactly on L, so no crossing is computed. Movement
          // along L itself writes nothing.
          if (writeAs(file, p, KX_START) != 0) return -1;
          ++pieces;
          state = Inside;
          if (contour_write_element(file, e) != 0) return -1;
        }
        break;
    }
    p = e;
    e = e->next;
    if (!element_is_start(h) && e == h) break;
  }
  return pieces;
}

// Handles root's direct children only and returns the sum of their pieces. The flush makes a full
// disk show here, while the failure can still be returned.
int contour_tree_write_below(T_stKxvFile* file, T_stContour* root, double level) {
  int total = 0;
  for (T_stContour* k = root->child; k; k = k->next) {
    const int n = contour_write_below(file, k, level);
    if (n < 0) {
      reportWrite(file, -1);
      return -1;
    }
    total += n;
  }
  if (kxv_flush(file) != 0) {
    reportWrite(file, -1);
    return -1;
  }
  return total;
}

// Lifts the start to z and keeps a point at the old height, so that the descent is vertical. Start
// (0,0,-5) with z 2 and next point (10,0,-5) becomes (0,0,2), (0,0,-5), (10,0,-5). No point is
// added if the next one already is that lower point, and a start at or above z is left alone.
void contour_raise_start(T_stContour* c, double z) {
  T_stElement* s = c->head;
  if (!s || s->z >= z) return;
  const double old = s->z;
  s->z = z;
  T_stElement* n = s->next;
  if (n && n != s && (n->x != s->x || n->y != s->y || n->z != old)) {
    T_stElement* p = element_new(KX_LINE);
    p->x = s->x;
    p->y = s->y;
    p->z = old;
    element_insert_after(s, p);
  }
}

// Copies from the input's current position to the output's, so callers place both first. Returns
// 0, or -1 on a read or write failure; contours written before the failure stay in the output.
int kxv_copy_contours(T_stKxvFile* output, T_stKxvFile* input, int draw) {
  T_stContour c;
  contour_init(&c);
  const int pen = draw ? kx_draw_get_pen() : 0;
  if (draw) kx_draw_set_pen(0);
  int result = 0;
  for (;;) {
    const int got = kxv_read_contour(input, &c);
    if (got <= 0) {
      if (got < 0) result = -1;
      break;
    }
    if (contour_write(output, &c) != 0) {
      reportWrite(output, -1);
      result = -1;
      contour_free_elements(&c);
      break;
    }
    if (draw) kx_draw_contour(&c);
    contour_free_elements(&c);
  }
  if (result == 0 && kxv_flush(output) != 0) {
    reportWrite(output, -1);
    result = -1;
  }
  if (draw) kx_draw_set_pen(pen);
  return result;
}

// Returns 0 on success, -1 if the source cannot be opened, -2 or -3 if the target cannot be
// created or opened, -4 if check finds a header whose flags are not 1, -5 if the tools differ, and
// -6 for header, copy or close failures.
int kxv_append_contours(const char* path, const char* sourcePath, int create, int check) {
  T_stKxvFile* src = kxv_open(sourcePath);
  if (!src) return -1;
  T_stKxvFile* dst = nullptr;
  if (create || !kxv_exists(path)) {
    dst = kxv_create(path);
    if (!dst) {
      kxv_close(src);
      return -2;
    }
    *kxv_header(dst) = *kxv_header(src);
    if (kxv_save_header(dst) != 0) {
      kxv_close(src);
      kxv_close(dst);
      return -6;
    }
  } else {
    dst = kxv_open(path);
    if (!dst) {
      kxv_close(src);
      return -3;
    }
    T_stKxvHeader* d = kxv_header(dst);
    const T_stKxvHeader* s = kxv_header(src);
    // These tests come before any change to the target's header. Tool values are compared exactly,
    // without tolerance.
    if (check) {
      if (d->flags != 1 || s->flags != 1) {
        kxv_close(src);
        kxv_close(dst);
        return -4;
      }
      if (d->toolIndex != s->toolIndex || d->toolRadius != s->toolRadius || d->halfAngle != s->halfAngle ||
          d->tipWidth != s->tipWidth || d->tipRadius != s->tipRadius) {
        kxv_close(src);
        kxv_close(dst);
        return -5;
      }
    }
    d->xmin = std::fmin(d->xmin, s->xmin);
    d->xmax = std::fmax(d->xmax, s->xmax);
    d->ymin = std::fmin(d->ymin, s->ymin);
    d->ymax = std::fmax(d->ymax, s->ymax);
    d->zmin = std::fmin(d->zmin, s->zmin);
    d->zmax = std::fmax(d->zmax, s->zmax);
    bool ok = true;
    if (d->flags != 1) {
      ok = kxv_make_plain(dst) == 1;
    } else if (s->flags == 1) {
      // The merged header must hold for both sets of contours: depths 3 and 5 give 5, allowances
      // 0.5 and 0.2 give 0.2, and a mode of 3 on either side wins. Values that describe a single
      // set are reset.
      if (s->mode == 3) d->mode = 3;
      d->depth = std::fmax(d->depth, s->depth);
      d->radialAllowance = std::fmin(d->radialAllowance, s->radialAllowance);
      d->secondValue = std::fmin(d->secondValue, s->secondValue);
      d->angle = 0.0;
      d->trajectoryCount = 0;
      d->machiningWord = 0;
    }
    // The seek comes last, so copying starts after the existing records wherever saving the header
    // left the position.
    if (!ok || kxv_save_header(dst) != 0 || kxv_seek(dst, 0, SEEK_END) < 0) {
      kxv_close(src);
      kxv_close(dst);
      return -6;
    }
  }
  const int copied = kxv_copy_contours(dst, src, kx_live_drawing());
  kxv_close(src);
  const int closed = kxv_close(dst);
  // The result of closing counts too, because data can still fail to reach the disk at that point.
  return copied == 0 && closed == 0 ? 0 : -6;
}

// Reverses each contour in place, keeping separate read and write positions in one file. A
// reversed contour must not need more room than the one read, or it would overwrite the next
// unread one. Returns 1 on success, otherwise 0.
int kxv_reverse_contours(const char* path) {
  T_stKxvFile* f = kxv_open(path);
  if (!f) return 0;
  long writePos = kxv_tell(f);
  T_stContour c;
  contour_init(&c);
  int ok = 1;
  for (;;) {
    const int got = kxv_read_contour(f, &c);
    if (got <= 0) {
      if (got < 0) ok = 0;
      break;
    }
    const long readPos = kxv_tell(f);
    contour_reverse_open(&c, 0);
    if (kxv_seek(f, writePos, SEEK_SET) != writePos || contour_write(f, &c) != 0) {
      reportWrite(f, -1);
      contour_free_elements(&c);
      ok = 0;
      break;
    }
    writePos = kxv_tell(f);
    contour_free_elements(&c);
    // The next read needs the file itself: what was just written goes out now, and a full disk
    // is a write failure, not a read error.
    if (kxv_flush(f) != 0 || kxv_seek(f, readPos, SEEK_SET) != readPos) {
      reportWrite(f, -1);
      ok = 0;
      break;
    }
  }
  // Contours may shrink, since contour_write drops repeated points, and later ones then move
  // forward. The cut removes the old records left behind the last one written.
  if (ok && kxv_truncate_at(f, writePos) != 0) ok = 0;
  kxv_close(f);
  return ok;
}

// Returns the number of contours written, 0 if the file cannot be opened or created, and -1 if
// writing fails. append has an effect only when the file exists; otherwise a new one is created.
int kxv_save_contour_tree(const char* path, T_stContour* root, int mode, int extended, int append) {
  const bool existing = append && kxv_exists(path);
  T_stKxvFile* f = existing ? kxv_open(path) : kxv_create(path);
  if (!f) return 0;
  T_stKxvHeader* h = kxv_header(f);
  auto defaultTool = [h]() {
    h->toolIndex = 1;
    h->toolRadius = 1.0;
    h->halfAngle = 0.0;
    h->tipWidth = 2.0;
    h->tipRadius = 0.0;
  };
  auto defaultMachining = [h](double depth) {
    h->mode = 2;
    h->radialAllowance = h->secondValue = h->angle = 0.0;
    h->trajectoryCount = 0;
    h->machiningWord = 0;
    h->depth = depth;
  };
  bool ok = true;
  if (!existing) {
    h->flags = 0;
    h->xmin = root->xmin;
    h->xmax = root->xmax;
    h->ymin = root->ymin;
    h->ymax = root->ymax;
    h->zmin = h->zmax = 0.0;
    if (extended) {
      h->flags = 1;
      defaultMachining(0.0);
      defaultTool();
    }
  } else {
    h->xmin = std::fmin(h->xmin, root->xmin);
    h->xmax = std::fmax(h->xmax, root->xmax);
    h->ymin = std::fmin(h->ymin, root->ymin);
    h->ymax = std::fmax(h->ymax, root->ymax);
    // The file follows the extended argument: a plain append makes it plain, while an extended
    // append to a plain file fills in defaults first, with the depth taken from the z range (-4 to
    // 0 gives 4). A file that is already extended keeps its tool and machining values.
    if (!extended) {
      ok = kxv_make_plain(f) == 1;
      h->flags = 0;
    } else if (h->flags != 1) {
      defaultMachining(std::fabs(h->zmax - h->zmin));
      defaultTool();
      ok = kxv_make_extended(f) == 1;
    }
  }
  int count = -1;
  if (ok && kxv_save_header(f) == 0 && (!existing || kxv_seek(f, 0, SEEK_END) >= 0)) {
    count = contour_tree_write(f, root, mode);
    if (count >= 0 && kxv_flush(f) != 0) count = -1;
  }
  if (count < 0) {
    reportWrite(f, -1);
    kxv_close(f);
    return -1;
  }
  kxv_close(f);
  return count;
}

// Replays recorded contours from last to first and joins neighbouring closed rings by a line where
// it can. Recording must be off if offsets comes from contour_index_array, since
// contour_write_ring would add to that array and could free it.
int kxv_write_recorded_reverse(T_stKxvFile* output, T_stKxvFile* input, const long* offsets, int count,
                               T_stKxPoint* position, double d) {
  // State -1, for d not above zero, lasts for the whole call and disables joining. State 0 means
  // there is no usable segment a-b yet, state 1 that there is one.
  int state = d > 0.0 ? 0 : -1;
  T_stKxPoint a = {0, 0, 0}, b = {0, 0, 0};
  const int pen = kx_draw_get_pen();
  const bool draw = kx_live_drawing() != 0;
  if (draw) kx_draw_set_pen(0);
  T_stContour c;
  contour_init(&c);
  bool failed = false;
  for (int i = count - 1; i >= 0 && !failed; --i) {
    if (kxv_seek(input, offsets[i], SEEK_SET) != offsets[i]) {
      failed = true;
      break;
    }
    const int got = kxv_read_contour(input, &c);
    if (got < 0) {
      failed = true;
      break;
    }
    if (got == 0) continue;
    T_stElement* h = c.head;
    T_stElement* last = h ? h->prev : nullptr;
    const bool closedAsOpen = h && element_is_start(h) && last && last != h && contour_element_count(&c) > 1 &&
                              h->x == last->x && h->y == last->y && h->z == last->z;
    if (closedAsOpen) {
      // The file holds a closed ring as a start plus a last point equal to it. Without the start
      // the contour is a true ring again, which may begin at another point.
      element_remove(h);
      bool written = false;
      if (state == 1) {
        if (contour_restart_at_crossing(&a, &b, &c)) {
          // The ring now begins where a-b crosses it, and link 1 makes its first record a line, so
          // the path continues without a new start.
          if (contour_write_ring(&c, output, 1) != 0) {
            failed = true;
            break;
          }
          const T_stElement* l = c.head->prev;
          const T_stKxPoint np = {l->x, l->y, l->z};
          if (draw) kx_draw_contour(&c);
          // Moves the segment to the new end point with direction and length kept in the plane: a
          // (0,0), b (0,1.1) and end (0,1) give a (0,1), b (0,2.1).
          const double dx = np.x - a.x, dy = np.y - a.y;
          a.x += dx;
          a.y += dy;
          b.x += dx;
          b.y += dy;
          *position = np;
          written = true;
        } else {
          // No crossing was found: the ring is written below with a start of its own, and state 0
          // makes it supply a new segment.
          state = 0;
        }
      }
      if (!written) {
        contour_set_start_nearest(&c, position);
        const T_stElement* l = c.head->prev;
        *position = {l->x, l->y, l->z};
        if (contour_write_ring(&c, output, 0) != 0) {
          failed = true;
          break;
        }
        if (draw) kx_draw_contour(&c);
        if (state == 0) {
          a = *position;
          b = a;
          // The offset is a little more than d: for d 2 the call passes -2.2.
          element_point_beside_end(l, &b, -1.1 * d);
          state = 1;
        }
      }
    } else {
      if (contour_write_ring(&c, output, 0) != 0) {
        failed = true;
        break;
      }
      if (draw) kx_draw_contour(&c);
      const T_stElement* l = c.head->prev ? c.head->prev : c.head;
      *position = {l->x, l->y, l->z};
      // An open contour breaks the chain, so the next closed ring gets its own start.
      if (state == 1) state = 0;
    }
    contour_free_elements(&c);
  }
  // Frees the contour that a break above left loaded.
  contour_free_elements(&c);
  if (draw) kx_draw_set_pen(pen);
  if (!failed && kxv_flush(output) != 0) failed = true;
  if (failed) reportWrite(output, -1);
  return failed ? 0 : 1;
}

// With the option bit set, the file is left untouched and 1 is returned; otherwise the result is
// that of vecto_file.
int kxv_vectorize(const char* path) {
  if (g_kxCalc.op0 & KX_OP0_NO_VECTO) return 1;
  return vecto_file(path, g_kxEps.Eps28);
}
