// The machining dialog: tool parameters of the colours, slices and machine switches.
#include <QtWidgets/QWidget>

#include <vector>

#include "job.h"
#include "machdlg.h"
#include "shell/draftaapi.h"
#include "win/numbers.h"

namespace {
// Keeps the tool parameters of one colour in m_colour and moves them between the main program's
// colour-tool table and the controls. Choosing another colour stores the values of the one being
// left before the next record is read. The slice, feed, dwell and switch handlers save the
// controls, change one value of m_colour and load the controls again; the table changes later,
// when StoreColorToolParams runs. The machine switches and the dwell level are separate from the
// colour and are set from m_mac when a machine is applied.
constexpr int kXYIds[4] = {1268, 1286, 1292, 1298};
constexpr int kZIds[4] = {1283, 1289, 1295, 1301};
constexpr int kDwellIds[4] = {1320, 1321, 1322, 1323};
constexpr int kSliceIds[4][5] = {{1268, 1283, 1176, 1320, 1304},
                                 {1286, 1289, 1200, 1321, 1305},
                                 {1292, 1295, 1201, 1322, 1306},
                                 {1298, 1301, 1216, 1323, 1307}};
}  // namespace

void CMachiningDlg::FillColourList() {
  m_colourList.Clear();
  if (!m_pJob) return;
  for (int l = 0; l < m_pJob->GetNbLay(); ++l) {
    Lay* lay = m_pJob->GetLay(l);
    for (int k = 0; lay && k < lay->GetNbPcrSel(); ++k) {
      Pcr* pcr = lay->GetPcrSel(k);
      const int c = pcr ? pcr->GetColor() : -1;
      if (c < 0) continue;
      const unsigned long ref = ColorToolGetRefColor(static_cast<short>(c));
      // Colours that share a reference get one entry, which carries the number of the first such
      // colour met; that number later addresses the table.
      if (m_colourList.IndexOf(ref) < 0) m_colourList.Add(ref, ColorToolGetName(static_cast<short>(c)), c);
    }
  }
}

void CMachiningDlg::SelectColourEntry(int index) {
  m_colourList.SetCurSel(index);
  m_selectedColour = index;
}

// A negative index means the current colour. The early returns leave both m_colour and the
// controls as they were.
void CMachiningDlg::LoadColorToolParams(int index) {
  if (!m_colourListFilled || ColourCount() == 0) return;
  if (index < 0) index = m_selectedColour;
  if (index < 0 || index >= ColourCount()) return;
  m_selectedColour = index;
  const int t = m_colourList.GetValue(index);
  if (t < 0) return;
  unsigned char head[machdlg::kColourHeadSize];
  if (ColorToolGetData(static_cast<short>(t), sizeof head, head) != static_cast<int>(sizeof head)) return;
  if (!machdlg::ColourRecordKind(head, sizeof head)) return;
  // Room for the largest record, four slices: 584 + 4 × 24 = 680 bytes. A shorter one is read up
  // to the n bytes received.
  std::vector<unsigned char> record(machdlg::kColourFixedSize + 4 * machdlg::kColourSliceSize);
  const int n = ColorToolGetData(static_cast<short>(t), static_cast<long>(record.size()), record.data());
  const int defaults[3] = {m_defaultXY, m_defaultZ, m_defaultDwell};
  // Read into a fresh block, so that a refused record leaves the previous m_colourParams in place.
  auto params = std::make_unique<machdlg::ColourParams>();
  if (n > 0 && machdlg::ReadColourRecord(record.data(), static_cast<size_t>(n), defaults, m_colour, *params))
    m_colourParams = std::move(params);
  LoadControls();
}

// Does nothing until a record has been read, since the general part in m_colourParams has to be
// written back with the values.
void CMachiningDlg::StoreColorToolParams(int index) {
  if (!m_colourListFilled || ColourCount() == 0 || !m_colourParams) return;
  if (index < 0) index = m_selectedColour;
  if (index < 0 || index >= ColourCount()) return;
  const int t = m_colourList.GetValue(index);
  if (t < 0) return;
  std::vector<unsigned char> record = machdlg::BuildColourRecord(m_colour, *m_colourParams);
  ColorToolSetData(static_cast<short>(t), static_cast<long>(record.size()), record.data());
}

void CMachiningDlg::OnSelchangeColourList() {
  // Must come first: m_selectedColour still holds the colour being left.
  StoreColorToolParams(m_selectedColour);
  m_selectedColour = m_colourList.GetCurSel();
  LoadColorToolParams(m_selectedColour);
}

