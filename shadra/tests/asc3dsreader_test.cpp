/*
 * Checks the reader of 3D Studio ASCII scenes from four sides: the exact contents of one sample
 * scene, the status and names for a table of small well-formed and malformed texts, reading from
 * disk, and consistency of the result under damage. Most tests go through AscRead, which parses a
 * text and frees its meshes when it leaves scope. The sample scene serves three of the tests, so
 * an edit to it changes the expected names, counts and coordinates in each of them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "meshmapping_support.h"
#include "mx/mxpstmesh.h"
#include "shadra/dialogs/asc3dsreader.h"

namespace {

// Two objects around a light: a mapped box side (two faces, smoothing groups) and a plain
// triangle, with a page header and the ambient line a 3D Studio export writes.
const char kAscScene[] =
    "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\n"
    "\n"
    "Named object: \"Side\"\n"
    "Tri-mesh, Vertices: 4     Faces: 2\n"
    "Mapped\n"
    "Vertex list:\n"
    "Vertex 0:  X:0.0     Y:0.0     Z:0.0     U:0.0     V:0.0\n"
    "Vertex 1:  X:10.0    Y:0.0     Z:0.0     U:1.0     V:0.0\n"
    "Vertex 2:  X:10.0    Y:5.0     Z:0.0     U:1.0     V:1.0\n"
    "Vertex 3:  X:0       Y:5       Z:-.5     U:0.0     V:1.0\n"
    "Face list:\n"
    "Face 0:    A:0 B:1 C:2 AB:1 BC:1 CA:0\n"
    "Material:\"STEEL\"\n"
    "Smoothing:  3, 5\n"
    "Page 2\n"
    "Face 1:    A:0 B:2 C:3 AB:0 BC:1 CA:1\n"
    "Material:\"GOLD\"\n"
    "Smoothing:  2\n"
    "\n"
    "Named object: \"Light01\"\n"
    "Direct light\n"
    "Position:  X:-100 Y:-100 Z:100\n"
    "Light color: Red=1 Green=1 Blue=1\n"
    "\n"
    "Named Object: \"Tri\n angle\"\n"
    "Tri-mesh, Vertices: 3     Faces: 1\n"
    "Vertex list:\n"
    "Vertex 0:  X:1 Y:2 Z:3\n"
    "Vertex 1:  X:-1 Y:2 Z:1.5e3 Y:7\n"
    "Vertex 2:  X:1 Y:- Z:3\n"
    "Face list:\n"
    "Face 0:    A:2 B:1 C:0 AB:1 BC:1 CA:1\n"
    "Material:\"WOOD\"\n";

// Parses in the constructor and frees in the destructor, so the meshes are released even when a
// failed ASSERT leaves the test early.
struct AscRead {
  Asc3dsResult r;
  int status = -1;
  explicit AscRead(const std::string& text, bool build = true) {
    // Has to be set before the parse, which takes it from the result it fills.
    r.buildMeshes = build;
    status = Asc3dsParse(text, r);
  }
  ~AscRead() { Asc3dsFreeMeshes(r); }
};

std::vector<MxPstMesh::vertex*> AscVertices(const MxPstMesh& m) {
  std::vector<MxPstMesh::vertex*> out;
  for (MxPstMesh::VertexIter it = m.GetIterVertex(); !it.End(); ++it) out.push_back(*it);
  return out;
}

}  // namespace

TEST(Asc3dsReader, ReadsObjectsMaterialsMeshesAndGroups) {
  // Declared before the read, so it is destroyed after the meshes have been freed.
  ShTestUVScope uv;
  AscRead a(kAscScene);
  ASSERT_EQ(a.status, kAsc3dsRead);
  // The scene names three objects, but the light is not counted.
  ASSERT_EQ(a.r.count, 2);
  // The last object of the file comes first; quotes go, blanks and line ends stay.
  EXPECT_EQ(a.r.names[0], "Tri\n angle");
  EXPECT_EQ(a.r.names[1], "Side");
  EXPECT_FALSE(a.r.materials[0].has_value());  // a plain mesh keeps no material
  EXPECT_EQ(a.r.materials[1], "STEEL");         // the first face's, not the later one's

  const MxPstMesh& side = *a.r.meshes[1];
  EXPECT_EQ(side.GetNbVertex(), 4);
  EXPECT_EQ(side.GetNbFace(), 2);
  std::vector<long> groups;
  for (MxPstMesh::FaceIter it = side.GetIterFace(); !it.End(); ++it) groups.push_back(side.GetFaceGrp(*it));
  std::sort(groups.begin(), groups.end());
  // The first face has "Smoothing: 3, 5" and keeps the first number, 3; the second has 2. The list
  // is sorted so that the test does not depend on the order of the faces.
  EXPECT_EQ(groups, (std::vector<long>{2, 3}));
  bool sawCorner = false;
  for (MxPstMesh::vertex* v : AscVertices(side)) {
    GxVector3 p;
    side.GetVertexCoo(v, p);
    const ShTestUV* t = ShTestUVOf(side, v);
    ASSERT_NE(t, nullptr);
    // The sample's mapping is its position scaled: the corner at (10, 5) has U 1 and V 1. Each
    // vertex can thus be checked without knowing its number, and exact comparison works because
    // only 0 and 1 occur.
    EXPECT_EQ(t->u, p[0] / 10.0);
    EXPECT_EQ(t->v, p[1] / 5.0);
    // The corner whose Z is written "-.5", without a leading digit. The flag proves that it was
    // met, since otherwise this check could be skipped unnoticed.
    if (p[0] == 0 && p[1] == 5) {
      EXPECT_EQ(p[2], -0.5);
      sawCorner = true;
    }
  }
  EXPECT_TRUE(sawCorner);

  // Integers as coordinates, an exponent cut at its letter, a lone minus as 0; a plain mesh's
  // vertices get (0, 0).
  const MxPstMesh& tri = *a.r.meshes[0];
  std::vector<std::array<double, 3>> pts;
  for (MxPstMesh::vertex* v : AscVertices(tri)) {
    GxVector3 p;
    tri.GetVertexCoo(v, p);
    pts.push_back({p[0], p[1], p[2]});
    ASSERT_NE(ShTestUVOf(tri, v), nullptr);
    EXPECT_EQ(ShTestUVOf(tri, v)->u, 0.0f);
    EXPECT_EQ(ShTestUVOf(tri, v)->v, 0.0f);
  }
  std::sort(pts.begin(), pts.end());
  // Sorted by X, then Y, then Z. The line "X:-1 Y:2 Z:1.5e3 Y:7" gives (-1, 2, 1.5), so the second
  // Y has no effect, and "Y:-" gives the 0 in (1, 0, 3).
  EXPECT_EQ(pts, (std::vector<std::array<double, 3>>{{-1, 2, 1.5}, {1, 0, 3}, {1, 2, 3}}));
  EXPECT_EQ(tri.GetNbFace(), 1);
}

namespace {

// The header declares three vertices and one face whatever the body holds, which lets a case
// contradict it with a fourth vertex.
std::string AscMesh(const char* name, const char* body) {
  return std::string("Named object: \"") + name + "\"\nTri-mesh, Vertices: 3 Faces: 1\n" + body;
}
// Ends without a line break so that a case can append " Smoothing: ..." directly after the
// material.
const char kAscMappedBody[] =
    "Mapped\nVertex list:\n"
    "Vertex 0: X:0 Y:0 Z:0 U:0 V:0\nVertex 1: X:1 Y:0 Z:0 U:1 V:0\nVertex 2: X:0 Y:1 Z:0 U:0 V:1\n"
    "Face list:\nFace 0: A:0 B:1 C:2 AB:1 BC:1 CA:1 Material:\"M\"";
const char kAscPlainBody[] =
    "Vertex list:\nVertex 0: X:0 Y:0 Z:0\nVertex 1: X:1 Y:0 Z:0\nVertex 2: X:0 Y:1 Z:0\n"
    "Face list:\nFace 0: A:0 B:1 C:2 AB:1 BC:1 CA:1";

}  // namespace

// What a file's outline gives: the status, the names read (newest first) and whether the last
// object read came with its mesh faces.
TEST(Asc3dsReader, OutlinesOfFiles) {
  // A good mesh placed ahead of most malformed ones, to show that objects read before an error
  // stay in the result.
  const std::string first = AscMesh("first", kAscPlainBody) + "\n";
  // An object whose lists are at fault still appears in the expected names, ahead of "first". The
  // last two cases fail in the name or the vertex count, before any object is entered, and so
  // expect no names.
  struct Case {
    const char* what;
    std::string text;
    int status;
    std::vector<std::string> names;
  } cases[] = {
      {"empty file", "", kAsc3dsRead, {}},
      {"no named object", "Ambient light color: Red=0.3\nPage 1\n", kAsc3dsRead, {}},
      {"only a light", "Named object: \"L\"\nDirect light\n", kAsc3dsRead, {}},
      {"two meshes", first + AscMesh("second", kAscMappedBody), kAsc3dsRead, {"second", "first"}},
      {"smoothing with two numbers", first + AscMesh("s", kAscMappedBody) + " Smoothing: 1, 2", kAsc3dsRead,
       {"s", "first"}},
      {"smoothing with three numbers", first + AscMesh("s", kAscMappedBody) + " Smoothing: 1, 2, 3", kAsc3dsSyntaxError,
       {"s", "first"}},
      {"smoothing on a plain face", first + AscMesh("p", kAscPlainBody) + " Smoothing: 1", kAsc3dsSyntaxError,
       {"p", "first"}},
      {"mapped face without material",
       first + AscMesh("m", "Mapped\nVertex list:\nVertex 0: X:0 Y:0 Z:0 U:0 V:0\nFace list:\nFace 0: A:0 B:0 C:0 "
                            "AB:1 BC:1 CA:1\nNamed object: \"after\"\n"),
       kAsc3dsSyntaxError, {"m", "first"}},
      {"empty vertex list", first + AscMesh("e", "Vertex list:\nFace list:\n"), kAsc3dsSyntaxError, {"e", "first"}},
      {"empty face list", first + AscMesh("e", "Vertex list:\nVertex 0: X:0 Y:0 Z:0\nFace list:\n"),
       kAsc3dsSyntaxError, {"e", "first"}},
      {"more vertices than declared",
       first + AscMesh("v", "Vertex list:\nVertex 0: X:0 Y:0 Z:0\nVertex 1: X:0 Y:0 Z:0\nVertex 2: X:0 Y:0 Z:0\n"
                            "Vertex 3: X:0 Y:0 Z:0\nFace list:\nFace 0: A:0 B:1 C:2 AB:1 BC:1 CA:1\n"),
       kAsc3dsSyntaxError, {"v", "first"}},
      {"face on a missing vertex",
       first + AscMesh("f", "Vertex list:\nVertex 0: X:0 Y:0 Z:0\nFace list:\nFace 0: A:0 B:1 C:0 AB:1 BC:1 CA:1\n"),
       kAsc3dsSyntaxError, {"f", "first"}},
      {"negative corner",
       first + AscMesh("f", "Vertex list:\nVertex 0: X:0 Y:0 Z:0\nFace list:\nFace 0: A:0 B:-1 C:0 AB:1 BC:1 CA:1\n"),
       kAsc3dsSyntaxError, {"f", "first"}},
      {"negative vertex count", "Named object: \"n\"\nTri-mesh, Vertices: -3 Faces: 1\n", kAsc3dsSyntaxError, {}},
      {"unclosed name", "Named object: \"n\nTri-mesh,", kAsc3dsSyntaxError, {}},
  };
  for (const Case& c : cases) {
    // Both modes have to give the same status and names, so skipping the meshes must not skip any
    // of the syntax checks.
    for (bool build : {false, true}) {
      AscRead a(c.text, build);
      EXPECT_EQ(a.status, c.status) << c.what;
      EXPECT_EQ(a.r.names, c.names) << c.what;
      ASSERT_EQ(a.r.count, int(c.names.size())) << c.what;
      ASSERT_EQ(a.r.materials.size(), c.names.size()) << c.what;
      ASSERT_EQ(a.r.meshes.size(), c.names.size()) << c.what;
      // With building on, the object in which the error occurred has a mesh too; with it off,
      // every entry is present but null.
      for (MxPstMesh* m : a.r.meshes) EXPECT_EQ(m != nullptr, build) << c.what;
    }
  }
}

TEST(Asc3dsReader, ReadingFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = QDir(dir.path()).filePath("scene.asc");
  Asc3dsResult r;
  // The file does not exist yet. The same result object is then used for the successful reads
  // below.
  EXPECT_EQ(Asc3dsRead(path.toStdString(), r), kAsc3dsCannotOpen);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(kAscScene);
  // Closing flushes the text to disk before the reader opens the file by its path.
  f.close();
  // No AscRead guards this result, and without meshes there is nothing to free.
  r.buildMeshes = false;
  ASSERT_EQ(Asc3dsRead(path.toStdString(), r), kAsc3dsRead);
  EXPECT_EQ(r.names, (std::vector<std::string>{"Tri\n angle", "Side"}));
  // A second read starts afresh.
  ASSERT_EQ(Asc3dsRead(path.toStdString(), r), kAsc3dsRead);
  EXPECT_EQ(r.count, 2);
}

// Every cut and random damage of the scene: a result whose arrays agree, meshes whose faces
// stand on vertices of their own mesh, and never more objects than the whole file has.
TEST(Asc3dsReader, EveryTruncationAndRandomFlips) {
  const std::string scene = kAscScene;
  // A failed ASSERT returns from the lambda only, so the loops below go on with the next text. The
  // status is left unchecked, as a damaged text may still be a valid scene.
  auto check = [](const std::string& text, const char* what, size_t at) {
    AscRead a(text);
    ASSERT_GE(a.r.count, 0);
    ASSERT_LE(a.r.count, 3) << what << at;  // three named objects, one a light
    ASSERT_EQ(a.r.names.size(), size_t(a.r.count));
    ASSERT_EQ(a.r.meshes.size(), size_t(a.r.count));
    for (MxPstMesh* m : a.r.meshes) {
      ASSERT_NE(m, nullptr);
      for (MxPstMesh::FaceIter it = m->GetIterFace(); !it.End(); ++it) {
        MxPstMesh::vertex* v[3];
        m->GetFaceVertex(*it, v);
        for (MxPstMesh::vertex* x : v) ASSERT_NE(x, nullptr);
      }
    }
  };
  // Both ends are included: length 0 is the empty text and the last round is the whole scene.
  for (size_t n = 0; n <= scene.size(); ++n) check(scene.substr(0, n), "cut at ", n);
  // A fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::string bad = scene;
    // Replaces one to four bytes: round 6 has 6 % 4 = 2, so k runs over 0, 1 and 2. A position may
    // be drawn twice or get its old value back, so fewer bytes may really differ.
    for (int k = 0; k <= round % 4; ++k) bad[rng() % bad.size()] = char(rng() % 256);
    check(bad, "flip round ", size_t(round));
  }
}
