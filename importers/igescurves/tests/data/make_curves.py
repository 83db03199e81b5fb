#!/usr/bin/python3
"""Writes curves.igs: the IGES entities of the curve module's test, in millimetres.

116 point (5, 5); 110 line (0, 0)-(40, 0); 100 arc about (20, 0) from (40, 0) to (0, 0) (a half
circle above); 104 ellipse x^2/10^2 + y^2/4^2 = 1 from (10, 0) to (-10, 0) moved by (60, 20); 126
a cubic B-spline of four poles; 102 a composite of two lines (0, 50)-(10, 50)-(10, 60).

iges_text() is the writer of the tests' IGES files.
"""
import sys


def line(text, section, number):
    return text.ljust(72)[:72] + section + str(number).rjust(7) + "\n"


def field(v):
    return str(v).rjust(8)


def iges_text(entities, name, start, transforms=None):
    """The IGES file of the entities (type, form, status, parameters), in millimetres;
    transforms: entity index -> the directory line of its transformation matrix."""
    transforms = transforms or {}
    out = line(start, "S", 1)
    glob = ("1H,,1H;,4Htest,%dH%s,5Htests,5Htests,32,38,6,308,15,4Htest,1.,2,2HMM,1,0.1,"
            "15H20261228.100000,1E-06,1000.,2Hme,2Hqv,11,0;") % (len(name), name)
    g = 0
    for at in range(0, len(glob), 72):
        g += 1
        out += line(glob[at:at + 72], "G", g)
    plines = []
    for t, form, status, params in entities:
        text = "%d,%s" % (t, params)
        plines.append([text[at:at + 64] for at in range(0, len(text), 64)])
    pointer, d = 1, 0
    for i, (t, form, status, params) in enumerate(entities):
        d += 1
        out += line(field(t) + field(pointer) + field(0) + field(0) + field(0) + field(0) +
                    field(transforms.get(i, 0)) + field(0) + status, "D", d)
        d += 1
        out += line(field(t) + field(0) + field(0) + field(len(plines[i])) + field(form) + field("") + field("") +
                    field("") + field(0), "D", d)
        pointer += len(plines[i])
    p = 0
    for i, lines in enumerate(plines):
        for text in lines:
            p += 1
            out += line(text.ljust(64) + field(2 * i + 1), "P", p)
    out += line("S" + str(1).rjust(7) + "G" + str(g).rjust(7) + "D" + str(d).rjust(7) + "P" + str(p).rjust(7),
                "T", 1)
    return out


if __name__ == "__main__":
    entities = [  # type, form, status, parameters
        (116, 0, "00000000", "5.,5.,0.,0;"),
        (110, 0, "00000000", "0.,0.,0.,40.,0.,0.;"),
        (100, 0, "00000000", "0.,20.,0.,40.,0.,0.,0.;"),
        (124, 0, "00000000", "1.,0.,0.,60.,0.,1.,0.,20.,0.,0.,1.,0.;"),
        (104, 1, "00000000", "16.,0.,100.,0.,0.,-1600.,0.,10.,0.,-10.,0.;"),
        (126, 0, "00000000",
         "3,3,1,0,1,0,0.,0.,0.,0.,1.,1.,1.,1.,1.,1.,1.,1.,70.,0.,0.,80.,10.,0.,90.,-10.,0.,100.,0.,0.,0.,1.,0.,0.,1.;"),
        (110, 0, "00010000", "0.,50.,0.,10.,50.,0.;"),
        (110, 0, "00010000", "10.,50.,0.,10.,60.,0.;"),
        (102, 0, "00000000", "2,13,15;"),
    ]
    # The ellipse is moved by the 124 entity (directory line 7).
    text = iges_text(entities, "curves.igs", "Curves of the IGES module's test.", {4: 7})
    open(sys.argv[1] if len(sys.argv) > 1 else "curves.igs", "w").write(text)
