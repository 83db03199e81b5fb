// The contour dump file of the offsets: contour and element records field by field (4-byte
// pointer slots written as 0), grouped as outer contours followed by their islands.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>

#include "kxhost.h"
#include "kxoutput.h"

namespace {

// Moves contour trees to and from a little-endian stream of markers, fixed-size records and counts
// that reads the same on a host of either byte order. contour_list_of_tree flattens a tree and
// contour_list_dump writes the list; tree_undump rebuilds a tree through group_undump,
// contour_undump and element_undump. Out and In advance a bare pointer without a bounds check, so
// a buffer must hold all the bytes its calls consume, and a reader must take the fields in the
// order its writer put them.
struct Out {
  unsigned char* p;
  void i16(int v) {
    const uint16_t u = static_cast<uint16_t>(v);
    p[0] = static_cast<unsigned char>(u);
    p[1] = static_cast<unsigned char>(u >> 8);
    p += 2;
  }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
    p += 4;
  }
  void f64(double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
    p += 8;
  }
};

struct In {
  const unsigned char* p;
  int i16() {
    // The unsigned step joins the two bytes and the signed step brings back the sign: FF FF gives
    // -1, not 65535.
    const int v = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    p += 2;
    return v;
  }
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    p += 4;
    return v;
  }
  double f64() {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    double d;
    std::memcpy(&d, &v, 8);
    p += 8;
    return d;
  }
};

// Carries on after a partial write or an EINTR until size bytes are out. A false result can leave
// part of the data in the file.
bool writeAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool readAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 is the end of the file, so a record cut short fails here with its first bytes
    // already consumed.
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool writeMarker(int fd, uint32_t marker) {
  unsigned char b[4];
  Out o{b};
  o.u32(marker);
  return writeAll(fd, b, 4);
}

bool readMarker(int fd, uint32_t* marker) {
  unsigned char b[4];
  if (!readAll(fd, b, 4)) return false;
  In in{b};
  *marker = in.u32();
  return true;
}

bool writeContour(int fd, const T_stContour* c) {
  // The calls below put 96 bytes, 8 words of 4 and 8 doubles of 8, so the record size must not
  // drop below that.
  unsigned char b[KX_CONTOUR_DISK_SIZE];
  std::memset(b, 0, sizeof b);
  Out o{b};
  o.u32(static_cast<uint32_t>(c->parity));
  o.u32(c->flags);
  o.u32(static_cast<uint32_t>(c->tag));
  o.u32(static_cast<uint32_t>(c->spare));
  o.f64(c->xmin);
  o.f64(c->xmax);
  o.f64(c->ymin);
  o.f64(c->ymax);
  o.f64(c->sx);
  o.f64(c->sy);
  o.u32(static_cast<uint32_t>(c->index));
  o.u32(static_cast<uint32_t>(c->spare2));
  o.f64(c->area);
  o.f64(c->sourceArea);
  o.u32(static_cast<uint32_t>(c->depth));
  o.u32(static_cast<uint32_t>(c->region));
  // Five pointer slots and the spare word stay 0.
  if (!writeAll(fd, b, sizeof b)) return false;
  // The count goes before the elements, so the list is walked twice. Both loops stop at null or
  // back at the head, which covers open chains as well as rings; without a head the count is 0.
  int count = 0;
  if (const T_stElement* h = c->head) {
    const T_stElement* e = h;
    do {
      ++count;
      e = e->next;
    } while (e && e != h);
  }
  if (!writeMarker(fd, static_cast<uint32_t>(count))) return false;
  if (const T_stElement* h = c->head) {
    const T_stElement* e = h;
    do {
      if (!element_dump(fd, e)) return false;
      e = e->next;
    } while (e && e != h);
  }
  return true;
}

}  // namespace

