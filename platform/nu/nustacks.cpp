// Work stacks, records and the plain geometry of the NURBS library.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "nu/nu.h"
#include "nu/nuimpl.h"

namespace {
// Builds and edits NURBS curve and surface records whose memory belongs to a per-stacks arena.
// N_inurbs creates the arena, the S_get and copy routines draw zeroed blocks from it through
// StackAlloc, and N_enurbs frees them all together, so records must not outlive their stacks. Most
// geometry routines first pass their input through CurveOk or SurfaceOk, then read control points
// as homogeneous values (x·w, y·w, z·w, w), where NU_NOZ and NU_NOW mark an absent z or weight.
// Counts are passed as last indices, and short results use 0 for success and 1 for failure.
struct Arena {
  std::vector<void*> blocks;
};

// Largest element count one allocation may ask for.
constexpr long kMaxCount = 1L << 26;

Arena* ArenaOf(stacks* S) { return S ? static_cast<Arena*>(S->impl) : nullptr; }

// Takes a last index, not a count: -1 means an empty array and passes.
bool CountOk(long n) { return n >= -1 && n < kMaxCount; }
}  // namespace

// The returned block is zero-filled and stays owned by the arena, so callers never free it, even
// when a later step of theirs fails.
void* nu::StackAlloc(stacks* S, std::size_t bytes) {
  Arena* a = ArenaOf(S);
  if (!a) return nullptr;
  // A request for zero bytes still gets one byte, so a null result can only mean failure.
  void* p = std::calloc(1, bytes ? bytes : 1);
  if (!p) return nullptr;
  try {
    a->blocks.push_back(p);
  } catch (const std::bad_alloc&) {
    // The block is not registered yet, so the arena would never free it.
    std::free(p);
    return nullptr;
  }
  return p;
}

short N_inurbs(stacks* S) {
  if (!S) return 1;
  S->impl = new (std::nothrow) Arena;
  return S->impl ? 0 : 1;
}

// Every record drawn from this stacks dangles afterwards. Clearing impl turns a second call into a
// no-op and makes later allocations return null.
void N_enurbs(stacks* S) {
  Arena* a = ArenaOf(S);
  if (!a) return;
  for (void* p : a->blocks) std::free(p);
  delete a;
  S->impl = nullptr;
}

// Allocates n + 1 elements, so n = 3 gives indices 0 to 3. The memory is only zeroed and no
// constructor runs, which limits T to plain types.
template <class T>
static T* Array(long n, stacks* S) {
  if (!CountOk(n)) return nullptr;
  return static_cast<T*>(nu::StackAlloc(S, sizeof(T) * static_cast<std::size_t>(n + 1)));
}

// Builds a row table over one contiguous block. With n = 2 and m = 3 the block holds 12 elements
// and rows[1] points at element 4.
template <class T>
static T** Array2(long n, long m, stacks* S) {
  // The product is formed in double, so it cannot overflow before it is compared with the limit.
  if (!CountOk(n) || !CountOk(m) || double(n + 1) * double(m + 1) >= double(kMaxCount)) return nullptr;
  T** rows = Array<T*>(n, S);
  T* all = Array<T>((n + 1) * (m + 1) - 1, S);
  if (!rows || !all) return nullptr;
  for (long i = 0; i <= n; ++i) rows[i] = all + i * (m + 1);
  return rows;
}

// The knots start at zero, so a record using them fails CurveOk until they are filled. room
// records the capacity, which the copy routines compare with what they need before reusing the
// array.
knotvector* S_getknt(long m, stacks* S) {
  knotvector* k = Array<knotvector>(0, S);
  double* U = Array<double>(m, S);
  if (!k || !U) return nullptr;
  k->m = m;
  k->U = U;
  k->room = m + 1;
  return k;
}

// Does not check that m equals n + p + 1; CurveOk does that later. If one part fails, the others
// simply stay in the arena until N_enurbs.
curve* S_getcur(long n, short p, long m, stacks* S) {
  curve* c = Array<curve>(0, S);
  cpolygon* pol = Array<cpolygon>(0, S);
  cpoint* Pw = Array<cpoint>(n, S);
  knotvector* k = S_getknt(m, S);
  if (!c || !pol || !Pw || !k || p < 0) return nullptr;
  pol->n = n;
  pol->Pw = Pw;
  pol->room = n + 1;
  c->pol = pol;
  c->p = p;
  c->knt = k;
  return c;
}

