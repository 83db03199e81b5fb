// The export writer's text formats: DXF 2D and 3D (1, 2), EPS (3), HPGL with and without arcs
// (4, 5) and ISO G-code with and without arcs (7, 8). Every line ends with CR LF on every
// platform, so the file is written in binary mode.
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <string>

#include "curves/exportwriter.h"

namespace {

constexpr double kTextPi = 3.14159265358979323846;

// The procedure set of the EPS prolog, defined in the dictionary RUVEV. The writer's paths use
// m, l, c, F and S; the colour, line and text procedures are there for those who edit the file.
constexpr const char* kEpsProcSet[] = {
    "/bdef {bind def} bind def",
    "/ldef {load def} bdef",
    "/xdef {exch def} bdef",
    "/_K {/setcmykcolor where {pop setcmykcolor} {/_kv xdef 3 {_kv add 1 exch sub dup 0 lt {pop 0} if 3 1 roll}"
    " repeat setrgbcolor} ifelse} bdef",
    "/_k /_K ldef",
    "/p {0 setgray} def",
    "/P {0 setgray} def",
    "/g {/_gf xdef /p {_gf setgray} def} bdef",
    "/G {/_gs xdef /P {_gs setgray} def} bdef",
    "/k {[5 1 roll] /_cf xdef /p {_cf aload pop _k} def} bdef",
    "/K {[5 1 roll] /_cs xdef /P {_cs aload pop _K} def} bdef",
    "/d /setdash ldef",
    "/_i currentflat def",
    "/i {dup 0 eq {pop _i} if setflat} bdef",
    "/j /setlinejoin ldef",
    "/J /setlinecap ldef",
    "/M /setmiterlimit ldef",
    "/w /setlinewidth ldef",
    "/_R {.25 sub round .25 add} bdef",
    "/_r {transform _R exch _R exch itransform} bdef",
    "/c {_r curveto} bdef",
    "/C /c ldef",
    "/v {currentpoint 6 2 roll _r curveto} bdef",
    "/V /v ldef",
    "/y {2 copy _r curveto} bdef",
    "/Y /y ldef",
    "/l {_r lineto} bdef",
    "/L /l ldef",
    "/m {_r moveto} bdef",
    "/_f () def",
    "/_x1 0 def /_y1 0 def /_x2 0 def /_y2 0 def",
    "/_e {/_f xdef} bdef",
    "/_E {_f length 0 ne {gsave /Courier findfont [20 0 7 20 0 0] makefont setfont",
    " _x1 _x2 add 2 div _y1 _y2 add 2 div moveto _f dup stringwidth pop 2 div neg 0 rmoveto show grestore",
    " /_f () def} if} bdef",
    "/_box {{pathbbox} stopped {0 0 0 0} if /_y2 xdef /_x2 xdef /_y1 xdef /_x1 xdef} bdef",
    "/_fill {_box {fill} stopped {(ERROR: can't fill, increase flatness) _e newpath} if} bdef",
    "/_stroke {_box {stroke} stopped {(ERROR: can't stroke, increase flatness) _e newpath} if} bdef",
    "/n /newpath ldef",
    "/N /newpath ldef",
    "/f {p _fill} bdef",
    "/F {closepath f} bdef",
    "/S {P _stroke} bdef",
    "/s {closepath S} bdef",
    "/B {gsave f grestore S} bdef",
    "/b {closepath B} bdef",
    "/_ax 0 def /_ay 0 def /_A 0 def /_tm 0 def /_ch 1 string def",
    "/_s {_ax _ay 3 -1 roll ashow} bdef",
    "/_S {{_ch 0 3 -1 roll put _ch stringwidth /_cy xdef /_cx xdef currentpoint /_py xdef /_px xdef",
    " _ch false charpath P stroke _px _cx add _ax add _py _cy add _ay add moveto} forall} bdef",
    "/_L {/_A xdef} bdef",
    "/_w {dup stringwidth pop _A 1 eq {-2 div} {_A 2 eq {neg} {pop 0} ifelse} ifelse 0 rmoveto} bdef",
    "/_z {exch findfont exch scalefont setfont} bdef",
    "/z {_L _z} bdef",
    "/_g {p _s} bdef",
    "/_G {_S} bdef",
    "/_D {_w _tm 0 eq {_g} {_tm 1 eq {_G} {_tm 2 eq {currentpoint 2 index _g moveto _G}",
    " {stringwidth rmoveto} ifelse} ifelse} ifelse} bdef",
    "/e {/_tm 0 def} bdef",
    "/r {/_tm 1 def} bdef",
    "/a {/_tm 2 def} bdef",
    "/o {/_tm 3 def} bdef",
    "/T {/_tm 0 def} bdef",
    "/u {} bdef",
    "/U {} bdef",
    "/Z {findfont dup length dict begin {1 index /FID ne {def} {pop pop} ifelse} forall",
    " /Encoding ISOLatin1Encoding def currentdict end definefont pop} bdef",
};

}  // namespace

