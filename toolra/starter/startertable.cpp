// The starter tool table read into tool records.
#include "startertable.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "bdonode.h"
#include "toolra.h"
#include "win/codepage.h"

namespace {

// Turns the text of the starter table into checked tool records and builds a database tree from
// them. Each line is cut into trimmed fields, checked for range and for agreement with its shape,
// converted to the record's units and appended. The first fault ends the reading, with a message
// that carries the line number kept in Reader. The tree is built in a separate step from the
// finished list, which finds or creates the group of each tool.
constexpr double kPi = 3.141592653589793;
constexpr int kFixedFields = 14;  // the laser values are optional

// Also strips the carriage return, so tables with Windows line ends read the same.
std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

// Keeps empty fields: "a||b" gives three and a trailing separator adds an empty one, so the count
// is the separators plus one.
std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (;;) {
    const size_t p = line.find(sep, at);
    fields.push_back(Trim(line.substr(at, p == std::string::npos ? std::string::npos : p - at)));
    if (p == std::string::npos) break;
    at = p + 1;
  }
  return fields;
}

// A finite number written whole, in the C form (the table is the same on every locale).
bool Number(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtod sets errno only on a range error and does not clear it, so an older value would refuse
  // a good number.
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

struct Reader {
  std::string& error;
  int line = 0;
  // Returns false so that a caller can report and leave in one statement.
  bool Fail(const char* field, const std::string& why) {
    error = "line " + std::to_string(line) + ", " + field + ": " + why;
    return false;
  }
  bool Real(const std::string& text, const char* field, double low, double high, double& out) {
    if (!Number(text, out)) return Fail(field, "\"" + text + "\" is not a number");
    // Both limits are allowed values, so a bound that must itself be refused needs its own test,
    // as with a pass of 0.
    if (out < low || out > high) return Fail(field, text + " lies outside " + std::to_string(low) + " .. " +
                                                        std::to_string(high));
    return true;
  }
};

void ClearTurret(TOutil& t, int number) {
  for (int k = 0; k < kTurretPositions; ++k) {
    t.TableNumero[k] = -1;
    t.TableCorrecteur[k] = -1;
    t.TableLMax[k] = 1e11;
    t.TableLUsi[k] = 0;
  }
  // Must follow the loop, which writes -1 to the first position too.
  t.TableNumero[0] = number;
}

}  // namespace

