// Loading of contour files into contour trees (weld, nesting and sort settings applied), the
// split into closed and open contours, and the move of a finished toolpath file.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "kxhost.h"
#include "kxoutput.h"
#include "ui/msgbox.h"
#include "win/numbers.h"

namespace {


// An arc record as elements of the contour. A whole circle (its end on its start) is two half
// circles: the kernel measures, offsets and cleans an arc from its start to its end, and would
// take a closed one for an arc of no length.
void appendArc(T_stContour* c, const T_stKxvRecord& r) {
  T_stElement* e = element_append(c, r.type);
  const T_stKxPoint s = element_start_point(e);
  // Exactly on its start, as the toolpath readers take a whole circle.
  const bool whole = s.x == r.v[0] && s.y == r.v[1] && (s.x != r.v[3] || s.y != r.v[4]);
  e->arc->cx = r.v[3];
  e->arc->cy = r.v[4];
  e->arc->cz = r.v[5];
  if (whole) {
    // The first half ends opposite the start: start (10,0) with centre (4,0) gives (-2,0). Its
    // height is halfway, so a helical turn from 0 to -1 passes -0.5 there.
    e->x = 2.0 * r.v[3] - s.x;
    e->y = 2.0 * r.v[4] - s.y;
    e->z = (s.z + r.v[2]) / 2.0;
    element_complete_arc(e);
    e = element_append(c, r.type);
    e->arc->cx = r.v[3];
    e->arc->cy = r.v[4];
    e->arc->cz = r.v[5];
  }
  e->x = r.v[0];
  e->y = r.v[1];
  e->z = r.v[2];
  element_complete_arc(e);
}

// Types 10, 254 and 255 are let through along with those below 4, so a reader may skip them or
// stop at them without an error.
bool unknownForContours(int type) { return (type >= 4 && type <= 9) || (type >= 11 && type <= 253); }

void drawIfLive(const T_stContour* c) {
  if (kx_live_drawing()) kx_draw_contour(c);
}

bool anyElements(const T_stContour* root) {
  for (const T_stContour* k = root->child; k; k = k->next) {
    if (k->head || anyElements(k)) return true;
  }
  return false;
}

// Reports through `result`: 0 when measured, -1 when the tree was empty or the cleaning left
// nothing, each with its own error text. Boxes, areas and numbers are computed after the cleaning,
// so they describe only what survived.
void cleanAndMeasure(const char* path, T_stContour* root, double rc, double rw, int* result) {
  if (!anyElements(root)) {
    contour_free_descendants(root);
    kx_error(kx_error_text(46), path);
    *result = -1;
    return;
  }
  contour_tree_clean_small(root, 1, rc, rw, g_kxEps.Eps6, g_kxEps.Eps9);
  if (!root->child) {
    kx_error(kx_error_text(59), path);
    *result = -1;
    return;
  }
  contour_tree_update_boxes(root);
  contour_tree_areas(root);
  contour_tree_number(root);
  *result = 0;
}

// One group of a sorted file: 1 a group was read, 0 end of file, -1 error.
int readGroup(T_stKxvFile* f, T_stContour* root) {
  T_stContour* outer = nullptr;
  for (;;) {
    T_stKxvRecord r;
    const int got = kxv_read_record(f, &r);
    // The last group also ends here: its contours already hang in `root`, so the caller just stops
    // reading.
    if (got == 0) return 0;
    if (got == -1 || got == -2) {
      // A code of -3 is not caught here; it fails the type tests below and is reported with its
      // record type instead.
      kx_error(kx_error_text(13), got, kxv_path(f));
      return -1;
    }
    if (r.type == KXV_END) {
      if (outer) {
        // This END opens the next group, so it is pushed back for the next call to begin with.
        kxv_unread_record(f);
        return 1;
      }
      T_stContour* c = contour_new_last_child(root);
      const int read = kxv_read_closed_contour(f, c);
      if (read != 1) {
        contour_delete(c);
        return read == 0 ? 0 : -1;
      }
      // The sign tells an outer contour (1) from a hole (-1) while the tree is cleaned; the true
      // areas are computed only after that.
      c->area = 1.0;
      outer = c;
      drawIfLive(c);
    } else if (r.type == KXV_START || r.type == KXV_OPEN_START) {
      // The contour reader looks for a start record itself, so the one just seen must go back
      // first.
      kxv_unread_record(f);
      // A start before any END has no outer contour to belong to.
      if (!outer) {
        kx_error(kx_error_text(56), kxv_path(f));
        return -1;
      }
      T_stContour* c = contour_new_last_child(outer);
      const int read = kxv_read_closed_contour(f, c);
      if (read != 1) {
        contour_delete(c);
        return read == 0 ? 0 : -1;
      }
      c->area = -1.0;
      drawIfLive(c);
    } else {
      if (got == 1) kxv_unread_record(f);
      kx_error(kx_error_text(58), static_cast<int>(r.type), kxv_path(f));
      return -1;
    }
  }
}

int loadSorted(T_stKxvFile* f, T_stContour* root) {
  const bool live = kx_live_drawing() != 0;
  if (live) kx_set_keep_pen(0);
  int got;
  // The work is done in the condition: groups are collected until the end of the file or an error.
  while ((got = readGroup(f, root)) == 1) {
  }
  if (live) kx_set_keep_pen(1);
  if (got < 0) {
    contour_free_descendants(root);
    return -1;
  }
  int result;
  // A sorted file uses the two limits separately, whereas loadFlat passes the smaller one for
  // both.
  cleanAndMeasure(kxv_path(f), root, g_kxEps.Eps24, g_kxEps.Eps25, &result);
  return result;
}

// Hangs every closed contour directly under `root`, with its position in the file as index.
// Nesting is left to the caller.
int loadFlat(T_stKxvFile* f, T_stContour* root) {
  int index = 0;
  for (;;) {
    T_stContour* c = contour_new_last_child(root);
    const int got = kxv_read_closed_contour(f, c);
    if (got != 1) {
      // The contour was added before it was known whether the file held another, so the unfilled
      // one is removed again.
      contour_delete(c);
      if (got < 0) {
        contour_free_descendants(root);
        return -1;
      }
      break;
    }
    drawIfLive(c);
    c->index = index++;
    // The reader has checked that the last point equals the start, so this is also the ring's
    // starting point.
    const T_stElement* l = contour_last_element(c);
    c->sx = l->x;
    c->sy = l->y;
  }
  const double r = std::fmin(g_kxEps.Eps24, g_kxEps.Eps25);
  int result;
  cleanAndMeasure(kxv_path(f), root, r, r, &result);
  return result;
}

// Returns the button pressed; contour_tree_weld_check goes on only with IDYES. The built-in text
// is used when the string cannot be loaded.
int askIntersections(int count) {
  char format[512];
  if (!kx_load_string(35000, format, sizeof format))
    std::strcpy(format, "There are [%d] intersections , do you want to make an automatic build ?");
  char text[600];
  qv::SnprintfC(text, sizeof text, format, count);
  return kx_message_box(text, MB_YESNO | MB_ICONQUESTION);
}

// Writes the tree as a sorted file beside `path` and puts it in its place. The input stays as it
// was when anything fails.
bool rewriteSorted(T_stKxvFile* input, T_stContour* root) {
  const char* path = kxv_path(input);
  char temp[KX_PATH_SIZE];
  if (!kx_temp_file_beside(temp, path, "SRT")) {
    kx_error("%s", kx_error_text(21));
    return false;
  }
  T_stKxvFile* out = kxv_create(temp);
  bool ok = out != nullptr;
  if (ok) {
    *kxv_header(out) = *kxv_header(input);
    // With flags at 0 a later kxv_open_contour_file looks at the first record and can recognise
    // the file as sorted; other values skip that look.
    kxv_header(out)->flags = 0;
    ok = kxv_save_header(out) == 0 && contour_tree_write_groups(root, out, 1) == 0;
    if (kxv_close(out) != 0) ok = false;  // never put an incomplete file in the input's place
  }
  // The replacement comes only after the new file was closed without error; any earlier failure
  // removes the temporary file instead.
  if (ok) ok = kx_replace_file(temp, path) == 1;
  if (!ok) {
    ::unlink(temp);
    kx_error(kx_error_text(16), path);
  }
  return ok;
}

}  // namespace