void CExportWriter::TextLine(const char* format, ...) {
  if (!Writing()) return;
  char line[320];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line - 2, format, args);
  va_end(args);
  if (n < 0) {
    Fail();
    return;
  }
  if (static_cast<size_t>(n) < sizeof line - 2) {
    line[n] = '\r';
    line[n + 1] = '\n';
    WriteBytes(reinterpret_cast<const unsigned char*>(line), static_cast<size_t>(n) + 2);
    return;
  }
  // Only a long path in the EPS title gets here.
  std::string longer(static_cast<size_t>(n) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(longer.data(), longer.size(), format, args);
  va_end(args);
  longer.back() = '\r';
  longer += '\n';
  WriteBytes(reinterpret_cast<const unsigned char*>(longer.data()), longer.size());
}

void CExportWriter::OpenTextFile(const char* path, double xmin, double ymin, double xmax, double ymax) {
  if (!MakeOutputFile(path)) return;
  switch (m_format) {
    case 1:
    case 2:
      TextLine("  0");
      TextLine("SECTION");
      TextLine("  2");
      TextLine("ENTITIES");
      break;
    case 3:
      TextLine("%%!PS-Adobe-2.0 EPSF-1.2");
      TextLine("%%%%Creator:QUILVAR Tarvelin 2.01");
      TextLine("%%%%Title:%s", path);
      TextLine("%%%%BoundingBox:  %.2f %.2f %.2f %.2f", ScaleX(xmin), ScaleY(ymin), ScaleX(xmax), ScaleY(ymax));
      TextLine("%%%%ColorUsage: Black&White");
      TextLine("%%%%DocumentProcSets: Adobe_Illustrator_1.1 0 0");
      TextLine("%%%%EndComments");
      TextLine("%%%%BeginProcSet:RUVEV 0 0");
      TextLine("/RUVEV dup 100 dict def load begin");
      for (const char* line : kEpsProcSet) TextLine("%s", line);
      TextLine("end");
      TextLine("%%%%EndProcSet");
      TextLine("%%%%EndProlog");
      TextLine("%%%%BeginSetup");
      TextLine("RUVEV begin");
      TextLine("n");
      TextLine("%%%%EndSetup");
      TextLine("0 g");
      TextLine("0 i");
      TextLine("0 J 0 j 1 w 4 M []0 d");
      TextLine("%%%%Note:");
      break;
    case 4:
    case 5:
      TextLine("IN;PA;SP%d;PU;", 1);
      TextLine("CT1;");
      break;
    case 7:
    case 8:
      TextLine(m_format == 7 ? "(Iso File)" : "(Iso vector File)");
      // I and J carry the centre itself, not its offset from the start: the file says so, as a
      // controller reads offsets otherwise and would cut every arc about the wrong centre.
      TextLine("G90.1");
      // A controller refuses a feed move before any feed rate is known.
      TextLine("F%.0f", m_feed);
      break;
    default:
      break;
  }
}

void CExportWriter::CloseTextFile() {
  if (!m_opened) return;
  switch (m_format) {
    case 1:
    case 2:
      TextLine("  0");
      TextLine("ENDSEC");
      TextLine("  0");
      TextLine("EOF");
      break;
    case 3:
      TextLine("%%%%PageTrailer");
      TextLine("%%%%Trailer");
      TextLine("_E end");
      TextLine("%%%%EOF");
      break;
    case 4:
    case 5:
      TextLine("PU;SP;");
      break;
    case 7:
    case 8:
      // The program's end: M6, a tool change, would leave a controller waiting for a tool.
      TextLine("M30");
      break;
    default:
      break;
  }
}

void CExportWriter::DxfVertex(double x, double y, double z) {
  DxfFlushVertex();
  m_dxfVertex = DxfPendingVertex{true, false, x, y, z, 0};
}

void CExportWriter::DxfBulge(double bulge) {
  m_dxfVertex.hasBulge = true;
  m_dxfVertex.bulge = bulge;
}

