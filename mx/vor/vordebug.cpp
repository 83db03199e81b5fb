// Debugging aids: the G-code drawing of a diagram, the G-code output callbacks, and the pocket
// test files (writer and reader).
#include <cstring>
#include <vector>

#include "alg/mxalghelpermeshbuilder.h"
#include "vor/mxdiagvor.h"

// The callbacks receive their context as a const void*, so each ctx handed to them must be an open
// FILE*.
static FILE* fileOf(const void* ctx) { return static_cast<FILE*>(const_cast<void*>(ctx)); }

void SMOOTHRA_Move3D(const void* ctx, double x, double y, double z) {
  std::fprintf(fileOf(ctx), "G0 X%.5lf Y%.5lf Z%.5lf\n", x, y, z);
}
void SMOOTHRA_LineTo3D(const void* ctx, double x, double y, double z) {
  std::fprintf(fileOf(ctx), "G1 X%.5lf Y%.5lf Z%.5lf\n", x, y, z);
}
// Fifteen decimals, against five in the 3D pair, because the pocket files go through these two
// callbacks and are read back as geometry.
void SMOOTHRA_Move(const void* ctx, double x, double y) { std::fprintf(fileOf(ctx), "G0 X%.15lf Y%.15lf\n", x, y); }
void SMOOTHRA_LineTo(const void* ctx, double x, double y) {
  std::fprintf(fileOf(ctx), "G1 X%.15lf Y%.15lf\n", x, y);
}
// In G-code G2 is the clockwise arc and G3, in the next callback, the counter-clockwise one; i and
// j are written as received.
void SMOOTHRA_PutH(const void* ctx, double x, double y, double i, double j) {
  std::fprintf(fileOf(ctx), "G2 X%lf Y%lf I%lf J%lf\n", x, y, i, j);
}
void SMOOTHRA_PutT(const void* ctx, double x, double y, double i, double j) {
  std::fprintf(fileOf(ctx), "G3 X%lf Y%lf I%lf J%lf\n", x, y, i, j);
}

// ------------------------------------------------------------------ drawing of a diagram

static void move(FILE* f, const GxVector2& p) { SMOOTHRA_Move(f, p[0], p[1]); }
static void lineTo(FILE* f, const GxVector2& p) { SMOOTHRA_LineTo(f, p[0], p[1]); }

static void DessineBrinOuvert(FILE* f, BrinVor* d) {
  move(f, d->GetPoint1());
  // Samples t = 0, 1/3, 2/3 and 1. In IEEE doubles the third sum rounds to exactly 1.0, so the end
  // point passes the <= test; another step size could lose it to rounding.
  for (double t = 0; t <= 1.0; t += 1.0 / 3.0) lineTo(f, d->XYtV(t));
}

// The order of the cases matters: the open form is tested first, before Q is used as an end point.
// Coincident ends give a zero-length line, so the dart still leaves a mark in the file.
static void DessineBrin(FILE* f, BrinVor* d) {
  const GxVector2 P = d->GetPoint1(), Q = d->Alpha()->GetPoint1();
  if (d->Last() && d->Alpha()->GetD1() != 0.0) {
    DessineBrinOuvert(f, d);
  } else if (d->IsDroite()) {
    move(f, P);
    lineTo(f, Q);
  } else if (EqPts(P, Q)) {
    move(f, P);
    lineTo(f, P);
  } else {
    move(f, P);
    for (double t = 0; t <= 1.0; t += 1.0 / 3.0) lineTo(f, d->XYt(t));
  }
}

// Depth-first walk with an explicit stack instead of recursion. Flagging a dart together with its
// alpha makes each pair get drawn once, whichever side is reached first, and also stops the walk
// on loops. The flags stay set on return, so the caller has to clear them.
void mxDiagVor::DessineArbre(FILE* f, BrinVor* d) {
  std::vector<BrinVor*> stack{d};
  const long bound = WalkBound();
  while (!stack.empty()) {
    BrinVor* x = stack.back();
    stack.pop_back();
    if (x->flag || x->alpha->flag) continue;
    DessineBrin(f, x);
    x->flag = 1;
    x->alpha->flag = 1;
    // Pushed in reverse so that the darts leaving the far vertex are drawn in turning order.
    std::vector<BrinVor*> out;
    BrinVor* a = x->alpha;
    BrinVor* y = a->Sigma();
    // Turns around the far vertex until it is back at a, leaving a itself out; the bound ends the
    // turn if the Sigma ring never closes.
    for (long k = 0; y != a && k <= bound; ++k) {
      out.push_back(y);
      y = y->Sigma();
    }
    for (size_t i = out.size(); i-- > 0;) stack.push_back(out[i]);
  }
}