// Returns 1 with a contour whose first element is its start, 0 when the file ends before a start
// is found, and -1 after reporting an error. On an error the elements are freed, but the contour
// itself stays the caller's.
int kxv_read_contour(T_stKxvFile* f, T_stContour* c) {
  T_stKxvRecord r;
  int got;
  for (;;) {
    got = kxv_read_record(f, &r);
    if (got == 0) return 0;
    if (got == -3 || (got == 1 && unknownForContours(r.type))) {
      kx_error(kx_error_text(41), static_cast<int>(r.type), kxv_path(f));
      return -1;
    }
    if (got < 0) {
      kx_error(kx_error_text(13), got, kxv_path(f));
      return -1;
    }
    // Known records ahead of the first start, such as an END, are skipped.
    if (r.type == KXV_START || r.type == KXV_OPEN_START) break;
  }
  T_stElement* s = element_append(c, r.type);
  s->x = r.v[0];
  s->y = r.v[1];
  s->z = r.v[2];
  for (;;) {
    got = kxv_read_record(f, &r);
    // The end of the file also completes a contour, so no closing record is needed.
    if (got == 0) return 1;
    if (got == -3 || (got == 1 && unknownForContours(r.type))) {
      kx_error(kx_error_text(41), static_cast<int>(r.type), kxv_path(f));
      contour_free_elements(c);
      return -1;
    }
    if (got < 0) {
      kx_error(kx_error_text(13), got, kxv_path(f));
      contour_free_elements(c);
      return -1;
    }
    if (r.type == KXV_LINE) {
      T_stElement* e = element_append(c, KX_LINE);
      e->x = r.v[0];
      e->y = r.v[1];
      e->z = r.v[2];
    } else if (r.type == KXV_ARC_CW || r.type == KXV_ARC_CCW) {
      appendArc(c, r);
    } else {
      // The record belongs to whatever follows, usually the next start, and is kept for the next
      // read.
      kxv_unread_record(f);
      return 1;
    }
  }
}

