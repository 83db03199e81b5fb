#!/usr/bin/python3
"""Writes a drawing as ezdxf makes it by default (R2010, units metres) and what it holds.

Usage: metres_drawing.py OUT.dxf OUT.txt

Model space: a line, a circle, a text, a multiline text, a point, a hatch, a block
reference whose block holds an attribute definition and a line, and lines on a layer that is
off, one that is frozen and one that is both. OUT.txt: "entities <n>" (model space, the block's
two entities once), "text <x> <y> <height>" of the text in millimetres, "layer <name> <how>" for the
hidden layers.
"""
import sys

import ezdxf

out_dxf, out_txt = sys.argv[1], sys.argv[2]
doc = ezdxf.new("R2010")  # $INSUNITS 6: metres
msp = doc.modelspace()
msp.add_line((0, 0), (0.1, 0))
msp.add_circle((0.05, 0.05), 0.01)
text = msp.add_text("HELLO", dxfattribs={"height": 0.01})
text.set_placement((0.01, 0.02))
msp.add_mtext("Two\\Plines", dxfattribs={"char_height": 0.005, "insert": (0.02, 0.08)})
msp.add_point((0.09, 0.09))
hatch = msp.add_hatch()
hatch.paths.add_polyline_path([(0, 0), (0.01, 0), (0.01, 0.01)])
block = doc.blocks.new("Tag")
block.add_attdef("NAME", (0, 0), dxfattribs={"height": 0.003})
block.add_line((0, 0), (0.005, 0))
msp.add_blockref("Tag", (0.06, 0.02))
layers = {"Hidden": "off", "Cold": "frozen", "Both": "off and frozen"}
for i, (name, how) in enumerate(layers.items()):
    layer = doc.layers.add(name)
    if "off" in how:
        layer.off()
    if "frozen" in how:
        layer.freeze()
    msp.add_line((0.12, 0.01 * i), (0.15, 0.01 * i), dxfattribs={"layer": name})
doc.saveas(out_dxf)
with open(out_txt, "w") as out:
    out.write("entities %d\n" % (len(msp) + len(block)))
    out.write("text %.6f %.6f %.6f\n" % (text.dxf.insert.x * 1000, text.dxf.insert.y * 1000, text.dxf.height * 1000))
    for name, how in layers.items():
        out.write("layer %s %s\n" % (name, how))
