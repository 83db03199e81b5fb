/*
 * Holds the rendering settings in one record, m_p, and moves them between the dialog's controls,
 * the profile and the scene file's block. Text typed into a number field reaches m_p by two paths:
 * AfterLeaving checks it when the field loses the focus and complains about a bad value, while
 * TakeControls picks it up silently when the settings are asked for. The other way, ShowFit and
 * SetSize change m_p and then rewrite the controls through DoDataExchange. Blocks read from
 * outside pass ShCheckRenderParams before they replace m_p. The width-to-height ratio is kept
 * apart in m_ratio and is used only while Keep Ratio is on.
 */
#include "renderparamdlg.h"

#include <QtWidgets/QLineEdit>
#include <QtGui/QIntValidator>

#include <cstdio>
#include <cstdlib>

#include "afx/cstring.h"
#include "kxfocuswatch.h"
#include "shadra/scenefile.h"
#include "shadra/shadrabytes.h"
#include "shadra/placement.h"
#include "ui/controls.h"
#include "win/profile.h"

namespace {

using qv::ui::Ctl;
using RP = CRenderParamDlg;

constexpr const char kShRpOutput[] = "Output";
constexpr const char kShRpSize[] = "Size";
constexpr const char kShRpQuality[] = "Quality";
constexpr const char kShRpOptions[] = "Options";
constexpr const char kShRpSection[] = "SECTION_DIM";

const qv::ui::ControlSpec kShRpControls[] = {
    {-1, Ctl::GroupBox, kShRpOutput},
    {RP::IDC_HOST, Ctl::Radio, "CAD module Export", kShRpOutput, nullptr, qv::ui::kGroup, nullptr,
     "Hand the finished picture back to the drawing"},
    {RP::IDC_BMP, Ctl::Radio, "bmp file", kShRpOutput, nullptr, 0, nullptr, "Save the finished picture as a BMP file"},
    {1036, Ctl::GroupBox, kShRpSize},
    {RP::IDC_SIZE_X, Ctl::Edit, "Size X", kShRpSize, nullptr, qv::ui::kGroup, nullptr, "Picture width in pixels"},
    {RP::IDC_SIZE_Y, Ctl::Edit, "Size Y", kShRpSize, nullptr, 0, nullptr, "Picture height in pixels"},
    {RP::IDC_KEEP_RATIO, Ctl::Check, "Keep Ratio", kShRpSize, nullptr, 0, nullptr,
     "Typing one size sets the other from the width-to-height ratio"},
    {RP::IDC_DISPLAY_FIT, Ctl::Check, "Display fit renderer size", kShRpSize, nullptr, 0, nullptr,
     "The size follows the picture area of the rendering window"},
    {1123, Ctl::GroupBox, kShRpQuality},
    {RP::IDC_REFLECTIONS, Ctl::Edit, "Reflection levels:", kShRpQuality, nullptr, 0, nullptr,
     "How many times a ray is reflected or refracted"},
    {RP::IDC_SHADOW, Ctl::Check, "Compute shadow", kShRpQuality, nullptr, 0, nullptr, "Objects cast shadows"},
    {RP::IDC_SOFT_SHADOWS, Ctl::Check, "Soft shadows (time consuming)", kShRpQuality, nullptr, 0, nullptr,
     "Shadows with soft edges"},
    {1124, Ctl::GroupBox, kShRpOptions},
    {RP::IDC_ANTIALIASING, Ctl::Check, "&Antialiasing", kShRpOptions, nullptr, 0, nullptr, "Smooth the edges after rendering"},
    {RP::IDC_FIELD, Ctl::Check, "Field effect", kShRpOptions, nullptr, 0, nullptr, "Blur what lies out of focus"},
    {RP::IDC_PHOTO, Ctl::Check, "Photo effect", kShRpOptions, nullptr, 0, nullptr, "Give the picture a photograph's look"},
};
const qv::ui::DialogTemplate kShRpTemplate{RP::IDD, "Renderer Parameters", kShRpControls};

// Reads the number at the start of the text and ignores what follows it, so "640 px" gives 640.
// Empty text, or text that does not start with a number, returns false and leaves v as it was.
bool ShRpParseInt(const CString& text, int& v) {
  const char* s = static_cast<const char*>(text);
  while (*s == ' ' || *s == '\t') ++s;
  if (!*s) return false;
  char* end = nullptr;
  const long long x = std::strtoll(s, &end, 10);
  if (end == s) return false;
  // Clamping keeps the value inside an int: "3000000000" becomes 2000000000, which the size checks
  // then refuse, where a plain cast could wrap to some other number.
  v = x > 2000000000LL ? 2000000000 : (x < -2000000000LL ? -2000000000 : int(x));
  return true;
}

}  // namespace