surface* S_getsur(long n, long m, short p, short q, long mu, long mv, stacks* S) {
  surface* s = Array<surface>(0, S);
  cnet* net = Array<cnet>(0, S);
  // The net is indexed Pw[i][j], with i running along u up to n and j along v up to m.
  cpoint** Pw = Array2<cpoint>(n, m, S);
  knotvector* ku = S_getknt(mu, S);
  knotvector* kv = S_getknt(mv, S);
  if (!s || !net || !Pw || !ku || !kv || p < 0 || q < 0) return nullptr;
  net->n = n;
  net->m = m;
  net->Pw = Pw;
  net->nroom = n + 1;
  net->mroom = m + 1;
  s->net = net;
  s->p = p;
  s->q = q;
  s->knu = ku;
  s->knv = kv;
  return s;
}

point** S_getp2d(long n, long m, stacks* S) { return Array2<point>(n, m, S); }
double* S_getr1d(long n, stacks* S) { return Array<double>(n, S); }
double** S_getr2d(long n, long m, stacks* S) { return Array2<double>(n, m, S); }
long* S_geti2d(long n, stacks* S) { return Array<long>(n, S); }
curve** S_getcua(long n, stacks* S) { return Array<curve*>(n, S); }
curve*** S_getcub(long n, stacks* S) { return Array<curve**>(n, S); }
curve**** S_getcuc(long n, stacks* S) { return Array<curve***>(n, S); }

// Releases nothing, as the arena owns the parts. The null pointers make U_curcop allocate fresh
// storage instead of reading leftover values from an uninitialised record.
void U_inicur(curve* C) {
  if (!C) return;
  C->pol = nullptr;
  C->p = 0;
  C->knt = nullptr;
}

void U_inisur(surface* S) {
  if (!S) return;
  S->net = nullptr;
  S->p = S->q = 0;
  S->knu = S->knv = nullptr;
}

// Checks what the evaluators index by: a cubic with four points has p = 3, n = 3 and needs m = 7,
// that is eight knots. Weights and coordinates are not examined.
bool nu::CurveOk(const curve* C) {
  if (!C || !C->pol || !C->knt || !C->pol->Pw || !C->knt->U) return false;
  const long n = C->pol->n, m = C->knt->m, p = C->p;
  if (p < 1 || n < p || m != n + p + 1) return false;
  // The negated comparison also rejects NaN knots, which a plain "less than" test would let
  // through.
  for (long i = 1; i <= m; ++i)
    if (!(C->knt->U[i] >= C->knt->U[i - 1])) return false;
  // Equal knots are allowed, but not all of them: the parameter range needs a positive length.
  return C->knt->U[m] > C->knt->U[0];
}

bool nu::SurfaceOk(const surface* S) {
  if (!S || !S->net || !S->knu || !S->knv || !S->net->Pw || !S->knu->U || !S->knv->U) return false;
  const long n = S->net->n, m = S->net->m;
  if (S->p < 1 || S->q < 1 || n < S->p || m < S->q) return false;
  if (S->knu->m != n + S->p + 1 || S->knv->m != m + S->q + 1) return false;
  for (const knotvector* k : {S->knu, S->knv}) {
    for (long i = 1; i <= k->m; ++i)
      if (!(k->U[i] >= k->U[i - 1])) return false;
    if (!(k->U[k->m] > k->U[0])) return false;
  }
  return true;
}