// Reads on until a closed contour turns up, reusing `c` for each attempt. Open contours and lone
// points are dropped without a message, so callers never see them.
int kxv_read_closed_contour(T_stKxvFile* f, T_stContour* c) {
  for (;;) {
    const int got = kxv_read_contour(f, c);
    if (got != 1) return got;
    T_stElement* h = c->head;
    const T_stElement* last = contour_last_element(c);
    // The ends must agree exactly in X, Y and Z; a contour missing its start by any amount counts
    // as open.
    if (h->x != last->x || h->y != last->y || h->z != last->z || last == h) {
      contour_free_elements(c);
      continue;
    }
    // In a ring each element starts where the previous one ends, so the start is superfluous: a
    // square read as a start and four lines becomes four elements.
    element_remove(h);
    if (c->head) return 1;
  }
}

namespace {

// The contours of a file: their count, or -1 when the file cannot be opened (reported as such,
// error 12, unless `plain`) or cannot be read (reported by the contour reader).
int loadAll(const char* path, T_stKxvHeader* header, T_stContour* root, bool plain, bool* unopened = nullptr) {
  T_stKxvFile* f = kxv_open(path);
  if (unopened) *unopened = !f;
  if (!f) {
    if (!plain) kx_error(kx_error_text(12), path);
    return -1;
  }
  int count = 0;
  for (;;) {
    T_stContour* c = contour_new_last_child(root);
    const int got = kxv_read_contour(f, c);
    if (got != 1) {
      // This removes only the trial contour; the ones read before it stay unless there was an
      // error.
      contour_delete(c);
      if (got < 0) {
        contour_free_descendants(root);
        kxv_close(f);
        return -1;
      }
      break;
    }
    // Callers of the non-plain form see a single kind of start; the plain form keeps the
    // difference, which contour_classify_closed relies on.
    if (!plain && c->head->type == KX_OPEN_START) c->head->type = KX_START;
    ++count;
  }
  if (!plain) {
    // An empty file is reported but still returns 0, so a caller can tell it from a failure, which
    // is -1.
    if (count == 0) kx_error(kx_error_text(46), path);
    else contour_tree_update_boxes(root);
  }
  if (header) *header = *kxv_header(f);
  kxv_close(f);
  return count;
}

// The contour list of the two loaders below; a file that does not open is reported as such and a
// read error as the reader reported it, only a file without contours as having no data (46).
int loadList(const char* path, T_stKxvHeader* header, T_stContour* root) {
  bool unopened = false;
  // Both failures return -1, so the flag is needed to report only the one that the reader has not
  // already reported.
  const int n = loadAll(path, header, root, true, &unopened);
  if (unopened) kx_error(kx_error_text(12), path);
  else if (n == 0) kx_error(kx_error_text(46), path);
  return n;
}

}  // namespace