// The order of this list is the file format, 11 values of 4 bytes or 44 bytes in all.
// ShReadRenderParams takes them back by position, so a change here must be made there too.
void ShWriteRenderParams(const ShRenderParams& p, std::string& out) {
  ShadraByteWriter w(out);
  for (int v : {p.computeShadow, p.reflectionLevels, p.antialiasing, p.softShadows, p.fieldEffect, p.photoEffect,
                p.output, p.sizeX, p.sizeY, p.keepRatio, p.displayFit})
    w.Int32(v);
}

bool ShReadRenderParams(const std::string& bytes, size_t& pos, ShRenderParams& out) {
  // A start beyond the data is refused before the reader is built; a start exactly at the end
  // passes here and fails on the first read.
  if (pos > bytes.size()) return false;
  ShadraByteReader r(bytes.data(), bytes.size(), pos);
  ShRenderParams p;
  int32_t v[11];
  for (int32_t& x : v) r.Read(x);
  // One test after the loop covers all eleven reads, and v is not used before it because a cut
  // block may leave some entries unset.
  if (!r.Ok()) return false;
  p = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]};
  // The check works on the local p, so a refused block reaches neither out nor pos, while soft
  // shadows cleared by the check do carry over into out.
  if (!ShCheckRenderParams(p)) return false;
  pos = r.Position();
  out = p;
  return true;
}

bool ShCheckRenderParams(ShRenderParams& p) {
  if (p.sizeX < 1 || p.sizeX > kShRenderSizeMax || p.sizeY < 1 || p.sizeY > kShRenderSizeMax) return false;
  if (p.reflectionLevels < 1 || p.reflectionLevels > kShReflectionLevelsMax) return false;
  // This comes after the range tests, so a refused record is left unmodified.
  if (!p.computeShadow) p.softShadows = 0;
  return true;
}

CRenderParamDlg::CRenderParamDlg(ShRenderSizeSource* mainWindow, const std::string& profilePath, CWnd* parent)
    : KxDialog(kShRpTemplate, parent), m_main(mainWindow), m_profile(profilePath) {
  // The two sizes are taken together or not at all: a profile with 800 and 0 leaves the default
  // 640 x 480. A missing key counts as its default.
  if (!m_profile.empty()) {
    const int x = int(GetPrivateProfileInt(kShRpSection, "TailleX", 640, m_profile.c_str()));
    const int y = int(GetPrivateProfileInt(kShRpSection, "TailleY", 480, m_profile.c_str()));
    // A profile edited by hand is outside input as well.
    if (x >= 1 && x <= kShRenderSizeMax && y >= 1 && y <= kShRenderSizeMax) {
      m_p.sizeX = x;
      m_p.sizeY = y;
    }
  }
  // Worked out after the profile is read, so that it matches the size in use; the height is at
  // least 1 here, so the division is sound.
  m_ratio = double(m_p.sizeX) / m_p.sizeY;
}