// Reuses the storage of dst when its room suffices and otherwise replaces it from S. dst must
// therefore be initialised, by U_inicur for instance, because its pointers are read first.
short U_curcop(const curve* src, curve* dst, stacks* S) {
  if (!nu::CurveOk(src) || !dst) return 1;
  const long n = src->pol->n, m = src->knt->m;
  if (!dst->pol || dst->pol->room < n + 1) {
    cpolygon* pol = Array<cpolygon>(0, S);
    cpoint* Pw = Array<cpoint>(n, S);
    if (!pol || !Pw) return 1;
    pol->Pw = Pw;
    pol->room = n + 1;
    dst->pol = pol;
  }
  if (!dst->knt || dst->knt->room < m + 1) {
    knotvector* k = S_getknt(m, S);
    if (!k) return 1;
    dst->knt = k;
  }
  // Only n changes here and room keeps the capacity, so a long curve overwritten by a short one
  // can take a long one again without allocating.
  dst->pol->n = n;
  // memmove allows src and dst to share storage.
  std::memmove(dst->pol->Pw, src->pol->Pw, sizeof(cpoint) * static_cast<std::size_t>(n + 1));
  dst->knt->m = m;
  std::memmove(dst->knt->U, src->knt->U, sizeof(double) * static_cast<std::size_t>(m + 1));
  dst->p = src->p;
  return 0;
}

short U_surcop(const surface* src, surface* dst, stacks* S) {
  if (!nu::SurfaceOk(src) || !dst) return 1;
  const long n = src->net->n, m = src->net->m;
  // Both directions must fit, since a net with enough rows may still have rows that are too short.
  if (!dst->net || dst->net->nroom < n + 1 || dst->net->mroom < m + 1) {
    cnet* net = Array<cnet>(0, S);
    cpoint** Pw = Array2<cpoint>(n, m, S);
    if (!net || !Pw) return 1;
    net->Pw = Pw;
    net->nroom = n + 1;
    net->mroom = m + 1;
    dst->net = net;
  }
  // Holds the addresses of the two knot fields, so that the loop can replace the pointers in dst
  // itself.
  knotvector** dk[2] = {&dst->knu, &dst->knv};
  const knotvector* sk[2] = {src->knu, src->knv};
  for (int d = 0; d < 2; ++d) {
    if (!*dk[d] || (*dk[d])->room < sk[d]->m + 1) {
      knotvector* k = S_getknt(sk[d]->m, S);
      if (!k) return 1;
      *dk[d] = k;
    }
    (*dk[d])->m = sk[d]->m;
    std::memmove((*dk[d])->U, sk[d]->U, sizeof(double) * static_cast<std::size_t>(sk[d]->m + 1));
  }
  dst->net->n = n;
  dst->net->m = m;
  // Copies row by row because a reused net may have longer rows than the source, so the two blocks
  // need not line up.
  for (long i = 0; i <= n; ++i)
    std::memmove(dst->net->Pw[i], src->net->Pw[i], sizeof(cpoint) * static_cast<std::size_t>(m + 1));
  dst->p = src->p;
  dst->q = src->q;
  return 0;
}

// Each output may be null. An incomplete curve reports n and m as -1, so loops running up to and
// including them do nothing.
void U_curbre(const curve* C, long* n, cpoint** Pw, short* p, long* m, double** U) {
  const bool ok = C && C->pol && C->knt;
  if (n) *n = ok ? C->pol->n : -1;
  if (Pw) *Pw = ok ? C->pol->Pw : nullptr;
  if (p) *p = C ? C->p : 0;
  if (m) *m = ok ? C->knt->m : -1;
  if (U) *U = ok ? C->knt->U : nullptr;
}

void U_kntbre(const knotvector* K, long* m, double** U) {
  if (m) *m = K ? K->m : -1;
  if (U) *U = K ? K->U : nullptr;
}

cpolygon* U_curpol(const curve* C) { return C ? C->pol : nullptr; }
short U_curdeg(const curve* C) { return C ? C->p : 0; }

// Copies the stored coordinates without dividing by the weight; A_euclid gives the actual
// position.
void A_getpoi(const cpoint* Pw, point* P) {
  P->x = Pw->x;
  P->y = Pw->y;
  P->z = Pw->z == NU_NOZ ? 0.0 : Pw->z;
}

void A_euclid(const cpoint* Pw, point* P) {
  // An absent or zero weight counts as 1, which keeps the division defined. A stored (4, 2) with
  // weight 2 becomes (2, 1).
  const double w = (Pw->w == NU_NOW || Pw->w == 0.0) ? 1.0 : Pw->w;
  P->x = Pw->x / w;
  P->y = Pw->y / w;
  P->z = Pw->z == NU_NOZ ? 0.0 : Pw->z / w;
}

