// The machining dialog: checks of the Z levels and of the overflows.
#include <algorithm>
#include <cstdio>
#include <string>

#include "job.h"
#include "machdlg.h"
#include "win/numbers.h"

#include "overflowdlg.h"

namespace {
machdlg::ZLevels Levels(const MachineSettings& m) {
  return {m.Zd, m.Zf, m.Zp, m.Zg, m.XyzIni[2], m.XyzUp[2], m.XyzTch[2]};
}

// Where each failed Z test's values are changed: the fields of "Parameters...", and the machine
// file's keys for the layouts without that button.
struct ZPlace {
  unsigned ids;
  const char* fields;
  const char* keys;
};
constexpr ZPlace kZPlaces[] = {
    {machdlg::kIdsZStart, "\"Z security start milling\" or \"Z security end milling\"", "\"Zd\" or \"Zf\""},
    {machdlg::kIdsZBetween, "\"Z security start milling\"", "\"Zd\""},
    {machdlg::kIdsZInitial, "the Z of \"Initial position\"", "\"XyzIni\""},
    {machdlg::kIdsZEnd, "the Z of \"End position\"", "\"XyzUp\""},
    {machdlg::kIdsZToolChange, "the Z of \"Change tool position\"", "\"XyzTch\""},
    {machdlg::kIdsZApproach, "\"Z approach\"", "\"Zg\""},
};
}  // namespace

std::string CMachiningDlg::ZLevelMessage(unsigned ids) const {
  std::string text = LoadText(ids, "");
  for (const ZPlace& place : kZPlaces) {
    if (place.ids != ids) continue;
    // Z between contours is a field of the dialog itself in every layout.
    const bool between = ids != machdlg::kIdsZStart && ids != machdlg::kIdsZApproach;
    text += "\r\n\r\n";
    text += between ? "Change \"Z between contours\", or " : "Change ";
    if (m_mac.Menu2D)
      text += std::string("the machine file's key ") + place.keys + " (Setup machines, More...).";
    else
      text += std::string(place.fields) + " with \"Parameters...\".";
  }
  return text;
}

int CMachiningDlg::CheckZLevels() {
  if (m_mac.WithCtrlZlevel & 1) return 1;
  const unsigned ids = machdlg::CheckZLevels(Levels(m_mac));
  if (ids == 0) return 1;
  MessageBox(ZLevelMessage(ids).c_str(), nullptr, MB_OK);
  return 0;
}

int CMachiningDlg::CheckZBetweenContours() {
  machdlg::ZLevels z = Levels(m_mac);
  double low, high;
  const bool inside = machdlg::CheckZBetweenContours(z, low, high);
  m_mac.XyzIni[2] = z.ini;
  m_mac.XyzUp[2] = z.up;
  m_mac.XyzTch[2] = z.tch;
  if (m_mac.WithCtrlZlevel & 1) return 1;
  if (inside) return 1;
  // Positions at the milling levels leave no range for the value: the message names the level
  // or the position to change instead.
  if (high <= low) {
    if (const unsigned ids = machdlg::CheckZLevels(z)) {
      MessageBox(ZLevelMessage(ids).c_str(), nullptr, MB_OK);
      return 0;
    }
  }
  // The table's text is a format of two reals; any other text is shown as it is.
  const std::string format = LoadText(machdlg::kIdsZBetweenRange, "Z between ctr must be greater than %f and less than %f");
  int conversions = 0;
  bool plain = true;
  for (size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (format[i + 1] == '%') { ++i; continue; }
    if (format[i + 1] == 'f') ++conversions;
    else plain = false;
  }
  const std::string text = plain && conversions == 2
                               ? qv::FormatC(format.c_str(), ToDisplayUnit(low), ToDisplayUnit(high))  // NOLINT
                               : format;
  MessageBox(text.c_str(), nullptr, MB_OK);
  return 0;
}

int CMachiningDlg::CheckFinalDepth() {
  if ((m_mac.WithCtrlZlevel & 1) || !m_pJob) return 1;
  // The driver cuts each toolpath down to the higher of its own lowest Z and the final depth.
  bool any = false;
  double deepestBottom = -1e300;  // the highest of the toolpaths' lowest Z
  for (int l = 0; l < m_pJob->GetNbLay(); ++l) {
    Lay* lay = m_pJob->GetLay(l);
    for (int p = 0; lay && p < lay->GetNbPcrAll(); ++p) {
      Pcr* pcr = lay->GetPcrAll(p);
      double lo[3], hi[3];
      if (!pcr || !pcr->IsSelected() || !pcr->GetMinMax(&lo[0], &lo[1], &lo[2], &hi[0], &hi[1], &hi[2])) continue;
      if (lo[2] > hi[2]) continue;  // an empty toolpath
      any = true;
      deepestBottom = std::max(deepestBottom, lo[2]);
    }
  }
  if (!any || m_mac.Zf <= deepestBottom + machdlg::kOverflowTolerance) return 1;
  std::string text = "The final depth (\"Z security end milling\", " + CLengthValue(m_mac.Zf).Format().Utf8() +
                     ") lies above the depth of every toolpath (the lowest at " +
                     CLengthValue(deepestBottom).Format().Utf8() + "): no toolpath is cut to its depth.\r\n\r\n";
  text += m_mac.Menu2D ? "Change the machine file's key \"Zf\" (Setup machines, More...)."
                       : "Change \"Z security end milling\" with \"Parameters...\".";
  text += "\r\n\r\nDo you want to continue?";
  return MessageBox(text.c_str(), nullptr, MB_YESNO | MB_ICONEXCLAMATION) == IDYES ? 1 : 0;
}