void MxAlgVor::mxAfficheVorMD(const char* path) {
  if (!diag || !path) return;
  FILE* f = std::fopen(path, "w");
  if (!f) return;
  std::fputs("(Iso File)\n", f);
  const GxBBox2* pb = VorAttr(diag->pocheIde[0])->pstMeshBox;
  if (pb) {
    const GxBBox2 b = *pb;
    const double ex = b[1][0] - b[0][0], ey = b[1][1] - b[0][1];
    // A box counts as empty when it is inverted in either direction or has no extent in both. A
    // flat box, say 10 by 0, is still outlined.
    const bool empty = ex < -dGxZero || ey < -dGxZero || (std::fabs(ex) <= dGxZero && std::fabs(ey) <= dGxZero);
    if (!empty) {
      SMOOTHRA_Move(f, b[0][0], b[0][1]);
      SMOOTHRA_LineTo(f, b[1][0], b[0][1]);
      SMOOTHRA_LineTo(f, b[1][0], b[1][1]);
      SMOOTHRA_LineTo(f, b[0][0], b[1][1]);
      SMOOTHRA_LineTo(f, b[0][0], b[0][1]);
    }
  }
  for (long i = 0; i < diag->nbPoches; ++i) {
    edge* first = diag->pocheIde[i];
    edge* e = first;
    BrinVor* c = VorAttr(e)->b2;
    // An edge may have no b2, so the contour is followed until one does; a full turn without any
    // skips the pocket.
    while (!c) {
      e = NextIde(e);
      if (!e || e == first) break;
      c = VorAttr(e)->b2;
    }
    if (!c) continue;
    BrinVor* x = c;
    // Starts a tree from each dart met around the contour. Branches already drawn return at once
    // through their flags, even across pockets, and the count limits a tour that never comes back
    // to c.
    for (long k = 0; k <= 2 * diag->nbEdge[i] + 4; ++k) {
      diag->DessineArbre(f, x);
      x = FindNextBTour(x->GetI2(), x);
      if (x == c || x == MXVOR_FIN) break;
    }
  }
  std::fclose(f);
  // The flags must be cleared here, otherwise the next drawing would find its branches already
  // marked and omit them.
  diag->UnsetFlagAll();
}

// ------------------------------------------------------------------ pocket test files

static void SauveContourGcode(FILE* f, MxPstMesh* mesh) {
  MxPstMesh::EdgeIter it = mesh->GetIterEdge();
  if (it.End()) return;
  edge* e = *it;
  const GxVector2 Q0 = EPos(e, false), Q1 = EPos(e, true);
  SMOOTHRA_Move(f, Q0[0], Q0[1]);
  SMOOTHRA_LineTo(f, Q1[0], Q1[1]);
  // The first edge is already written, so a mesh of 4 edges takes 3 more steps. Following edges
  // come from the Voronoi attributes, and a missing attribute or successor cuts the contour short.
  for (long k = 1; k < mesh->GetNbEdge(); ++k) {
    MxAlgVor::AttrEdgeVor* a = VorAttr(e);
    if (!a) break;
    e = a->GetNextIde(e);
    if (!e) break;
    const GxVector2 Q = EPos(e, true);
    SMOOTHRA_LineTo(f, Q[0], Q[1]);
  }
}

// A negative index writes all n meshes, a valid one just that mesh; an index of n or more leaves a
// file with its header and M6 alone.
void Mxsauve_AllGcode_TestNext(const char* path, MxPstMesh** meshes, long n, long index) {
  if (!path || !meshes) return;
  FILE* f = std::fopen(path, "w");
  if (!f) return;
  std::fputs("(Iso File)\n", f);
  if (index < 0) {
    for (long i = 0; i < n; ++i)
      if (meshes[i]) SauveContourGcode(f, meshes[i]);
  } else if (index < n && meshes[index]) {
    SauveContourGcode(f, meshes[index]);
  }
  // The reader accepts a block when it meets M6 or a G0, so without this line the last contour
  // would be dropped at end of file.
  std::fputs("M6\n", f);
  std::fclose(f);
}