// Writes the size last taken into m_p; the controls are not read at this point. An int needs at
// most 11 characters and the ending zero, which fits the buffer of 16.
CRenderParamDlg::~CRenderParamDlg() {
  if (m_profile.empty()) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", m_p.sizeX);
  WritePrivateProfileString(kShRpSection, "TailleX", text, m_profile.c_str());
  std::snprintf(text, sizeof text, "%d", m_p.sizeY);
  WritePrivateProfileString(kShRpSection, "TailleY", text, m_profile.c_str());
}

BOOL CRenderParamDlg::OnInitDialog() {
  // The base class goes first because the lines below look up controls, which must exist by then.
  KxDialog::OnInitDialog();
  for (int id : {IDC_SIZE_X, IDC_SIZE_Y, IDC_REFLECTIONS})
    if (QWidget* edit = GetDlgItemWidget(id)) new KxFocusOutWatch(edit, [this, id] { AfterLeaving(id); });
  // Zero passes the validator and is answered by AfterLeaving with the levels message. The edit is
  // the validator's Qt parent and deletes it.
  if (auto* levels = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_REFLECTIONS)))
    levels->setValidator(new QIntValidator(0, 999999, levels));  // digits only
  if (QWidget* soft = GetDlgItemWidget(IDC_SOFT_SHADOWS)) soft->setEnabled(m_p.computeShadow != 0);
  return TRUE;
}

// Runs in both directions: UpdateData(FALSE) fills the controls from m_p, and UpdateData(TRUE)
// would fill m_p from the controls.
void CRenderParamDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_ANTIALIASING, m_p.antialiasing);
  DDX_Check(pDX, IDC_SOFT_SHADOWS, m_p.softShadows);
  // The value is the index of the chosen button in the radio group that starts at IDC_HOST, so the
  // order of the two radios in kShRpControls decides that 0 is the host and 1 the BMP file.
  // TakeControls uses the same numbers.
  DDX_Radio(pDX, IDC_HOST, m_p.output);
  DDX_Text(pDX, IDC_SIZE_X, m_p.sizeX);
  DDX_Text(pDX, IDC_SIZE_Y, m_p.sizeY);
  DDX_Check(pDX, IDC_KEEP_RATIO, m_p.keepRatio);
  DDX_Text(pDX, IDC_REFLECTIONS, m_p.reflectionLevels);
  DDX_Check(pDX, IDC_DISPLAY_FIT, m_p.displayFit);
  DDX_Check(pDX, IDC_FIELD, m_p.fieldEffect);
  DDX_Check(pDX, IDC_PHOTO, m_p.photoEffect);
  DDX_Check(pDX, IDC_SHADOW, m_p.computeShadow);
}

// GetSizeX, GetSizeY, WriteBlock and WriteScene call this first, so a number still being typed
// counts before its field is left. It shows no message: with an empty Size X, m_p.sizeX keeps its
// previous value. It does not derive one size from the other either; that happens in AfterLeaving.
void CRenderParamDlg::TakeControls() {
  // Without a window m_p is already the whole state, and there is nothing to collect.
  if (!GetDialog()) return;
  // Checks and radios straight from the controls; numbers only when they hold one in range.
  for (auto [id, v] : {std::pair{IDC_ANTIALIASING, &m_p.antialiasing}, std::pair{IDC_SOFT_SHADOWS, &m_p.softShadows},
                       std::pair{IDC_KEEP_RATIO, &m_p.keepRatio}, std::pair{IDC_DISPLAY_FIT, &m_p.displayFit},
                       std::pair{IDC_FIELD, &m_p.fieldEffect}, std::pair{IDC_PHOTO, &m_p.photoEffect},
                       std::pair{IDC_SHADOW, &m_p.computeShadow}})
    *v = IsDlgButtonChecked(id) ? 1 : 0;
  m_p.output = IsDlgButtonChecked(IDC_BMP) ? 1 : 0;
  CString text;
  int v;
  GetDlgItemText(IDC_SIZE_X, text);
  if (ShRpParseInt(text, v) && v >= 1 && v <= kShRenderSizeMax) m_p.sizeX = v;
  GetDlgItemText(IDC_SIZE_Y, text);
  if (ShRpParseInt(text, v) && v >= 1 && v <= kShRenderSizeMax) m_p.sizeY = v;
  GetDlgItemText(IDC_REFLECTIONS, text);
  if (ShRpParseInt(text, v) && v >= 1) m_p.reflectionLevels = v;
}