int element_dump(int fd, const T_stElement* e) {
  // The plain part takes 112 bytes (two shorts, one word, 13 doubles) and the arc part 88 (11
  // doubles).
  unsigned char b[KX_ELEMENT_DISK_SIZE + KX_ARC_DISK_SIZE];
  std::memset(b, 0, sizeof b);
  Out o{b};
  o.i16(e->type);
  o.i16(e->spare);
  o.u32(e->flags);
  o.f64(e->xmin);
  o.f64(e->xmax);
  o.f64(e->ymin);
  o.f64(e->ymax);
  o.f64(e->length);
  o.f64(e->x);
  o.f64(e->y);
  o.f64(e->z);
  o.f64(e->tx);
  o.f64(e->ty);
  o.f64(e->corner);
  o.f64(e->bx);
  o.f64(e->by);
  size_t size = KX_ELEMENT_DISK_SIZE;
  if (element_is_arc(e)) {
    T_stArcData none;
    std::memset(&none, 0, sizeof none);
    // An arc without arc data still writes a zeroed arc part, because element_undump decides by
    // type whether one follows; leaving it out would shift all later reads.
    const T_stArcData* a = e->arc ? e->arc : &none;
    Out arc{b + KX_ELEMENT_DISK_SIZE};
    arc.f64(a->radius);
    arc.f64(a->cx);
    arc.f64(a->cy);
    arc.f64(a->cz);
    arc.f64(a->startAngle);
    arc.f64(a->endAngle);
    arc.f64(a->sweep);
    arc.f64(a->ux0);
    arc.f64(a->uy0);
    arc.f64(a->ux1);
    arc.f64(a->uy1);
    size += KX_ARC_DISK_SIZE;
  }
  return writeAll(fd, b, size) ? 1 : 0;
}

// Lists the children of the tree, each followed by its own children; deeper levels are not
// visited. The first node is a sentinel without a contour, so an empty tree still gives a non-null
// list. The nodes belong to the caller, who releases them with contour_list_free; the contours
// stay with the tree.
T_stContourList* contour_list_of_tree(T_stContour* tree) {
  T_stContourList* head = static_cast<T_stContourList*>(kxv_malloc(sizeof(T_stContourList), "dump"));
  head->next = nullptr;
  head->contour = nullptr;
  if (!tree) return head;
  T_stContourList* tail = head;
  auto add = [&tail](T_stContour* c) {
    T_stContourList* n = static_cast<T_stContourList*>(kxv_malloc(sizeof(T_stContourList), "dump"));
    n->next = nullptr;
    n->contour = c;
    tail->next = n;
    tail = n;
  };
  for (T_stContour* k = tree->child; k; k = k->next) {
    add(k);
    for (T_stContour* g = k->child; g; g = g->next) add(g);
  }
  return head;
}

void contour_list_free(T_stContourList* list) {
  while (list) {
    // The successor is fetched before the node is freed.
    T_stContourList* n = list->next;
    kxv_free(list);
    list = n;
  }
}

int contour_list_dump(int fd, T_stContour* tree, T_stContourList* list) {
  if (!tree || !list) return 1;
  for (T_stContourList* n = list->next; n; n = n->next) {
    const T_stContour* c = n->contour;
    // A positive area opens a new group; zero or negative is written as an island of the group
    // before it. The areas must therefore be up to date before the dump, and the list must have an
    // outer contour ahead of its islands.
    if (c->area > 0.0) {
      if (!writeMarker(fd, KX_DUMP_GROUP) || !writeMarker(fd, KX_DUMP_OUTER)) return 0;
    } else if (!writeMarker(fd, KX_DUMP_OTHER)) {
      return 0;
    }
    if (!writeContour(fd, c)) return 0;
  }
  return 1;
}

// Reads one element and links it behind previous, from which it also takes its owner. Returns null
// at the end of the data.
T_stElement* element_undump(int fd, T_stElement* previous) {
  unsigned char b[KX_ELEMENT_DISK_SIZE];
  if (!readAll(fd, b, sizeof b)) return nullptr;
  In in{b};
  const int type = in.i16();
  // A type that is not an arc is created as a line, so no arc part is read for it; the stored type
  // number is put back on the next line.
  T_stElement* e = element_new(type == KX_ARC_CW || type == KX_ARC_CCW ? type : KX_LINE);
  e->type = static_cast<int16_t>(type);
  e->spare = static_cast<int16_t>(in.i16());
  // The stored flags are read just to step over them.
  in.u32();
  e->flags = KX_ELEMENT_FLAGS;
  e->xmin = in.f64();
  e->xmax = in.f64();
  e->ymin = in.f64();
  e->ymax = in.f64();
  e->length = in.f64();
  e->x = in.f64();
  e->y = in.f64();
  e->z = in.f64();
  e->tx = in.f64();
  e->ty = in.f64();
  e->corner = in.f64();
  e->bx = in.f64();
  e->by = in.f64();
  e->next = nullptr;
  e->prev = previous;
  e->source = nullptr;
  e->owner = previous ? previous->owner : nullptr;
  if (previous) previous->next = e;
  if (e->arc) {
    unsigned char a[KX_ARC_DISK_SIZE];
    if (!readAll(fd, a, sizeof a)) {
      // The element is already linked, so previous must let go of it before it is freed.
      if (previous) previous->next = nullptr;
      element_free(e);
      return nullptr;
    }
    In ai{a};
    e->arc->radius = ai.f64();
    e->arc->cx = ai.f64();
    e->arc->cy = ai.f64();
    e->arc->cz = ai.f64();
    e->arc->startAngle = ai.f64();
    e->arc->endAngle = ai.f64();
    e->arc->sweep = ai.f64();
    e->arc->ux0 = ai.f64();
    e->arc->uy0 = ai.f64();
    e->arc->ux1 = ai.f64();
    e->arc->uy1 = ai.f64();
  }
  return e;
}

