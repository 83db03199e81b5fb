// The road of an IGES file as it comes from elsewhere, taken with File > Import... ("IGES files"):
// a square of straight lines in a subfigure placed twice (the second twice the size), a cylinder
// face whose trim loop runs across the seam of its closed surface, and a plane whose trim cannot
// be made. The drawing is exported with File > Export... as IGES and read by OpenCASCADE: each
// curve is there once per instance at its instance's size, the face has the area OpenCASCADE
// finds on the file itself; the failed trim is said in the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "iges/tests/igestextfile.h"
#include "shell/tests/roadtestsupport.h"

#ifdef QV_HAVE_IGES_PEER
#include <BRepAdaptor_Curve.hxx>
#include <BRepGProp.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>

#include "iges/tests/peer/peerexchange.h"
#endif

namespace fs = std::filesystem;

namespace {

using qv::e2e::Probe;
using qv::e2e::ProbeItem;

class IgesRoadEndToEnd : public qv::e2e::RoadTest {
 protected:
  void SetUp() override { SetUpProgram("qvigesroad"); }

  // File > Import... of an IGES file, its import options taken as they are offered, the reading
  // waited for.
  bool ImportIges(const fs::path& file) {
    if (!Import(file)) return false;
    if (!ClickButton("IGES Import Options", "OK")) return false;
    if (!WaitGone("IGES Import Options")) return false;
    Sleep(500);
    return WaitGone("File import", 60000);
  }

  // Everything selected (Ctrl+L) and written with File > Export... as "IGES", its export options
  // taken as they are offered; whether the file was written.
  bool ExportIges(const fs::path& file) {
    ActivateMain();
    Key("ctrl+l");
    Sleep(400);
    if (!MenuCommand({"File", "Export..."})) return false;
    Probe p;
    for (int i = 0; i < 100 && !(p = Ask(), p.modal >= 0 && p.Window(p.modal)->Has('d')); ++i) Sleep(100);
    if (p.modal < 0) return false;
    // The type of file: the box that shows a pattern, opened and moved down until it shows "IGES".
    const auto typeBox = [](const Probe& q) -> const ProbeItem* {
      for (const ProbeItem& w : q.widgets)
        if (w.window == q.modal && w.kind == "combo" && w.text.find("(*.") != std::string::npos) return &w;
      return nullptr;
    };
    for (int tries = 0; tries < 20; ++tries) {
      const ProbeItem* box = typeBox(p);
      if (!box) return false;
      if (box->text.find("IGES") != std::string::npos) break;
      Click(*box);
      Sleep(300);
      Key("Down");
      Key("Return");
      Sleep(300);
      p = Ask();
    }
    const ProbeItem* name = p.Widget(p.modal, "edit", "fileNameEdit");
    if (!name) return false;
    Click(*name);
    Key("ctrl+a");
    Type(file.string());
    Key("Return");
    if (!ClickButton("IGES Export options", "OK")) return false;
    for (int i = 0; i < 100 && !fs::exists(file); ++i) Sleep(100);
    Sleep(500);
    return fs::exists(file);
  }
};

#ifdef QV_HAVE_IGES_PEER
TopoDS_Shape PeerRead(const fs::path& file) {
  InitPeerDataExchange();
  IGESControl_Reader reader;
  if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return TopoDS_Shape();
  reader.TransferRoots();
  return reader.OneShape();
}

double PeerArea(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props, 1e-9);
  return props.Mass();
}
#endif

}  // namespace

TEST_F(IgesRoadEndToEnd, SubfiguresAFaceAcrossTheSeamAndAFailedTrimComeInAsTheFileHoldsThem) {
#ifndef QV_HAVE_IGES_PEER
  GTEST_SKIP() << "OpenCASCADE's IGES data exchange is not installed: nothing reads the export";
#else
  const fs::path squares = work_ / "docs" / "squares.igs", seam = work_ / "docs" / "seam.igs";
  const fs::path failed = work_ / "docs" / "failed.igs", exported = work_ / "out" / "drawing.igs";
  fs::create_directories(exported.parent_path());
  std::ofstream(squares) << igestext::SubfigureUsedTwice(10, 40);
  // Half round the cylinder of radius 10, from u = -pi/2 to pi/2 on a surface closed over
  // [0, 2 pi], 25 high.
  const double pi = 3.14159265358979323846;
  std::ofstream(seam) << igestext::TrimmedCylinder(10, 30, -pi / 2, pi / 2, 2, 27);
  std::ofstream(failed) << igestext::TrimmedPlaneThatFails(30, 20);
  const double faceArea = PeerArea(PeerRead(seam));
  ASSERT_NEAR(faceArea, 10 * pi * 25, 1e-3) << "OpenCASCADE's reading of the face";

  // A machine set up, as a new user's program has one after its first start.
  InstallModel("ISOENGRAVER", work_ / "out" / "engraver.iso");
  ASSERT_TRUE(StartEmpty()) << Log();
  ASSERT_TRUE(ImportIges(squares)) << "no import of the subfigures";
  EXPECT_EQ(AnswerMessage(), "") << "the import said something of a file read whole";
  ASSERT_TRUE(ImportIges(seam)) << "no import of the face";
  EXPECT_EQ(AnswerMessage(), "") << "the import said something of a file read whole";
  Shot("imported.png");
  ASSERT_TRUE(ExportIges(exported)) << "no IGES export";
  EXPECT_EQ(AnswerMessage(), "") << "the export said something";

  // A file whose one surface cannot be trimmed: the program says so, in words, with the log.
  ASSERT_TRUE(ImportIges(failed)) << "no import of the failed trim";
  Sleep(500);
  const std::string said = AnswerMessage();
  EXPECT_NE(said.find("untrimmed"), std::string::npos) << "said: " << said;
  EXPECT_NE(said.find("See the messages in"), std::string::npos) << "said: " << said;
  Shot("failed.png");
  KeepShot("imported.png", "roads-iges-imported.png");
  if (HasFatalFailure()) return;
  EXPECT_EQ(SaveAs(work_ / "docs" / "drawing.kxd"), true) << Log();
  EXPECT_EQ(SaveAndQuit(), 0) << Log();

  // What OpenCASCADE reads of the export: the face with its area, and the curves that bound no
  // face, one per line of each instance: the square's 4 sides of 10 and its diagonal, then 20 and
  // the diagonal of that.
  const TopoDS_Shape shape = PeerRead(exported);
  ASSERT_FALSE(shape.IsNull());
  int faces = 0;
  for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) ++faces;
  EXPECT_EQ(faces, 1);
  EXPECT_NEAR(PeerArea(shape), faceArea, 0.01 * faceArea) << "the face's area";
  TopTools_IndexedDataMapOfShapeListOfShape owners;
  TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, owners);
  std::vector<double> lengths;
  for (int i = 1; i <= owners.Extent(); ++i) {
    if (!owners(i).IsEmpty()) continue;
    BRepAdaptor_Curve c(TopoDS::Edge(owners.FindKey(i)));
    lengths.push_back(GCPnts_AbscissaPoint::Length(c));
  }
  std::sort(lengths.begin(), lengths.end());
  const double d = 10 * std::sqrt(2.0);
  const std::vector<double> expected{10, 10, 10, 10, d, 20, 20, 20, 20, 2 * d};
  ASSERT_EQ(lengths.size(), expected.size()) << "each curve once per instance";
  for (std::size_t i = 0; i < lengths.size(); ++i) EXPECT_NEAR(lengths[i], expected[i], 1e-3) << i;
#endif
}