// Applies the main window's size when display fit is on, then rewrites the controls from m_p.
// Anything the controls hold that is not yet in m_p is overwritten, which is why OnCommand calls
// TakeControls before it.
void CRenderParamDlg::ShowFit() {
  if (m_p.displayFit && m_main) {
    // The current size goes in as the starting value, so it stays in force if FittingSize leaves
    // the arguments alone. An answer out of range is dropped as a pair.
    int w = m_p.sizeX, h = m_p.sizeY;
    m_main->FittingSize(w, h);
    if (w >= 1 && w <= kShRenderSizeMax && h >= 1 && h <= kShRenderSizeMax) {
      m_p.sizeX = w;
      m_p.sizeY = h;
    }
  }
  if (GetDialog()) UpdateData(FALSE);
}

// Sets the ratio along with the size, unlike ShowFit, so later Keep Ratio edits follow the new
// shape. A side below 1 is ignored, which also keeps zero out of the division.
void CRenderParamDlg::SetSize(int x, int y) {
  if (x < 1 || y < 1) return;
  m_p.sizeX = x;
  m_p.sizeY = y;
  m_ratio = double(x) / y;
  if (GetDialog()) UpdateData(FALSE);
}

int CRenderParamDlg::GetSizeX() {
  TakeControls();
  return m_p.sizeX;
}

int CRenderParamDlg::GetSizeY() {
  TakeControls();
  return m_p.sizeY;
}

// The message box takes the focus while it is open, so the field gets it back only afterwards.
// Selecting the text lets the next key replace the bad value.
void CRenderParamDlg::Refocus(int id, const char* message) {
  MessageBox(message, nullptr, MB_OK | MB_ICONWARNING);
  if (QWidget* edit = GetDlgItemWidget(id)) {
    edit->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(edit)) line->selectAll();
  }
}

// Called when one of the three number fields loses the focus. A refused value keeps the field's
// modified mark, so leaving it again repeats the check; an accepted one clears the mark.
void CRenderParamDlg::AfterLeaving(int id) {
  // The message box and setFocus in Refocus move the focus themselves, and m_inCheck stops those
  // moves from starting a second check inside this one. A window that is hidden asks for nothing.
  if (m_inCheck || !GetDialog() || !GetDialog()->isVisible()) return;
  auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(id));
  if (!edit || !edit->isModified()) return;  // left unchanged: nothing, even when empty
  m_inCheck = true;
  CString text;
  GetDlgItemText(id, text);
  int v = 0;
  if (!ShRpParseInt(text, v)) {
    Refocus(id, kEmptyMessage);
  } else if (id == IDC_REFLECTIONS) {
    if (v < 1) Refocus(id, kLevelsMessage);
    else {
      m_p.reflectionLevels = v;
      edit->setModified(false);
    }
  } else if (v < 1 || v > kShRenderSizeMax) {
    Refocus(id, kSizeMessage);
  } else {
    edit->setModified(false);
    // Both boxes are read afresh because the code below depends on them and ShowFit writes m_p
    // back over the controls.
    m_p.keepRatio = IsDlgButtonChecked(IDC_KEEP_RATIO) ? 1 : 0;
    m_p.displayFit = IsDlgButtonChecked(IDC_DISPLAY_FIT) ? 1 : 0;
    if (id == IDC_SIZE_X) {
      m_p.sizeX = v;
      // The result is cut to a whole pixel and held within 1..16384: at a ratio of 4/3 a width of
      // 1001 gives 750.75, so the height becomes 750.
      if (m_p.keepRatio && m_ratio > 0) m_p.sizeY = std::max(1, std::min(kShRenderSizeMax, int(m_p.sizeX / m_ratio)));
    } else {
      m_p.sizeY = v;
      if (m_p.keepRatio && m_ratio > 0) m_p.sizeX = std::max(1, std::min(kShRenderSizeMax, int(m_p.sizeY * m_ratio)));
    }
    // Shows the derived size; with display fit on, the main window's size replaces the typed one.
    ShowFit();
  }
  m_inCheck = false;
}

