// The ten contour-set slots, the element functions that fill a set and the reading cursor that
// gives it back. Every entry checks its handle and keeps the engine's out-of-memory unwinding
// (KxOutOfMemory, std::bad_alloc) inside: the callers are plain C-style code.
#include <new>

#include "curves/contourset.h"
#include "curves/engine/contourengine.h"
#include "engine/kxhost.h"

namespace {

struct Slot {
  T_stContour* root;
  T_stContour* current;  // the contour the element functions append to
};
Slot g_slots[kxset::kContourSetSlots];

// One reading cursor for the whole program.
struct Cursor {
  int handle = -1;  // the set being read, -1 when none
  T_stContour* contour = nullptr;
  T_stElement* element = nullptr;
  bool endOfContour = false;
};
Cursor g_cursor;

bool validHandle(int handle) {
  return handle >= 0 && handle < kxset::kContourSetSlots && g_slots[handle].root != nullptr;
}

void stopReading(int handle) {
  if (g_cursor.handle == handle) g_cursor = Cursor();
}

// Runs `body`; an allocation failure inside the engine fails the call with `failure`.
template <class Body>
auto guarded(Body body, decltype(body()) failure) -> decltype(body()) {
  try {
    return body();
  } catch (const KxOutOfMemory&) {
    return failure;
  } catch (const std::bad_alloc&) {
    return failure;
  }
}

// Appends a contour that is not yet linked as the set's last contour and makes it current.
void appendContour(int handle, T_stContour* c) {
  Slot& s = g_slots[handle];
  // The current contour is normally the last one: start the search for the end there.
  T_stContour* last = s.current ? s.current : s.root->child;
  if (!last) {
    contour_add_last_child(s.root, c);
  } else {
    while (last->next) last = last->next;
    contour_insert_after(last, c);
  }
  s.current = c;
}

// A new contour with its start element at (x, y), linked as the set's last contour.
int newContour(int handle, double x, double y, int kind) {
  T_stContour* c = contour_new();
  try {
    contour_add_start_xy(c, x, y);
  } catch (...) {
    contour_record_free_unlinked(c);
    throw;
  }
  c->parity = kind;
  c->area = 0.0;
  c->sourceArea = 0.0;
  appendContour(handle, c);
  return 1;
}

void setOutputs(int* type, double* x, double* y, double* cx, double* cy, int* ri, double* rd, int t, double px,
                double py, double pcx, double pcy) {
  if (type) *type = t;
  if (x) *x = px;
  if (y) *y = py;
  if (cx) *cx = pcx;
  if (cy) *cy = pcy;
  if (ri) *ri = 0;
  if (rd) *rd = 0.0;
}

// Reports the start of the contour under the cursor, skipping contours without elements.
int readContour(int* type, double* x, double* y, double* cx, double* cy, int* ri, double* rd) {
  while (g_cursor.contour && !g_cursor.contour->head) g_cursor.contour = g_cursor.contour->next;
  T_stContour* c = g_cursor.contour;
  if (!c) {
    g_cursor = Cursor();
    return 0;
  }
  T_stElement* head = c->head;
  if (element_is_start(head)) {
    setOutputs(type, x, y, cx, cy, ri, rd, CONTOURSET_START, head->x, head->y, 0.0, 0.0);
    g_cursor.element = head->next;
    // A contour of its start point alone is finished with it.
    g_cursor.endOfContour = head->next == head || head->next == nullptr;
  } else {
    const T_stElement* last = contour_last_element(c);
    setOutputs(type, x, y, cx, cy, ri, rd, CONTOURSET_START, last->x, last->y, 0.0, 0.0);
    g_cursor.element = head;
    g_cursor.endOfContour = false;
  }
  return 1;
}

}  // namespace

T_stContour* kxset::contour_set_root(int handle) {
  if (!validHandle(handle)) return nullptr;
  contour_set_forget_cursor(handle);
  return g_slots[handle].root;
}

