// The boxes of the NC simulation and its settings; the export of the toolpaths' box.
#include "simulation/ncsimentry.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bdotool.h"
#include "kxvfile.h"
#include "records/pcrkinds.h"
#include "toutil.h"
#include "win/profile.h"

namespace {
// Measures the material the toolpath files cover and keeps the simulation's settings in the
// profile. Each file is read record by record into one box, and the boxes are merged, optionally
// widened by their tools. Lengths stay in millimetres until the exported function divides them by
// 1000. The settings travel as text, with -1 in all six bounds standing for a block not yet
// chosen.
constexpr const char* kNcSimSection = "PARAM_SIMU";
constexpr const char* kNcSimBoxKeys[6] = {"MinX", "MinY", "MinZ", "MaxX", "MaxY", "MaxZ"};
// The rise of the top of the files' box over toolpaths at one height at or above zero.
constexpr double kNcSimBoxFlatRise = 0.0001;
}  // namespace

void NcSimBox::Merge(const NcSimBox& other) {
  for (int k = 0; k < 3; ++k) {
    min[k] = std::min(min[k], other.min[k]);
    max[k] = std::max(max[k], other.max[k]);
  }
}

// Leaves `box` untouched whenever it returns false, so a caller can skip the file and go on.
bool NcSimToolpathFileBox(const char* path, NcSimBox& box) {
  if (!path || !*path) return false;
  T_stKxvFile* file = kxv_open_readonly(path);
  if (!file) return false;
  // Minimum and maximum alternate per axis, x then y then z. They start inverted so that the first
  // point replaces both.
  double b[6] = {1e100, -1e100, 1e100, -1e100, 1e100, -1e100};
  auto widen = [&b](double x, double y, double z) {
    b[0] = std::min(b[0], x);
    b[1] = std::max(b[1], x);
    b[2] = std::min(b[2], y);
    b[3] = std::max(b[3], y);
    b[4] = std::min(b[4], z);
    b[5] = std::max(b[5], z);
  };
  int trajectories = 0, got = 0;
  double prev[3] = {0, 0, 0};
  T_stKxvRecord r{};
  while ((got = kxv_read_record(file, &r)) == 1) {
    switch (r.type) {
      case KXV_START:
      case KXV_OPEN_START:
        ++trajectories;
        widen(r.v[0], r.v[1], r.v[2]);
        break;
      case KXV_LINE:
        widen(r.v[0], r.v[1], r.v[2]);
        break;
      case KXV_ARC_CW:
      case KXV_ARC_CCW: {
        T_stKxArcInfo info{};
        kx_arc_info(prev, r.v, r.v + 3, r.type == KXV_ARC_CW, &info);
        double extent[4];
        kx_arc_box(prev, r.v, r.v + 3, info.radius, r.type, extent);
        // The arc's extent goes in as two opposite corners, both at the end height; the start
        // height came in with the record before.
        widen(extent[0], extent[1], r.v[2]);
        widen(extent[2], extent[3], r.v[2]);
        break;
      }
      default:
        // Goes to the next record, not just out of the switch: `prev` must stay the last tool
        // position, as the next arc starts there.
        continue;  // other records do not move the tool
    }
    prev[0] = r.v[0];
    prev[1] = r.v[1];
    prev[2] = r.v[2];
  }
  kxv_close(file);
  // A damaged file is measured as nothing, as one without trajectory.
  if (got != 0 || trajectories == 0) return false;
  for (double v : b)
    if (!std::isfinite(v)) return false;
  box.min = GxVector3(b[0], b[2], b[4]);
  box.max = GxVector3(b[1], b[3], b[5]);
  return true;
}

