// Projection of the selected points of the edited curve onto a guide: the points projected are
// the selected ones, on open and closed contours alike, in one undo step.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "doceditfixture.h"
#include "document/draftadoc.h"
#include "objects/repere.h"
#include "shell/undostack.h"

namespace {

class PointProjectionTest : public DocEditTest {
 protected:
  CCourbe* Edit(bool closed) {
    auto* curve = new CCourbe;
    curve->MoveTo(CVect3D(0, 0, 0));
    curve->LineTo(CVect3D(1, 0, 0), 0);
    curve->LineTo(CVect3D(2, 0, 0), 0);
    if (closed) {
      curve->LineTo(CVect3D(1, -1, 0), 0);
      curve->LineTo(CVect3D(0, 0, 0), 0);
      curve->ClosePath();
    }
    curve->UpdateBox();
    AddGroup("g", {curve});
    EnterMode(2);
    doc->SetEditedCurve(curve);
    return curve;
  }
  std::vector<CVect3D> Points() {
    std::vector<CVect3D> out;
    auto* curve = dynamic_cast<CCourbe*>(doc->GetEditedCurve());
    const CPtCtrArray& a = curve->GetContour(0)->GetPointArray();
    for (int i = 0; i < a.GetSize(); ++i) out.push_back(a[i]->GetPoint3D());
    return out;
  }
};

TEST_F(PointProjectionTest, MovesExactlyTheSelectedElementOntoTheGuide) {
  // Element 0 of an open contour is its start point, the last element its end; a closed contour
  // stores its start point last.
  const struct {
    bool closed;
    int element;
  } cases[] = {{false, 0}, {false, 1}, {false, 2}, {true, 0}, {true, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.closed << " " << c.element);
    CCourbe* curve = Edit(c.closed);
    std::vector<CVect3D> expect = Points();
    expect[c.element].y = 0.5;
    doc->SelectPoint(curve->GetContour(0)->GetPointArray()[c.element]);
    std::unique_ptr<CRepere> guide(doc->MakeGuide(0, 0.5, CVect3D(0, 0, 0)));
    ASSERT_EQ(doc->ProjectPointsVertically(guide.get()), 1);
    EXPECT_NE(doc->GetEditedCurve(), curve);
    EXPECT_EQ(Points(), expect);
    EXPECT_TRUE(doc->GetSelectedPoints()->IsEmpty());
    doc->GetUndoStack()->Undo();
  }
}

}  // namespace
