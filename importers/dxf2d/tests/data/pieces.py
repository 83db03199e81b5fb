#!/usr/bin/python3
"""Writes outlines drawn in pieces with ezdxf, one drawing a case, in millimetres.

Usage: pieces.py FOLDER

FOLDER/<case>.dxf for each case: a square of four LINEs (their ends the same numbers, two drawn
backwards, out of order), a "D" of one LINE and one ARC, a loop of 9 LINEs and 2 ARCs (written out
of order, some backwards), a square whose corners a writer rounded (4 ten-thousandths of a
millimetre apart), a square with a gap of 0.01 mm, three lines meeting at one point, a line
ending on the middle of another, an open light polyline closed by an open spline, and two lines
that meet on two layers.
"""
import math
import os
import sys

import ezdxf

folder = sys.argv[1]


def drawing(name, build):
    doc = ezdxf.new("R2000")
    doc.header["$INSUNITS"] = 4
    doc.layers.add("Other")
    build(doc.modelspace())
    doc.saveas(os.path.join(folder, name + ".dxf"))


def square(msp):
    for a, b in [((0, 0), (10, 0)), ((0, 10), (10, 10)), ((10, 10), (10, 0)), ((0, 10), (0, 0))]:
        msp.add_line(a, b)


def d(msp):
    msp.add_line((0, 0), (0, 20))
    msp.add_arc((0, 10), 10, -90, 90)


def loop(msp):
    lines = [((5, 0), (15, 0)), ((25, 0), (15, 0)), ((25, 0), (35, 0)), ((40, 5), (40, 20)), ((40, 20), (30, 20)),
             ((20, 20), (30, 20)), ((20, 20), (10, 20)), ((10, 20), (0, 20)), ((0, 5), (0, 20))]
    msp.add_arc((5, 5), 5, 180, 270)
    for a, b in lines[4:]:
        msp.add_line(a, b)
    msp.add_arc((35, 5), 5, 270, 360)
    for a, b in lines[:4]:
        msp.add_line(a, b)


def rounded(msp):
    for a, b in [((0, 0), (10, 0)), ((10.0004, 0), (10, 10.0003)), ((10, 10), (0.0002, 10)), ((0, 10), (0, 0.0004))]:
        msp.add_line(a, b)


def gap(msp):
    for a, b in [((0, 0), (10, 0)), ((10, 0), (10, 10)), ((10, 10), (0, 10)), ((0, 10), (0, 0.01))]:
        msp.add_line(a, b)


def fork(msp):
    for b in [(10, 0), (0, 10), (-10, -10)]:
        msp.add_line((0, 0), b)


def tee(msp):
    msp.add_line((0, 0), (20, 0))
    msp.add_line((10, 0), (10, 10))


def mixed(msp):
    msp.add_lwpolyline([(0, 0), (10, 0), (10, 10)])
    msp.add_open_spline([(10, 10), (5, 15), (-3, 6), (0, 0)], degree=3)


def layers(msp):
    msp.add_line((0, 0), (10, 0))
    msp.add_line((10, 0), (10, 10), dxfattribs={"layer": "Other"})


for name, build in [("square", square), ("d", d), ("loop", loop), ("rounded", rounded), ("gap", gap),
                    ("fork", fork), ("tee", tee), ("mixed", mixed), ("layers", layers)]:
    drawing(name, build)