NcSimBox NcSimToolpathsBox(const CStringArray& files, const CPcrToolArray* tools, double flatRise) {
  NcSimBox merged;
  for (int i = 0; i < files.GetSize(); ++i) {
    NcSimBox one;
    if (!NcSimToolpathFileBox(files[i].Utf8().c_str(), one)) continue;
    // Tools pair with files by index, so an unreadable file does not shift the tools of those
    // after it.
    if (tools && i < tools->GetSize()) {
      const TOutil* tool = (*tools)[i].GetToolData();
      // The whole diameter is added on each side: a 0.01 m tool widens a 100 mm path to 120 mm in
      // x and y. A missing tool or non-finite diameter adds nothing.
      const double widen = tool && std::isfinite(tool->Diametre) ? tool->Diametre * 1000 : 0;
      for (int k = 0; k < 2; ++k) {
        one.min[k] -= widen;
        one.max[k] += widen;
      }
    }
    merged.Merge(one);
  }
  // Gives a flat box some height: with a rise of 0.0001, paths at z 5 end at 5.0001, while paths
  // at z -3 get a top of 0.
  if (!merged.IsEmpty() && merged.min[2] == merged.max[2]) {
    if (merged.max[2] >= 0)
      merged.max[2] += flatRise;
    else
      merged.max[2] = 0;
  }
  return merged;
}

// ---- settings

std::string NcSimRealText(double value) {
  char text[40];
  // Takes the fewest digits that read back as the same number: 0.1 gives "0.1" and 100 gives
  // "1e+02". A value such as 1/3 falls through to 15 digits and comes back slightly changed.
  for (int digits = 1; digits <= 15; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) return text;
  }
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// The whole text must be one finite number, blanks around it aside: "12 " passes, "12mm" and ""
// fail. On failure `value` keeps what it held.
bool NcSimParseReal(const std::string& text, double& value) {
  const char* begin = text.c_str();
  while (*begin == ' ' || *begin == '\t') ++begin;
  if (!*begin) return false;
  char* end = nullptr;
  // strtod sets errno on overflow but never clears it, so an older ERANGE would otherwise reject a
  // good number.
  errno = 0;
  const double read = std::strtod(begin, &end);
  if (end == begin || errno == ERANGE || !std::isfinite(read)) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end) return false;
  value = read;
  return true;
}

void NcSimSettings::Read() {
  prec = static_cast<int>(qv::GetProfileInt(kNcSimSection, "Prec", 2));
  modeDessin = static_cast<int>(qv::GetProfileInt(kNcSimSection, "ModeDessin", 1));
  theo = static_cast<int>(qv::GetProfileInt(kNcSimSection, "Theo", 0));
  // Outside the three resolutions and two modes the defaults hold: a hand-edited profile never
  // sizes a stock of no cell or picks a rendering that does not exist.
  if (prec < 1 || prec > 3) prec = 2;
  if (modeDessin != 0 && modeDessin != 1) modeDessin = 1;
  for (int k = 0; k < 6; ++k) {
    // Stays -1 when the key is missing or unreadable, which is what MaterialUnset looks for. Keys
    // 0 to 2 fill the minimum and 3 to 5 the maximum, so k = 4 is max[1].
    double value = -1;
    NcSimParseReal(qv::GetProfileString(kNcSimSection, kNcSimBoxKeys[k], ""), value);
    (k < 3 ? material.min : material.max)[k % 3] = value;
  }
}

void NcSimSettings::Write() const {
  qv::WriteProfileInt(kNcSimSection, "Prec", prec);
  qv::WriteProfileInt(kNcSimSection, "ModeDessin", modeDessin);
  qv::WriteProfileInt(kNcSimSection, "Theo", theo);
  for (int k = 0; k < 6; ++k)
    qv::WriteProfileString(kNcSimSection, kNcSimBoxKeys[k],
                           NcSimRealText((k < 3 ? material.min : material.max)[k % 3]).c_str());
}

// One bound other than -1 is enough for the block to count as set.
bool NcSimSettings::MaterialUnset() const {
  for (int k = 0; k < 3; ++k)
    if (material.min[k] != -1 || material.max[k] != -1) return false;
  return true;
}

// ---- the export

void PathraGetBoundingBoxParcours(CStringArray& files, GxVector3& min, GxVector3& max) {
  PathraModuleState state;
  // Without tools the box is that of the programmed paths alone, not widened by any diameter.
  const NcSimBox box = NcSimToolpathsBox(files, nullptr, kNcSimBoxFlatRise);
  if (box.IsEmpty()) {
    // An empty box is handed back unscaled.
    min = box.min;
    max = box.max;
    return;
  }
  // The drawing's metres.
  min = GxVector3(box.min[0] / 1000, box.min[1] / 1000, box.min[2] / 1000);
  max = GxVector3(box.max[0] / 1000, box.max[1] / 1000, box.max[2] / 1000);
}