T_stContour* contour_undump(int fd, T_stContour* previousSibling) {
  unsigned char b[KX_CONTOUR_DISK_SIZE];
  if (!readAll(fd, b, sizeof b)) return nullptr;
  uint32_t count = 0;
  // A file that ends right after the contour record still gives a contour, with no elements.
  const bool hasCount = readMarker(fd, &count);
  In in{b};
  T_stContour* c = contour_new();
  c->parity = static_cast<int32_t>(in.u32());
  in.u32();
  c->flags = 0;
  c->tag = static_cast<int32_t>(in.u32());
  c->spare = static_cast<int32_t>(in.u32());
  c->xmin = in.f64();
  c->xmax = in.f64();
  c->ymin = in.f64();
  c->ymax = in.f64();
  c->sx = in.f64();
  c->sy = in.f64();
  c->index = static_cast<int32_t>(in.u32());
  c->spare2 = static_cast<int32_t>(in.u32());
  c->area = in.f64();
  in.f64();
  c->sourceArea = 0.0;
  c->depth = static_cast<int32_t>(in.u32());
  c->region = static_cast<int32_t>(in.u32());
  c->prev = previousSibling;
  c->parent = previousSibling ? previousSibling->parent : nullptr;
  if (previousSibling) previousSibling->next = c;
  // A count of 2^31 or more turns negative here and reads no elements.
  const int n = hasCount ? static_cast<int32_t>(count) : 0;
  if (n > 0) {
    T_stElement anchor;
    std::memset(&anchor, 0, sizeof anchor);
    anchor.owner = c;
    T_stElement* last = &anchor;
    // The count is not trusted beyond what the file holds: reading stops at its end.
    for (int i = 0; i < n; ++i) {
      T_stElement* e = element_undump(fd, last);
      if (!e) break;
      last = e;
    }
    T_stElement* head = anchor.next;
    if (head) {
      // The head still points back at the stack anchor, which is gone after the return.
      head->prev = nullptr;
      c->head = head;
      // A list that does not begin with KX_START is closed into a ring.
      if (head->type != KX_START) {
        head->prev = last;
        last->next = head;
      }
    }
  }
  return c;
}

// Reads an outer contour and the islands after it. A marker other than KX_DUMP_OTHER belongs to
// the caller, so the file is moved back over its 4 bytes; fd must be seekable.
T_stContour* group_undump(int fd, T_stContour* previous) {
  uint32_t marker;
  if (!readMarker(fd, &marker)) return nullptr;  // the outer contour's marker, not checked
  T_stContour* outer = contour_undump(fd, previous);
  if (!outer) return nullptr;
  T_stContour* island = nullptr;
  for (;;) {
    if (!readMarker(fd, &marker)) break;
    if (marker != KX_DUMP_OTHER) {
      ::lseek(fd, -4, SEEK_CUR);
      break;
    }
    T_stContour* c = contour_undump(fd, island);
    if (!c) break;
    if (!island) {
      outer->child = c;
      c->prev = nullptr;
    }
    c->parent = outer;
    island = c;
  }
  return outer;
}

// Returns the number of groups read and keeps those completed before the data ran out. The child
// pointer of tree is overwritten and what it pointed to is not freed here, so pass a tree without
// children.
int tree_undump(int fd, T_stContour* tree) {
  T_stContour anchor;
  contour_init(&anchor);
  T_stContour* last = nullptr;
  int groups = 0;
  for (;;) {
    uint32_t marker;
    if (!readMarker(fd, &marker)) break;
    if (marker != KX_DUMP_GROUP) {
      ::lseek(fd, -4, SEEK_CUR);
      break;
    }
    T_stContour* g = group_undump(fd, last);
    if (!g) break;
    if (!last) {
      anchor.child = g;
      g->prev = nullptr;
    }
    last = g;
    ++groups;
  }
  tree->child = anchor.child;
  // The groups were linked under no parent while being read; their parent is set once the list is
  // complete.
  for (T_stContour* k = tree->child; k; k = k->next) k->parent = tree;
  tree->prev = tree->next = nullptr;
  tree->parent = nullptr;
  return groups;
}
