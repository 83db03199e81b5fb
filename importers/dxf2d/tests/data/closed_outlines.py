#!/usr/bin/python3
"""Writes a drawing of closed and open outlines with ezdxf, and the box of each closed one.

Usage: closed_outlines.py OUT.dxf OUT.txt [r12]

Layer "Closed": closed light and old-style polylines (straight and with bulges), a polyline whose
last vertex is its first without the closed flag, a closed spline of control points (periodic), a
closed spline through fit points, a full ellipse, and a circle and a closed polyline with bulges in
a block inserted with unequal x and y scales. Layer "Open": a line, an arc, an open polyline, an
open spline and an ellipse arc, apart from each other. R12 keeps what R12 has (no light polylines,
splines or ellipses). OUT.txt has "closed <xmin> <ymin> <xmax> <ymax>" per closed outline (its box as ezdxf
computes it), "through <x> <y> ..." for the closed spline through fit points and "open <n>" for the
open ones, in millimetres.
"""
import math
import sys

import ezdxf
from ezdxf import bbox

out_dxf, out_txt = sys.argv[1], sys.argv[2]
r12 = len(sys.argv) > 3 and sys.argv[3] == "r12"
doc = ezdxf.new("R12" if r12 else "R2000")
doc.header["$INSUNITS"] = 4
doc.layers.add("Closed", color=1)
doc.layers.add("Open", color=3)
msp = doc.modelspace()
closed = {"layer": "Closed"}
open_ = {"layer": "Open"}

shapes = []  # the closed outlines, each a list of the entities it is drawn with


def poly(points, close, attribs, bulges=None):
    if r12:
        p = msp.add_polyline2d([q[:2] for q in points], close=close, dxfattribs=attribs)
        for i, b in enumerate(bulges or []):
            p.vertices[i].dxf.bulge = b
        return p
    return msp.add_lwpolyline([tuple(q[:2]) + (0, 0, b) for q, b in zip(points, bulges or [0] * len(points))],
                              format="xyseb", close=close, dxfattribs=attribs)


shapes.append(poly([(0, 0), (40, 0), (40, 20), (0, 20)], True, closed))
shapes.append(poly([(50, 0), (90, 0), (90, 20), (50, 20)], True, closed, [0.5, 0, -1, 0]))
# The last vertex is the first; no closed flag.
shapes.append(poly([(100, 0), (130, 0), (115, 25), (100, 0)], False, closed))
if not r12:
    spline = msp.add_spline(dxfattribs=closed)
    spline.set_closed([(0, 40, 0), (30, 40, 0), (30, 70, 0), (0, 70, 0)], degree=3)
    shapes.append(spline)
    fitted = msp.add_spline(fit_points=[(40, 40), (70, 45), (60, 70), (45, 65)], dxfattribs=closed)
    fitted.closed = True
    shapes.append(fitted)
    shapes.append(msp.add_ellipse((100, 55), major_axis=(15, 5), ratio=0.5, dxfattribs=closed))
block = doc.blocks.new("Stretched")
block.add_circle((0, 0), 5, dxfattribs={"layer": "0"})
if r12:
    p = block.add_polyline2d([(10, -5), (20, -5)], close=True, dxfattribs={"layer": "0"})
    p.vertices[0].dxf.bulge = 1
    p.vertices[1].dxf.bulge = 1
else:
    block.add_lwpolyline([(10, -5, 0, 0, 1), (20, -5, 0, 0, 1)], format="xyseb", close=True,
                         dxfattribs={"layer": "0"})
msp.add_blockref("Stretched", (20, 100), dxfattribs={"layer": "Closed", "xscale": 2, "yscale": 1})

opens = [msp.add_line((0, 150), (30, 150), dxfattribs=open_),
         msp.add_arc((60, 150), 10, 0, 270, dxfattribs=open_),
         poly([(90, 150), (120, 150), (120, 170)], False, open_)]
if not r12:
    opens.append(msp.add_spline(fit_points=[(0, 180), (20, 195), (40, 180)], dxfattribs=open_))
    opens.append(msp.add_ellipse((90, 190), major_axis=(15, 0), ratio=0.5, start_param=0, end_param=3,
                                 dxfattribs=open_))

doc.saveas(out_dxf)


def box(entities):
    """The box of the entities: ezdxf's, but splines and ellipses by points along their curves
    (ezdxf's box of a periodic spline takes its whole knot vector, and that of an ellipse is a
    little short)."""
    points = []
    for e in entities:
        if e.dxftype() == "SPLINE" and e.control_point_count():
            curve = ezdxf.math.BSpline(e.control_points, order=e.dxf.degree + 1, knots=e.knots)
            ks, p = list(e.knots), e.dxf.degree
            t0, t1 = ks[p], ks[len(ks) - 1 - p]
            points += [curve.point(t0 + (t1 - t0) * i / 4000) for i in range(4001)]
        elif e.dxftype() == "ELLIPSE":
            tool = e.construction_tool()
            t0, t1 = tool.start_param, tool.end_param
            if t1 <= t0:
                t1 += 2 * math.pi
            points += list(tool.vertices([t0 + (t1 - t0) * i / 4000 for i in range(4001)]))
        else:
            b = bbox.extents([e], flatten=0.0001)
            points += [b.extmin, b.extmax]
    return (min(q[0] for q in points), min(q[1] for q in points), max(q[0] for q in points),
            max(q[1] for q in points))


boxes = [box([s]) for s in shapes if s.dxftype() != "SPLINE" or s.control_point_count()]
for ref in msp.query("INSERT"):
    pieces = list(ref.virtual_entities())
    boxes.append(box(pieces[:1]))  # the circle, an ellipse
    boxes.append(box(pieces[1:]))  # the polyline's arcs
with open(out_txt, "w") as out:
    for b in boxes:
        out.write("closed %.6f %.6f %.6f %.6f\n" % b)
    # A spline through fit points: the curve between them is the reader's choice; it passes
    # through them.
    for s in shapes:
        if s.dxftype() == "SPLINE" and not s.control_point_count():
            out.write("through " + " ".join("%.6f %.6f" % (p[0], p[1]) for p in s.fit_points) + "\n")
    out.write("open %d\n" % len(opens))