int U_iscurc(const curve* C) {
  if (!nu::CurveOk(C)) return 0;
  point a, b;
  A_euclid(&C->pol->Pw[0], &a);
  A_euclid(&C->pol->Pw[C->pol->n], &b);
  const double d = std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
  // The tolerance grows with the distance from the origin but never drops below 1e-9: a start at
  // (100, 0, 0) gives 1.01e-7.
  const double size = std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z) + 1.0;
  return d <= 1e-9 * size ? 1 : 0;
}

// Tests the control points, not the curve: with positive weights the curve lies in their convex
// hull, so it stays as close to the chord as they do. A closed curve has no chord, and then the
// points must all lie within tol of the start.
int U_iscurl(const curve* C, double tol) {
  if (!nu::CurveOk(C)) return 0;
  point a, b, q;
  A_euclid(&C->pol->Pw[0], &a);
  A_euclid(&C->pol->Pw[C->pol->n], &b);
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const double len2 = dx * dx + dy * dy + dz * dz;
  for (long i = 1; i < C->pol->n; ++i) {
    A_euclid(&C->pol->Pw[i], &q);
    double ex = q.x - a.x, ey = q.y - a.y, ez = q.z - a.z;
    if (len2 > 0) {
      // t is the position of the point's projection along the chord. For a chord from (0, 0) to
      // (10, 0) and a point (4, 3), t is 0.4 and the remainder (0, 3) gives a distance of 3.
      // Values outside 0 to 1 mean the polygon overshoots an end.
      const double t = (ex * dx + ey * dy + ez * dz) / len2;
      if (t < -1e-12 || t > 1 + 1e-12) return 0;
      ex -= t * dx;
      ey -= t * dy;
      ez -= t * dz;
    }
    if (std::sqrt(ex * ex + ey * ey + ez * ez) > tol) return 0;
  }
  return 1;
}

// Compares weights with 1, not with each other, so a curve whose weights are all 2 still counts as
// rational.
int U_iscurr(const curve* C) {
  if (!C || !C->pol || !C->pol->Pw) return 0;
  for (long i = 0; i <= C->pol->n; ++i) {
    const double w = C->pol->Pw[i].w;
    if (w != NU_NOW && std::fabs(w - 1.0) >= 1e-12) return 1;
  }
  return 0;
}

// One point with a z is enough, and a stored z of 0 counts as present.
int U_iscur3(const curve* C) {
  if (!C || !C->pol || !C->pol->Pw) return 0;
  for (long i = 0; i <= C->pol->n; ++i)
    if (C->pol->Pw[i].z != NU_NOZ) return 1;
  return 0;
}

// The z values are lost: U_cur2t3 afterwards puts 0 in their place.
void U_cur3t2(curve* C) {
  if (!C || !C->pol || !C->pol->Pw) return;
  for (long i = 0; i <= C->pol->n; ++i) C->pol->Pw[i].z = NU_NOZ;
}

void U_cur2t3(curve* C) {
  if (!C || !C->pol || !C->pol->Pw) return;
  for (long i = 0; i <= C->pol->n; ++i)
    if (C->pol->Pw[i].z == NU_NOZ) C->pol->Pw[i].z = 0;
}

short U_getcfn(cfun* f, long n, short p, long m, stacks* S) {
  if (!f || n < 0 || p < 0) return 1;
  double* c = Array<double>(n, S);
  knotvector* k = S_getknt(m, S);
  if (!c || !k) return 1;
  f->n = n;
  f->c = c;
  f->p = p;
  f->knt = k;
  return 0;
}