namespace {
constexpr long kMaxPoints = 130000;
constexpr size_t kLineMax = 256;

enum class LineRead { Ok, End, Bad };

// One line of at most kLineMax - 2 characters; a longer line damages the file.
LineRead readLine(FILE* f, char* line) {
  if (!std::fgets(line, int(kLineMax), f)) return LineRead::End;
  const size_t len = std::strlen(line);
  if (len == kLineMax - 1 && line[len - 1] != '\n' && !std::feof(f)) return LineRead::Bad;
  return LineRead::Ok;
}

// "%s X%lf Y%lf;" with the word bounded.
bool parsePoint(const char* line, char* word, double& x, double& y) {
  // The width 31 leaves room for the terminator in the caller's 32-character word.
  return std::sscanf(line, "%31s X%lf Y%lf", word, &x, &y) == 3;
}

// 1 complete block, 0 end of the file, -1 damaged file.
int LitBlocPTM(char* line, FILE* f, double* points, long& count) {
  char word[32];
  LineRead r = readLine(f, line);
  if (r == LineRead::Bad) return -1;
  if (r == LineRead::End || std::strstr(line, "M6")) return 0;
  double x, y;
  if (parsePoint(line, word, x, y)) {
    points[count] = x;
    points[count + 1] = y;
    count += 2;
  }
  for (;;) {
    r = readLine(f, line);
    if (r == LineRead::Bad) return -1;
    if (r == LineRead::End) return 0;
    if (std::strstr(line, "M6")) return 1;
    if (!parsePoint(line, word, x, y)) continue;
    if (std::strstr(word, "G0")) return 1;
    // count is in doubles, two per point, hence the factor 2 in the limit.
    if (count + 2 > 2 * kMaxPoints) return -1;
    points[count] = x;
    points[count + 1] = y;
    count += 2;
  }
}

// Tells whether P is a real corner between K and Pn. With K=(0,0), P=(1,0), Pn=(2,0) the angle is
// pi and P is dropped; with Pn=(1,1) it is 3pi/2 and P is kept.
bool retenu(const GxVector2& K, const GxVector2& P, const GxVector2& Pn) {
  const double a = std::fmod(AngleVect2(Pn - P) + (kVor2Pi - AngleVect2(K - P)), kVor2Pi);
  return std::fabs(a - kVorPi) > 0.017453292519943295;
}

void ConstruitContourPTM(const double* pts, long nSeg, MxPstMesh* mesh, long k) {
  MxAlgHelperMeshBuilder b(*mesh);
  auto P = [&](long i) { return GxVector2(pts[2 * i], pts[2 * i + 1]); };
  auto vert = [&](const GxVector2& p) { return b.FindOrCreateVertex(p[0], p[1], 0.0); };
  // Contour 0 keeps the direction of the file; the others are built with their edges reversed.
  auto link = [&](MxPstMesh::vertex* from, MxPstMesh::vertex* to) {
    if (k == 0)
      b.CreateEdge(from, to, 0);
    else
      b.CreateEdge(to, from, 0);
  };
  // Exact comparison: a contour is closed when its last point repeats the first one to the digit.
  const bool closed = P(0)[0] == P(nSeg)[0] && P(0)[1] == P(nSeg)[1];
  MxPstMesh::vertex* firstV;
  GxVector2 K;
  long from;
  if (!closed) {
    firstV = vert(P(0));
    K = P(0);
    from = 1;
  } else if (nSeg >= 2 && retenu(P(nSeg - 1), P(0), P(1))) {
    firstV = vert(P(0));
    K = P(0);
    from = 1;
  } else {
    firstV = vert(P(1));
    K = P(1);
    from = 2;
  }
  MxPstMesh::vertex* prevV = firstV;
  for (long i = from; i <= nSeg - 1; ++i) {
    if (!retenu(K, P(i), P(i + 1))) continue;
    // K moves only when a point is kept, so a slow bend made of tiny turns adds up until a point
    // is retained.
    K = P(i);
    MxPstMesh::vertex* w = vert(P(i));
    link(prevV, w);
    prevV = w;
  }
  if (closed)
    link(prevV, firstV);
  else
    link(prevV, vert(P(nSeg)));
}
}  // namespace

void Scharge_SuperPTM(const char* path, MxPstMesh** meshes, long& n) {
  if (!path || !meshes) return;
  // On entry n is the capacity of meshes; once the file is open it becomes the number of meshes
  // built.
  const long room = n;
  FILE* f = std::fopen(path, "r");
  if (!f) return;
  std::vector<double> buffer(size_t(2 * kMaxPoints + 2), 0.0);
  char line[kLineMax];
  n = 0;
  // Consumes the header line before the first block.
  if (readLine(f, line) == LineRead::Ok) {
    for (;;) {
      long count = 0;
      const int r = LitBlocPTM(line, f, buffer.data(), count);
      // End of file and damage both stop the loading here, and the meshes built so far are kept.
      if (r <= 0) break;
      if (count / 2 >= 2) {
        if (n >= room) break;
        meshes[n] = MxPstMesh::CreateMesh();
        ConstruitContourPTM(buffer.data(), count / 2 - 1, meshes[n], n);
        ++n;
      }
    }
  }
  std::fclose(f);
}