void CMachiningDlg::OnKillFocusZp() {
  SaveControls();
  if (!CheckZBetweenContours())
    if (CWnd* edit = GetDlgItem(1177)) GotoDlgCtrl(edit);
}

std::string CMachiningDlg::OverflowText(const std::vector<machdlg::Overflow>& sides, unsigned firstString,
                                        const char* fallback) const {
  std::string message = LoadText(firstString, fallback);
  const std::string conjunction = LoadText(57346, "and");
  for (size_t i = 0; i < sides.size(); ++i) {
    message += i == 0 ? " " : " " + conjunction + " ";
    CLengthValue amount(sides[i].amount);
    message += std::string(machdlg::SideName(sides[i].side)) + " (" + amount.Format().Utf8() + ")";
  }
  return message;
}

// The check shared by the three overflow tests: contents against limits, with the machine table
// widened for a cylinder where asked; the user decides whether to go on.
int CMachiningDlg::Overflow(const machdlg::Box& contents, machdlg::Box limits, bool widen, unsigned firstString,
                            int skipBit) {
  if (m_mac.WithCtrlZlevel & skipBit) return 1;
  if (widen && m_mac.VyqCylNo > 0)
    machdlg::WidenForCylinder(limits, m_mac.VyqCylDcur, m_mac.Cylinders[m_mac.VyqCylNo].Axis);
  const auto sides = machdlg::FindOverflows(contents, limits, (m_mac.WithCtrlZlevel & 1) != 0);
  if (sides.empty()) return 1;
  static const char* const kFirst[] = {"Plate overflow on :", "Machining overflow on : ", "Machining overflow on plate :"};
  const char* fallback = firstString == 57360 ? kFirst[0] : firstString == 57345 ? kFirst[1] : kFirst[2];
  const std::string message = OverflowText(sides, firstString, fallback);
  double ref[3];
  GetReferencePoint(ref);
  COverflowDlg dlg;
  dlg.m_message = message.c_str();
  const double table[4] = {limits.min[0], limits.min[1], limits.max[0], limits.max[1]};
  const double plate[4] = {m_machineMaterialBox.min[0], m_machineMaterialBox.min[1], m_machineMaterialBox.max[0],
                           m_machineMaterialBox.max[1]};
  const double extent[4] = {m_extent[3], m_extent[4], m_extent[0], m_extent[1]};
  for (int i = 0; i < 4; ++i) {
    dlg.m_table[i] = table[i];
    dlg.m_plate[i] = plate[i];
    dlg.m_material[i] = extent[i];
  }
  dlg.m_point[0] = ref[0];
  dlg.m_point[1] = ref[1];
  dlg.DoModal();
  return dlg.m_continue ? 1 : 0;
}

// The plate's own size does not stop a job whose toolpaths fit on the table (a large plate on a
// small marking table is a common case): the run goes on and its log says that only the plate
// overflows. Without toolpaths to go by, the plate is checked as the others are.
int CMachiningDlg::CheckPlateOnTable() {
  if (m_mac.WithCtrlZlevel & 8) return 1;
  if (!m_extentEmpty) {
    machdlg::Box table = m_plate;
    if (m_mac.VyqCylNo > 0) machdlg::WidenForCylinder(table, m_mac.VyqCylDcur, m_mac.Cylinders[m_mac.VyqCylNo].Axis);
    machdlg::Box extent;
    for (int a = 0; a < 3; ++a) {
      extent.max[a] = m_extent[a];
      extent.min[a] = m_extent[3 + a];
    }
    const bool zToo = (m_mac.WithCtrlZlevel & 1) != 0;
    if (machdlg::FindOverflows(extent, table, zToo).empty()) {
      const auto sides = machdlg::FindOverflows(m_machineMaterialBox, table, zToo);
      if (!sides.empty())
        m_plateNote = OverflowText(sides, 57360, "Plate overflow on :") +
                      ". Only the plate overflows the machine's table: its toolpaths fit on the table and are machined.";
      return 1;
    }
  }
  return Overflow(m_machineMaterialBox, m_plate, true, 57360, 8);
}

int CMachiningDlg::CheckMachiningOnTable() {
  if (m_extentEmpty) return 1;
  machdlg::Box extent;
  for (int a = 0; a < 3; ++a) {
    extent.max[a] = m_extent[a];
    extent.min[a] = m_extent[3 + a];
  }
  return Overflow(extent, m_plate, true, 57345, 2);
}

int CMachiningDlg::CheckMachiningOnPlate() {
  if (m_extentEmpty) return 1;
  machdlg::Box extent;
  for (int a = 0; a < 3; ++a) {
    extent.max[a] = m_extent[a];
    extent.min[a] = m_extent[3 + a];
  }
  return Overflow(extent, m_machineMaterialBox, false, 57361, 4);
}
