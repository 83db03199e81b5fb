// Geometry value classes: the table of contents. Include the single headers where only one
// family is needed.
#pragma once

#include "geomclasses/vect.h"           // CVect2D, CVect3D, CVect4D
#include "geomclasses/dte.h"            // CDte2D, CDte3D, CPlan3D, plane predicates
#include "geomclasses/boite.h"          // CBoite2D, CBoite3D, CCube3D
#include "geomclasses/mat4x4.h"         // CMat4x4 (column vectors)
#include "geomclasses/worldtowindow.h"  // CWorldToWindow
#include "geomclasses/bezierc.h"        // CBezierC, curve and surface tolerances
#include "geomclasses/toolshape.h"      // TToolShape, tool footprints
#include "geomclasses/bsplinec.h"       // CBSplineC, knot spans, insertion, decomposition
#include "geomclasses/beziers.h"        // CBezierS
#include "geomclasses/bsplines.h"       // CBSplineS with its constructions and edits
#include "geomclasses/contourdiscs.h"   // inscribed discs of closed contours
#include "geomclasses/poly2d.h"         // CPoly2D
#include "geomclasses/listpt3d.h"       // CListPt3D, CListListPt3D
#include "geomclasses/brepedgecurve.h"  // CBrepEdgeCurve
#include "geomclasses/envelope1d.h"     // CEnvelope1D
#include "geomclasses/discoffset.h"     // inscribed-disc offset of contour trees
#include "geomclasses/profilepasses.h"  // local maxima and profile passes