void CExportWriter::DxfFlushVertex() {
  if (!m_dxfVertex.set) return;
  m_dxfVertex.set = false;
  TextLine("  0");
  TextLine("VERTEX");
  TextLine("  8");
  TextLine("0");
  TextLine("  10");
  TextLine("%f", ScaleX(m_dxfVertex.x));
  TextLine("  20");
  TextLine("%f", ScaleY(m_dxfVertex.y));
  if (m_format == 2) {
    TextLine("  30");
    TextLine("%f", ScaleZ(m_dxfVertex.z));
  }
  if (m_dxfVertex.hasBulge) {
    TextLine("  42");
    TextLine("%f", m_dxfVertex.bulge);
  }
}

void CExportWriter::TextMoveTo(int closed, double x, double y, double z) {
  switch (m_format) {
    case 1:
    case 2:
      TextLine("  0");
      TextLine("POLYLINE");
      TextLine("  8");
      TextLine("0");
      TextLine("  66");
      TextLine("1");
      // Closed outlines say so (bit 1): other programs take a polyline whose ends only meet as open.
      if (closed) {
        TextLine("  70");
        TextLine("1");
      }
      m_dxfFirst[0] = x;
      m_dxfFirst[1] = y;
      m_dxfFirst[2] = z;
      DxfVertex(x, y, z);
      break;
    case 3:
      TextLine("%.4f %.4f m", ScaleX(x), ScaleY(y));
      break;
    case 4:
    case 5:
      TextLine("PU;PA%.0f,%.0f;PD;", ScaleX(x), ScaleY(y));
      break;
    case 7:
    case 8:
      TextLine("G0 X%.3f Y%.3f", ScaleX(x), ScaleY(y));
      break;
    default:
      break;
  }
}

void CExportWriter::TextLineTo(double x, double y, double z) {
  switch (m_format) {
    case 1:
    case 2:
      DxfVertex(x, y, z);
      break;
    case 3:
      TextLine("%.4f %.4f l", ScaleX(x), ScaleY(y));
      break;
    case 4:
    case 5:
      TextLine("PA%.0f,%.0f;", ScaleX(x), ScaleY(y));
      break;
    case 7:
    case 8:
      TextLine("G1 X%.3f Y%.3f", ScaleX(x), ScaleY(y));
      break;
    default:
      break;
  }
}

// Called before the current point moves to the arc's end.
void CExportWriter::TextArc(int clockwise, double ex, double ey, double ez, double cx, double cy, double cz) {
  const double theta = SweepAngle(clockwise, ex, ey, cx, cy);
  switch (m_format) {
    case 1:
    case 2: {
      // The bulge tan(theta / 4) belongs to the vertex at the start of the arc, whose lines
      // come just before. A zero sweep is no arc; a full turn has no finite bulge and goes as
      // two half turns through the point opposite the start.
      const double half = std::sin(theta / 2);
      if (theta == 0.0) {
      } else if (std::fabs(half) < 1e-12) {
        const double mx = 2 * cx - m_x, my = 2 * cy - m_y;
        DxfBulge(theta < 0 ? -1.0 : 1.0);
        DxfVertex(mx, my, (m_z + ez) / 2);
        DxfBulge(theta < 0 ? -1.0 : 1.0);
      } else {
        DxfBulge((1 - std::cos(theta / 2)) / half);
      }
      DxfVertex(ex, ey, ez);
      break;
    }
    case 4:
      TextLine("AA%.0f,%.0f,%.3f,1;", ScaleX(cx), ScaleY(cy), theta * 180 / kTextPi);
      break;
    case 7:
      TextLine(clockwise ? "G2 X%.3f Y%.3f I%.3f J%.3f" : "G3 X%.3f Y%.3f I%.3f J%.3f", ScaleX(ex), ScaleY(ey),
               ScaleX(cx), ScaleY(cy));
      break;
    default:  // EPS and the vector formats take no arcs
      break;
  }
  (void)cz;
}

void CExportWriter::TextEndPath(int closed) {
  switch (m_format) {
    case 1:
    case 2:
      // A closed path ends on its first vertex, which the closed flag already joins.
      if (closed && m_dxfVertex.set && m_dxfVertex.x == m_dxfFirst[0] && m_dxfVertex.y == m_dxfFirst[1] &&
          m_dxfVertex.z == m_dxfFirst[2])
        m_dxfVertex.set = false;
      DxfFlushVertex();
      TextLine("  0");
      TextLine("SEQEND");
      break;
    case 3:
      // A closed outline is filled; an open path (a line, a base line) is stroked, since
      // closing and filling it would turn it into a black shape it never was.
      TextLine(closed ? "F" : "S");
      break;
    case 4:
    case 5:
      TextLine("PU;");
      break;
    case 7:
    case 8:
      TextLine("G0 X%.3f Y%.3f", ScaleX(m_x), ScaleY(m_y));
      break;
    default:
      break;
  }
}