// Builds a transposed net, since the dimensions may differ, and touches S only once both
// allocations have succeeded. A net pointer taken earlier keeps showing the old layout.
short U_swapuv(surface* S, stacks* st) {
  if (!nu::SurfaceOk(S)) return 1;
  const long n = S->net->n, m = S->net->m;
  cnet* net = Array<cnet>(0, st);
  cpoint** Pw = Array2<cpoint>(m, n, st);
  if (!net || !Pw) return 1;
  for (long i = 0; i <= n; ++i)
    for (long j = 0; j <= m; ++j) Pw[j][i] = S->net->Pw[i][j];
  net->n = m;
  net->m = n;
  net->Pw = Pw;
  net->nroom = m + 1;
  net->mroom = n + 1;
  S->net = net;
  const short p = S->p;
  S->p = S->q;
  S->q = p;
  knotvector* k = S->knu;
  S->knu = S->knv;
  S->knv = k;
  return 0;
}

void G_vecmak(double x, double y, double z, point* P) {
  P->x = x;
  P->y = y;
  P->z = z;
}

void M_inirma(rmatrix* T) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) T->a[i][j] = i == j ? 1.0 : 0.0;
}

// The formula is a true change of frame only when the first axes are orthonormal, because
// coordinates are taken as plain dot products.
short G_traort(const point* o1, const point* x1, const point* y1, const point* z1, const point* o2,
               const point* x2, const point* y2, const point* z2, rmatrix* T) {
  if (!o1 || !x1 || !y1 || !z1 || !o2 || !x2 || !y2 || !z2 || !T) return 1;
  // p' = o2 + sum_k ((p − o1)·e1_k) e2_k: row i of the 3x3 part is sum_k e2_k[i] e1_k.
  const point* e1[3] = {x1, y1, z1};
  const point* e2[3] = {x2, y2, z2};
  // Supplies the bottom row 0 0 0 1; the loops below fill just the upper three rows.
  M_inirma(T);
  auto c = [](const point* p, int i) { return i == 0 ? p->x : i == 1 ? p->y : p->z; };
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += c(e2[k], i) * c(e1[k], j);
      T->a[i][j] = s;
    }
    // Chosen so that o1 lands on o2. With equal axes, o1 = (1, 0, 0) and o2 = (0, 0, 5), the
    // translation is (-1, 0, 5).
    double t = c(o2, i);
    for (int j = 0; j < 3; ++j) t -= T->a[i][j] * c(o1, j);
    T->a[i][3] = t;
  }
  return 0;
}

// Boxes the control points, so for positive weights the box encloses the curve but may be larger.
// Points without z count as z = 0.
short N_curbox(const curve* C, minmaxbox* box) {
  if (!nu::CurveOk(C) || !box) return 1;
  box->xmin = box->ymin = box->zmin = DBL_MAX;
  box->xmax = box->ymax = box->zmax = -DBL_MAX;
  for (long i = 0; i <= C->pol->n; ++i) {
    point p;
    A_euclid(&C->pol->Pw[i], &p);
    box->xmin = std::fmin(box->xmin, p.x);
    box->xmax = std::fmax(box->xmax, p.x);
    box->ymin = std::fmin(box->ymin, p.y);
    box->ymax = std::fmax(box->ymax, p.y);
    box->zmin = std::fmin(box->zmin, p.z);
    box->zmax = std::fmax(box->zmax, p.z);
  }
  return 0;
}

namespace {
// Applies an affine map to every control point of a polygon, keeping the weights and the
// missing-z marker (a point with no z is taken at z = 0 and keeps no z only when the map
// leaves it in the plane).
template <class F>
void MapPoints(cpoint* Pw, long count, F f) {
  for (long i = 0; i < count; ++i) {
    cpoint& q = Pw[i];
    const bool noZ = q.z == NU_NOZ;
    const double w = (q.w == NU_NOW) ? 1.0 : q.w;
    // The map works on real positions, so the weight is divided out here and multiplied back
    // below. A stored x of 4 with weight 2 is 2; moved by 1 it becomes 3 and is stored as 6.
    point e{q.x / w, q.y / w, noZ ? 0.0 : q.z / w};
    f(e);
    q.x = e.x * w;
    q.y = e.y * w;
    if (noZ && e.z == 0.0) continue;
    q.z = e.z * w;
  }
}
}  // namespace

