// The 2D DXF import: the sections of the file read pair by pair, the entities of the drawing built
// at once through CApiImpKx, those of the blocks kept until a reference places them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "apiimpkx.h"
#include "dxf2d.h"
#include "dxf2dgeometry.h"
#include "dxfpairs.h"
#include "text/fontengine.h"
#include "ui/msgbox.h"

namespace dxf2d {

namespace {

constexpr int kMaxNesting = 32;  // block references inside block references
// What all block references together may build, counted in points (vertices, poles, knots and
// fit points; an object without any, a copy of an empty block too, counts as one): about 73 bytes
// each once built. Above the second figure the user is asked first.
constexpr long long kMaxPlaced = 5000000;
constexpr long long kAskAbove = 300000;

// An entity as read: the fields of the codes that the built entities use.
struct Vertex {
  double x = 0, y = 0, bulge = 0;
};

struct Entity {
  // Entities whose repeated codes fill lists (vertices, poles, knots, text pieces).
  enum class Layout { plain, lightPolyline, spline, multilineText, oldPolyline };
  Layout layout = Layout::plain;
  std::string_view type, layer, text, style, block;
  std::string longText;  // multiline texts: the pieces of code 3, then code 1
  int colour = 256;      // 256 by layer, 0 by block
  long long trueColour = -1;
  bool invisible = false, paper = false;
  bool wide = false;  // a polyline's (or vertex's) width: codes 40, 41 or 43 not zero
  double p10[3] = {0, 0, 0}, p11[3] = {0, 0, 0}, p12[3] = {0, 0, 0}, p13[3] = {0, 0, 0};
  bool has11 = false, has12 = false, has13 = false;
  double extrusion[3] = {0, 0, 1};
  double r38 = 0, r40 = 0, r41 = 1, r42 = 0, r43 = 0, r44 = 0, r45 = 0, r50 = 0, r51 = 0;
  bool has41 = false, has42 = false;
  int i70 = 0, i71 = 0, i72 = 0, i73 = 0, i66 = 0;
  bool has70 = false, has71 = false;
  std::vector<Vertex> vertices;      // light polylines, old-style polyline vertices
  std::vector<double> knots, weights;
  std::vector<P2> controls, fits;
  std::vector<Entity> attributes;    // of a block reference
  // What the entity builds beyond its object: vertices, poles, knots and fit points.
  size_t Points() const { return vertices.size() + controls.size() + knots.size() + fits.size(); }
  void Clear() {
    std::vector<Vertex> v = std::move(vertices);
    std::vector<double> k = std::move(knots), w = std::move(weights);
    std::vector<P2> c = std::move(controls), f = std::move(fits);
    std::vector<Entity> a = std::move(attributes);
    std::string t = std::move(longText);
    *this = Entity();
    v.clear();
    k.clear();
    w.clear();
    c.clear();
    f.clear();
    a.clear();
    t.clear();
    vertices = std::move(v);
    knots = std::move(k);
    weights = std::move(w);
    controls = std::move(c);
    fits = std::move(f);
    attributes = std::move(a);
    longText = std::move(t);
  }
};

// What block references make: objects, and the points those hold (at least one an object), which
// is what building them costs.
struct Plan {
  long long objects = 0, points = 0;
};

struct Block {
  double base[3] = {0, 0, 0};
  std::vector<Entity> entities;
  // What one copy makes when placed at each nesting depth, objects -1 until counted.
  std::vector<Plan> planned;
};

struct Layer {
  int colour = 7;  // negative: the layer is off
  long long trueColour = -1;
  int flags = 0;   // code 70: bit 1 frozen
  long index = -1;  // the import's layer, once something is built on it
  std::vector<std::pair<uint32_t, long>> collections;  // colour -> collection
};

struct StyleFont {
  std::string family;  // the font family the writer names (its extended data)
  std::string file;    // the font file, without folder
  std::string font;    // the closest installed font, once looked up
  bool looked = false;
};

std::string Plain(std::string_view s) {
  std::string out;
  for (const char c : s)
    if (std::isalnum(static_cast<unsigned char>(c))) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

// The installed font closest to a text style's: the family by name, then the file's name, both
// without regard to case, blanks and signs; a shape font (.shx, single strokes) the engraving
// font of its kind. Empty for none: the paragraph's own font then.
std::string ClosestFont(const StyleFont& style) {
  const int count = FontGetCount();
  for (const std::string& wanted : {Plain(style.family), Plain(style.file.substr(0, style.file.find_last_of('.')))}) {
    if (wanted.empty()) continue;
    for (int i = 0; i < count; ++i)
      if (const char* name = FontGetName(i); name && Plain(name) == wanted) return name;
  }
  // A font file named without its extension ("txt", the writers' default) is a shape font too.
  const size_t dot = style.file.find_last_of('.');
  if (style.file.empty() || (dot != std::string::npos && Plain(style.file.substr(dot)) != "shx")) return {};
  static const std::pair<const char*, const char*> kShapes[] = {
      {"romand", "Hershey Duplex"}, {"romanc", "Hershey Complex"}, {"romant", "Hershey Complex"},
      {"italicc", "Hershey Complex"}, {"scripts", "Hershey Script"}, {"scriptc", "Hershey Script Complex"}};
  const std::string base = Plain(dot == std::string::npos ? style.file : style.file.substr(0, dot));
  const char* pick = "Hershey Simplex";
  for (const auto& [shape, font] : kShapes)
    if (base == shape) pick = font;
  for (int i = 0; i < count; ++i)
    if (const char* name = FontGetName(i); name && std::strcmp(name, pick) == 0) return name;
  return {};
}

// The AutoCAD colour index as a colour (red in the low byte); 7 (white on a dark screen) is black.
uint32_t IndexColour(int index) {
  auto rgb = [](double r, double g, double b) {
    return static_cast<uint32_t>(std::lround(r)) | static_cast<uint32_t>(std::lround(g)) << 8 |
           static_cast<uint32_t>(std::lround(b)) << 16;
  };
  static const uint32_t kFirst[10] = {0x000000, rgb(255, 0, 0), rgb(255, 255, 0), rgb(0, 255, 0), rgb(0, 255, 255),
                                      rgb(0, 0, 255), rgb(255, 0, 255), 0x000000, rgb(128, 128, 128),
                                      rgb(192, 192, 192)};
  index = std::abs(index);
  if (index < 10) return kFirst[index];
  if (index >= 250) {
    static const int kGrey[6] = {51, 91, 132, 173, 214, 255};
    const int g = kGrey[std::min(index, 255) - 250];
    return rgb(g, g, g);
  }
  // 24 hues of 15 degrees, each at five values, full and half saturation.
  static const double kValue[5] = {255, 165, 127, 76, 38};
  const double hue = (index / 10 - 1) * 15.0;
  const double value = kValue[(index % 10) / 2];
  const double saturation = index % 2 ? 0.5 : 1.0;
  const double h = hue / 60.0;
  const int sector = static_cast<int>(h) % 6;
  const double f = h - std::floor(h);
  const double p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
  switch (sector) {
    case 0: return rgb(value, t, p);
    case 1: return rgb(q, value, p);
    case 2: return rgb(p, value, t);
    case 3: return rgb(p, q, value);
    case 4: return rgb(t, p, value);
    default: return rgb(value, p, q);
  }
}

uint32_t TrueColour(long long c) {
  const auto v = static_cast<uint32_t>(c);
  return ((v >> 16) & 0xff) | (v & 0xff00) | ((v & 0xff) << 16);
}

// Metres per drawing unit ($INSUNITS); millimetres when unitless or unknown.
double UnitMetres(long long code) {
  switch (code) {
    case 1: return 0.0254;
    case 2: return 0.3048;
    case 3: return 1609.344;
    case 5: return 0.01;
    case 6: return 1.0;
    case 7: return 1000.0;
    case 8: return 0.0254e-6;
    case 9: return 0.0254e-3;
    case 10: return 0.9144;
    case 11: return 1e-10;
    case 12: return 1e-9;
    case 13: return 1e-6;
    case 14: return 0.1;
    case 15: return 10.0;
    case 16: return 100.0;
    case 17: return 1e9;
    case 18: return 1.495978707e11;
    case 19: return 9.46073047258e15;
    case 20: return 3.0856775814913673e16;
    case 21: return 0.3048006096012192;
    case 22: return 0.0254000508001016;
    case 23: return 0.9144018288036576;
    case 24: return 1609.3472186944373;
    default: return 0.001;
  }
}

// The counter-clockwise run from angle `start` to `end` (radians, any size): from in [0, 2 pi),
// to above it by at most a turn; equal angles make a whole turn.
void Sweep(double start, double end, double& from, double& to) {
  const double turn = 2 * M_PI;
  from = start - turn * std::floor(start / turn);
  to = end - turn * std::floor(end / turn);
  if (!(from >= 0 && from < turn)) from = 0;
  if (!(to >= 0 && to < turn)) to = 0;
  if (to <= from) to += turn;
}

// Two points of the drawing (metres) that are one: within a millionth of a millimetre, the
// precision every end keeps through the import.
constexpr double kSamePlace = 1e-9;
bool SamePlace(P2 a, P2 b) { return std::hypot(a.x - b.x, a.y - b.y) <= kSamePlace; }

bool SameName(std::string_view a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

class DxfImport {
 public:
  DxfImport(const char* data, size_t size, CApiImpKx& api, const DxfImportOptions& options)
      : m_pairs(data, size), m_api(api), m_options(options) {}

  DxfImportResult Run();

 private:
  // ---- reading
  bool NextPair();
  void Progress();
  void ReadHeader();
  void ReadTables();
  void ReadBlocks();
  void ReadEntities();
  void SkipSection();
  // Reads the entity whose (0, type) pair was just read, and what belongs to it (vertices,
  // attributes). False when the pairs end inside it (damage or end of file).
  bool ReadEntity(Entity& e);
  // The fields of the entity whose (0, type) pair was just read, up to the next (0, ...) pair;
  // false when the pairs end first.
  bool ReadOwnFields(Entity& e);
  void ReadFields(Entity& e);

  // ---- text
  std::u16string Decode(std::string_view s, bool multiline) const;
  std::string LayerName(std::string_view s) const;

  // ---- building
  struct Place {
    Affine m;                 // block coordinates to metres of the drawing
    std::string_view layer;   // the reference's layer, for entities on layer "0"
    uint32_t colour = 0;      // the reference's colour, for entities by block
    int depth = 0;
  };
  void Build(const Entity& e, const Place& place);
  // A block reference; `array`: its codes 70 and 71 are columns and rows (an INSERT's).
  void BuildInsert(const Entity& e, const Place& place, bool array = true);
  // What a reference makes at that depth (every copy, at least one object each), each figure at
  // most just above the limit.
  Plan Planned(const Entity& e, int depth, bool array);
  // Whether the import may build that much more: under the limit, and asked first above a few
  // hundred thousand points.
  bool MayPlace(const Plan& planned);
  void PollBuild();
  bool Select(const Entity& e, const Place& place, bool& curve);
  void LeaveOut(std::string name) {
    ++m_result.leftOut[std::move(name)];
    ++m_outcomes;
  }
  // Entities the file itself does not draw (definitions, invisible ones, empty texts).
  void NotDrawn(std::string name) {
    ++m_result.notDrawn[std::move(name)];
    ++m_outcomes;
  }
  // The entity's geometry, text or point, once it is selected; what it builds is its outcome.
  void BuildGeometry(const Entity& e, const Place& place);
  void Made(long result, bool curve);
  void Segment(P2 a, P2 b);
  void Polyline(const std::vector<P2>& points);
  void ArcThrough(P2 centre, P2 start, P2 end, bool clockwise);
  void Circle(P2 centre, double radius, bool reverse);
  // closed: the spline is one closed contour.
  void Spline(const PlaneSpline& s, bool closed = false);
  void Vertices(const Entity& e, const Affine& m, bool closed);
  void Text(const Entity& e, const Place& place, bool multiline);

  // ---- outlines drawn in pieces
  // A piece is what one line, arc, open polyline or open spline draws: its parts are kept (in
  // metres) until the whole drawing is read, then the pieces of one collection whose ends meet
  // are built as one contour each, in the order they chain.
  struct Part {
    enum Kind : uint8_t { segment, polyline, arc, spline };
    Kind kind = segment;
    bool clockwise = false;
    P2 a, b, centre;              // from a to b (a polyline's and a spline's ends too); an arc's centre
    size_t first = 0, count = 0;  // a polyline's points in m_partPoints, a spline's index in m_partSplines
  };
  struct Piece {
    size_t first = 0, count = 0;  // its parts in m_parts
    long collection = -1;
    uint32_t colour = 0;
  };
  void StartPiece();
  void EndPiece();
  // Builds the kept pieces, joined where their ends meet.
  void JoinPieces();
  // The part drawn forward or backward, its first point put on `from` and its last on `to` (when
  // given): the chain's neighbours meet on the same numbers.
  void BuildPart(const Part& part, bool reversed, const P2* from, const P2* to);
  P2 PieceEnd(const Piece& piece, bool last) const {
    return last ? m_parts[piece.first + piece.count - 1].b : m_parts[piece.first].a;
  }

  DxfPairReader m_pairs;
  CApiImpKx& m_api;
  DxfImportOptions m_options;
  DxfImportResult m_result;
  DxfPair m_pair;
  bool m_watchStop = false;
  bool m_sawEnd = false;  // the pair (0, EOF)
  int m_lastPercent = -1;
  unsigned m_count = 0;
  unsigned m_builds = 0;
  long m_outcomes = 0;  // entities left out or not drawn
  long long m_placed = 0;           // objects the references planned so far
  long long m_placedPoints = 0;     // and their points
  long long m_planned = 0;          // those of the reference being built, and the entities before it
  long m_entitiesBefore = 0;
  bool m_allowed = false, m_declined = false;  // the user's answer to the question
  bool m_placedHere = false;  // the reference being built placed its block
  bool m_keptHere = false;    // the entity being built was kept as a piece of an outline
  bool m_collecting = false;  // the curve builders keep parts of a piece rather than build them
  std::vector<Part> m_parts;
  std::vector<P2> m_partPoints;
  std::vector<PlaneSpline> m_partSplines;
  std::vector<Piece> m_pieces;
  P2 m_pieceLow{HUGE_VAL, HUGE_VAL}, m_pieceHigh{-HUGE_VAL, -HUGE_VAL};  // the pieces' ends' box
  std::vector<P2> m_emitted;  // a polyline part as it is built
  double m_unit = 0.001;
  bool m_utf8 = false;
  std::unordered_map<std::string, Layer> m_layers;
  std::unordered_map<std::string, Block> m_blocks;
  std::unordered_map<std::string, StyleFont> m_styles;
  std::string m_lastLayer;
  uint32_t m_lastColour = 0;
  long m_lastCollection = -1;
  uint32_t m_colour = 0;  // of the entity being built
  std::vector<P2> m_points;
  std::vector<double> m_doubles;
  std::vector<tag_Point3D> m_record;
  Entity m_entity;
};

bool DxfImport::NextPair() {
  if (m_result.cancelled) return false;
  if (!m_pairs.Next(m_pair)) return false;
  if ((++m_count & 4095) == 0) Progress();
  return !m_result.cancelled;
}

void DxfImport::Progress() {
  if (!m_options.progress) return;
  const int percent = m_pairs.Size() ? static_cast<int>(static_cast<long double>(m_pairs.Offset()) * 100 / m_pairs.Size()) : 100;
  if (percent == m_lastPercent) return;
  m_lastPercent = percent;
  m_api.SetPourcentage(percent);
  if (m_watchStop && m_api.IsUserStop()) m_result.cancelled = true;
}

DxfImportResult DxfImport::Run() {
  // A stop asked before anything was read is no user's: without a progress dialog the library
  // answers 1 at once.
  m_watchStop = m_options.progress && !m_api.IsUserStop();
  m_layers["0"];
  while (NextPair()) {
    if (m_pair.code == 999) continue;
    if (m_pair.code != 0) continue;
    m_result.dxf = true;
    if (SameName(m_pair.text, "EOF")) {
      m_sawEnd = true;
      break;
    }
    if (!SameName(m_pair.text, "SECTION")) continue;
    if (!NextPair()) break;
    if (m_pair.code != 2) {
      m_pairs.Back();
      continue;
    }
    if (SameName(m_pair.text, "HEADER"))
      ReadHeader();
    else if (SameName(m_pair.text, "TABLES"))
      ReadTables();
    else if (SameName(m_pair.text, "BLOCKS"))
      ReadBlocks();
    else if (SameName(m_pair.text, "ENTITIES"))
      ReadEntities();
    else
      SkipSection();
  }
  m_result.damaged = m_pairs.Damaged();
  m_result.damageAt = m_pairs.DamageOffset();
  // Pairs that simply stop before (0, EOF) are a file cut short: damage at its end.
  if (m_result.dxf && !m_result.damaged && !m_sawEnd && !m_result.cancelled) {
    m_result.damaged = true;
    m_result.damageAt = m_pairs.Size();
  }
  if (!m_result.cancelled) JoinPieces();
  if (m_options.progress) m_api.SetPourcentage(100);
  return m_result;
}

void DxfImport::SkipSection() {
  while (NextPair())
    if (m_pair.code == 0 && (SameName(m_pair.text, "ENDSEC") || SameName(m_pair.text, "EOF"))) {
      if (SameName(m_pair.text, "EOF")) m_pairs.Back();
      return;
    }
}

void DxfImport::ReadHeader() {
  std::string name;
  while (NextPair()) {
    if (m_pair.code == 0) {
      if (!SameName(m_pair.text, "ENDSEC")) m_pairs.Back();
      return;
    }
    if (m_pair.code == 9) {
      name = Upper(m_pair.text);
    } else if (name == "$INSUNITS" && m_pair.code == 70) {
      m_unit = UnitMetres(m_pair.integer);
      m_result.units = m_pair.integer;
    } else if (name == "$ACADVER" && m_pair.code == 1) {
      // AC1021 (2007) and later hold UTF-8; before, the code page (taken as Latin-1).
      m_utf8 = Upper(m_pair.text) >= "AC1021";
    }
  }
}

void DxfImport::ReadTables() {
  enum { none, layer, style } kind = none;
  std::string name;
  Layer entry;
  StyleFont font;
  bool inEntry = false;
  auto finish = [&] {
    if (!inEntry || name.empty()) return;
    if (kind == layer) {
      Layer& l = m_layers[name];
      l.colour = entry.colour;
      l.trueColour = entry.trueColour;
      l.flags = entry.flags;
    } else if (kind == style) {
      m_styles[Upper(name)] = font;
    }
  };
  while (NextPair()) {
    if (m_pair.code == 0) {
      finish();
      inEntry = false;
      if (SameName(m_pair.text, "ENDSEC")) return;
      if (SameName(m_pair.text, "EOF") || SameName(m_pair.text, "SECTION")) {
        m_pairs.Back();
        return;
      }
      if (SameName(m_pair.text, "LAYER") && kind == layer) inEntry = true;
      if (SameName(m_pair.text, "STYLE") && kind == style) inEntry = true;
      if (SameName(m_pair.text, "TABLE") || SameName(m_pair.text, "ENDTAB")) kind = none;
      name.clear();
      entry = Layer();
      font = StyleFont();
      continue;
    }
    if (!inEntry && m_pair.code == 2 && kind == none) {
      kind = SameName(m_pair.text, "LAYER") ? layer : SameName(m_pair.text, "STYLE") ? style : none;
      continue;
    }
    if (!inEntry) continue;
    switch (m_pair.code) {
      case 2: name = kind == layer ? LayerName(m_pair.text) : std::string(m_pair.text); break;
      case 62: entry.colour = static_cast<int>(m_pair.integer); break;
      case 420: entry.trueColour = m_pair.integer; break;
      case 70: entry.flags = static_cast<int>(m_pair.integer); break;
      case 3:
        if (font.file.empty()) {
          std::string file(m_pair.text);
          const size_t slash = file.find_last_of("/\\");
          if (slash != std::string::npos) file.erase(0, slash + 1);
          font.file = file;
        }
        break;
      case 1000:
        if (font.family.empty()) font.family = std::string(m_pair.text);
        break;
      default: break;
    }
  }
}

void DxfImport::ReadFields(Entity& e) {
  const DxfPair& p = m_pair;
  const bool lw = e.layout == Entity::Layout::lightPolyline;
  const bool spline = e.layout == Entity::Layout::spline;
  const bool mtext = e.layout == Entity::Layout::multilineText;
  if ((lw || e.layout == Entity::Layout::oldPolyline) && (p.code == 40 || p.code == 41 || p.code == 43) &&
      p.real != 0)
    e.wide = true;
  switch (p.code) {
    case 1:
      if (mtext)
        e.longText.append(p.text);
      else
        e.text = p.text;
      break;
    case 3:
      if (mtext) e.longText.append(p.text);
      break;
    case 2: e.block = p.text; break;
    case 7: e.style = p.text; break;
    case 8: e.layer = p.text; break;
    case 62: e.colour = static_cast<int>(p.integer); break;
    case 420: e.trueColour = p.integer; break;
    case 60: e.invisible = p.integer != 0; break;
    case 67: e.paper = p.integer != 0; break;
    case 10:
      if (lw) {
        e.vertices.push_back({p.real, 0, 0});
      } else if (spline) {
        e.controls.push_back({p.real, 0});
      } else {
        e.p10[0] = p.real;
      }
      break;
    case 20:
      if (lw && !e.vertices.empty())
        e.vertices.back().y = p.real;
      else if (spline && !e.controls.empty())
        e.controls.back().y = p.real;
      else
        e.p10[1] = p.real;
      break;
    case 30:
      if (!lw && !spline) e.p10[2] = p.real;
      break;
    case 11:
      if (spline) {
        e.fits.push_back({p.real, 0});
      } else {
        e.p11[0] = p.real;
        e.has11 = true;
      }
      break;
    case 21:
      if (spline && !e.fits.empty())
        e.fits.back().y = p.real;
      else
        e.p11[1] = p.real;
      break;
    case 31: e.p11[2] = p.real; break;
    case 12: e.p12[0] = p.real; e.has12 = true; break;
    case 22: e.p12[1] = p.real; break;
    case 13: e.p13[0] = p.real; e.has13 = true; break;
    case 23: e.p13[1] = p.real; break;
    case 38: e.r38 = p.real; break;
    case 40:
      if (spline)
        e.knots.push_back(p.real);
      else
        e.r40 = p.real;
      break;
    case 41:
      if (spline)
        e.weights.push_back(p.real);
      else if (!lw) {
        e.r41 = p.real;
        e.has41 = true;
      }
      break;
    case 42:
      if (lw) {
        if (!e.vertices.empty()) e.vertices.back().bulge = p.real;
      } else {
        e.r42 = p.real;
        e.has42 = true;
      }
      break;
    case 43: e.r43 = p.real; break;
    case 44: e.r44 = p.real; break;
    case 45: e.r45 = p.real; break;
    case 50: e.r50 = p.real; break;
    case 51: e.r51 = p.real; break;
    case 66: e.i66 = static_cast<int>(p.integer); break;
    case 70: e.i70 = static_cast<int>(p.integer); e.has70 = true; break;
    case 71: e.i71 = static_cast<int>(p.integer); e.has71 = true; break;
    case 72: e.i72 = static_cast<int>(p.integer); break;
    case 73: e.i73 = static_cast<int>(p.integer); break;
    case 210: e.extrusion[0] = p.real; break;
    case 220: e.extrusion[1] = p.real; break;
    case 230: e.extrusion[2] = p.real; break;
    default: break;
  }
}

bool DxfImport::ReadOwnFields(Entity& e) {
  e.Clear();
  e.type = m_pair.text;
  e.layout = SameName(e.type, "LWPOLYLINE") ? Entity::Layout::lightPolyline
             : SameName(e.type, "SPLINE")   ? Entity::Layout::spline
             : SameName(e.type, "MTEXT")    ? Entity::Layout::multilineText
             : SameName(e.type, "POLYLINE") || SameName(e.type, "VERTEX") ? Entity::Layout::oldPolyline
                                            : Entity::Layout::plain;
  while (NextPair()) {
    if (m_pair.code == 0) {
      m_pairs.Back();
      return true;
    }
    ReadFields(e);
  }
  return false;
}

bool DxfImport::ReadEntity(Entity& e) {
  if (!ReadOwnFields(e)) return false;
  // What follows the entity and belongs to it.
  const bool polyline = SameName(e.type, "POLYLINE");
  const bool insert = SameName(e.type, "INSERT") && e.i66 != 0;
  if (!polyline && !insert) return true;
  Entity part;
  while (NextPair()) {
    if (m_pair.code != 0) continue;
    if (SameName(m_pair.text, "SEQEND")) {
      // Its own fields are of no use.
      while (NextPair())
        if (m_pair.code == 0) {
          m_pairs.Back();
          return true;
        }
      return false;
    }
    const bool vertex = polyline && SameName(m_pair.text, "VERTEX");
    const bool attribute = insert && SameName(m_pair.text, "ATTRIB");
    if (!vertex && !attribute) {
      // A sequence without its end: the next entity starts here.
      m_pairs.Back();
      return true;
    }
    const bool more = ReadOwnFields(part);
    if (vertex) {
      // Frame points of a spline-fit polyline are not on the curve.
      if (!(part.i70 & 16)) e.vertices.push_back({part.p10[0], part.p10[1], part.r42});
      e.wide = e.wide || part.wide;
      e.r38 = e.vertices.size() == 1 ? part.p10[2] : e.r38;
    } else {
      e.attributes.push_back(part);
    }
    if (!more) return false;
  }
  return false;
}

void DxfImport::ReadBlocks() {
  Block* block = nullptr;
  while (NextPair()) {
    if (m_pair.code != 0) continue;
    if (SameName(m_pair.text, "ENDSEC")) return;
    if (SameName(m_pair.text, "EOF") || SameName(m_pair.text, "SECTION")) {
      m_pairs.Back();
      return;
    }
    if (SameName(m_pair.text, "BLOCK")) {
      Entity head;
      if (!ReadEntity(head)) return;
      // An external reference's block holds nothing here.
      block = (head.i70 & 4) ? nullptr : &m_blocks[Upper(head.block)];
      if (block) {
        block->entities.clear();
        std::copy(head.p10, head.p10 + 3, block->base);
      }
      continue;
    }
    if (SameName(m_pair.text, "ENDBLK")) {
      block = nullptr;
      continue;
    }
    Entity e;
    // An entity the end of the data cut is not kept: its fields may be half there.
    if (!ReadEntity(e)) return;
    if (block) block->entities.push_back(std::move(e));
  }
}

void DxfImport::ReadEntities() {
  const Place top{Affine{m_unit, 0, 0, m_unit, 0, 0}, {}, 0, 0};
  while (NextPair()) {
    if (m_pair.code != 0) continue;
    if (SameName(m_pair.text, "ENDSEC")) return;
    if (SameName(m_pair.text, "EOF") || SameName(m_pair.text, "SECTION")) {
      m_pairs.Back();
      return;
    }
    // What was read of an entity the end of the data cut is not built: its fields may be half
    // there.
    if (!ReadEntity(m_entity)) return;
    Build(m_entity, top);
  }
}

// ---- text

void AppendUtf16(std::u16string& out, uint32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(c));
  }
}

std::u16string DxfImport::Decode(std::string_view s, bool multiline) const {
  // The characters, then the escapes of texts (\U+XXXX, %%d, %%c, %%p) and the formatting codes of
  // multiline texts (\P a new line, {} groups, \f...; and the other codes with a value).
  std::u16string chars;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    uint32_t c = b;
    size_t n = 1;
    if (m_utf8 && b >= 0x80) {
      const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
      bool good = extra > 0 && i + extra < s.size();
      c = b & (0x3F >> extra);
      for (int k = 1; k <= extra && good; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        good = (t & 0xC0) == 0x80;
        c = (c << 6) | (t & 0x3F);
      }
      if (good) {
        n = static_cast<size_t>(extra) + 1;
      } else {
        c = 0xFFFD;
      }
    }
    AppendUtf16(chars, c);
    i += n;
  }
  std::u16string out;
  out.reserve(chars.size());
  auto hex = [&](size_t at, size_t count, uint32_t& value) {
    if (at + count > chars.size()) return false;
    value = 0;
    for (size_t k = 0; k < count; ++k) {
      const char16_t h = chars[at + k];
      const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
      if (d < 0) return false;
      value = value * 16 + static_cast<uint32_t>(d);
    }
    return true;
  };
  for (size_t i = 0; i < chars.size(); ++i) {
    const char16_t c = chars[i];
    if (c == '%' && i + 2 < chars.size() && chars[i + 1] == '%') {
      const char16_t k = chars[i + 2];
      if (k == 'd' || k == 'D') { out.push_back(u'\u00B0'); i += 2; continue; }
      if (k == 'c' || k == 'C') { out.push_back(u'\u2300'); i += 2; continue; }
      if (k == 'p' || k == 'P') { out.push_back(u'\u00B1'); i += 2; continue; }
      if (k == '%') { out.push_back(u'%'); i += 2; continue; }
      if (k == 'u' || k == 'U' || k == 'o' || k == 'O') { i += 2; continue; }
    }
    if (c == '\\' && i + 1 < chars.size()) {
      const char16_t k = chars[i + 1];
      uint32_t value = 0;
      if ((k == 'U' || k == 'u') && i + 2 < chars.size() && chars[i + 2] == '+' && hex(i + 3, 4, value)) {
        AppendUtf16(out, value);
        i += 6;
        continue;
      }
      if (multiline) {
        switch (k) {
          case 'P': case 'N': out.push_back(u'\r'); ++i; continue;
          case '~': out.push_back(u' '); ++i; continue;
          case '\\': case '{': case '}': out.push_back(k); ++i; continue;
          case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': ++i; continue;
          case 'S': {
            // A stacked fraction "a^b;" or "a/b;" reads a/b.
            size_t j = i + 2;
            for (; j < chars.size() && chars[j] != ';'; ++j) out.push_back(chars[j] == '^' || chars[j] == '#' ? u'/' : chars[j]);
            i = j;
            continue;
          }
          case 'f': case 'F': case 'H': case 'W': case 'Q': case 'T': case 'A': case 'C': case 'c': case 'p': {
            size_t j = i + 2;
            while (j < chars.size() && chars[j] != ';') ++j;
            i = j;
            continue;
          }
          default: break;
        }
      }
    }
    if (multiline && (c == '{' || c == '}')) continue;
    if (c == '\n') {
      out.push_back(u'\r');
      continue;
    }
    out.push_back(c);
  }
  return out;
}

std::string DxfImport::LayerName(std::string_view s) const {
  if (m_utf8) return std::string(s);
  // Latin-1 to UTF-8.
  std::string out;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// ---- building

bool DxfImport::Select(const Entity& e, const Place& place, bool&) {
  std::string_view layerName = e.layer.empty() ? std::string_view("0") : e.layer;
  if (place.depth > 0 && layerName == "0" && !place.layer.empty()) layerName = place.layer;
  const std::string name = LayerName(layerName);
  auto found = m_layers.find(name);
  if (found == m_layers.end()) found = m_layers.emplace(name, Layer()).first;
  Layer& layer = found->second;
  // What the file hides comes in all the same (the user may want it), and the report says so.
  if (layer.colour < 0 || (layer.flags & 1)) {
    std::string& why = m_result.hiddenLayers[name];
    if (why.empty())
      why = layer.colour < 0 && (layer.flags & 1) ? "off and frozen" : layer.colour < 0 ? "off" : "frozen";
  }
  uint32_t colour;
  if (e.trueColour >= 0)
    colour = TrueColour(e.trueColour);
  else if (e.colour == 0 && place.depth > 0)
    colour = place.colour;
  else if (e.colour == 256 || e.colour == 0)
    colour = layer.trueColour >= 0 ? TrueColour(layer.trueColour) : IndexColour(layer.colour);
  else
    colour = IndexColour(e.colour);
  m_colour = colour;
  if (m_lastCollection >= 0 && name == m_lastLayer && colour == m_lastColour) return true;
  if (layer.index < 0) {
    layer.index = m_api.NewCalques();
    if (layer.index < 0) return false;
    m_api.SetCalqueName(layer.index, name.c_str());
  }
  long collection = -1;
  for (const auto& [c, index] : layer.collections)
    if (c == colour) collection = index;
  if (collection < 0) {
    collection = m_api.NewCollection(layer.index);
    if (collection < 0) return false;
    layer.collections.emplace_back(colour, collection);
  } else if (m_api.ActiveCollection(collection) < 0) {
    return false;
  }
  m_lastLayer = name;
  m_lastColour = colour;
  m_lastCollection = collection;
  return true;
}

void DxfImport::Made(long result, bool curve) {
  if (result < 0) return;
  ++m_result.built;
  if (curve) m_api.SetStructureColor(tag_RGBCOLOR{m_colour});
}

tag_Point3D At(P2 p) { return {p.x, p.y, 0}; }

void DxfImport::Segment(P2 a, P2 b) {
  if (m_collecting) {
    Part part;
    part.a = a;
    part.b = b;
    m_parts.push_back(part);
    return;
  }
  StructureSegment r{At(a), At(b)};
  m_api.NewStructure(48, 0);
  Made(m_api.StructureSetData(&r, sizeof r), true);
}

void DxfImport::Polyline(const std::vector<P2>& points) {
  if (points.size() < 2) return;
  if (points.size() == 2) return Segment(points[0], points[1]);
  if (m_collecting) {
    Part part;
    part.kind = Part::polyline;
    part.a = points.front();
    part.b = points.back();
    part.first = m_partPoints.size();
    part.count = points.size();
    m_partPoints.insert(m_partPoints.end(), points.begin(), points.end());
    m_parts.push_back(part);
    return;
  }
  m_record.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) m_record[i] = At(points[i]);
  StructurePolyline r{m_record.data(), static_cast<int32_t>(m_record.size())};
  m_api.NewStructure(8, 0);
  Made(m_api.StructureSetData(&r, sizeof r), true);
}

void DxfImport::ArcThrough(P2 centre, P2 start, P2 end, bool clockwise) {
  if (m_collecting) {
    Part part;
    part.kind = Part::arc;
    part.clockwise = clockwise;
    part.a = start;
    part.b = end;
    part.centre = centre;
    m_parts.push_back(part);
    return;
  }
  StructureArc r{At(centre), At(start), At(end), clockwise ? 1 : 0, 0};
  m_api.NewStructure(49, 0);
  Made(m_api.StructureSetData(&r, sizeof r), true);
}

void DxfImport::Circle(P2 centre, double radius, bool reverse) {
  StructureCircle r{At(centre), radius, reverse ? 1 : 0, 0};
  m_api.NewStructure(17, 0);
  Made(m_api.StructureSetData(&r, sizeof r), true);
}

void DxfImport::Spline(const PlaneSpline& s, bool closed) {
  const size_t n = s.poles.size();
  if (n < static_cast<size_t>(s.degree) + 1 || s.knots.size() != n + s.degree + 1) return;
  if (m_collecting && !closed) {
    Part part;
    part.kind = Part::spline;
    part.a = s.poles.front();
    part.b = s.poles.back();
    part.first = m_partSplines.size();
    m_partSplines.push_back(s);
    m_parts.push_back(part);
    return;
  }
  if (closed) m_api.BeginContour();
  m_doubles.resize(4 * n);
  for (size_t i = 0; i < n; ++i) {
    m_doubles[4 * i] = s.poles[i].x;
    m_doubles[4 * i + 1] = s.poles[i].y;
    m_doubles[4 * i + 2] = 0;
    m_doubles[4 * i + 3] = s.weights[i];
  }
  StructureBSpline r{0, s.degree, static_cast<int32_t>(n), m_doubles.data(), s.knots.data()};
  m_api.NewStructure(4, 0);
  Made(m_api.StructureSetData(&r, sizeof r), true);
  if (closed) m_api.EndContour(1);
}

// The vertices of a polyline: straight runs as polylines, each bulge an arc (an ellipse arc
// where the map does not keep circles). A closed polyline, or one whose last vertex is its first,
// is one closed contour; an open one is a piece of an outline, one contour with what it meets.
void DxfImport::Vertices(const Entity& e, const Affine& m, bool closed) {
  std::vector<Vertex> v;
  for (const Vertex& p : e.vertices)
    if (v.empty() || p.x != v.back().x || p.y != v.back().y)
      v.push_back(p);
    else
      v.back().bulge = p.bulge;
  if (v.size() > 2 && SamePlace(m(P2{v.front().x, v.front().y}), m(P2{v.back().x, v.back().y}))) {
    v.pop_back();
    closed = true;
  }
  if (v.size() < 2) {
    LeaveOut(std::string(Upper(e.type)) + " (fewer than two points)");
    return;
  }
  const size_t count = closed ? v.size() : v.size() - 1;
  std::vector<P2> mapped(v.size());
  for (size_t i = 0; i < v.size(); ++i) mapped[i] = m(P2{v[i].x, v[i].y});
  double scale = 0;
  const bool similar = m.Similar(scale);
  if (closed)
    m_api.BeginContour();
  else
    StartPiece();
  m_points.clear();
  for (size_t i = 0; i < count; ++i) {
    const size_t j = (i + 1) % v.size();
    const double bulge = v[i].bulge;
    if (bulge == 0 || !std::isfinite(bulge)) {
      if (m_points.empty()) m_points.push_back(mapped[i]);
      m_points.push_back(mapped[j]);
      continue;
    }
    Polyline(m_points);
    m_points.clear();
    const P2 a{v[i].x, v[i].y}, b{v[j].x, v[j].y};
    const double dx = b.x - a.x, dy = b.y - a.y, chord = std::hypot(dx, dy);
    const double half = chord / 2, sagitta = bulge * half;
    const double offset = (half * half - sagitta * sagitta) / (2 * sagitta);  // centre from the chord's middle
    const P2 centre{(a.x + b.x) / 2 - dy / chord * offset, (a.y + b.y) / 2 + dx / chord * offset};
    const bool counter = bulge > 0;
    if (similar) {
      ArcThrough(m(centre), mapped[i], mapped[j], counter == (m.Det() < 0));
    } else {
      const double radius = std::hypot(a.x - centre.x, a.y - centre.y);
      double t0 = std::atan2(a.y - centre.y, a.x - centre.x), t1 = std::atan2(b.y - centre.y, b.x - centre.x);
      if (!counter) std::swap(t0, t1);
      while (t1 <= t0) t1 += 2 * M_PI;
      PlaneSpline s = EllipseSpline(centre, {radius, 0}, {0, radius}, t0, t1, m);
      if (!counter) {
        std::reverse(s.poles.begin(), s.poles.end());
        std::reverse(s.weights.begin(), s.weights.end());
      }
      s.poles.front() = mapped[i];
      s.poles.back() = mapped[j];
      Spline(s);
    }
  }
  Polyline(m_points);
  m_points.clear();
  if (closed)
    m_api.EndContour(1);
  else
    EndPiece();
}

void DxfImport::Text(const Entity& e, const Place& place, bool multiline) {
  const std::u16string text = Decode(multiline ? std::string_view(e.longText) : e.text, multiline);
  if (text.empty()) return NotDrawn(std::string(Upper(e.type)) + " (empty)");
  const Affine ocs = multiline ? Affine{} : ObjectSystem(e.extrusion, 0);
  const Affine m = Compose(place.m, ocs);
  // The reference point: the insertion point, or the alignment point of an aligned single-line text.
  const bool aligned = !multiline && (e.i72 != 0 || e.i73 != 0) && e.has11;
  const P2 at = m(aligned ? P2{e.p11[0], e.p11[1]} : P2{e.p10[0], e.p10[1]});
  double angle = e.r50 * M_PI / 180;
  if (multiline && e.has11) angle = std::atan2(e.p11[1], e.p11[0]);
  const P2 direction = m.Linear(P2{std::cos(angle), std::sin(angle)});
  const double scale = std::sqrt(std::fabs(m.Det()));
  const double height = e.r40 * scale;
  if (!(height > 0) || !std::isfinite(height)) {
    LeaveOut(std::string(Upper(e.type)) + " (no height)");
    return;
  }
  // Alignment: 0 left, 4 centred, 8 right (the record's code).
  uint32_t alignment = 0;
  if (multiline) {
    const int column = (e.i71 - 1) % 3;
    alignment = column == 1 ? 4u : column == 2 ? 8u : 0u;
  } else if (aligned) {
    alignment = e.i72 == 1 || e.i72 == 4 ? 4u : e.i72 == 2 ? 8u : 0u;
  }
  std::string font;
  const auto style = m_styles.find(Upper(e.style.empty() ? std::string_view("STANDARD") : e.style));
  if (style != m_styles.end()) {
    if (!style->second.looked) {
      style->second.font = ClosestFont(style->second);
      style->second.looked = true;
    }
    font = style->second.font;
    // The style names a font this system does not have: the default font, and the font said.
    if (font.empty() && (!style->second.family.empty() || !style->second.file.empty()))
      ++m_result.missingFonts[style->second.family.empty() ? style->second.file : style->second.family];
  }
  StructureParagraphPlace where{};
  where.point = At(at);
  where.mode = 2;
  where.angle = std::atan2(direction.y, direction.x);
  StructureParagraphRun run{};
  run.length = static_cast<uint32_t>(text.size() * 2);
  run.text = text.data();
  run.font = font.empty() ? nullptr : font.c_str();
  run.height = height;
  run.width = !multiline && e.has41 && e.r41 > 0 ? e.r41 : 1.0;
  // The oblique angle of a single-line text slants its characters.
  if (!multiline && std::fabs(e.r51) < 85) run.slant = e.r51 * M_PI / 180;
  StructureParagraph r{};
  r.flags = alignment;
  r.placeSize = sizeof where;
  r.place = &where;
  r.runCount = 1;
  r.runs = &run;
  m_api.NewStructure(50, 0);
  Made(m_api.StructureSetData(&r, sizeof r), false);
}

// ---- outlines drawn in pieces

// Ends of pieces this close meet: a millionth of the drawing's extent, but at least a thousandth
// of a millimetre (metres here). Writers round their numbers, and no machine cuts a gap that small.
constexpr double kJoinShare = 1e-6;
constexpr double kJoinFloor = 1e-6;

void DxfImport::StartPiece() {
  m_collecting = true;
  Piece piece;
  piece.first = m_parts.size();
  piece.collection = m_lastCollection;
  piece.colour = m_colour;
  m_pieces.push_back(piece);
}

void DxfImport::EndPiece() {
  m_collecting = false;
  Piece& piece = m_pieces.back();
  piece.count = m_parts.size() - piece.first;
  if (piece.count == 0) {
    m_pieces.pop_back();
    return;
  }
  m_keptHere = true;
  for (const P2 p : {PieceEnd(piece, false), PieceEnd(piece, true)}) {
    m_pieceLow = {std::min(m_pieceLow.x, p.x), std::min(m_pieceLow.y, p.y)};
    m_pieceHigh = {std::max(m_pieceHigh.x, p.x), std::max(m_pieceHigh.y, p.y)};
  }
}

void DxfImport::BuildPart(const Part& part, bool reversed, const P2* from, const P2* to) {
  P2 a = reversed ? part.b : part.a, b = reversed ? part.a : part.b;
  if (from) a = *from;
  if (to) b = *to;
  switch (part.kind) {
    case Part::segment: return Segment(a, b);
    case Part::arc: return ArcThrough(part.centre, a, b, part.clockwise != reversed);
    case Part::polyline: {
      const auto begin = m_partPoints.begin() + static_cast<long>(part.first);
      m_emitted.assign(begin, begin + static_cast<long>(part.count));
      if (reversed) std::reverse(m_emitted.begin(), m_emitted.end());
      m_emitted.front() = a;
      m_emitted.back() = b;
      return Polyline(m_emitted);
    }
    case Part::spline: {
      PlaneSpline s = m_partSplines[part.first];
      if (reversed) {
        std::reverse(s.poles.begin(), s.poles.end());
        std::reverse(s.weights.begin(), s.weights.end());
        const double sum = s.knots.front() + s.knots.back();
        std::reverse(s.knots.begin(), s.knots.end());
        for (double& k : s.knots) k = sum - k;
      }
      // Clamped: the end poles are the curve's ends.
      s.poles.front() = a;
      s.poles.back() = b;
      return Spline(s);
    }
  }
}

void DxfImport::JoinPieces() {
  const size_t n = m_pieces.size();
  if (n == 0) return;
  const double extent = std::hypot(m_pieceHigh.x - m_pieceLow.x, m_pieceHigh.y - m_pieceLow.y);
  const double tolerance = std::max(kJoinFloor, kJoinShare * (std::isfinite(extent) ? extent : 0));
  // The ends (2 i the start of piece i, 2 i + 1 its end) that meet make a node; a node of exactly
  // two ends joins their pieces. Three or more ends are a crossing or a fork: left as drawn.
  std::vector<size_t> parent(2 * n);
  for (size_t i = 0; i < parent.size(); ++i) parent[i] = i;
  auto root = [&](size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  auto endPoint = [&](size_t end) { return PieceEnd(m_pieces[end / 2], end & 1); };
  // Ends in cells of the tolerance's size, by collection: only neighbouring cells are compared.
  struct Cell {
    long collection;
    long long x, y;
    bool operator==(const Cell& o) const { return collection == o.collection && x == o.x && y == o.y; }
  };
  struct CellHash {
    size_t operator()(const Cell& c) const {
      return std::hash<long long>()(c.x * 73856093LL ^ c.y * 19349663LL ^ static_cast<long long>(c.collection));
    }
  };
  std::unordered_map<Cell, std::vector<size_t>, CellHash> cells;
  cells.reserve(2 * n);
  auto cellOf = [&](size_t end) {
    const P2 p = endPoint(end);
    return Cell{m_pieces[end / 2].collection, static_cast<long long>(std::floor(p.x / tolerance)),
                static_cast<long long>(std::floor(p.y / tolerance))};
  };
  for (size_t end = 0; end < 2 * n; ++end) cells[cellOf(end)].push_back(end);
  for (size_t end = 0; end < 2 * n; ++end) {
    const Cell c = cellOf(end);
    const P2 p = endPoint(end);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy) {
        const auto found = cells.find(Cell{c.collection, c.x + dx, c.y + dy});
        if (found == cells.end()) continue;
        for (const size_t other : found->second) {
          if (other <= end) continue;
          const P2 q = endPoint(other);
          if (std::hypot(p.x - q.x, p.y - q.y) <= tolerance) parent[root(other)] = root(end);
        }
      }
  }
  cells.clear();
  std::vector<unsigned> ends(2 * n, 0);
  for (size_t end = 0; end < 2 * n; ++end) ++ends[root(end)];
  // The end each end is joined to, or none.
  constexpr size_t kNone = static_cast<size_t>(-1);
  std::vector<size_t> joined(2 * n, kNone), first(2 * n, kNone);
  for (size_t end = 0; end < 2 * n; ++end) {
    const size_t r = root(end);
    if (ends[r] != 2) continue;
    if (first[r] == kNone) {
      first[r] = end;
    } else {
      joined[end] = first[r];
      joined[first[r]] = end;
    }
  }
  // The chains, from the first piece of each in the file's order: back to where it starts, then
  // forward. A piece is entered at one end and left at the other.
  struct Step {
    size_t piece;
    bool reversed;
  };
  std::vector<char> used(n, 0);
  struct Chain {
    size_t first, count;
    bool closed;
  };
  std::vector<Chain> chains;
  std::vector<Step> steps;
  for (size_t start = 0; start < n; ++start) {
    if (used[start]) continue;
    size_t entry = 2 * start;
    bool loop = false;
    for (size_t guard = 0; guard < n; ++guard) {
      const size_t back = joined[entry];
      if (back == kNone || used[back / 2]) break;
      if (back / 2 == start) {
        loop = true;
        break;
      }
      entry = back ^ 1;
    }
    if (loop) entry = 2 * start;
    const size_t head = entry;
    Chain c{steps.size(), 0, false};
    for (;;) {
      const size_t piece = entry / 2;
      used[piece] = 1;
      steps.push_back({piece, (entry & 1) != 0});
      const size_t next = joined[entry ^ 1];
      if (next == kNone) break;
      if (next == head) {
        c.closed = true;
        break;
      }
      if (used[next / 2]) break;
      entry = next;
    }
    c.count = steps.size() - c.first;
    chains.push_back(c);
  }
  // Built collection by collection, each collection's contours in the file's order.
  std::stable_sort(chains.begin(), chains.end(), [&](const Chain& a, const Chain& b) {
    return m_pieces[steps[a.first].piece].collection < m_pieces[steps[b.first].piece].collection;
  });
  for (const Chain& c : chains) {
    if (m_result.cancelled) return;
    if ((++m_builds & 4095) == 0) PollBuild();
    const Piece& head = m_pieces[steps[c.first].piece];
    if (m_api.ActiveCollection(head.collection) < 0) continue;
    m_colour = head.colour;
    if (c.count > 1) {
      ++m_result.chains;
      m_result.joinedPieces += static_cast<long>(c.count);
    }
    if (c.closed) ++m_result.closedChains;
    m_api.BeginContour();
    // Each piece starts on the numbers the one before ended on; a closed chain ends on its start.
    P2 at{}, closing = PieceEnd(head, steps[c.first].reversed);
    for (size_t k = 0; k < c.count; ++k) {
      const Step& step = steps[c.first + k];
      const Piece& piece = m_pieces[step.piece];
      for (size_t i = 0; i < piece.count; ++i) {
        const size_t index = step.reversed ? piece.first + piece.count - 1 - i : piece.first + i;
        const bool firstPart = i == 0, lastPart = i + 1 == piece.count;
        const P2* to = lastPart && c.closed && k + 1 == c.count ? &closing : nullptr;
        BuildPart(m_parts[index], step.reversed, firstPart && k > 0 ? &at : nullptr, to);
        if (lastPart) at = to ? *to : PieceEnd(piece, !step.reversed);
      }
    }
    m_api.EndContour(c.closed ? 1 : 0);
  }
  // Later entities select their collection again.
  m_lastCollection = -1;
}

// Thousands apart: 4,900,000.
std::string Grouped(long long n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

Plan DxfImport::Planned(const Entity& e, int depth, bool array) {
  const auto found = m_blocks.find(Upper(e.block));
  if (found == m_blocks.end() || depth >= kMaxNesting) return {};
  Block& block = found->second;
  if (block.planned.empty()) block.planned.assign(kMaxNesting, Plan{-1, -1});
  if (block.planned[depth].objects < 0) {
    Plan content;
    for (const Entity& child : block.entities) {
      Plan inner{1, std::max<long long>(1, static_cast<long long>(child.Points()))};
      if (SameName(child.type, "INSERT"))
        inner = Planned(child, depth + 1, true);
      else if (SameName(child.type, "DIMENSION") && !child.block.empty())
        inner = Planned(child, depth + 1, false);
      content.objects += inner.objects;
      content.points += inner.points;
      if (content.points > kMaxPlaced) break;
    }
    block.planned[depth] = content;
  }
  // The file's column and row counts are not believed: the products saturate above the limit.
  const long long copies = array ? static_cast<long long>(std::max(1, e.i70)) * std::max(1, e.i71) : 1;
  if (copies > kMaxPlaced) return {kMaxPlaced + 1, kMaxPlaced + 1};
  const Plan& one = block.planned[depth];
  return {std::min(copies * std::max(1LL, one.objects), kMaxPlaced + 1),
          std::min(copies * std::max(1LL, one.points), kMaxPlaced + 1)};
}

bool DxfImport::MayPlace(const Plan& planned) {
  const long long objects = m_placed + planned.objects, points = m_placedPoints + planned.points;
  if (points > kMaxPlaced) {
    LeaveOut("INSERT (more than " + Grouped(kMaxPlaced) + " points)");
    return false;
  }
  if (points > kAskAbove && !m_allowed) {
    if (!m_declined) {
      const std::string question = "The block references of this drawing make " + Grouped(objects) + " objects of " +
                                   Grouped(points) +
                                   " points in all (vertices, poles, knots, fit points; arrays of blocks copy their "
                                   "blocks): building them takes time and memory.\n\nBuild them all?";
      m_allowed = qv::ui::MessageBox(nullptr, question.c_str(), "Import", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
                  IDYES;
      m_declined = !m_allowed;
    }
    if (m_declined) {
      LeaveOut("INSERT (more than " + Grouped(kAskAbove) + " points, not built at your answer)");
      return false;
    }
  }
  m_placed = objects;
  m_placedPoints = points;
  return true;
}

void DxfImport::PollBuild() {
  if (!m_options.progress) return;
  // The share of the reference being built, else that of the file read.
  int percent = m_lastPercent < 0 ? 0 : m_lastPercent;
  if (m_planned > 0)
    percent = static_cast<int>(std::min<long long>(100, (m_result.entities - m_entitiesBefore) * 100 / m_planned));
  m_lastPercent = percent;
  m_api.SetPourcentage(percent);
  if (m_watchStop && m_api.IsUserStop()) m_result.cancelled = true;
}

void DxfImport::BuildInsert(const Entity& e, const Place& place, bool array) {
  const auto found = m_blocks.find(Upper(e.block));
  if (found == m_blocks.end()) {
    LeaveOut("INSERT (block not found)");
    return;
  }
  if (place.depth >= kMaxNesting) {
    LeaveOut("INSERT (nested too deep)");
    return;
  }
  const Block& block = found->second;
  const int columns = array ? std::max(1, e.i70) : 1, rows = array ? std::max(1, e.i71) : 1;
  if (place.depth == 0) {
    // The whole reference is counted before anything is built: every copy, nested ones too.
    const Plan planned = Planned(e, 0, array);
    if (!MayPlace(planned)) return;
    m_result.placed += planned.objects;
    m_result.placedPoints += planned.points;
    m_planned = planned.objects;
    m_entitiesBefore = m_result.entities;
  }
  const double sx = e.has41 ? e.r41 : 1, sy = e.has42 ? e.r42 : 1;
  const double angle = e.r50 * M_PI / 180, c = std::cos(angle), s = std::sin(angle);
  const Affine ocs = ObjectSystem(e.extrusion, e.p10[2]);
  Place inner = place;
  inner.depth = place.depth + 1;
  bool curve = false;
  // The reference's own layer and colour pass to the entities on layer "0" and by block.
  if (!Select(e, place, curve)) return;
  inner.colour = m_colour;
  std::string_view layer = e.layer.empty() ? std::string_view("0") : e.layer;
  if (place.depth > 0 && layer == "0") layer = place.layer;
  inner.layer = layer;
  // Copies of an empty block make nothing: they are counted, not walked.
  if (!block.entities.empty())
    for (int row = 0; row < rows && !m_result.cancelled; ++row)
      for (int column = 0; column < columns && !m_result.cancelled; ++column) {
        // Block point p: insertion + R(angle) (S (p - base) + array offset).
        const double ox = column * e.r44, oy = row * e.r45;
        Affine local;
        local.a = c * sx;
        local.b = -s * sy;
        local.c = s * sx;
        local.d = c * sy;
        const double bx = -block.base[0] * sx + ox, by = -block.base[1] * sy + oy;
        local.e = e.p10[0] + c * bx - s * by;
        local.f = e.p10[1] + s * bx + c * by;
        inner.m = Compose(place.m, Compose(ocs, local));
        for (const Entity& child : block.entities) Build(child, inner);
      }
  if (place.depth == 0) m_planned = 0;
  for (const Entity& attribute : e.attributes) Build(attribute, place);
  m_placedHere = true;
}

void DxfImport::Build(const Entity& e, const Place& place) {
  if (m_result.cancelled) return;
  ++m_result.entities;
  // Block references can make millions of objects from a few pairs: the progress and the stop
  // are looked at while they are built too.
  if ((++m_builds & 4095) == 0) PollBuild();
  if (m_result.cancelled) return;
  // Each entity ends imported, left out (and why) or not drawn as in the file.
  const long built = m_result.built, outcomes = m_outcomes;
  BuildGeometry(e, place);
  if (m_result.cancelled) return;
  if (m_result.built > built || m_placedHere || m_keptHere) {
    ++m_result.imported;
  } else if (m_outcomes == outcomes) {
    LeaveOut(Upper(e.type) + " (could not be built)");
  }
  m_placedHere = false;
  m_keptHere = false;
}

void DxfImport::BuildGeometry(const Entity& e, const Place& place) {
  if (e.invisible) return NotDrawn(Upper(e.type) + " (invisible)");
  // Viewports belong to the paper's layouts: the file draws none of them in the model.
  if (SameName(e.type, "VIEWPORT")) return NotDrawn("VIEWPORT");
  if (e.paper && place.depth == 0) {
    LeaveOut(Upper(e.type) + " (paper space)");
    return;
  }
  const std::string_view t = e.type;
  bool curve = false;
  if (SameName(t, "INSERT")) return BuildInsert(e, place);
  if (SameName(t, "DIMENSION")) {
    // A dimension is drawn by its block, placed as it is.
    if (e.block.empty()) return LeaveOut("DIMENSION");
    Entity reference;
    reference.type = "INSERT";
    reference.block = e.block;
    reference.layer = e.layer;
    reference.colour = e.colour;
    reference.trueColour = e.trueColour;
    return BuildInsert(reference, place, false);
  }
  if (SameName(t, "ATTDEF")) return NotDrawn("ATTDEF (attribute definition)");
  if (SameName(t, "ATTRIB") && (e.i70 & 1)) return NotDrawn("ATTRIB (invisible)");
  const bool line = SameName(t, "LINE"), arc = SameName(t, "ARC"), circle = SameName(t, "CIRCLE");
  const bool ellipse = SameName(t, "ELLIPSE"), lw = SameName(t, "LWPOLYLINE"), poly = SameName(t, "POLYLINE");
  const bool spline = SameName(t, "SPLINE"), point = SameName(t, "POINT"), text = SameName(t, "TEXT") || SameName(t, "ATTRIB");
  const bool mtext = SameName(t, "MTEXT");
  if (!(line || arc || circle || ellipse || lw || poly || spline || point || text || mtext)) return LeaveOut(Upper(t));
  if (poly && (e.i70 & (16 | 64))) return LeaveOut("POLYLINE (mesh)");
  if (!Select(e, place, curve)) return;
  const Affine& m = place.m;
  // Lines, arcs, open polylines and open splines are pieces of outlines: kept until the drawing
  // is read, then joined with the pieces they meet.
  struct Keep {
    DxfImport& import;
    explicit Keep(DxfImport& i) : import(i) { import.StartPiece(); }
    ~Keep() { import.EndPiece(); }
  };
  if (line) {
    const P2 a = m(P2{e.p10[0], e.p10[1]}), b = m(P2{e.p11[0], e.p11[1]});
    if (a.x == b.x && a.y == b.y) {
      StructureMarker r{At(a)};
      m_api.NewStructure(2, 0);
      Made(m_api.StructureSetData(&r, sizeof r), false);
      return;
    }
    const Keep keep(*this);
    return Segment(a, b);
  }
  if (point) {
    // A point's coordinates are the world's.
    StructureMarker r{At(m(P2{e.p10[0], e.p10[1]}))};
    m_api.NewStructure(2, 0);
    Made(m_api.StructureSetData(&r, sizeof r), false);
    return;
  }
  if (arc || circle) {
    const double r = e.r40;
    if (!(r > 0)) return LeaveOut(Upper(t) + " (no radius)");
    const Affine am = Compose(m, ObjectSystem(e.extrusion, e.p10[2]));
    const P2 c{e.p10[0], e.p10[1]};
    double scale = 0;
    const bool similar = am.Similar(scale);
    if (circle) {
      if (similar) return Circle(am(c), r * scale, am.Det() < 0);
      return Spline(EllipseSpline(c, {r, 0}, {0, r}, 0, 2 * M_PI, am), true);
    }
    double a0 = 0, a1 = 0;
    Sweep(e.r50 * M_PI / 180, e.r51 * M_PI / 180, a0, a1);
    const Keep keep(*this);
    if (similar) {
      const P2 s = am(P2{c.x + r * std::cos(a0), c.y + r * std::sin(a0)});
      const P2 f = am(P2{c.x + r * std::cos(a1), c.y + r * std::sin(a1)});
      return ArcThrough(am(c), s, f, am.Det() < 0);
    }
    return Spline(EllipseSpline(c, {r, 0}, {0, r}, a0, a1, am));
  }
  if (ellipse) {
    // Centre and major axis are the world's; the ratio is code 40, the parameters 41 and 42.
    const double ratio = e.r40;
    const P2 major{e.p11[0], e.p11[1]};
    if (!(std::hypot(major.x, major.y) > 0) || !(ratio > 0)) return LeaveOut("ELLIPSE (no axis)");
    // The minor axis: the extrusion crossed with the major axis, seen from above.
    const double zSign = e.extrusion[2] < 0 ? -1 : 1;
    const P2 minor{-major.y * ratio * zSign, major.x * ratio * zSign};
    double a0 = 0, a1 = 0;
    Sweep(e.has41 ? e.r41 : 0, e.has42 ? e.r42 : 2 * M_PI, a0, a1);
    // A full turn is a closed outline.
    const bool full = a1 - a0 >= 2 * M_PI * (1 - 1e-12);
    if (full) return Spline(EllipseSpline({e.p10[0], e.p10[1]}, major, minor, a0, a1, m), true);
    const Keep keep(*this);
    return Spline(EllipseSpline({e.p10[0], e.p10[1]}, major, minor, a0, a1, m));
  }
  if (lw || poly) {
    const bool closed = (e.i70 & 1) != 0;
    const Affine am = Compose(m, ObjectSystem(e.extrusion, lw ? e.r38 : e.p10[2]));
    // Only the centre line comes in: the report says how many polylines had widths.
    if (e.wide) ++m_result.wide;
    return Vertices(e, am, closed);
  }
  if (spline) {
    const bool closedSpline = e.has70 && (e.i70 & 1);
    PlaneSpline s;
    s.degree = e.has71 ? e.i71 : 3;
    if (!e.controls.empty()) {
      s.poles.reserve(e.controls.size());
      for (const P2& p : e.controls) s.poles.push_back(m(p));
      s.weights = e.weights.size() == e.controls.size() ? e.weights : std::vector<double>(e.controls.size(), 1.0);
      s.knots = e.knots;
      if (s.degree < 1 || s.degree > 11 || s.poles.size() < static_cast<size_t>(s.degree) + 1)
        return LeaveOut("SPLINE (bad degree)");
      if (s.knots.size() != s.poles.size() + s.degree + 1) {
        // Without a usable knot vector: clamped and uniform.
        const int n = static_cast<int>(s.poles.size()), p = s.degree;
        s.knots.assign(n + p + 1, 0);
        for (int i = 0; i < n + p + 1; ++i) s.knots[i] = std::clamp(i - p, 0, n - p);
      }
      for (double w : s.weights)
        if (!(w > 0)) return LeaveOut("SPLINE (bad weights)");
      if (!ClampSpline(s)) return LeaveOut("SPLINE (bad knots)");
      // Closed (code 70 bit 1, periodic or not) or ending where it starts: a closed outline.
      if (closedSpline || SamePlace(s.poles.front(), s.poles.back())) return Spline(s, true);
      const Keep keep(*this);
      return Spline(s);
    }
    if (e.fits.size() >= 2) {
      std::vector<P2> fits;
      for (const P2& p : e.fits) fits.push_back(m(p));
      P2 t0 = e.has12 ? m.Linear(P2{e.p12[0], e.p12[1]}) : P2{}, t1 = e.has13 ? m.Linear(P2{e.p13[0], e.p13[1]}) : P2{};
      bool closed = closedSpline;
      if (fits.size() > 2 && SamePlace(fits.front(), fits.back())) {
        fits.pop_back();
        closed = true;
      }
      if (closed && fits.size() > 2) {
        // Through the first point again, with one tangent there: that of its two neighbours.
        if (!e.has12 && !e.has13) t0 = t1 = P2{fits[1].x - fits.back().x, fits[1].y - fits.back().y};
        fits.push_back(fits.front());
      }
      if (closed && fits.size() > 3) return Spline(FitSpline(fits, t0, t1), true);
      const Keep keep(*this);
      return Spline(FitSpline(fits, t0, t1));
    }
    return LeaveOut("SPLINE (no points)");
  }
  if (text || mtext) return Text(e, place, mtext);
}

}  // namespace

DxfImportResult ImportDxf(const char* data, size_t size, CApiImpKx& api, const DxfImportOptions& options) {
  if (!data) return {};
  DxfImport import(data, size, api, options);
  return import.Run();
}

namespace {

// The name of a drawing unit ($INSUNITS), null for none or an unknown code.
const char* UnitName(long long code) {
  static const char* const kNames[] = {nullptr, "inches", "feet", "miles", "millimetres", "centimetres", "metres",
                                       "kilometres", "microinches", "mils", "yards", "angstroms", "nanometres",
                                       "microns", "decimetres", "decametres", "hectometres", "gigametres",
                                       "astronomical units", "light years", "parsecs", "US survey feet",
                                       "US survey inches", "US survey yards", "US survey miles"};
  return code >= 0 && code < static_cast<long long>(std::size(kNames)) ? kNames[code] : nullptr;
}

// "1 unit of the file is 1000 mm": the size the drawing takes.
std::string UnitSize(long long code) {
  char size[64];
  std::snprintf(size, sizeof size, "%.10g", UnitMetres(code) * 1000);
  return size;
}

// "A (off), B (frozen)".
std::string HiddenLayerList(const DxfImportResult& r) {
  std::string list;
  for (const auto& [layer, why] : r.hiddenLayers) list += (list.empty() ? "" : ", ") + layer + " (" + why + ")";
  return list;
}

std::string CountedList(const std::map<std::string, long>& counts) {
  std::string list;
  for (const auto& [name, count] : counts) list += (list.empty() ? "" : ", ") + std::to_string(count) + " " + name;
  return list;
}

}  // namespace

std::string DxfReportText(const DxfImportResult& r) {
  std::string text;
  char line[160];
  std::snprintf(line, sizeof line, "Entities read: %ld, imported: %ld, objects built: %ld\r\n", r.entities,
                r.imported, r.built);
  text += line;
  if (const char* unit = UnitName(r.units); unit && r.units != 4)
    text += std::string("Units: ") + unit + " (1 unit of the file is " + UnitSize(r.units) + " mm)\r\n";
  else if (r.units == 4)
    text += "Units: millimetres\r\n";
  else if (r.units < 1)
    text += "Units: none given, taken as millimetres\r\n";
  else
    text += "Units: code " + std::to_string(r.units) + ", not known, taken as millimetres\r\n";
  if (r.placed > 0) text += "Objects placed by block references and their arrays: " + Grouped(r.placed) + "\r\n";
  if (r.chains > 0 || r.closedChains > 0) {
    std::snprintf(line, sizeof line, "Outlines drawn in pieces: %ld joined into %ld; closed: %ld\r\n", r.joinedPieces,
                  r.chains, r.closedChains);
    text += line;
  }
  if (r.wide > 0) {
    std::snprintf(line, sizeof line, "Widths left out: %ld polyline%s, only the centre line imported\r\n", r.wide,
                  r.wide == 1 ? "" : "s");
    text += line;
  }
  for (const auto& [font, count] : r.missingFonts)
    text += "Font not installed: " + font + " (" + std::to_string(count) + " text" + (count == 1 ? "" : "s") +
            " in the default font)\r\n";
  if (r.dxf && r.entities == 0 && !r.cancelled) text += "The drawing holds no entity: nothing to import\r\n";
  for (const auto& [name, count] : r.leftOut) {
    std::snprintf(line, sizeof line, "Left out: %ld %s\r\n", count, name.c_str());
    text += line;
  }
  for (const auto& [name, count] : r.notDrawn) {
    std::snprintf(line, sizeof line, "Not drawn, as in the file: %ld %s\r\n", count, name.c_str());
    text += line;
  }
  if (!r.hiddenLayers.empty())
    text += "Layers off or frozen in the file, imported all the same: " + HiddenLayerList(r) + "\r\n";
  if (r.damaged) {
    std::snprintf(line, sizeof line, "The file is damaged at byte %zu: what was read before it is kept.\r\n", r.damageAt);
    text += line;
  }
  if (r.cancelled) text += "Stopped by the user.\r\n";
  return text;
}

std::string DxfMessageText(const DxfImportResult& r) {
  std::string text;
  char line[160];
  if (!r.dxf) return "This is not a DXF file: nothing was imported.";
  auto paragraph = [&](const std::string& said) {
    if (!text.empty()) text += "\n";
    text += said;
  };
  if (r.damaged) {
    std::snprintf(line, sizeof line, "The DXF file is damaged at byte %zu: only what was read before it is imported.",
                  r.damageAt);
    paragraph(line);
  }
  // Units other than millimetres: the drawing's size follows from them.
  if (const char* unit = UnitName(r.units); unit && r.units != 4)
    paragraph(std::string("The file's units are ") + unit + ": 1 unit of the file is " + UnitSize(r.units) +
              " mm of the drawing.");
  else if (!unit && r.units > 0)
    paragraph("The file's units (code " + std::to_string(r.units) + ") are not known: they are taken as millimetres.");
  if (r.entities == 0 && !r.cancelled)
    paragraph("The file holds nothing to import: its drawing has no entity (only a header, tables or blocks).");
  if (!r.leftOut.empty()) {
    long total = 0;
    for (const auto& [name, count] : r.leftOut) total += count;
    std::snprintf(line, sizeof line, "%ld entit%s could not be imported: ", total, total == 1 ? "y" : "ies");
    paragraph(line + CountedList(r.leftOut) + ".");
  }
  if (r.leftOut.count("3DFACE"))
    paragraph("3D faces are not part of a 2D drawing: the type \"DXF 3D face files\" imports them as a relief.");
  if (r.wide > 0) {
    std::snprintf(line, sizeof line, "%ld polyline%s widths: only %s centre line%s imported.", r.wide,
                  r.wide == 1 ? " has" : "s have", r.wide == 1 ? "its" : "their", r.wide == 1 ? " is" : "s are");
    paragraph(line);
  }
  if (!r.missingFonts.empty()) {
    std::string fonts;
    for (const auto& [font, count] : r.missingFonts) fonts += (fonts.empty() ? "" : ", ") + font;
    paragraph("Fonts the texts ask for are not installed (" + fonts + "): those texts are in the default font.");
  }
  if (!r.hiddenLayers.empty())
    paragraph("Layers off or frozen in the file are imported all the same: " + HiddenLayerList(r) + ".");
  return text;
}

}  // namespace dxf2d
