#!/usr/bin/python3
"""Writes a 2D drawing with ezdxf and the geometry ezdxf itself reports for it.

Usage: ezdxf_drawing.py OUT.dxf OUT.txt [binary|r12|r12-binary]

The drawing has three layers, every entity kind the 2D import takes, and block references
nested two deep with scale, rotation and mirror. An R12 drawing leaves out what R12 has not
(ellipses, splines, multiline texts, light polylines: its polylines carry the bulges). OUT.txt has one line per point that lies on
the drawn curves, in world millimetres: "<layer> <kind> <x> <y>", block references expanded by
ezdxf's own virtual entities; "count <layer> <n>" gives the entities ezdxf expands per layer.
"""
import math
import sys

import ezdxf
from ezdxf.math import Vec3

out_dxf, out_txt = sys.argv[1], sys.argv[2]
form = sys.argv[3] if len(sys.argv) > 3 else "ascii"
binary = form.endswith("binary")
r12 = form.startswith("r12")

doc = ezdxf.new("R12" if r12 else "R2010")
doc.header["$INSUNITS"] = 4  # millimetres
doc.layers.add("Outline", color=1)
doc.layers.add("Holes", color=5)
doc.layers.add("Marks", color=3)
msp = doc.modelspace()

msp.add_line((0, 0), (120, 0), dxfattribs={"layer": "Outline"})
msp.add_line((120, 0), (120, 80), dxfattribs={"layer": "Outline"})
msp.add_arc((60, 80), 60, 0, 180, dxfattribs={"layer": "Outline"})
msp.add_circle((30, 30), 7.5, dxfattribs={"layer": "Holes"})
if not r12:
    msp.add_ellipse((90, 30), major_axis=(12, 4), ratio=0.5, dxfattribs={"layer": "Holes"})
    msp.add_ellipse((90, 60), major_axis=(0, 10), ratio=0.3, start_param=0.5, end_param=2.5,
                    dxfattribs={"layer": "Holes"})
    msp.add_lwpolyline([(10, 10, 0, 0, 0.5), (40, 10, 0, 0, 0), (40, 20, 0, 0, -1), (10, 20)],
                       format="xyseb", close=True, dxfattribs={"layer": "Outline", "const_width": 0.7})
else:
    closed = msp.add_polyline2d([(10, 10), (40, 10), (40, 20), (10, 20)], close=True,
                                dxfattribs={"layer": "Outline"})
    closed.vertices[0].dxf.bulge = 0.5
    closed.vertices[2].dxf.bulge = -1
poly = msp.add_polyline2d([(50, 5), (70, 5), (70, 15)], dxfattribs={"layer": "Outline"})
poly.vertices[1].dxf.bulge = 0.4
if not r12:
    msp.add_spline(fit_points=[(0, 100), (20, 120), (40, 95), (60, 110)], dxfattribs={"layer": "Marks"})
    msp.add_rational_spline([(70, 100), (80, 120), (95, 120), (105, 100)], [1, 2, 2, 1], degree=3,
                            dxfattribs={"layer": "Marks"})
    # unclamped: the curve starts and ends away from its first and last poles
    msp.add_open_spline([(110, 100), (120, 115), (130, 95), (140, 110), (150, 100)], degree=3,
                        dxfattribs={"layer": "Marks"})
msp.add_point((5, 5), dxfattribs={"layer": "Marks"})
msp.add_text("Quilvar 25%%d", dxfattribs={"layer": "Marks", "height": 5, "insert": (5, -10)})
if not r12:
    msp.add_mtext("Two\\Plines", dxfattribs={"layer": "Marks", "char_height": 4, "insert": (60, -10)})

inner = doc.blocks.new("Bolt", base_point=(1, 1))
inner.add_circle((1, 1), 2)
inner.add_line((-1, 1), (3, 1))
outer = doc.blocks.new("Flange", base_point=(0, 0))
outer.add_arc((0, 0), 10, 30, 150)
if r12:
    inner_poly = outer.add_polyline2d([(-10, -2), (10, -2), (10, 2)])
    inner_poly.vertices[1].dxf.bulge = 0.3
