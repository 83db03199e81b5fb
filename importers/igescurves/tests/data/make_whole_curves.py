#!/usr/bin/python3
"""Writes whole_curves.igs: curves of the IGES file that are one curve each, in millimetres.

100 a full circle about (20, 20) of radius 10 (start = end); 106 copious data of forms 1 (4
points from (0, 40)), 2 (4 points from (40, 40)), 11 (3 points from (80, 40)), 12 (3 points
from (120, 40)) and 63 (the closed square (0, 70)-(20, 90)); 102 a closed composite of three
lines, the triangle (40, 70), (60, 70), (50, 90), and an open one of two lines (80, 70)-(90, 70)-
(90, 80).
"""
import sys

from make_curves import iges_text

independent, dependent = "00000000", "00010000"
entities = [  # type, form, status, parameters
    (100, 0, independent, "0.,20.,20.,30.,20.,30.,20.;"),
    (106, 1, independent, "1,4,0.,0.,40.,10.,40.,20.,50.,30.,40.;"),
    (106, 2, independent, "2,4,40.,40.,0.,50.,40.,0.,60.,50.,0.,70.,40.,0.;"),
    (106, 11, independent, "1,3,0.,80.,40.,90.,40.,100.,50.;"),
    (106, 12, independent, "2,3,120.,40.,0.,130.,40.,0.,130.,50.,0.;"),
    (106, 63, independent, "1,5,0.,0.,70.,20.,70.,20.,90.,0.,90.,0.,70.;"),
    (110, 0, dependent, "40.,70.,0.,60.,70.,0.;"),
    (110, 0, dependent, "60.,70.,0.,50.,90.,0.;"),
    (110, 0, dependent, "50.,90.,0.,40.,70.,0.;"),
    (102, 0, independent, "3,13,15,17;"),
    (110, 0, dependent, "80.,70.,0.,90.,70.,0.;"),
    (110, 0, dependent, "90.,70.,0.,90.,80.,0.;"),
    (102, 0, independent, "2,21,23;"),
]
text = iges_text(entities, "whole_curves.igs", "Whole curves of the IGES module's test.")
open(sys.argv[1] if len(sys.argv) > 1 else "whole_curves.igs", "w").write(text)
