/*
 * Checks three file formats: the binary mesh file, STL in text and binary form, and ISO G-code
 * paths. A test writes a mesh or hand-made bytes, reads them into another mesh and compares
 * counts, corners or order. Meshes iterate newest first and the writers follow that order, so one
 * round trip reverses the elements and a second restores them. For damaged input the reader must
 * return false and leave the target mesh as it was, which a vertex placed there beforehand makes
 * visible.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "alg/mxalgloadsave.h"
#include "alg/mxiso.h"
#include "alg/mxstl.h"
#include "mxtesthelp.h"

namespace {
// Copies the bytes because an offset into the string need not be aligned for an int. Four bytes
// from off have to exist.
int32_t I32(const std::string& b, size_t off) {
  int32_t v;
  std::memcpy(&v, b.data() + off, 4);
  return v;
}
double F64(const std::string& b, size_t off) {
  double v;
  std::memcpy(&v, b.data() + off, 8);
  return v;
}

// An in-memory stream.
class MemStream : public MxStream {
public:
  std::string data;
  size_t pos = 0;
  bool Write(const void* p, long n) override {
    data.append(static_cast<const char*>(p), size_t(n));
    return true;
  }
  // All or nothing: a read past the end copies nothing and leaves pos alone, so shortened data
  // shows up in the loader as a failed read.
  bool Read(void* p, long n) override {
    if (pos + size_t(n) > data.size()) return false;
    std::memcpy(p, data.data() + pos, size_t(n));
    pos += size_t(n);
    return true;
  }
};

// Nine different coordinates let a value in the file be traced to its corner. The points lie on
// one line, which the binary format accepts.
MeshPtr OneTriangle() {
  MeshPtr m = NewMesh();
  auto [a, b, c] = AddPoints(*m, {GxVector3(1, 2, 3), GxVector3(4, 5, 6), GxVector3(7, 8, 9)});
  AddFace(*m, a, b, c, 7);
  return m;
}
}  // namespace

// ---------------------------------------------------------------- binary mesh file

TEST(MxAlgLoadSave, OneTriangleFileLayout) {
  MeshPtr m = OneTriangle();
  TempFile f("one.mx");
  {
    MxStreamStdIO s;
    ASSERT_TRUE(s.New(f.path.c_str()));
    ASSERT_TRUE(MxAlgLoadSave().Save(*m, s));
    s.Close();
  }
  const std::string b = f.read();
  // Four integers make a header of 16 bytes, three vertices of three doubles take 72, and the face
  // with three corner numbers and a group takes 16: 104.
  ASSERT_EQ(b.size(), 104u);
  EXPECT_EQ(I32(b, 0), 1000);
  EXPECT_EQ(I32(b, 4), 3);
  EXPECT_EQ(I32(b, 8), 0);
  EXPECT_EQ(I32(b, 12), 1);
  EXPECT_EQ(F64(b, 16), 7);  // C, B, A: newest first
  EXPECT_EQ(F64(b, 40), 4);
  EXPECT_EQ(F64(b, 64), 1);
  // Corner numbers count in the written order: A was written last and has number 2, C first and
  // has number 0.
  EXPECT_EQ(I32(b, 88), 2);
  EXPECT_EQ(I32(b, 92), 1);
  EXPECT_EQ(I32(b, 96), 0);
  EXPECT_EQ(I32(b, 100), 7);
  for (auto it = m->GetIterVertex(); !it.End(); ++it)
    EXPECT_EQ(m->GetEleAttr(*it, MxAlgLoadSave::AttrVertex::GetClassId()), nullptr);

  // A new file replaces a longer old one completely.
  f.write(std::string(500, 'x'));
  MeshPtr empty = NewMesh();
  MxStreamStdIO s;
  ASSERT_TRUE(s.New(f.path.c_str()));
  ASSERT_TRUE(MxAlgLoadSave().Save(*empty, s));
  s.Close();
  EXPECT_EQ(f.read().size(), 16u);
}

TEST(MxAlgLoadSave, RoundTripReversesOrder) {
  MeshPtr m = NewMesh();
  auto [a, b, c] = AddPoints(*m, {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0)});
  AddEdge(*m, a, b, 3);
  AddEdge(*m, c, b, 4);
  AddFace(*m, a, b, c, 5);
  AddFace(*m, c, b, a, 6);
  MemStream s1;
  ASSERT_TRUE(MxAlgLoadSave().Save(*m, s1));
  MeshPtr back = NewMesh();
  back->AddVertex(GxVector3(9, 9, 9));  // replaced by the load
  ASSERT_TRUE(MxAlgLoadSave().Load(*back, s1));
  EXPECT_EQ(back->GetNbVertex(), 3);
  EXPECT_EQ(back->GetNbEdge(), 2);
  EXPECT_EQ(back->GetNbFace(), 2);
  EXPECT_EQ(back->GetEdgeGrp(*back->GetIterEdge()), 3);  // oldest edge now iterates first
  EXPECT_EQ((*back->GetIterEdge())->v[0]->coo[0], 0);
  EXPECT_EQ((*back->GetIterEdge())->v[1]->coo[0], 1);
  EXPECT_EQ(back->GetFaceGrp(*back->GetIterFace()), 5);
  for (auto it = back->GetIterVertex(); !it.End(); ++it) EXPECT_EQ((*it)->GetOwner(), back.get());
  MemStream s2;
  ASSERT_TRUE(MxAlgLoadSave().Save(*back, s2));
  EXPECT_EQ(s2.data.size(), s1.data.size());
  EXPECT_NE(s2.data, s1.data);
  MeshPtr again = NewMesh();
  ASSERT_TRUE(MxAlgLoadSave().Load(*again, s2));
  MemStream s3;
  MxAlgLoadSave().Save(*again, s3);
  EXPECT_EQ(s3.data, s1.data);
}

namespace {
struct EndSeen {
  long numbers = 0;
};
// Runs while the save is still under way: arg is the MxAlgLoadSave at work, and its mesh still has
// the numbering attributes, which are removed before Save returns.
void onSaveEnd(void* user, void* arg) {
  auto* ls = static_cast<MxAlgLoadSave*>(arg);
  for (auto it = ls->mesh->GetIterVertex(); !it.End(); ++it)
    if (ls->mesh->GetEleAttr(*it, MxAlgLoadSave::AttrVertex::GetClassId())) ++static_cast<EndSeen*>(user)->numbers;
}
}  // namespace

TEST(MxAlgLoadSave, CallbacksSeeTheNumbering) {
  MeshPtr m = OneTriangle();
  EndSeen seen;
  MxAlgLoadSave::CblSaveMeshEnd.Add(onSaveEnd, &seen);
  MemStream s;
  MxAlgLoadSave().Save(*m, s);
  // The list belongs to the class, so without this a later save would write through the address of
  // seen after it is gone.
  MxAlgLoadSave::CblSaveMeshEnd.Remove(onSaveEnd, &seen);
  EXPECT_EQ(seen.numbers, 3);
}

// A damaged file leaves the caller's mesh as it was.
TEST(MxAlgLoadSave, DamagedFilesAreRejected) {
  MeshPtr src = OneTriangle();
  MemStream good;
  MxAlgLoadSave().Save(*src, good);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string badTag = good.data, cut = good.data.substr(0, 100), negative = good.data, badIndex = good.data,
              huge = good.data;
  // The offsets follow the layout above: 4 is the vertex count, 12 the face count and 88 the first
  // corner number, where 3 is one past the last of three vertices. The cut at 100 drops the group.
  badTag[0] = 1;
  const int32_t minus = -1, big = 3, many = 0x7FFFFFFF;
  std::memcpy(&negative[4], &minus, 4);
  std::memcpy(&badIndex[88], &big, 4);
  std::memcpy(&huge[12], &many, 4);
  for (const Case& c : {Case{"tag", badTag}, Case{"cut", cut}, Case{"negative count", negative},
                        Case{"vertex number", badIndex}, Case{"huge count", huge}, Case{"empty", ""}}) {
    MeshPtr m = NewMesh();
    MxPstMesh::vertex* keep = m->AddVertex(GxVector3(5, 5, 5));
    MemStream s;
    s.data = c.bytes;
    EXPECT_FALSE(MxAlgLoadSave().Load(*m, s)) << c.what;
    EXPECT_EQ(m->GetNbVertex(), 1) << c.what;
    EXPECT_EQ(*m->GetIterVertex(), keep) << c.what;
  }
  MxStreamStdIO none;
  EXPECT_FALSE(none.Open("/nonexistent/dir/file.mx"));
}

// The UTF-16 forms of the path name the same file as the UTF-8 form.
TEST(MxAlgLoadSave, Utf16Paths) {
  TempFile f("d\xc3\xa9j\xc3\xa0.mx");
  std::vector<unsigned short> wide;
  // Widening byte by byte suits a folder name in plain ASCII. The accented letters, two bytes each
  // in UTF-8, become the single units 0xE9 and 0xE0, and the 0 ends the path.
  for (char c : f.folder + "/d") wide.push_back((unsigned char)c);
  const unsigned short rest[] = {0xE9, 'j', 0xE0, '.', 'm', 'x', 0};
  for (unsigned short c : rest) wide.push_back(c);
  MeshPtr m = OneTriangle();
  MxStreamStdIO s;
  ASSERT_TRUE(s.New(wide.data()));
  ASSERT_TRUE(MxAlgLoadSave().Save(*m, s));
  s.Close();
  EXPECT_EQ(f.read().size(), 104u);
  MxStreamStdIO r;
  ASSERT_TRUE(r.Open(wide.data()));
  MeshPtr back = NewMesh();
  EXPECT_TRUE(MxAlgLoadSave().Load(*back, r));
  r.Close();
  EXPECT_EQ(back->GetNbFace(), 1);
}

// ---------------------------------------------------------------- STL

TEST(MxStl, TextLayout) {
  MeshPtr m = NewMesh();
  // The three AddVertex calls may run in any order, which changes the order of vertices in the
  // mesh but not the corners of the face.
  AddFace(*m, m->AddVertex(GxVector3(0, 0, 0)), m->AddVertex(GxVector3(1, 0, 0)), m->AddVertex(GxVector3(0, 1, 0)));
  TempFile f("t.stl");
  ASSERT_TRUE(MxWriteStl(*m, f.path.c_str(), false, nullptr, nullptr));
  // 47 blanks and the 33 characters of the title make a first line of 80 characters before its CR
  // LF.
  const std::string head(47, ' ');
  EXPECT_EQ(f.read(), head +
                          "SOLID Tarvelin generated SLA File\r\n"
                          " FACET NORMAL 0 0 1\r\n"
                          "  OUTER LOOP\r\n"
                          "   VERTEX 0 0 0\r\n"
                          "   VERTEX 1 0 0\r\n"
                          "   VERTEX 0 1 0\r\n"
                          "  ENDLOOP\r\n"
                          " ENDFACET\r\n"
                          "ENDSOLID\r\n");
  MeshPtr empty = NewMesh();
  ASSERT_TRUE(MxWriteStl(*empty, f.path.c_str(), true, nullptr, nullptr));
  const std::string b = f.read();
  ASSERT_EQ(b.size(), 84u);
  EXPECT_EQ(b.substr(0, 27), "Tarvelin generated SLA File");
  EXPECT_EQ(I32(b, 80), 0);
}

namespace {
// Kept outside the function because the progress callback gets no user pointer; a test has to
// clear it first.
std::vector<float> progressCalls;
void onProgress(float f) { progressCalls.push_back(f); }
bool stopNow() { return true; }
}  // namespace

TEST(MxStl, ProgressAndAbort) {
  MeshPtr m = NewMesh();
  for (int i = 0; i < 250; ++i)
    AddFace(*m, m->AddVertex(GxVector3(i, 0, 0)), m->AddVertex(GxVector3(i + 1, 0, 0)),
            m->AddVertex(GxVector3(i, 1, 0)));
  TempFile f("p.stl");
  progressCalls.clear();
  ASSERT_TRUE(MxWriteStl(*m, f.path.c_str(), true, nullptr, onProgress));
  // Reported at faces 0, 100 and 200 as the share done: 0, 0.4 and 0.8, with no closing 1.
  EXPECT_EQ(progressCalls, (std::vector<float>{0.0f, 100.0f / 250.0f, 200.0f / 250.0f}));
  EXPECT_FALSE(MxWriteStl(*m, f.path.c_str(), true, stopNow, nullptr));
  // The file written by the first call is gone too: stopping deletes what stands at the path.
  EXPECT_FALSE(std::ifstream(f.path).good());
}

TEST(MxStl, RoundTripsTextAndBinary) {
  MeshPtr cube = NewMesh();
  // Sizes that are exact in binary and short in decimal, so even the text form returns equal
  // coordinates and the 36 corners merge into 8 vertices.
  AddUnitCube(*cube, 1.5, 2.25, 0.125);
  for (bool binary : {false, true}) {
    TempFile f("c.stl");
    ASSERT_TRUE(MxWriteStl(*cube, f.path.c_str(), binary, nullptr, nullptr));
    MeshPtr back = NewMesh();
    ASSERT_TRUE(MxReadStl(*back, f.path.c_str(), nullptr, nullptr)) << binary;
    EXPECT_EQ(back->GetNbVertex(), 8);
    EXPECT_EQ(back->GetNbFace(), 12);
    // Same windings: the reread faces follow the same corner order.
    auto src = Collect(cube->GetIterFace());
    auto dst = Collect(back->GetIterFace());
    // The file holds the faces newest first, so the last one read, the newest in back, is the
    // oldest in cube.
    std::reverse(dst.begin(), dst.end());
    for (size_t i = 0; i < src.size(); ++i)
      for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(src[i]->v[k]->coo[a], dst[i]->v[k]->coo[a]);
  }
}

TEST(MxStl, TextReaderFollowsKeywords) {
  TempFile f("k.stl");
  // Lower case, blank lines, irregular spacing, a facet against its normal, a repeated facet,
  // a degenerate facet, two facets sharing two corners.
  f.write(
      "solid test\n\n"
      "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n vertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
      "\n  FaCeT NoRmAl 0 0 -1 OUTER LOOP VERTEX 1 0 0 VERTEX 1 1 0 VERTEX 0 1 0 ENDLOOP ENDFACET\n"
      "facet normal 0 0 1\n outer loop\n vertex 0 1 0\n vertex 0 0 0\n vertex 1 0 0\n endloop\n endfacet\n"
      "facet normal 0 0 1\n outer loop\n vertex 0 0 0\n vertex 1 1 1\n vertex 2 2 2\n endloop\n endfacet\n"
      "endsolid test\n");
  MeshPtr m = NewMesh();
  ASSERT_TRUE(MxReadStl(*m, f.path.c_str(), nullptr, nullptr));
  // Four corners come from the first two facets. The third repeats the corners of the first,
  // shifted by one, and is dropped; the fourth lies on one line and leaves no vertices behind
  // either.
  EXPECT_EQ(m->GetNbVertex(), 4);
  ASSERT_EQ(m->GetNbFace(), 2);
  MxPstMesh::face* second = *m->GetIterFace();
  // Stored against its normal: second and third corners exchanged, (1,0,0) (0,1,0) (1,1,0).
  EXPECT_EQ(second->v[1]->coo[0], 0);
  EXPECT_EQ(second->v[1]->coo[1], 1);
}

TEST(MxStl, DamagedFilesAreReportedAndLeaveTheMesh) {
  const std::string facet = "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n";
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string binary(84 + 50 * 2, '\0');
  const uint32_t three = 3;
  std::memcpy(&binary[80], &three, 4);  // announces three records, holds two and a piece
  std::string nan = binary;
  const float notANumber = std::nanf("");
  // A record starts with 12 bytes of normal, so this hits x of the first corner. Two whole records
  // under a larger count are no error in themselves; the failure comes from the value.
  std::memcpy(&nan[84 + 50 + 12], &notANumber, 4);  // a corner of the second record
  // One bad place refuses the whole file, even after a complete facet. That differs from text that
  // just stops early, which keeps the facets read so far.
  for (const Case& c :
       {Case{"bad number", "solid x\n" + facet + "facet normal 0 0 1\nouter loop\nvertex 0 0 zero\nendsolid\n"},
        Case{"missing vertex", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nendloop\nendsolid\n"},
        Case{"facet outside a solid", "solid x\n" + facet + "endsolid x\n" + facet},
        Case{"garbage", std::string(97, '\x01')},
        Case{"binary cut in a record", binary + "xy"},
        Case{"binary corner not a number", nan},
        Case{"binary shorter than its header", "solid x\n" + std::string(60, '\0')}}) {
    TempFile f("d.stl");
    f.write(c.bytes);
    MeshPtr m = NewMesh();
    m->AddVertex(GxVector3(7, 7, 7));
    EXPECT_FALSE(MxReadStl(*m, f.path.c_str(), nullptr, nullptr)) << c.what;
    EXPECT_EQ(m->GetNbVertex(), 1) << c.what;
    EXPECT_EQ(m->GetNbFace(), 0) << c.what;
  }
  MeshPtr m = NewMesh();
  EXPECT_FALSE(MxReadStl(*m, "/nonexistent/x.stl", nullptr, nullptr));
}

namespace {
// A binary STL of the given records (each a normal and three corners) under the given header and
// count field.
std::string BinaryStl(const char* header, uint32_t count, const std::vector<std::vector<float>>& records) {
  std::string b(84, '\0');
  std::memcpy(&b[0], header, std::strlen(header));
  std::memcpy(&b[80], &count, 4);
  for (const std::vector<float>& r : records) {
    std::string rec(50, '\0');
    std::memcpy(&rec[0], r.data(), 48);
    b += rec;
  }
  return b;
}
}  // namespace

// The kind comes from the content, not from the header's first word nor from the count; a text
// file cut short keeps its whole facets.
TEST(MxStl, KindFromContentAndFilesCutShort) {
  const std::vector<std::vector<float>> two = {{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0},
                                               {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0}};
  const std::string facet = "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n";
  const std::string facet2 = "facet normal 0 0 1\nouter loop\nvertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\nendfacet\n";
  struct Case {
    const char* what;
    std::string bytes;
    int faces, vertices;
  };
  // A count between 1 and the number of whole records is obeyed; 0 or a larger one gives way to
  // the file size. So count 1 reads one face with 3 vertices, while 0 and 9 read both, whose
  // shared side leaves 4 vertices.
  for (const Case& c : {
           Case{"binary, solid header, count 0", BinaryStl("solid part", 0, two), 2, 4},
           Case{"binary, solid header, count too large", BinaryStl("solid part", 9, two), 2, 4},
           Case{"binary, solid header, right count", BinaryStl("solid part", 2, two), 2, 4},
           Case{"binary, solid header naming facets", BinaryStl("solid facet endsolid", 0, two), 2, 4},
           Case{"binary, bytes after the counted records", BinaryStl("solid", 2, two) + "trailing", 2, 4},
           Case{"binary, count smaller than the records", BinaryStl("solid", 1, two), 1, 3},
           Case{"binary, no records", BinaryStl("solid", 0, {}), 0, 0},
           Case{"text without endsolid", "solid x\n" + facet + facet2, 2, 4},
           Case{"text cut inside a facet", "solid x\n" + facet + facet2.substr(0, 50), 1, 3},
           Case{"text cut inside a keyword", "solid x\n" + facet + facet2.substr(0, facet2.size() - 4), 1, 3},
           Case{"text cut inside endsolid", "solid x\n" + facet + facet2 + "endso", 2, 4},
           Case{"empty text solid", "solid x\nendsolid x\n", 0, 0},
       }) {
    TempFile f("k.stl");
    f.write(c.bytes);
    MeshPtr m = NewMesh();
    m->AddVertex(GxVector3(7, 7, 7));
    ASSERT_TRUE(MxReadStl(*m, f.path.c_str(), nullptr, nullptr)) << c.what;
    EXPECT_EQ(m->GetNbFace(), c.faces) << c.what;
    // The vertex placed before the read is still there: reading STL adds to the mesh, where Load
    // replaces its content.
    EXPECT_EQ(m->GetNbVertex(), 1 + c.vertices) << c.what;
  }
}

namespace {
// Reads bytes into a mesh holding one vertex: a failure must leave that mesh as it was, a
// success add at most maxFaces faces with finite corners. Returns the faces read, or -1.
int ReadChecked(const TempFile& f, const std::string& bytes, long maxFaces) {
  f.write(bytes);
  MeshPtr m = NewMesh();
  m->AddVertex(GxVector3(7, 7, 7));
  if (!MxReadStl(*m, f.path.c_str(), nullptr, nullptr)) {
    EXPECT_EQ(m->GetNbVertex(), 1);
    EXPECT_EQ(m->GetNbFace(), 0);
    return -1;
  }
  EXPECT_LE(m->GetNbFace(), maxFaces);
  for (MxPstMesh::vertex* v : Collect(m->GetIterVertex()))
    for (int a = 0; a < 3; ++a) EXPECT_TRUE(std::isfinite(v->coo[a]));
  return int(m->GetNbFace());
}
}  // namespace

// Every prefix of a small file, and random byte flips: a clean failure or a clean read.
TEST(MxStl, CutAndFlippedFiles) {
  MeshPtr cube = NewMesh();
  AddUnitCube(*cube, 1.5, 2.25, 0.125);
  MeshPtr two = NewMesh();
  auto [a, b, c] = AddPoints(*two, {GxVector3(0, 0, 0), GxVector3(1.5, 0, 0.25), GxVector3(1.5, 2, 0)});
  AddFace(*two, a, b, c);
  AddFace(*two, a, c, two->AddVertex(GxVector3(-0.5, 2, 0.125)));
  TempFile f("c.stl");
  ASSERT_TRUE(MxWriteStl(*two, f.path.c_str(), false, nullptr, nullptr));
  const std::string text = f.read();
  ASSERT_TRUE(MxWriteStl(*cube, f.path.c_str(), true, nullptr, nullptr));
  const std::string binary = f.read();

  // Once the first FACET is complete, the prefix is known as text and the facet count has to match
  // exactly. Before that it may be refused or read as empty, so -1 and 0 both pass.
  const size_t firstFacet = text.find("FACET") + 5;
  for (size_t n = 0; n <= text.size(); ++n) {
    const std::string cut = text.substr(0, n);
    // A facet is whole once its closing word is.
    int whole = 0;
    for (size_t at = cut.find("ENDFACET"); at != std::string::npos; at = cut.find("ENDFACET", at + 1)) ++whole;
    const int got = ReadChecked(f, cut, 12);
    if (n >= firstFacet)
      EXPECT_EQ(got, whole) << n;
    else
      EXPECT_LE(got, 0) << n;
  }
  // The count field says 12, so a shorter prefix is measured by its size: 184 bytes are 84 + 2 *
  // 50 and give two faces, while 185 end inside a record and are refused. The test n >= 84 comes
  // first because n - 84 is unsigned.
  for (size_t n = 0; n <= binary.size(); ++n) {
    const int got = ReadChecked(f, binary.substr(0, n), 12);
    // Shorter than its count: whole records only, read from the size.
    const bool whole = n >= 84 && (n - 84) % 50 == 0;
    EXPECT_EQ(got, whole ? int(n - 84) / 50 : -1) << n;
  }

  std::mt19937 rnd(12345);
  for (const std::string* file : {&text, &binary}) {
    for (int round = 0; round < 500; ++round) {
      std::string b = *file;
      const int flips = 1 + int(rnd() % 3);
      // The mask runs from 1 to 255 and skips 0, so a flip changes its byte; two flips may still
      // meet in one place.
      for (int k = 0; k < flips; ++k) b[rnd() % b.size()] ^= char(1 + rnd() % 255);
      // The checks inside ReadChecked are the test. The limit of 12 is the cube's face count,
      // which a damaged count must not exceed.
      ReadChecked(f, b, 12);
    }
  }
}

// ---------------------------------------------------------------- ISO G-code

TEST(MxIso, SquareClosesOnItsStart) {
  TempFile f("a.iso");
  f.write("%\nG0 X0 Y0 Z0;\nG1 X1 Y0 Z0;\nG1 X1 Y1 Z0;\nG1 X0 Y1 Z0;\nG1 X0 Y0 Z0;\n");
  MeshPtr m = NewMesh();
  ASSERT_TRUE(MxReadIso(*m, f.path.c_str()));
  EXPECT_EQ(m->GetNbVertex(), 4);
  ASSERT_EQ(m->GetNbEdge(), 4);
  MxPstMesh::edge* last = *m->GetIterEdge();
  // Vertices are collected newest first, so back() is the starting point: the closing move reuses
  // it and adds no fifth vertex.
  EXPECT_EQ(last->v[1], Collect(m->GetIterVertex()).back());
}

TEST(MxIso, WordsAreParsedNumerically) {
  struct Case {
    const char* what;
    std::string text;
    long vertices, edges;
    double lastX, lastY, lastZ;
  };
  const std::string longComment(400, 'c');
  // Missing coordinates keep their last value, so X4 after (1, 2, 3) ends at (4, 2, 3). Text after
  // a semicolon is skipped, which leaves Y at 0 in spite of Y99. A later G0 starts a new path
  // without an edge, and an end point equal to the path's start reuses its vertex: down and up
  // again makes two edges over two vertices.
  for (const Case& c : {
           Case{"G01 is a feed move", "%\nG00 X0 Y0 Z5\nG01 X2 Y0 Z5\n", 2, 1, 2, 0, 5},
           Case{"block numbers", "%\nN10 G0 X1 Y2 Z3\nN20 G1 X4\n", 2, 1, 4, 2, 3},
           Case{"modal coordinates", "%\nG0 X0 Y0 Z0;\nG1 X5;\n", 2, 1, 5, 0, 0},
           Case{"tool change ignored", "%\nG0 X0 Y0 Z0\nM6 G0 X9\nG1 X1\n", 2, 1, 1, 0, 0},
           Case{"feed before rapid", "%\nG1 X3 Y0 Z0\n", 2, 1, 3, 0, 0},
           Case{"long line and comments", "%\nG0 X0 Y0 Z0 (" + longComment + ")\nG1 X7 ; Y99\n", 2, 1, 7, 0, 0},
           Case{"lower case, no spaces, CR LF", "%\r\ng0x1y1z1\r\ng1x2\r\n\r\n", 2, 1, 2, 1, 1},
           Case{"second rapid starts anew", "%\nG0 X0 Y0 Z0\nG1 X1\nG0 X5\nG1 X6\n", 4, 2, 6, 0, 0},
           Case{"feed back to the start", "%\nG0 X0 Y0 Z5\nG1 Z0\nG1 Z5\n", 2, 2, 0, 0, 5},
           Case{"empty", "", 0, 0, 0, 0, 0},
       }) {
    TempFile f("w.iso");
    f.write(c.text);
    MeshPtr m = NewMesh();
    ASSERT_TRUE(MxReadIso(*m, f.path.c_str())) << c.what;
    EXPECT_EQ(m->GetNbVertex(), c.vertices) << c.what;
    EXPECT_EQ(m->GetNbEdge(), c.edges) << c.what;
    if (c.edges > 0) {
      const GxVector3& p = (*m->GetIterEdge())->v[1]->coo;
      EXPECT_EQ(p[0], c.lastX) << c.what;
      EXPECT_EQ(p[1], c.lastY) << c.what;
      EXPECT_EQ(p[2], c.lastZ) << c.what;
    }
  }
  MeshPtr m = NewMesh();
  EXPECT_FALSE(MxReadIso(*m, "/nonexistent/a.iso"));
}