else:
    outer.add_lwpolyline([(-10, -2), (10, -2, 0.3), (10, 2)], format="xyb")
outer.add_blockref("Bolt", (6, 0), dxfattribs={"rotation": 90})
outer.add_blockref("Bolt", (-6, 0), dxfattribs={"xscale": -1})
msp.add_blockref("Flange", (150, 40), dxfattribs={"layer": "Holes", "rotation": 30, "xscale": 2, "yscale": 2})
msp.add_blockref("Flange", (150, 90), dxfattribs={"layer": "Outline", "xscale": -1.5, "yscale": 1.5})

if binary:
    doc.saveas(out_dxf, fmt="bin")
else:
    doc.saveas(out_dxf)

lines = []
counts = {}


def emit(layer, kind, p):
    lines.append("%s %s %.12f %.12f" % (layer, kind, p[0], p[1]))


def report(entity, layer):
    t = entity.dxftype()
    if t == "INSERT":
        # entities on layer "0" take the layer of the reference that places them
        own = layer
        for e in entity.virtual_entities():
            report(e, own if e.dxf.layer == "0" else e.dxf.layer)
        return
    counts[layer] = counts.get(layer, 0) + 1
    if t == "LINE":
        emit(layer, t, entity.dxf.start)
        emit(layer, t, entity.dxf.end)
    elif t == "ARC":
        emit(layer, t, entity.start_point)
        emit(layer, t, entity.end_point)
        # a point halfway: an arc drawn as an arc passes through it
        mid = math.radians((entity.dxf.start_angle + (entity.dxf.end_angle - entity.dxf.start_angle) % 360 / 2))
        c, r = entity.dxf.center, entity.dxf.radius
        ocs = entity.ocs()
        lines.append("%s ARCMID %.12f %.12f" % ((layer,) + tuple(ocs.to_wcs(Vec3(c.x + r * math.cos(mid), c.y + r * math.sin(mid), c.z)))[:2]))
    elif t == "CIRCLE":
        c = entity.ocs().to_wcs(entity.dxf.center)
        r = entity.dxf.radius
        for dx, dy in ((r, 0), (0, r), (-r, 0), (0, -r)):
            emit(layer, t, (c.x + dx, c.y + dy))
    elif t == "ELLIPSE":
        emit(layer, t, entity.start_point)
        emit(layer, t, entity.end_point)
        start, end = entity.dxf.start_param, entity.dxf.end_param
        if end <= start:
            end += 2 * math.pi
        for p in entity.construction_tool().vertices([start + (end - start) * k / 4 for k in (1, 2, 3)]):
            lines.append("%s CURVEPT %.12f %.12f" % (layer, p.x, p.y))
    elif t == "LWPOLYLINE":
        for e in entity.virtual_entities():
            counts[layer] -= 1
            report(e, layer)
        counts[layer] += 1
    elif t == "POLYLINE":
        for e in entity.virtual_entities():
            counts[layer] -= 1
            report(e, layer)
        counts[layer] += 1
    elif t == "SPLINE":
        if entity.control_point_count():
            tool = entity.construction_tool()
            for p in tool.points([tool.max_t * k / 8 for k in range(9)]):
                lines.append("%s CURVEPT %.12f %.12f" % (layer, p[0], p[1]))
        for p in entity.fit_points:
            emit(layer, t, p)
    elif t == "POINT":
        emit(layer, t, entity.dxf.location)
    elif t in ("TEXT", "MTEXT"):
        emit(layer, t, entity.dxf.insert)


for e in msp:
    report(e, e.dxf.layer)
with open(out_txt, "w") as f:
    f.write("\n".join(lines) + "\n")
    for layer, n in sorted(counts.items()):
        f.write("count %s %d\n" % (layer, n))