bool ReadStarterTable(const std::string& text, std::vector<StarterTool>& tools, std::string& error) {
  tools.clear();
  error.clear();
  Reader r{error};
  std::set<std::string> names;
  std::set<int> numbers;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(at, end - at));
    at = end + 1;
    // Counted before blank and comment lines are skipped, so the message gives the line as an
    // editor shows it.
    ++r.line;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Split(line, '|');
    if (f.size() != kFixedFields && f.size() != kFixedFields + 1)
      return r.Fail("line", std::to_string(f.size()) + " fields, 14 or 15 expected");
    StarterTool s;
    s.group = f[0];
    s.name = f[1];
    if (s.group.empty()) return r.Fail("group", "empty");
    if (s.name.empty()) return r.Fail("name", "empty");
    // Names must be unique over the whole table, not just within a group.
    if (!names.insert(s.name).second) return r.Fail("name", "\"" + s.name + "\" twice");
    TOutil t{};
    OutilInit(&t);
    const std::string& shape = f[2];
    if (shape == "cone") t.Type = BdO_Conique;
    else if (shape == "cylinder") t.Type = BdO_Cylindrique;
    else if (shape == "ball") t.Type = BdO_Bol;
    else if (shape == "laser") t.Type = BdO_Laser;
    else if (shape == "knife") t.Type = BdO_Cutter;
    else return r.Fail("shape", "\"" + shape + "\" is none of cone, cylinder, ball, laser, knife");
    double number, diameter, angle, tip, depth, pass, feed, plunge, spindle, teeth;
    // The second test refuses fractions such as 2.5, which the cast to int would cut.
    if (!r.Real(f[3], "number", 1, 9999, number) || number != std::floor(number)) return r.Fail("number", f[3]);
    if (!numbers.insert(static_cast<int>(number)).second) return r.Fail("number", f[3] + " twice");
    if (!r.Real(f[4], "diameter", 0, 100, diameter) || !r.Real(f[5], "angle", 0, 179, angle) ||
        !r.Real(f[6], "tip", 0, 100, tip) || !r.Real(f[7], "depth", 0, 1000, depth) ||
        !r.Real(f[8], "pass", 0, 1000, pass) || !r.Real(f[9], "feed", 1, 1e6, feed) ||
        !r.Real(f[10], "plunge", 1, 1e6, plunge) || !r.Real(f[11], "spindle", 0, 1e6, spindle) ||
        !r.Real(f[12], "teeth", 1, 100, teeth))
      return false;
    if (!(pass > 0)) return r.Fail("pass", "a pass must go down");
    if (pass > depth) return r.Fail("pass", "deeper than the tool's depth");
    const bool cone = t.Type == BdO_Conique;
    // An angle above 0 and the cone shape must come together: either one alone is a fault.
    if (cone != (angle > 0)) return r.Fail("angle", cone ? "a cone needs its angle" : "only a cone has an angle");
    if (tip > 0 && !cone) return r.Fail("tip", "only a cone has a tip");
    if (cone && tip > diameter) return r.Fail("tip", "wider than the diameter");
    if (t.Type == BdO_Cutter ? diameter != 0 : !(diameter > 0))
      return r.Fail("diameter", t.Type == BdO_Cutter ? "a knife has none" : "must be above 0");
    std::string reference;
    // A text of kToolTextSize bytes is refused as well, which leaves room for the terminator.
    if (!qv::Utf8ToCp1252Exact(f[13], reference) || reference.size() >= kToolTextSize)
      return r.Fail("reference", "not 63 Windows-1252 characters at most");
    std::string nameBytes;
    // nameBytes is only scratch space: the conversion tests the characters, while the tool keeps
    // its UTF-8 name.
    if (!qv::Utf8ToCp1252Exact(s.name, nameBytes) || !qv::Utf8ToCp1252Exact(s.group, nameBytes))
      return r.Fail("name", "a character the database file cannot hold");
    // Lengths in metres, angles in radians, feeds in metres a minute: the record's units.
    t.Diametre = diameter / 1000;
    // The table gives the full angle and the record holds half of it: 60 degrees becomes 30, or
    // about 0.5236 radians.
    t.Angle = cone ? angle / 2 * kPi / 180 : 0;
    // A cylinder or a laser is as wide at the tip as its diameter; a ball or a knife gets 0.
    t.Troncature = cone ? tip / 1000 : t.Type == BdO_Cylindrique || t.Type == BdO_Laser ? t.Diametre : 0;
    t.RayonConge = t.Type == BdO_Bol ? t.Diametre / 2 : 0;
    t.ProfondeurMin = 0;
    t.ProfondeurMax = depth / 1000;
    t.ProfondeurPasse = pass / 1000;
    t.EpaisseurPasseMin = 0.00001;
    // A pass of a milling tool takes at most half its diameter; a cone's its tip.
    t.EpaisseurPasseMax = cone ? std::fmax(t.Troncature, 0.00001) : std::fmax(t.Diametre / 2, 0.00001);
    t.FNominal = feed / 1000;
    t.FMin = t.FNominal / 2;
    t.FMax = t.FNominal;
    t.FRapide = std::fmax(5.0, t.FNominal);
    t.FPlg = plunge / 1000;
    // Twice the plunge feed, but not above the nominal one: feed 1200 and plunge 300 give min(1.2,
    // 0.6) = 0.6.
    t.FDes = std::fmin(t.FNominal, 2 * t.FPlg);
    t.SNominal = t.SMin = t.SMax = spindle;
    t.NombreDents = static_cast<int32_t>(teeth);
    // Cutting speed in metres a minute and feed per tooth in metres, where the tool turns.
    t.VitesseCoupe = spindle > 0 ? kPi * t.Diametre * spindle : 0;
    // Spindle 0 is allowed, so the test also avoids a division by zero. Feed 1200 at 10000 turns
    // with 2 teeth gives 1.2 / 20000 = 0.00006 m.
    t.AvanceParDent = spindle > 0 ? t.FNominal / (spindle * t.NombreDents) : 0;
    if (f.size() > kFixedFields && !f[14].empty()) {
      if (t.Type != BdO_Laser && t.Type != BdO_Cutter) return r.Fail("laser", "only a laser or a knife has them");
      const std::vector<std::string> v = Split(f[14], ' ');
      std::vector<double> values;
      for (const std::string& w : v) {
        // Several blanks in a row yield empty pieces, which are not values.
        if (w.empty()) continue;
        double x;
        if (!r.Real(w, "laser", 0, 1e6, x)) return false;
        values.push_back(x);
      }
      if (values.size() != 4) return r.Fail("laser", "four values expected");
      t.Echelle[0] = {values[0], values[1]};
      t.Echelle[1] = {values[2], values[3]};
    }
    // Set even when the line gives no laser values; the two pairs then keep what OutilInit left in
    // them.
    if (t.Type == BdO_Laser || t.Type == BdO_Cutter) t.NbValEchelle = 2;
    SetToolText(t.Reference, reference.c_str());
    SetToolText(t.Fournisseur, "");
    ClearTurret(t, static_cast<int>(number));
    t.Index = static_cast<int32_t>(tools.size()) + 1;
    s.tool = BdOTool(CString(s.name.c_str()), &t);
    tools.push_back(std::move(s));
  }
  if (tools.empty()) {
    error = "no tool in the table";
    return false;
  }
  return true;
}

void BuildStarterDatabase(const std::vector<StarterTool>& tools, BdOBaseOutil& base) {
  base.ClearDataBase();
  BdONode* root = base.GetGlobalRoot();
  for (const StarterTool& s : tools) {
    const CString groupName(s.group.c_str());
    // The group is looked up by name, so lines of one group need not stand together in the table;
    // it takes the place of its first line.
    BdONode* group = root->IsGroupNameExist(groupName);
    if (!group) {
      group = new BdONode;
      group->SetAsGroup(groupName);
      root->AddChild(group);
    }
    auto* leaf = new BdONode;
    leaf->SetAsLeaf(s.tool, CString(s.name.c_str()));
    group->AddChild(leaf);
  }
}