// Scales about o, which stays fixed: with o.x = 1 and sx = 2, an x of 3 goes to 5. Planar points
// gain a z when the scaling moves them off z = 0.
short N_cursca(curve* C, const point* o, double sx, double sy, double sz) {
  if (!nu::CurveOk(C) || !o) return 1;
  MapPoints(C->pol->Pw, C->pol->n + 1, [&](point& e) {
    e.x = o->x + (e.x - o->x) * sx;
    e.y = o->y + (e.y - o->y) * sy;
    e.z = o->z + (e.z - o->z) * sz;
  });
  return 0;
}

short N_curtra(curve* C, const rmatrix* T) {
  if (!nu::CurveOk(C) || !T) return 1;
  MapPoints(C->pol->Pw, C->pol->n + 1, [&](point& e) {
    // Each new coordinate needs all three old ones, so they are saved before e is overwritten.
    const point s = e;
    e.x = T->a[0][0] * s.x + T->a[0][1] * s.y + T->a[0][2] * s.z + T->a[0][3];
    e.y = T->a[1][0] * s.x + T->a[1][1] * s.y + T->a[1][2] * s.z + T->a[1][3];
    e.z = T->a[2][0] * s.x + T->a[2][1] * s.y + T->a[2][2] * s.z + T->a[2][3];
  });
  return 0;
}

short N_surtrl(surface* S, const point* d) {
  if (!nu::SurfaceOk(S) || !d) return 1;
  for (long i = 0; i <= S->net->n; ++i)
    MapPoints(S->net->Pw[i], S->net->m + 1, [&](point& e) {
      e.x += d->x;
      e.y += d->y;
      e.z += d->z;
    });
  return 0;
}

short N_surtra(surface* S, const rmatrix* T) {
  if (!nu::SurfaceOk(S) || !T) return 1;
  for (long i = 0; i <= S->net->n; ++i)
    MapPoints(S->net->Pw[i], S->net->m + 1, [&](point& e) { A_trapoi(&e, T, &e); });
  return 0;
}

void A_trapoi(const point* P, const rmatrix* T, point* out) {
  // The copy lets out be the same point as P, which N_surtra relies on.
  const point s = *P;
  out->x = T->a[0][0] * s.x + T->a[0][1] * s.y + T->a[0][2] * s.z + T->a[0][3];
  out->y = T->a[1][0] * s.x + T->a[1][1] * s.y + T->a[1][2] * s.z + T->a[1][3];
  out->z = T->a[2][0] * s.x + T->a[2][1] * s.y + T->a[2][2] * s.z + T->a[2][3];
}

// The product applies B first, then A. It is built in a local matrix, so out may also be A or B.
void M_rmamul(const rmatrix* A, const rmatrix* B, rmatrix* out) {
  rmatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += A->a[i][k] * B->a[k][j];
      r.a[i][j] = s;
    }
  *out = r;
}

// The valid range runs from U[p] to U[n + 1], not over all knots. For p = 2, n = 3 and knots 0 0 0
// 1 2 2 2 it is U[2] = 0 to U[4] = 2.
short U_curpar(const curve* C, double* t0, double* t1) {
  if (!nu::CurveOk(C) || !t0 || !t1) return 1;
  *t0 = C->knt->U[C->p];
  *t1 = C->knt->U[C->pol->n + 1];
  return 0;
}

short U_surpar(const surface* S, double* u0, double* u1, double* v0, double* v1) {
  if (!nu::SurfaceOk(S) || !u0 || !u1 || !v0 || !v1) return 1;
  *u0 = S->knu->U[S->p];
  *u1 = S->knu->U[S->net->n + 1];
  *v0 = S->knv->U[S->q];
  *v1 = S->knv->U[S->net->m + 1];
  return 0;
}

namespace {
// The span of t for evaluation from the given side, or -1 outside [U[p], U[n + 1]].
long SideSpan(long n, int p, double t, const double* U, short side) {
  // Lets rounding noise at the ends through: for the range 0 to 1 the slack is 2e-12.
  const double tol = 1e-12 * (std::fabs(U[n + 1]) + std::fabs(U[p]) + 1.0);
  if (!(t >= U[p] - tol && t <= U[n + 1] + tol)) return -1;
  long s = nu::FindSpan(n, p, t, U);
  // Side 2 evaluates from the left by stepping back to a span that begins before t. With knots 0 0
  // 0 1 1 2 2 2, p = 2 and t = 1, a start at s = 4 ends at s = 2. At the start of the range s
  // stays at p.
  if (side == 2)
    while (s > p && U[s] >= t) --s;
  return s;
}
}  // namespace

