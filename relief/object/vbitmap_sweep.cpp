// The relief's sweep operations: each builds the sweep curves and the section from the given
// polylines, runs the path or fit engine on the relief's own height map and discards it.
#include "relief/compute/zmsweep.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"

namespace {

// Bundles a polyline and its closed state. The curve keeps its own points: ZmFlatSkin deletes its
// chain straight after SetPoints and sweeps afterwards.
ZmSweepCurve VbitmapSweepCurve(int count, const GxVector3* points, bool closed) {
  ZmSweepCurve curve;
  curve.SetPoints(count, points);
  curve.SetClosed(closed);
  return curve;
}

// Joins two polylines into one section with a single closed state: closed1 true with closed2 false
// gives an open section.
ZmSweepSection VbitmapSweepSection(int count1, const GxVector3* curve1, bool closed1, int count2,
                                   const GxVector3* curve2, bool closed2) {
  ZmSweepSection section;
  section.SetCurves(count1, curve1, count2, curve2);
  // One open curve makes the section open: neither is closed by appending its first point.
  section.SetClosed(closed1 && closed2);
  return section;
}

}  // namespace

// The plain form of the two-rail sweep. It passes a null compression curve, which makes the other
// method skip SetCompression, so the trailing 0 and 0.0 are never used.
void CVbitmap::SweepTwoRails(int count1, const GxVector3* rail1, bool closed1, int count2, const GxVector3* rail2,
                             bool closed2, int sectionCount1, const GxVector3* section1, bool sectionClosed1,
                             int sectionCount2, const GxVector3* section2, bool sectionClosed2) {
  SweepTwoRailsCompressed(count1, rail1, closed1, count2, rail2, closed2, sectionCount1, section1, sectionClosed1,
                          sectionCount2, section2, sectionClosed2, 0, nullptr, 0.0);
}

// Configures a sweeper that lives for this call only, then runs it; every setter has to come
// before Run.
void CVbitmap::SweepTwoRailsCompressed(int count1, const GxVector3* rail1, bool closed1, int count2,
                                       const GxVector3* rail2, bool closed2, int sectionCount1,
                                       const GxVector3* section1, bool sectionClosed1, int sectionCount2,
                                       const GxVector3* section2, bool sectionClosed2, int compressionCount,
                                       const GxVector3* compression, double offset) {
  ZmSweeper sweeper;
  // The sweeper gets the address of the relief's own map, so there is no result to copy back after
  // Run.
  sweeper.SetGrid(&GetZMap());
  sweeper.SetTwoRails(VbitmapSweepCurve(count1, rail1, closed1), VbitmapSweepCurve(count2, rail2, closed2));
  sweeper.SetSection(
      VbitmapSweepSection(sectionCount1, section1, sectionClosed1, sectionCount2, section2, sectionClosed2));
  // The pointer decides, not the count: a null curve leaves compression unset and ignores the
  // offset. The curve is always passed as open.
  if (compression) sweeper.SetCompression(VbitmapSweepCurve(compressionCount, compression, false), offset);
  sweeper.Run();
  SetFlags(1);
}

// Same delegation as SweepTwoRails, with the two corner kinds passed through unchanged.
void CVbitmap::SweepOneRail(int count, const GxVector3* rail, bool closed, int sectionCount1,
                            const GxVector3* section1, bool sectionClosed1, int sectionCount2,
                            const GxVector3* section2, bool sectionClosed2, int exteriorKind, int innerKind) {
  SweepOneRailCompressed(count, rail, closed, sectionCount1, section1, sectionClosed1, sectionCount2, section2,
                         sectionClosed2, 0, nullptr, 0.0, exteriorKind, innerKind);
}

void CVbitmap::SweepOneRailCompressed(int count, const GxVector3* rail, bool closed, int sectionCount1,
                                      const GxVector3* section1, bool sectionClosed1, int sectionCount2,
                                      const GxVector3* section2, bool sectionClosed2, int compressionCount,
                                      const GxVector3* compression, double offset, int exteriorKind,
                                      int innerKind) {
  ZmSweeper sweeper;
  sweeper.SetGrid(&GetZMap());
  sweeper.SetOneRail(VbitmapSweepCurve(count, rail, closed));
  // Exterior kind first, inner kind second; both are plain ints, so a swap would compile
  // unnoticed.
  sweeper.SetCornerKinds(exteriorKind, innerKind);
  sweeper.SetSection(
      VbitmapSweepSection(sectionCount1, section1, sectionClosed1, sectionCount2, section2, sectionClosed2));
  if (compression) sweeper.SetCompression(VbitmapSweepCurve(compressionCount, compression, false), offset);
  sweeper.Run();
  SetFlags(1);
}

// Fits a section between a top and a lateral view, and unlike the rail sweeps reports an outcome.
// The two markers are far apart in the parameter list: markerX follows the lateral view, markerZ
// comes last.
int CVbitmap::SweepFit(int topCount, const GxVector3* top, int lateralCount, const GxVector3* lateral,
                       double markerX, int sectionCount1, const GxVector3* section1, bool sectionClosed1,
                       int sectionCount2, const GxVector3* section2, bool sectionClosed2, double markerZ) {
  ZmFitSweeper fit;
  fit.SetGrid(&GetZMap());
  // Both views are always closed outlines; callers have no flag to change that.
  fit.SetViews(VbitmapSweepCurve(topCount, top, true), VbitmapSweepCurve(lateralCount, lateral, true), markerX,
               markerZ);
  fit.SetSection(VbitmapSweepSection(sectionCount1, section1, sectionClosed1, sectionCount2, section2, sectionClosed2));
  const int result = fit.Run();
  // Any other code leaves the flags alone and goes back to the caller as it is, so callers must
  // compare with kZmFitDone rather than test for zero or non-zero.
  if (result == kZmFitDone) SetFlags(1);
  return result;
}