const T_stContour* kxset::contour_set_view(int handle) { return validHandle(handle) ? g_slots[handle].root : nullptr; }

void kxset::contour_set_forget_cursor(int handle) {
  if (handle < 0 || handle >= kContourSetSlots) return;
  g_slots[handle].current = nullptr;
  stopReading(handle);
}

int ContourSetNew() {
  for (int i = 0; i < kxset::kContourSetSlots; ++i) {
    if (g_slots[i].root) continue;
    T_stContour* root = guarded([] { return contour_new(); }, static_cast<T_stContour*>(nullptr));
    if (!root) return -1;
    g_slots[i].root = root;
    g_slots[i].current = nullptr;
    stopReading(i);
    return i;
  }
  return -1;
}

int ContourSetFree(int handle) {
  if (handle < 0 || handle >= kxset::kContourSetSlots) return 0;
  Slot& s = g_slots[handle];
  if (s.root) {
    contour_free_descendants(s.root);
    contour_free_elements(s.root);
    contour_record_free_unlinked(s.root);
  }
  s.root = nullptr;
  s.current = nullptr;
  stopReading(handle);
  return 1;
}

int ContourSetBegin(int handle) {
  if (!validHandle(handle)) return 0;
  return guarded([handle] { return newContour(handle, 0.0, 0.0, kxset::kKindSeparator); }, 0);
}

int ContourSetMoveTo(int handle, double x, double y) {
  if (!validHandle(handle)) return 0;
  return guarded([=] { return newContour(handle, x, y, kxset::kKindOpen); }, 0);
}

int ContourSetLineTo(int handle, double x, double y) {
  if (!validHandle(handle) || !g_slots[handle].current) return 0;
  T_stContour* c = g_slots[handle].current;
  return guarded([=] { return contour_add_line_xy(c, x, y) ? 1 : 0; }, 0);
}

int ContourSetArcCW(int handle, double x, double y, double cx, double cy) {
  if (!validHandle(handle) || !g_slots[handle].current) return 0;
  T_stContour* c = g_slots[handle].current;
  return guarded([=] { return contour_add_cw_arc_xy(c, x, y, cx, cy, 0.0) ? 1 : 0; }, 0);
}

int ContourSetArcCCW(int handle, double x, double y, double cx, double cy) {
  if (!validHandle(handle) || !g_slots[handle].current) return 0;
  T_stContour* c = g_slots[handle].current;
  return guarded([=] { return contour_add_ccw_arc_xy(c, x, y, cx, cy, 0.0) ? 1 : 0; }, 0);
}

int ContourSetGetElement(int handle, int* type, double* x, double* y, double* cx, double* cy, int* ri, double* rd) {
  if (!validHandle(handle) || !g_slots[handle].root->child) {
    stopReading(handle);
    return 0;
  }
  g_cursor = Cursor();
  g_cursor.handle = handle;
  g_cursor.contour = g_slots[handle].root->child;
  return readContour(type, x, y, cx, cy, ri, rd);
}

int ContourSetGetNext(int handle, int* type, double* x, double* y, double* cx, double* cy, int* ri, double* rd) {
  if (!validHandle(handle) || g_cursor.handle != handle || !g_cursor.contour) return 0;
  if (g_cursor.endOfContour) {
    g_cursor.contour = g_cursor.contour->next;
    return readContour(type, x, y, cx, cy, ri, rd);
  }
  T_stElement* e = g_cursor.element;
  const bool arc = element_is_arc(e) && e->arc;
  setOutputs(type, x, y, cx, cy, ri, rd, e->type, e->x, e->y, arc ? e->arc->cx : 0.0, arc ? e->arc->cy : 0.0);
  g_cursor.element = e->next;
  if (!e->next || e->next == g_cursor.contour->head) g_cursor.endOfContour = true;
  return 1;
}
