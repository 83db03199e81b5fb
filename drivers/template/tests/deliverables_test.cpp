// Every template driver deliverable on one small job (a square and a circle in the first layer,
// a text stroke in the second, two tools), one output for the job, compared line by line with
// what the family's command set writes. Lengths print in whole millimetres (XyzVTM 1000), feeds
// in millimetres a minute (FtoMac 1000); lines end with a carriage return and a line feed.
#include <gtest/gtest.h>

#include "templaterun.h"

using namespace templatetest;
using cutratest::Arc;
using cutratest::End;
using cutratest::Line;
using cutratest::Start;

namespace {

// Runs one fixed job through each driver of the case table and compares the whole output text. A
// case supplies the driver, its keys and the expected lines; the test body joins the keys to these
// common ones, executes the job and translates the line ends. Supporting another model therefore
// takes just a new entry. Lengths here are in metres, so with XyzVTM at 1000 the clearance
// ZG=0.001 shows up as height 1 in the approach.
const char* const kMachine =
    "TyUs=2\r\nXyzVTM=1000,1000,1000\r\nIjkVTM=1000,1000,1000\r\nFtoMac=1000\r\nZP=0.005\r\nZD=0\r\nZF=-0.001\r\n"
    "ZG=0.001\r\nLsegCurve=0.002\r\n";

struct Case {
  const char* driver;
  // Put in front because the first of two equal keys wins, so a case can override a common value.
  // Text that is not empty must end with CR LF, since kMachine is appended directly.
  const char* keys;  // before the common ones
  // Every bar is turned into a line end before the comparison, so a command that itself contains a
  // bar cannot be expressed here.
  const char* expected;  // lines separated by '|' (each ends with CR LF in the output)
};

// Holds no state: each case builds its own TemplateJob in the test body, so no case depends on
// another having run.
class Deliverables : public ::testing::TestWithParam<Case> {};

TEST_P(Deliverables, SmallJobLineByLine) {
  const Case& c = GetParam();
  TemplateJob job;
  job.AddPath("Square", {Start(0, 0, -1), Line(10, 0, -1), Line(10, 10, -1), Line(0, 10, -1), Line(0, 0, -1), End()},
              0);
  // The circle is split into two half turns because the motion writer replaces an arc beyond about
  // three quarters of a turn by one straight line. The last argument selects the second tool, seen
  // as T2 in the outputs.
  job.AddPath("Circle", {Start(30, 5, -1), Arc(3, 20, 5, -1, 25, 5, -1), Arc(3, 30, 5, -1, 25, 5, -1), End()}, 1);
  job.AddLayer();
  // Four collinear 1 mm moves lie within the 2 mm of LsegCurve and form a curve run, while the 5
  // mm move at a right angle stays outside it. The Sarnfeld case makes this visible: P, P, P, F,
  // then D. Other sets here use the same text for both kinds of cut.
  job.AddPath("Stroke",
              {Start(40, 0, -1), Line(41, 0, -1), Line(42, 0, -1), Line(43, 0, -1), Line(44, 0, -1),
               Line(44, 5, -1), End()},
              0);
  const RunOutput run = job.Execute(c.driver, std::string(c.keys) + kMachine);
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  // Fatal on purpose, because the next statement reads outputs[0]. A single output is what TyUs=2
  // gives for the three toolpaths.
  ASSERT_EQ(run.outputs.size(), 1u);
  // The name of the output file, which the Isel header prints, lies in the job's folder.
  const std::string output = ReplaceAll(run.outputs[0], job.dir().path + "/out/", "<OUT>/");
  // Only for the failure message: the real output in the notation of the table, so that it can be
  // compared with the entry by eye.
  const std::string shown = ReplaceAll(output, "\r\n", "|");
  // The expected text is converted, not the output, so a line that ends with a bare line feed
  // makes the case fail.
  EXPECT_EQ(output, ReplaceAll(c.expected, "|", "\r\n")) << shown;
}

// In the first entry V 6000 precedes the quick descent to Z 0,0,1, V 200 the plunge to -1 and V
// 600 the cuts, and then the tool rises to 20. The first toolpath starts at 0,0, so it needs no
// move across, while the circle first goes to Z 30,5,20. The Sarnfeld entry prints differences
// instead: from 1 down to -1 is U 0,0,-2.
const Case kCases[] = {
    // The standard templates: blocks empty, "Z x,y,z" moves, "V f" feeds; the default "Ccw"
    // holds the cylinder variable c, so it prints half of CylD1 between C and w.
    {"drv_generic3d", "",
     "V 6000|Z 0,0,1|V 200|Z 0,0,-1|V 600|Z 10,0,-1|Z 10,10,-1|Z 0,10,-1|Z 0,0,-1|V 6000|Z 0,0,20|"
     "Z 30,5,20|Z 30,5,1|V 200|Z 30,5,-1|V 600|C57.296w 20,5,-1,25,5|C57.296w 30,5,-1,25,5|V 6000|"
     "Z 30,5,20|Z 0,0,20|Z 40,0,20|Z 40,0,1|V 200|Z 40,0,-1|V 600|Z 41,0,-1|Z 42,0,-1|Z 43,0,-1|"
     "Z 44,0,-1|Z 44,5,-1|V 6000|Z 44,5,20|Z 0,0,20|"},
    {"drv_roland3d", "WhoAmI=PNC-MODE1\r\n",
     "^DF|! 1|!RC  S12000|V 6000|Z 0,0,1|V 200|Z 0,0,-1|V 600|Z 10,0,-1|Z 10,10,-1|Z 0,10,-1|Z 0,0,-1|"
     "V 6000|Z 0,0,20|!RC  S12000|Z 30,5,20|Z 30,5,1|V 200|Z 30,5,-1|V 600|CCw 20,5,-1,25,5|"
     "CCw 30,5,-1,25,5|V 6000|Z 30,5,20|Z 0,0,20|!RC  S12000|Z 40,0,20|Z 40,0,1|V 200|Z 40,0,-1|V 600|"
     "Z 41,0,-1|Z 42,0,-1|Z 43,0,-1|Z 44,0,-1|Z 44,5,-1|V 6000|Z 44,5,20|Z 0,0,20|! 0|H|"},
    {"drv_roland3d", "WhoAmI=PNC2500\r\n",
     "!VZ 6000;|VS 6000|V 6000|!ZZ 0,0,1|!VZ 200|V 200|!ZZ 0,0,-1|!VZ 300;|VS 600|V 600|!ZZ 10,0,-1|"
     "!ZZ 10,10,-1|!ZZ 0,10,-1|!ZZ 0,0,-1|!VZ 6000;|VS 6000|V 6000|!ZZ 0,0,20|!VZ 6000;|VS 6000|"
     "!ZZ 30,5,20|!ZZ 30,5,1|!VZ 200|V 200|!ZZ 30,5,-1|!VZ 300;|VS 600|V 600|CCw 20,5,-1,25,5|"
     "CCw 30,5,-1,25,5|!VZ 6000;|VS 6000|V 6000|!ZZ 30,5,20|!ZZ 0,0,20|!VZ 6000;|VS 6000|!ZZ 40,0,20|"
     "!ZZ 40,0,1|!VZ 200|V 200|!ZZ 40,0,-1|!VZ 300;|VS 600|V 600|!ZZ 41,0,-1|!ZZ 42,0,-1|!ZZ 43,0,-1|"
     "!ZZ 44,0,-1|!ZZ 44,5,-1|!VZ 6000;|VS 6000|V 6000|!ZZ 44,5,20|!ZZ 0,0,20|"},
    {"drv_roland3d", "WhoAmI=CAMM-3\r\n",
     "V 6000|V 6000|Z 0,0,1|V 200|V 200|Z 0,0,-1|V 300|F 600|V 600|Z 10,0,-1|Z 10,10,-1|Z 0,10,-1|"
     "Z 0,0,-1|V 6000|V 6000|Z 0,0,20|V 300|F 600|V 6000|Z 30,5,20|Z 30,5,1|V 200|V 200|Z 30,5,-1|"
     "V 300|F 600|V 600|CCw 20,5,-1,25,5|CCw 30,5,-1,25,5|V 6000|V 6000|Z 30,5,20|Z 0,0,20|V 300|"
     "F 600|V 6000|Z 40,0,20|Z 40,0,1|V 200|V 200|Z 40,0,-1|V 300|F 600|V 600|Z 41,0,-1|Z 42,0,-1|"
     "Z 43,0,-1|Z 44,0,-1|Z 44,5,-1|V 6000|V 6000|Z 44,5,20|Z 0,0,20|V 300|F 600|"},
    {"drv_norwick3d", "WhoAmI=NORWICK_3D\r\n",
     "DF|!NR|! 1|V 6000|Z 0,0,1|V 200|Z 0,0,-1|V 600|Z 10,0,-1|Z 10,10,-1|Z 0,10,-1|Z 0,0,-1|V 6000|"
     "Z 0 0 20|! 0|! 0|!NR|! 1|Z 30,5,20|Z 30,5,1|V 200|Z 30,5,-1|V 600|CCw 20,5,-1,25,5|"
     "CCw 30,5,-1,25,5|V 6000|Z 30 5 20|! 0|Z 0,0,20|! 0|!NR|! 1|Z 40,0,20|Z 40,0,1|V 200|Z 40,0,-1|"
     "V 600|Z 41,0,-1|Z 42,0,-1|Z 43,0,-1|Z 44,0,-1|Z 44,5,-1|V 6000|Z 44 5 20|! 0|Z 0,0,20|! 0|! 0|H|"},
    {"drv_multicam3d", "WhoAmI=MULTICAM\r\n",
     "PA|T1|VS600|Z0,0,-1|Z10,0,-1|Z10,10,-1|Z0,10,-1|Z0,0,-1|PU0,0|T2|VS600|PU30,5|Z30,5,-1|"
     "CCw 20,5,-1,25,5|CCw 30,5,-1,25,5|PU30,5|SP|PU0,0|T1|VS600|PU40,0|Z40,0,-1|Z41,0,-1|Z42,0,-1|"
     "Z43,0,-1|Z44,0,-1|Z44,5,-1|PU44,5|SP|PU0,0|"},
    {"drv_sei3d", "WhoAmI=SEI_Machine\r\n",
     "PA|T1|VS600|Z0,0,-1|Z10,0,-1|Z10,10,-1|Z0,10,-1|Z0,0,-1|PU0,0|T2|VS600|PU30,5|Z30,5,-1|"
     "CCw 20,5,-1,25,5|CCw 30,5,-1,25,5|PU30,5|SP|PU0,0|T1|VS600|PU40,0|Z40,0,-1|Z41,0,-1|Z42,0,-1|"
     "Z43,0,-1|Z44,0,-1|Z44,5,-1|PU44,5|SP|PU0,0|"},
    {"drv_zund3d", "WhoAmI=ZUND\r\n",
     "SP T1;|ZT1|VW600|VF6000|ZS6000,200|MA|MF0,0,1|MW0,0,-1|MW10,0,-1|MW10,10,-1|MW0,10,-1|MW0,0,-1|"
     "MF0,0,20|SP T2;|ZT1|VW600|VF6000|ZS6000,200|MA|MF30,5,20|MF30,5,1|MW30,5,-1|CCw 20,5,-1,25,5|"
     "CCw 30,5,-1,25,5|MF30,5,20|MF0,0,20|SP T1;|ZT1|VW600|VF6000|ZS6000,200|MA|MF40,0,20|MF40,0,1|"
     "MW40,0,-1|MW41,0,-1|MW42,0,-1|MW43,0,-1|MW44,0,-1|MW44,5,-1|MF44,5,20|MF0,0,20|ZT0|"},
    {"drv_isel3d", "WhoAmI=Isel_Standard\r\nNwithBl=1\r\nNmin=10\r\nNincr=10\r\n",
     "N10;QUILVAR !<OUT>/PART.U01!|N20;!Square!|N30SPINDLE CW RPM  S12000 TIME 0|N40VEL6000|"
     "N50MOVEABS 0 0 1|N60VEL200|N70MOVEABS 0 0 -1|N80VEL600|N90MOVEABS 10 0 -1|N100MOVEABS 10 10 -1|"
     "N110MOVEABS 0 10 -1|N120MOVEABS 0 0 -1|N130VEL6000|N140MOVEABS 0 0 20|"
     "N150;QUILVAR !<OUT>/PART.U01!|N160;!Circle!|N170SPINDLE CW RPM  S12000 TIME 0|"
     "N180MOVEABS 30 5 20|N190MOVEABS 30 5 1|N200VEL200|N210MOVEABS 30 5 -1|N220VEL600|"
     "N230CCW 20,5,-1,25,5|N240CCW 30,5,-1,25,5|N250VEL6000|N260MOVEABS 30 5 20|N270MOVEABS 0 0 20|"
     "N280;QUILVAR !<OUT>/PART.U01!|N290;!Stroke!|N300SPINDLE CW RPM  S12000 TIME 0|"
     "N310MOVEABS 40 0 20|N320MOVEABS 40 0 1|N330VEL200|N340MOVEABS 40 0 -1|N350VEL600|"
     "N360MOVEABS 41 0 -1|N370MOVEABS 42 0 -1|N380MOVEABS 43 0 -1|N390MOVEABS 44 0 -1|"
     "N400MOVEABS 44 5 -1|N410VEL6000|N420MOVEABS 44 5 20|N430MOVEABS 0 0 20|N440SPINDLE RPM0|"
     "N450PROGEND|"},
    {"drv_franco3d", "WhoAmI=FE-MODE1\r\n",
     "DF|! 1|!RC  S12000|V 6000|Z 0,0,1|V 200|Z 0,0,-1|V 600|Z 10,0,-1|Z 10,10,-1|Z 0,10,-1|Z 0,0,-1|"
     "V 6000|Z 0,0,20|!RC  S12000|Z 30,5,20|Z 30,5,1|V 200|Z 30,5,-1|V 600|CCw 20,5,-1,25,5|"
     "CCw 30,5,-1,25,5|V 6000|Z 30,5,20|Z 0,0,20|!RC  S12000|Z 40,0,20|Z 40,0,1|V 200|Z 40,0,-1|V 600|"
     "Z 41,0,-1|Z 42,0,-1|Z 43,0,-1|Z 44,0,-1|Z 44,5,-1|V 6000|Z 44,5,20|Z 0,0,20|! 0|H|"},
    {"drv_sarnfeld3d", "WhoAmI=SARNFELD\r\n",
     "Z|I6000|V600|G0,200|H6000,5|T T1|S12000|M|U 0,0,-2|D 10,0|D 0,10|D -10,0|D 0,-10|Z|I6000|V600|"
     "G0,200|H6000,5|T T2|S12000|M|U 0,0,-2|CCw 20,5,-1,25,5|CCw 30,5,-1,25,5|U -30,-5,0|Z|I6000|V600|"
     "G0,200|H6000,5|T T1|S12000|M|U 0,0,-2|P 1,0|P 1,0|P 1,0|F 1,0|D 0,5|U -44,-5,0|S|N|K|"},
    {"drv_woodpecker3d", "WhoAmI=WOODPECKER\r\n",
     ";IN;PU;ZZ1;PA|SF600,200;VS6000,6000;PU|SP T1|PU0,0,1|PD|PA0,0,-1|PA10,0,-1|PA10,10,-1|PA0,10,-1|"
     "PA0,0,-1|PU0,0,20|SF600,200;VS6000,6000;PU|SP T2|PU30,5,20|PU30,5,1|PD|PA30,5,-1|"
     "CCW20,5,-1,25,5|CCW30,5,-1,25,5|PU30,5,20|PU0,0,20|SF600,200;VS6000,6000;PU|SP T1|PU40,0,20|"
     "PU40,0,1|PD|PA40,0,-1|PA41,0,-1|PA42,0,-1|PA43,0,-1|PA44,0,-1|PA44,5,-1|PU44,5,20|PU0,0,20|SP|"},
};

// GoogleTest names the cases by their index from 0, so the generic driver is case 0. A new entry
// in the middle of the table shifts the names of those after it.
INSTANTIATE_TEST_SUITE_P(Families, Deliverables, ::testing::ValuesIn(kCases));

}  // namespace