BOOL CRenderParamDlg::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
  switch (id) {
    // The ratio is fixed at the moment the box is ticked, from the texts in the two fields: 1000
    // by 500 gives 2.0, and a width of 800 typed later sets the height to 400.
    case IDC_KEEP_RATIO: {
      if (!IsDlgButtonChecked(IDC_KEEP_RATIO)) {
        m_p.keepRatio = 0;
        return TRUE;
      }
      CString tx, ty;
      GetDlgItemText(IDC_SIZE_X, tx);
      GetDlgItemText(IDC_SIZE_Y, ty);
      int x = 0, y = 0;
      // No usable ratio from a zero or missing size: the previous one stays.
      if (ShRpParseInt(tx, x) && ShRpParseInt(ty, y) && x > 0 && y > 0) m_ratio = double(x) / y;
      m_p.keepRatio = 1;
      return TRUE;
    }
    case IDC_DISPLAY_FIT:
      // The new state of the box must be in m_p first, or ShowFit would act on the old state and
      // undo the click on screen.
      TakeControls();
      ShowFit();
      return TRUE;
    case IDC_SHADOW:
      TakeControls();
      if (QWidget* soft = GetDlgItemWidget(IDC_SOFT_SHADOWS)) soft->setEnabled(m_p.computeShadow != 0);
      return TRUE;
    default:
      return KxDialog::OnCommand(id, code);
  }
}

void CRenderParamDlg::WriteBlock(std::string& out) {
  TakeControls();
  ShWriteRenderParams(m_p, out);
}

void CRenderParamDlg::WriteScene(SceneRendererBlock& out) {
  TakeControls();
  // The values are matched by position, so this list must follow the field order of
  // SceneRendererBlock.
  out = {m_p.computeShadow, m_p.reflectionLevels, m_p.antialiasing, m_p.softShadows, m_p.fieldEffect,
         m_p.photoEffect, m_p.output, m_p.sizeX, m_p.sizeY, m_p.keepRatio, m_p.displayFit};
}

// Goes through the byte form so that scene values meet the same checks as ReadBlock, with one path
// that changes the dialog.
bool CRenderParamDlg::ReadScene(const SceneRendererBlock& in) {
  ShRenderParams p{in.computeShadow, in.reflectionLevels, in.antiAliasing, in.softShadows, in.fieldEffect,
                   in.photoEffect, in.outputChoice, in.sizeX, in.sizeY, in.keepRatio, in.displayFit};
  std::string bytes;
  ShWriteRenderParams(p, bytes);
  size_t pos = 0;
  return ReadBlock(bytes, pos);
}

bool CRenderParamDlg::ReadBlock(const std::string& bytes, size_t& pos) {
  ShRenderParams p;
  if (!ShReadRenderParams(bytes, pos, p)) return false;
  // Reached only with a checked block, so a refused one leaves the dialog as it was. ShowFit may
  // then replace the size just read if the block has display fit on.
  m_p = p;
  ShowFit();
  if (QWidget* soft = GetDlgItemWidget(IDC_SOFT_SHADOWS)) soft->setEnabled(m_p.computeShadow != 0);
  return true;
}

bool CRenderParamDlg::RestorePlacement() { return RestoreShadraPlacement(GetDialog(), kPlacementSection, false); }
bool CRenderParamDlg::SavePlacement() { return SaveShadraPlacement(GetDialog(), kPlacementSection); }