int kxv_load_all_contours(const char* path, T_stKxvHeader* header, T_stContour* root) {
  return loadAll(path, header, root, false);
}

int kxv_load_contour_list(const char* path, T_stKxvHeader* header, T_stContour* root) {
  return loadAll(path, header, root, true);
}

// `sorted` works in both directions: 1 on entry demands a sorted file, and on success it receives
// what was found. The caller closes the file returned; null means the error has been reported.
T_stKxvFile* kxv_open_contour_file(const char* path, int* sorted) {
  const bool demand = sorted && *sorted == 1;
  T_stKxvFile* f = kxv_open(path);
  if (!f) {
    kx_error(kx_error_text(12), path);
    return nullptr;
  }
  const T_stKxvHeader* h = kxv_header(f);
  bool isSorted = false;
  if (h->flags != 0) {
    // Flags of 1 with mode 2 are accepted without looking at the records, and such a file counts
    // as unsorted. Any other nonzero combination is refused.
    if (h->flags != 1 || h->mode != 2) {
      kx_error(kx_error_text(44), path, static_cast<int>(h->flags), 0);
      kxv_close(f);
      return nullptr;
    }
  } else {
    T_stKxvRecord r;
    const int got = kxv_read_record(f, &r);
    if (got < 0 && got != -3) {
      kx_error(kx_error_text(19), "OPA", got, path);
      kxv_close(f);
      return nullptr;
    }
    if (got != 0) {
      // The record was only looked at, so it is returned for the loader to read. A first record of
      // type END marks a sorted file; an empty file counts as unsorted.
      kxv_unread_record(f);
      isSorted = got == 1 && r.type == KXV_END;
    }
  }
  if (demand && !isSorted) {
    kx_error(kx_error_text(60), path);
    kxv_close(f);
    return nullptr;
  }
  if (sorted) *sorted = isSorted ? 1 : 0;
  return f;
}

int kxv_load_flat_contours(const char* path, T_stContour* root) {
  T_stKxvFile* f = kxv_open(path);
  if (!f) {
    kx_error(kx_error_text(12), path);
    return -1;
  }
  const int r = loadFlat(f, root);
  kxv_close(f);
  return r;
}

