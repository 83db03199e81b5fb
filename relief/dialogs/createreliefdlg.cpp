// The rectangle and grid of a new relief, and the creating command's choice of asking for them.
#include "relief/dialogs/createreliefdlg.h"

#include <cmath>
#include <limits>

#include "commands/commanddialog.h"
#include "relief/grid/zmgrid.h"
#include "relief/object/vbitmap.h"
#include "ui/msgbox.h"

namespace {

using qv::ui::Ctl;
using qv::ui::kDefault;
using qv::ui::kGroup;

const qv::ui::ControlSpec kCreateReliefControls[] = {
    {CCreateReliefDlg::IDC_NB_X, Ctl::Edit, "Nb X:", "Grid"},
    {CCreateReliefDlg::IDC_NB_Y, Ctl::Edit, "Nb Y:", "Grid"},
    {CCreateReliefDlg::IDC_ANCHOR, Ctl::Radio, "Top left", "Anchor point", nullptr, kGroup},
    {1217, Ctl::Radio, "Top middle", "Anchor point"},
    {1218, Ctl::Radio, "Top right", "Anchor point"},
    {1219, Ctl::Radio, "Middle left", "Anchor point"},
    {1220, Ctl::Radio, "Centre", "Anchor point"},
    {1221, Ctl::Radio, "Middle right", "Anchor point"},
    {1222, Ctl::Radio, "Bottom left", "Anchor point"},
    {1224, Ctl::Radio, "Bottom middle", "Anchor point"},
    {1223, Ctl::Radio, "Bottom right", "Anchor point"},
    {CCreateReliefDlg::IDC_WIDTH, Ctl::Edit, "Width:", "Rectangle", nullptr, kGroup},
    {CCreateReliefDlg::IDC_X, Ctl::Edit, "X:", "Rectangle"},
    {CCreateReliefDlg::IDC_Y, Ctl::Edit, "Y:", "Rectangle"},
    {CCreateReliefDlg::IDC_HEIGHT, Ctl::Edit, "Height:", "Rectangle"},
    {CCreateReliefDlg::IDC_RESOLUTION, Ctl::Edit, "Resolution:", "Grid"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Make the relief over this rectangle"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without making a relief"},
};
const qv::ui::DialogTemplate kCreateReliefTemplate{CCreateReliefDlg::IDD, "Create Relivo object",
                                                   kCreateReliefControls};

// The largest resolution accepted, in metres.
constexpr double kLargestReliefResolution = 1000;
// Past this many nodes the creating command asks before making the relief.
constexpr double kReliefNodesAsked = 250000;
// The rectangle proposed without a selection, and the resolution when none was kept.
constexpr double kUnselectedReliefSide = 0.05;
constexpr double kDefaultReliefResolution = 0.0001;

const char kReliefCountMessage[] =
    "A relief needs from 2 to 65536 nodes along x and along y, and 268435456 nodes at most in all.";
const char kReliefResolutionMessage[] = "The resolution must be more than 0.";

// A count derived from lengths, truncated toward zero; what is past an int (an endless quotient)
// stays at the int's limit, so that the count is refused rather than wrapped.
int ReliefCountOf(double quotient) {
  if (!(quotient > 0)) return 0;
  if (quotient >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(quotient);
}

// The other count follows the one typed, unless it would move by one only: that is rounding, and
// the count shown stays.
int ReliefFollowingCount(int typed, double along, double across, int shown) {
  if (!(along > 0)) return shown;
  const int count = ReliefCountOf(static_cast<double>(typed) * across / along);
  return std::abs(static_cast<long long>(count) - shown) <= 1 ? shown : count;
}

}  // namespace

bool IsReliefNodeCountAllowed(long long nx, long long ny) {
  return nx >= 2 && ny >= 2 && ZmGrid::CountsAllowed(nx, ny);
}

void CCreateReliefDlg::ComputeExtents() {
  if (m_anchor < 0 || m_anchor > 8) return;
  const double w = m_width, h = m_height;
  // Column of the anchor: left, middle, right; row: top, middle, bottom (the bottom row's buttons
  // stand in the order left, middle, right as well).
  const int column = m_anchor % 3, row = m_anchor / 3;
  m_xmin = m_x - column * w / 2;
  m_ymin = m_y - (2 - row) * h / 2;
  m_xmax = m_xmin + w;
  m_ymax = m_ymin + h;
}

int CCreateReliefDlg::DoModal() {
  CommandDialog dialog(kCreateReliefTemplate, m_pParent, [this](CDataExchange* pDX) {
    DDX_Text(pDX, IDC_NB_X, m_nbX);
    DDX_Text(pDX, IDC_NB_Y, m_nbY);
    DDX_Radio(pDX, IDC_ANCHOR, m_anchor);
    DDX_Length(pDX, IDC_WIDTH, m_width);
    DDX_Length(pDX, IDC_X, m_x);
    DDX_Length(pDX, IDC_Y, m_y);
    DDX_Length(pDX, IDC_HEIGHT, m_height);
    DDX_Length(pDX, IDC_RESOLUTION, m_resolution);
    DDV_Length(pDX, m_resolution, 0, kLargestReliefResolution);
    // Every count is a quotient by the resolution.
    if (pDX->m_bSaveAndValidate && !(m_resolution > 0)) {
      AfxMessageBox(kReliefResolutionMessage, MB_OK | MB_ICONEXCLAMATION);
      pDX->Fail();
    }
  });
  auto countsFromResolution = [this](bool x, bool y) {
    if (!(m_resolution > 0)) return;
    if (x) m_nbX = ReliefCountOf(m_width / m_resolution);
    if (y) m_nbY = ReliefCountOf(m_height / m_resolution);
  };
  dialog.onInit = [&dialog, countsFromResolution] {
    countsFromResolution(true, true);
    dialog.Show();
  };
  // A count typed gives the resolution and the other count; a count that makes no grid is put
  // back as it was.
  dialog.OnLeave(IDC_NB_X, [this, &dialog] {
    const int shownX = m_nbX, shownY = m_nbY;
    if (!dialog.Read()) return;
    if (m_nbX < 2 || m_nbX > ZmGrid::kMaxCount) {
      m_nbX = shownX;
    } else if (m_width > 0) {
      m_resolution = m_width / m_nbX;
      m_nbY = ReliefFollowingCount(m_nbX, m_width, m_height, shownY);
    }
    dialog.Show();
  });
  dialog.OnLeave(IDC_NB_Y, [this, &dialog] {
    const int shownX = m_nbX, shownY = m_nbY;
    if (!dialog.Read()) return;
    if (m_nbY < 2 || m_nbY > ZmGrid::kMaxCount) {
      m_nbY = shownY;
    } else if (m_height > 0) {
      m_resolution = m_height / m_nbY;
      m_nbX = ReliefFollowingCount(m_nbY, m_height, m_width, shownX);
    }
    dialog.Show();
  });
  // (A resolution of nothing is refused by the reading itself.)
  auto leaveLength = [&dialog, countsFromResolution](bool x, bool y) {
    if (!dialog.Read()) return;
    countsFromResolution(x, y);
    dialog.Show();
  };
  dialog.OnLeave(IDC_WIDTH, [leaveLength] { leaveLength(true, false); });
  dialog.OnLeave(IDC_HEIGHT, [leaveLength] { leaveLength(false, true); });
  dialog.OnLeave(IDC_RESOLUTION, [leaveLength] { leaveLength(true, true); });
  dialog.onOK = [this, &dialog] {
    if (!dialog.Read()) return false;
    if (!IsReliefNodeCountAllowed(m_nbX, m_nbY)) {
      AfxMessageBox(kReliefCountMessage, MB_OK | MB_ICONEXCLAMATION);
      dialog.Focus(IsReliefNodeCountAllowed(m_nbX, 2) ? IDC_NB_Y : IDC_NB_X);
      return false;
    }
    ComputeExtents();
    return true;
  };
  return RunKeeping(dialog, m_nbX, m_nbY, m_anchor, m_width, m_x, m_y, m_height, m_resolution, m_xmin, m_xmax, m_ymin,
                    m_ymax);
}

bool SetUpNewRelief(CVbitmap& relief, bool hasSelection, double xmin, double ymin, double width, double height,
                    bool ask, double& resolution, CWnd* parent) {
  if (!hasSelection) {
    xmin = ymin = 0;
    width = height = kUnselectedReliefSide;
  }
  if (!(resolution > 0) || !(resolution <= kLargestReliefResolution)) resolution = kDefaultReliefResolution;
  const double nodes = (width / resolution) * (height / resolution);
  if (!hasSelection || ask || !(nodes <= kReliefNodesAsked)) {
    CCreateReliefDlg dialog(parent);
    dialog.m_width = width;
    dialog.m_x = xmin;
    dialog.m_y = ymin;
    dialog.m_height = height;
    dialog.m_resolution = resolution;
    if (dialog.DoModal() != IDOK) return false;
    resolution = dialog.m_resolution;
    relief.Set(dialog.m_xmin, dialog.m_ymin, dialog.m_width, dialog.m_height, dialog.m_nbX, dialog.m_nbY, nullptr);
    return relief.GetNbX() == dialog.m_nbX && relief.GetNbY() == dialog.m_nbY;
  }
  const int nx = ReliefCountOf(width / resolution) + 4, ny = ReliefCountOf(height / resolution) + 4;
  if (!IsReliefNodeCountAllowed(nx, ny)) return false;
  const double margin = 2 * resolution;
  relief.Set(xmin - margin, ymin - margin, width + 2 * margin, height + 2 * margin, nx, ny, nullptr);
  return relief.GetNbX() == nx && relief.GetNbY() == ny;
}