short N_curevn(const curve* C, double t, short side, point* P) {
  if (!nu::CurveOk(C) || !P || C->p > 30) return 1;
  const long n = C->pol->n;
  const long s = SideSpan(n, C->p, t, C->knt->U, side);
  if (s < 0) return 1;
  // Degree p needs p + 1 values, so the limit of 30 above keeps them within this array.
  double N[32];
  nu::BasisFuns(s, t, C->p, C->knt->U, N);
  double x = 0, y = 0, z = 0, w = 0;
  for (int j = 0; j <= C->p; ++j) {
    const cpoint& q = C->pol->Pw[s - C->p + j];
    const double qw = q.w == NU_NOW ? 1.0 : q.w;
    x += N[j] * q.x;
    y += N[j] * q.y;
    z += N[j] * (q.z == NU_NOZ ? 0.0 : q.z);
    w += N[j] * qw;
  }
  // Mixed-sign weights can cancel, and then the point has no finite position.
  if (w == 0) return 1;
  P->x = x / w;
  P->y = y / w;
  P->z = z / w;
  return 0;
}

short N_surevn(const surface* S, double u, double v, short uside, short vside, point* P) {
  if (!nu::SurfaceOk(S) || !P || S->p > 30 || S->q > 30) return 1;
  const long su = SideSpan(S->net->n, S->p, u, S->knu->U, uside);
  const long sv = SideSpan(S->net->m, S->q, v, S->knv->U, vside);
  if (su < 0 || sv < 0) return 1;
  double Nu[32], Nv[32];
  nu::BasisFuns(su, u, S->p, S->knu->U, Nu);
  nu::BasisFuns(sv, v, S->q, S->knv->U, Nv);
  double x = 0, y = 0, z = 0, w = 0;
  for (int i = 0; i <= S->p; ++i)
    for (int j = 0; j <= S->q; ++j) {
      // Only the (p + 1) by (q + 1) points that act on this span pair are read, each weighted by
      // the product of its two basis values.
      const cpoint& q = S->net->Pw[su - S->p + i][sv - S->q + j];
      const double b = Nu[i] * Nv[j];
      x += b * q.x;
      y += b * q.y;
      z += b * (q.z == NU_NOZ ? 0.0 : q.z);
      w += b * (q.w == NU_NOW ? 1.0 : q.w);
    }
  if (w == 0) return 1;
  P->x = x / w;
  P->y = y / w;
  P->z = z / w;
  return 0;
}

// Works in place when out is C; otherwise it copies first and leaves C alone.
short N_currev(const curve* C, curve* out, stacks* S) {
  if (!out || (out != C && U_curcop(C, out, S) != 0) || !nu::CurveOk(out)) return 1;
  const long n = out->pol->n, m = out->knt->m;
  cpoint* Pw = out->pol->Pw;
  for (long i = 0, j = n; i < j; ++i, --j) std::swap(Pw[i], Pw[j]);
  // t -> a + b - t keeps the range [a, b].
  double* U = out->knt->U;
  // Must be read before the loop changes the knots. Knots 0 0 0 1 3 3 3 with p = 2 give ab = 3 and
  // become 0 0 0 2 3 3 3.
  const double ab = U[out->p] + U[n + 1];
  for (long i = 0, j = m; i < j; ++i, --j) {
    const double ui = U[i];
    U[i] = ab - U[j];
    U[j] = ab - ui;
  }
  // An even m means an odd number of knots, whose middle one the loop never reaches; in the
  // example above it goes from 1 to 2.
  if (m % 2 == 0) U[m / 2] = ab - U[m / 2];
  return 0;
}

short E_surinp(const surface* S, const char*) { return nu::SurfaceOk(S) ? 0 : 1; }
