// The IGES curve module through the program's call of the import library by format type code 6:
// the point and the curves (line, arc, moved ellipse, B-spline, composite) of a file land in
// metres, their arcs and conics as conic pieces; cut files give a message or what was read whole.
#include <filesystem>
#include <string>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "document/draftadoc.h"
#include "installedimport_test.h"
#include "objects/marker.h"
#include "objects/travail.h"

namespace fs = std::filesystem;

namespace {

struct Mm {
  double x, y;
};

class IgesCurvesTest : public InstalledImportTest {
 protected:
  void SetUp() override {
    InstalledImportTest::SetUp();
    fs::create_symlink(std::string(QV_TEST_ROOT) + "/bin/libIngra.so", Path("bin/libIngra.so"));
    Install("Igs2in.so");
  }
  // The on-curve points of every curve of the new layer, the markers, and the conic control points.
  void Collect(CObDrafta* object) {
    if (auto* curve = dynamic_cast<CCourbe*>(object)) {
      ++curves;
      for (int i = 0; CContour* c = curve->GetContour(i); ++i)
        for (int k = 0; k < c->GetPointArray().GetSize(); ++k) {
          const CPtCtr4D* p = c->GetPointArray()[k];
          if (std::fabs(p->w - 1) > 1e-9) ++conics;
          if (p->GetFlags() & CPtCtr4D::kOnCurve) onCurve.push_back({p->x / p->w * 1000, p->y / p->w * 1000});
        }
    } else if (auto* marker = dynamic_cast<CMarker*>(object)) {
      double x, y, z;
      marker->GetPosition(x, y, z);
      markers.push_back({x * 1000, y * 1000});
    } else if (auto* container = dynamic_cast<CObDraftaCtn*>(object)) {
      for (int i = 0; i < container->GetChildCount(); ++i) Collect(container->GetChild(i));
    }
  }
  static bool Has(const std::vector<Mm>& points, Mm p) {
    for (const Mm& q : points)
      if (std::fabs(q.x - p.x) < 1e-6 && std::fabs(q.y - p.y) < 1e-6) return true;
    return false;
  }
  std::vector<Mm> onCurve, markers;
  int curves = 0, conics = 0;
};

}  // namespace

TEST_F(IgesCurvesTest, CurvesOfTheFileLandInMetres) {
  const std::string file = std::string(QV_IGESCURVES_DATA) + "/curves.igs";
  CTravail* work = doc->GetTravail();
  const int before = work->GetChildCount();
  ASSERT_EQ(doc->ImportThroughIngra(file.c_str(), nullptr, nullptr, 6), 1);
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_EQ(work->GetChildCount(), before + 1);
  Collect(work->GetChild(before));
  EXPECT_EQ(markers.size(), 1u);
  EXPECT_TRUE(Has(markers, {5, 5}));
  // Line, arc, ellipse, B-spline and the composite (the IGES library hands a composite over as
  // its pieces, each a curve).
  EXPECT_EQ(curves, 6);
  for (Mm p : {Mm{0, 0}, Mm{40, 0}, Mm{70, 20}, Mm{50, 20}, Mm{70, 0}, Mm{100, 0}, Mm{0, 50}, Mm{10, 60}})
    EXPECT_TRUE(Has(onCurve, p)) << p.x << " " << p.y;
  EXPECT_GT(conics, 0);
}

TEST_F(IgesCurvesTest, CutFilesNeverCrash) {
  const Bytes whole = ReadBytes(std::string(QV_IGESCURVES_DATA) + "/curves.igs");
  const std::string file = Path("cut.igs");
  for (size_t n = 0; n < whole.size(); n += 37) {
    WriteBytes(file, Bytes(whole.begin(), whole.begin() + static_cast<long>(n)));
    const int result = doc->ImportThroughIngra(file.c_str(), nullptr, nullptr, 6);
    // Nothing built is said; something built is imported.
    if (result == 0) EXPECT_FALSE(TakeMessages().empty()) << n;
    TakeMessages();
  }
}
