// Inscribed-disc offset of contour trees: for every edge of every closed contour of a tree of
// point lists, the centres of the largest discs touching the edge from its left without
// crossing any contour edge, radius capped at R. Two output trees of the input's shape: the
// centre tree (z = disc radius) and the foot tree (the contour points the centres belong to,
// z = 0). Right turns get a fan of centres around the vertex in one of three corner styles:
// 0 round at R, 1 on the two offset lines, 2 radii R cos(angle).
//
// A CListListPt3D whose first member is a CListPt3D is a contour level (one point list per
// contour); other lists of lists hold further nodes. The segment j of a list runs from point
// j - 1 to point j; lists are closed (or their parent is) so that every point has neighbours.
// Only x and y of the input are read.
#pragma once

#include "geomclasses/vect.h"

class CBoite2D;
class CEnvelope1D;
class CListListPt3D;
class CListPt3D;
struct TEnvelopePiece;

// One direction of a corner fan.
struct TFanRecord {
  CVect2D direction;  // unit
  double radius;
};

// Lowers each record's radius to the disc through P, centred along its direction, that touches
// segment QS; returns the largest radius afterwards, or -1 when P is an end of the segment.
double DiscRadiiToSegment(const CVect2D& P, TFanRecord* records, int n, const CVect2D& Q, const CVect2D& S);
// DiscRadiiToSegment for every segment below node, narrowing the search box as radii fall.
void DiscRadiiToTree(const CVect2D& P, TFanRecord* records, int n, CBoite2D& box, CObject* node);
// Lowers the radius function of edge AB (x = |AB|^2) by the discs tangent to AB touching CD.
void SegmentRadiusProfile(const CVect2D& A, const CVect2D& B, double x, const CVect2D& C, const CVect2D& D,
                          CEnvelope1D& radii);
void SegmentRadiiToTree(const CVect2D& A, const CVect2D& B, double x, double length, CBoite2D& box,
                        CEnvelope1D& radii, CObject* node);
// Centres (feet) of one piece of a radius function, flattened to the chord tolerance; t0 is
// never emitted by the piece itself.
void FlattenCentrePiece(CListPt3D& out, const TEnvelopePiece& piece, const CVect2D& A, const CVect2D& B,
                        const CVect2D& N, double length, double tol, double t0, double t1, double r0, double r1);
void FlattenFootPiece(CListPt3D& out, const TEnvelopePiece& piece, const CVect2D& A, const CVect2D& B,
                      const CVect2D& N, double length, double tol, double t0, double t1, double r0, double r1);
// The edge from point index - 1 to point index of the list.
void InscribedOffsetEdge(CListPt3D& list, int index, CObject* obstacles, double R, int style, double tol, double V,
                         CListPt3D& centres, CListPt3D& feet);
void InscribedOffsetNode(CObject* node, CObject* obstacles, double R, int style, double tol, double V,
                         CListListPt3D& centres, CListListPt3D& feet);
// The entry: root holds CListListPt3D nodes.
void InscribedOffsetTree(CListListPt3D* root, CObject* obstacles, double R, int style, double tol, double V,
                         CListListPt3D& centres, CListListPt3D& feet);