// Returns 1 when the tree can be used, 0 when the user declined the automatic build, and -1 when
// it failed. `nest` takes effect only when no crossings are found.
int contour_tree_weld_check(const char* path, T_stContour* root, int nest) {
  contour_tree_areas(root);
  T_stCrossing* list = kx_crossings();
  // The crossing list is shared, so old entries would be counted as intersections of this tree.
  crossing_clear(list);
  contour_tree_find_intersections(root);
  const int count = crossing_count(list);
  if (count == 0) {
    if (nest) contour_tree_nest(root, 1);
    return 1;
  }
  if (askIntersections(count) == IDYES) {
    const int resolved = contour_tree_resolve_intersections(root);
    crossing_clear(list);
    if (resolved < 0) return -1;  // a broken ring: the computation stops
    contour_tree_weld_cleanup(root, 0);
    return 1;
  }
  T_stContour markers;
  contour_init(&markers);
  // The list's first node is only its anchor; the crossings start behind it.
  for (const T_stCrossing* n = list->next; n; n = n->next) {
    const T_stKxPoint p = {n->x, n->y, n->z};
    contour_add_point_marker(&markers, &p, 1.0);
  }
  contour_tree_box(&markers);
  // The user is told where the points are, or that they could not be written there.
  char target[KX_PATH_SIZE];
  const bool named = kx_change_extension(target, path, "PZZ");
  const bool saved = named && kxv_save_contour_tree(target, &markers, 0, 0, 0) > 0;  // one contour per point
  // Without a target name the message shows the input path instead.
  if (!named) qv::SnprintfC(target, sizeof target, "%s", path);
  char format[512];
  if (saved) {
    if (!kx_load_string(35001, format, sizeof format)) std::strcpy(format, "Intersection points were saved in [%s]");
  } else if (!kx_load_string(35090, format, sizeof format)) {
    std::strcpy(format, "Intersection points could not be saved in [%s]");
  }
  char text[KX_PATH_SIZE + 600];
  qv::SnprintfC(text, sizeof text, format, target);
  kx_message_box(text, MB_OK | (saved ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
  contour_free_descendants(&markers);
  crossing_clear(list);
  return 0;
}

// Loads a file of either kind into one sorted tree. An unsorted input is also rewritten on disk as
// a sorted file, so the load can change the file at `path`. Returns 0 on success and -177 when the
// user declined to weld, unless the sort type is 4, which gives -1 as other failures do. On
// failure `root` is left empty.
int kxv_load_contours(const char* path, T_stKxvHeader* header, T_stContour* root) {
  int sorted = 0;
  T_stKxvFile* f = kxv_open_contour_file(path, &sorted);
  if (!f) return -1;
  int result = sorted ? loadSorted(f, root) : loadFlat(f, root);
  if (result == 0) {
    T_stKxvHeader* h = kxv_header(f);
    h->xmin = root->xmin;
    h->xmax = root->xmax;
    h->ymin = root->ymin;
    h->ymax = root->ymax;
    h->zmin = h->zmax = 0.0;
    if (!sorted) {
      // Index recording is off during nesting and sorting; its former state must be restored on
      // both ways out of this block.
      const int recording = contour_set_index_recording(0);
      // Weld type 0 nests at once and never looks for intersections.
      if (kx_get_weld_type() == 0) {
        contour_tree_nest(root, 1);
      } else {
        const int weld = contour_tree_weld_check(path, root, 1);
        if (weld != 1) {
          contour_free_descendants(root);
          if (header) *header = *h;
          kxv_close(f);
          contour_set_index_recording(recording);
          if (weld < 0) return -1;
          return kx_get_sort_type() == 4 ? -1 : -177;
        }
      }
      switch (kx_get_sort_type()) {
        case 0:
          contour_tree_sort(root, 2, 0.0, nullptr);
          break;
        case 1:
          contour_tree_sort(root, 0, 0.0, nullptr);
          break;
        case 2:
          contour_sort_by_area(root, 3);
          break;
        case 3:
          contour_sort_by_area(root, 2);
          break;
        // Other sort types, 4 among them, leave the order as nesting or welding made it.
        default:
          break;
      }
      // The input becomes a sorted file: written beside it and put in its place.
      if (!rewriteSorted(f, root)) result = -1;
      else h->flags = 0;
      contour_set_index_recording(recording);
    }
    if (result == 0 && kx_live_drawing()) {
      kx_set_keep_pen(0);
      kx_draw_tree(root);
      kx_set_keep_pen(1);
    }
  }
  // The header is handed over even when the load failed, and it must be copied before the file is
  // closed.
  if (header) *header = *kxv_header(f);
  kxv_close(f);
  if (result != 0) contour_free_descendants(root);
  return result;
}

// Returns 1 for a closed contour and changes it on the way: a redundant start is removed. An open
// one gets the ordinary start type. A contour headed by KX_OPEN_START is open even if its ends
// meet.
int contour_classify_closed(T_stContour* c) {
  T_stElement* h = c->head;
  if (!h) return 0;
  if (h->type == KX_LINE || element_is_arc(h)) return 1;
  if (h->type == KX_START) {
    const T_stElement* last = contour_last_element(c);
    // Three elements are a start and two moves, the least that can enclose something: a whole
    // circle read as two half arcs has exactly three.
    if (contour_element_count(c) >= 3 && h->x == last->x && h->y == last->y && h->z == last->z) {
      element_remove(h);
      return 1;
    }
  }
  if (element_is_start(h)) h->type = KX_START;
  return 0;
}

// Empties `source` into `closed` and `open` and returns the number of contours with elements. In
// `flags`, 1 checks for intersections, 2 nests and 4 orders the open contours from the origin.
// Either destination may be null; its contours are then counted and freed.
int contour_tree_split_closed_open(T_stContour* source, T_stContour* closed, int* closedCount, int flags,
                                   T_stContour* open, int* openCount) {
  int examined = 0, nClosed = 0, nOpen = 0;
  T_stContour closedRoot, openRoot;
  contour_init(&closedRoot);
  contour_init(&openRoot);
  T_stContour* cr = closed ? closed : &closedRoot;
  T_stContour* orr = open ? open : &openRoot;
  while (T_stContour* k = source->child) {
    contour_unlink(k);
    k->parent = nullptr;
    if (!k->head) {
      contour_delete_subtree(k);
      continue;
    }
    k->index = examined++;
    // The point must be taken now, because the classification may remove the start element.
    k->sx = k->head->x;
    k->sy = k->head->y;
    if (contour_classify_closed(k)) {
      contour_add_last_child(cr, k);
      ++nClosed;
    } else {
      contour_add_last_child(orr, k);
      ++nOpen;
    }
  }
  if (!closed) contour_free_descendants(&closedRoot);
  if (!open) contour_free_descendants(&openRoot);
  if (open && nOpen > 0) {
    contour_tree_update_boxes(open);
    if (flags & 4) {
      const T_stKxPoint origin = {0.0, 0.0, 0.0};
      contour_tree_order_nearest(&origin, open, 1);
    }
  }
  if (closed && nClosed > 0) {
    const double r = std::fmin(g_kxEps.Eps24, g_kxEps.Eps25);
    contour_tree_clean_small(closed, 1, r, r, g_kxEps.Eps6, g_kxEps.Eps9);
    // The cleaning may have deleted contours, so the earlier count no longer holds.
    nClosed = contour_child_count(closed);
    if (nClosed > 0) {
      contour_tree_update_boxes(closed);
      if (flags & 1) {
        const int weld = contour_tree_weld_check("INTER_BB", closed, (flags & 2) ? 1 : 0);
        if (weld == 1) {
          // Nesting places holes below their outer contours, so the whole tree is counted and not
          // just the top level.
          nClosed = contour_tree_count(closed);
        } else {
          // If the user declines or the build fails, all closed contours are given up, while the
          // open ones remain.
          contour_free_descendants(closed);
          nClosed = 0;
        }
      } else if (flags & 2) {
        contour_tree_areas(closed);
        contour_tree_nest(closed, 1);
      }
      if (nClosed > 0) contour_tree_sort(closed, 2, 0.0, nullptr);
    }
  }
  if (closedCount) *closedCount = nClosed;
  if (openCount) *openCount = nOpen;
  return examined;
}

// Returns the number of contours examined, 0 when neither kind is left, and -1 when the file gave
// no contours at all. The two counts are written in the first two cases only.
int kxv_load_closed_open(const char* path, T_stKxvHeader* header, T_stContour* closed, int* closedCount, int flags,
                         T_stContour* open, int* openCount) {
  T_stContour all;
  contour_init(&all);
  const int n = loadList(path, header, &all);
  if (n <= 0) return -1;
  int cc = 0, oc = 0;
  const int examined = contour_tree_split_closed_open(&all, closed, &cc, flags, open, &oc);
  contour_free_descendants(&all);
  if (closedCount) *closedCount = cc;
  if (openCount) *openCount = oc;
  if (cc <= 0 && oc <= 0) {
    kx_error(kx_error_text(61), path);
    if (closed) contour_free_descendants(closed);
    if (open) contour_free_descendants(open);
    return 0;
  }
  return examined;
}

int contour_tree_mark_closed_open(T_stContour* source, T_stContour* destination, int closedProcessing, int weld,
                                  int chain) {
  // Welding is considered only together with closed processing: 3 checks intersections and nests,
  // 2 only nests.
  const int flags = !closedProcessing ? 0 : (weld ? 3 : 2);
  T_stContour closed, open;
  contour_init(&closed);
  contour_init(&open);
  int cc = 0, oc = 0;
  contour_tree_split_closed_open(source, &closed, &cc, flags, &open, &oc);
  contour_free_descendants(source);
  if (cc <= 0 && oc <= 0) {
    contour_free_descendants(&closed);
    contour_free_descendants(&open);
    return 0;
  }
  for (T_stContour* k = closed.child; k; k = k->next) {
    if (closedProcessing) {
      k->parity = 1;
    } else {
      // Here a closed contour is handled like an open path, so it gets back the start element that
      // the classification took away.
      contour_insert_start(k);
      k->parity = 0;
    }
  }
  for (T_stContour* k = open.child; k; k = k->next) k->parity = 0;
  contour_adopt_children(destination, &closed);
  contour_adopt_children(destination, &open);
  contour_tree_box(destination);
  // Chaining follows the nearest neighbour and then renumbers to match; otherwise the normal sort
  // decides the order.
  if (chain && !closedProcessing) {
    contour_tree_order_nearest(nullptr, destination, 1);
    int i = 0;
    for (T_stContour* k = destination->child; k; k = k->next) k->index = i++;
  } else {
    contour_tree_sort(destination, 2, 0.0, nullptr);
  }
  return cc + oc;
}

int kxv_load_marked_contours(const char* path, T_stKxvHeader* header, T_stContour* destination,
                             int closedProcessing, int weld, int chain) {
  T_stContour all;
  contour_init(&all);
  const int n = loadList(path, header, &all);
  // A failed read stays -1, while a file without contours becomes 0; loadList has reported both.
  if (n <= 0) return n < 0 ? -1 : 0;
  const int r = contour_tree_mark_closed_open(&all, destination, closedProcessing, weld, chain);
  if (r <= 0) kx_error(kx_error_text(61), path);
  return r;
}

// Writes a shifted copy beside the file, or in the temporary place, and then replaces the
// original. Returns 1 on success; on failure it returns 0 and the temporary file is removed.
int kxv_move(const char* path, double dx, double dy, double dz) {
  char temp[KX_PATH_SIZE];
  if (!kx_temp_file_beside_or_temp(temp, path, "MOV", "MIV")) return 0;
  T_stKxvFile* in = kxv_open(path);
  if (!in) {
    kx_message("<MOV> Can't open %s ", path);
    ::unlink(temp);
    return 0;
  }
  T_stKxvFile* out = kxv_create(temp);
  if (!out) {
    kx_error("<MOV> Can't creat %s ", temp);
    kxv_close(in);
    ::unlink(temp);
    return 0;
  }
  T_stKxvHeader* h = kxv_header(out);
  *h = *kxv_header(in);
  kxv_append_title(out, "[Move]");
  // The stored box moves with the geometry, so it need not be measured again.
  h->xmin += dx;
  h->xmax += dx;
  h->ymin += dy;
  h->ymax += dy;
  h->zmin += dz;
  h->zmax += dz;
  bool ok = kxv_save_header(out) == 0;
  T_stKxvRecord r;
  int got = 0;
  while (ok && (got = kxv_read_record(in, &r)) == 1) {
    switch (r.type) {
      case KXV_START:
      case KXV_LINE:
      case KXV_OPEN_START:
        r.v[0] += dx;
        r.v[1] += dy;
        r.v[2] += dz;
        break;
      case KXV_ARC_CW:
      case KXV_ARC_CCW:
        r.v[0] += dx;
        r.v[1] += dy;
        r.v[2] += dz;
        // An arc's centre is stored as an absolute position and must move with its end, or the
        // radius would change.
        r.v[3] += dx;
        r.v[4] += dy;
        r.v[5] += dz;
        break;
      case KXV_VERTICAL:
        // This record holds two heights and no XY position, so only `dz` applies.
        r.v[1] += dz;
        r.v[2] += dz;
        break;
      // Other record types are copied unchanged.
      default:
        break;
    }
    ok = kxv_write_record(out, &r) == 0;
  }
  // A record that cannot be read is a damaged file, not its end.
  if (got != 0) ok = false;
  // Both files are closed before the replacement, so the input is no longer open when it is
  // exchanged.
  kxv_close(in);
  if (kxv_close(out) != 0) ok = false;  // the last records reach the file only now
  if (ok) ok = kx_replace_file(temp, path) == 1;
  if (!ok) {
    ::unlink(temp);
    kx_error(kx_error_text(16), path);
    return 0;
  }
  return 1;
}