void CMachiningDlg::ShowSlices() {
  for (int k = 0; k < 4; ++k) SetButtonState(1263 + k, k + 1 == m_colour.sliceCount ? 1 : 0);
  for (int s = 0; s < 4; ++s)
    for (int id : kSliceIds[s]) ShowControl(id, s < m_colour.sliceCount, s < m_colour.sliceCount);
  for (int s = 0; s < 4; ++s) {
    const int choices[2] = {m_colour.xyChoice[s], m_colour.zChoice[s]};
    const double* feeds[2] = {m_colour.xyFeed, m_colour.zFeed};
    const int ids[2] = {kXYIds[s], kZIds[s]};
    for (int a = 0; a < 2; ++a) {
      // A choice outside 0 to 2 is shown as feed 0, which also keeps the index inside the array.
      const int c = choices[a] >= 0 && choices[a] <= 2 ? choices[a] : 0;
      CLengthValue feed(feeds[a][c]);
      if (QWidget* w = GetDlgItemWidget(ids[a])) {
        w->setToolTip(QString::fromUtf8((std::string(feed.Format().Utf8()) + "/s").c_str()));
        w->setProperty("qvImage", c);
      }
    }
    const int d = m_colour.dwellChoice[s];
    // dwell[0] is not a time, so choice 0 shows 0.000 s and image 11; choice 2 shows dwell[2] and
    // image 13.
    const bool dwell = d >= 1 && d <= 3;
    if (QWidget* w = GetDlgItemWidget(kDwellIds[s])) {
      w->setToolTip(QString::fromUtf8(dwell ? qv::FormatC("%.3f s", m_colour.dwell[d]).c_str() : "0.000 s"));
      w->setProperty("qvImage", 11 + (dwell ? d : 0));
    }
  }
  const int switches[4] = {m_colour.spindle, m_colour.coolant, m_colour.auxA, m_colour.auxB};
  static const int kOn[4] = {3, 9, 5, 6}, kOff[4] = {4, 10, 7, 8};
  for (int i = 0; i < 4; ++i)
    if (QWidget* w = GetDlgItemWidget(1316 + i)) w->setProperty("qvImage", switches[i] ? kOn[i] : kOff[i]);
  for (int i = 0; i < 4; ++i) m_sliceDepth[i] = m_colour.depth[i];
}

void CMachiningDlg::OnSliceCount(int count) {
  SaveControls();
  m_colour.sliceCount = count;
  LoadControls();
}

void CMachiningDlg::OnFeedButton(int slice, int z) {
  SaveControls();
  int& c = z ? m_colour.zChoice[slice] : m_colour.xyChoice[slice];
  // Steps 0, 1, 2 and back to 0; a negative choice also restarts at 0.
  c = c + 1 > 2 || c < 0 ? 0 : c + 1;
  LoadControls();
}

void CMachiningDlg::OnDwellButton(int slice) {
  SaveControls();
  int& c = m_colour.dwellChoice[slice];
  c = c + 1 > 3 || c < 0 ? 0 : c + 1;
  LoadControls();
}

void CMachiningDlg::OnColourSwitch(int which) {
  SaveControls();
  // Same order as the switches in ShowSlices, so that `which` matches the button 1316 + which.
  int* flags[4] = {&m_colour.spindle, &m_colour.coolant, &m_colour.auxA, &m_colour.auxB};
  *flags[which] = !*flags[which];
  LoadControls();
}

void CMachiningDlg::OnMachineSwitch(int id) { SetButtonState(id, GetButtonState(id) == 1 ? 0 : 1); }

// `forced` redraws the four buttons even when the level is unchanged, as ApplyMachine needs. A
// level outside 0 to 3 becomes 0.
void CMachiningDlg::SelectDwellLevel(int level, BOOL forced) {
  if (!forced && level == m_dwellLevel) return;
  m_dwellLevel = level >= 0 && level <= 3 ? level : 0;
  for (int k = 0; k < 4; ++k) SetButtonState(1240 + k, k == m_dwellLevel ? 1 : 0);
}

void CMachiningDlg::ApplySwitches() {
  SetButtonState(1247, m_mac.Mset8);
  SetButtonState(1244, m_mac.Sset);
  SetButtonState(1245, m_mac.Tset);
  SetButtonState(1248, m_mac.Mset40);
  SetButtonState(1249, m_mac.Mset42);
  SetButtonState(1250, m_mac.Mset44);
}
