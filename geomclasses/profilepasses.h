// Tools over the centre and foot trees of the inscribed-disc offset: strict local maxima of z
// along the lists, and profile passes (between each foot and its centre, the point at a
// fraction t of the way, its z a profile function of t times the disc radius), plus the warp
// and blend helpers of profile functions.
#pragma once

class CObject;
class CListPt3D;
class CListListPt3D;
class CVect3D;

using ProfileFunction = double (*)(double);

// Points whose z is strictly above both neighbours along their list (lists wrap or continue
// into their neighbours), for every list below node.
void CollectLocalMaxZ(CObject* node, CListPt3D& out);
void LocalMaxZ(CObject* node, CListPt3D& out);
// The profile under a parameter warp controlled by x (identity for x = 0).
double ProfileWarp(double a, ProfileFunction fn, double x);
// A warped value weighted along r in [0, 1], blended near both ends with two other warps.
double ProfileBlend(double r, double b, ProfileFunction fn, double c, double d, double e, double f, double g,
                    double h, double l, double m);
void ProfilePassPoint(CListPt3D& out, double t, ProfileFunction fn, const CVect3D& F, const CVect3D& C);
void ProfilePassSegment(CListPt3D& out, double t, ProfileFunction fn, const CVect3D& F0, const CVect3D& F1,
                        const CVect3D& C0, const CVect3D& C1);
void ProfilePassNode(CObject* centres, CObject* feet, CListListPt3D& out, double t, ProfileFunction fn);
void ProfilePassLevel(CListListPt3D* centres, CListListPt3D* feet, CListListPt3D& out, double t, ProfileFunction fn);
// n passes at t = i / (n - 1), n >= 2: pass 0 on the feet, pass n - 1 on the centres.
void ProfilePasses(CListListPt3D* centres, CListListPt3D* feet, int n, CListListPt3D& out, ProfileFunction fn);
