/*
 * Tries a chosen tool on a height map and shows the source, the machined result or the material
 * left over. ToolChosen takes the new tool through RefreshTool, Compute and Repaint; switching
 * views just repaints the pictures already made. An empty m_toolName means that there is no tool,
 * and RefreshTool, Repaint and ShowValueAt all go by it. Midway through Compute m_result turns
 * from machined heights into leftover thickness, which is what the read-out reports. Repaint also
 * sets m_previewRect, which ShowValueAt needs to turn a cursor position into a cell.
 */
#include "relief/dialogs/testfortooldlg.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cmath>

#include "gx/gxemptyheight.h"
#include "imagelib/bmp.h"
#include "imagelib/bmpview.h"
#include "relief/dialogs/toolmachining.h"
#include "relief/grid/zmcombine.h"
#include "relief/object/reliefshading.h"
#include "shell/unitvalues.h"
#include "toolra.h"
#include "ui/controls.h"
#include "ui/msgbox.h"

namespace {

using qv::ui::Ctl;

// The order of the three view buttons gives m_view its meaning: 0 relief, 1 machined relief, 2
// remaining material. Repaint and ShowValueAt test these numbers.
const qv::ui::ControlSpec kTestForToolControls[] = {
    {CTestForToolDlg::IDC_TOOL_PICTURE, Ctl::Picture, nullptr, "Tool"},
    {CTestForToolDlg::IDC_TOOL_NAME, Ctl::Edit, "Name:", "Tool", nullptr, qv::ui::kReadOnly},
    {CTestForToolDlg::IDC_CHOOSE_TOOL, Ctl::Button, "Choose...", "Tool", nullptr, 0, nullptr,
     "Choose the tool in the tool database"},
    {CTestForToolDlg::IDC_SOURCE_VIEW, Ctl::Radio, "Relief", "View", nullptr, qv::ui::kGroup},
    {CTestForToolDlg::IDC_MACHINED_VIEW, Ctl::Radio, "Machined relief", "View"},
    {CTestForToolDlg::IDC_MATERIAL_VIEW, Ctl::Radio, "Remaining material", "View"},
    {CTestForToolDlg::IDC_PREVIEW, Ctl::Picture, nullptr, "Picture"},
    {CTestForToolDlg::IDC_HIGHEST, Ctl::Static, "", "Scale"},
    {CTestForToolDlg::IDC_COLOUR_BAR, Ctl::Picture, nullptr, "Scale"},
    {CTestForToolDlg::IDC_LOWEST, Ctl::Static, "", "Scale"},
    {CTestForToolDlg::IDC_READOUT, Ctl::Static, "", "Scale"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Close"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close"},
};
const qv::ui::DialogTemplate kTestForToolTemplate{CTestForToolDlg::kTemplateId, "Theoretical Relivo and machining ",
                                                   kTestForToolControls};

// The preview's mouse moves stand for the cursor messages of the dialog.
class ToolTestCursorWatch : public QObject {
 public:
  // The QObject parent owns the filter and deletes it. The dialog is merely pointed to, so it has
  // to exist for as long as the watched widget sends mouse moves.
  ToolTestCursorWatch(QObject* parent, CTestForToolDlg* dlg) : QObject(parent), m_dlg(dlg) {}
  // Looks at the event without using it up: the base class returns false, so the preview still
  // receives it. The position is relative to the preview, as ShowValueAt expects.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseMove)
      m_dlg->ShowValueAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    return QObject::eventFilter(watched, event);
  }

 private:
  CTestForToolDlg* m_dlg;
};

// The map shaded by the program's shader, one pixel per cell (row r holding grid row r); the
// shader reads the map only and is handed back the map it had.
std::unique_ptr<Bmp8> ToolTestPicture(const ZmVectoriel& map) {
  // The shader is shared with the rest of the program, so its own map is remembered here and put
  // back after shading. Otherwise it would go on pointing at a map that belongs to this dialog.
  ZmVectoriel* before = theReliefShader.GetHeightMap();
  theReliefShader.SetHeightMap(const_cast<ZmVectoriel*>(&map));
  std::unique_ptr<Bmp8> picture(theReliefShader.Shade());
  theReliefShader.SetHeightMap(before);
  return picture;
}

}  // namespace

// m_source is a reference and not a copy, so the caller's map must outlive the dialog.
CTestForToolDlg::CTestForToolDlg(const ZmVectoriel& source, CWnd* parent)
    : KxDialog(kTestForToolTemplate, parent), m_source(source) {
  for (int i = 0; i < 256; ++i) m_ramp[i] = RampColour(i);
}

// Defined here and not in the header, where Bmp8 and Bmp32 are just declared: unique_ptr needs the
// full types to delete them.
CTestForToolDlg::~CTestForToolDlg() = default;

// Returns 0xRRGGBB, with the index clamped to 0..255. The halves join without a jump: 127 gives
// (0, 127, 254) and 128 gives (0, 128, 255). The top, 255, gives (254, 255, 255).
int CTestForToolDlg::RampColour(int index) {
  index = std::clamp(index, 0, 255);
  int r, g, b;
  if (index < 128) {
    r = 0;
    g = index;
    b = 2 * index;
  } else {
    const int i = index - 128;
    r = 2 * i;
    g = 128 + i;
    b = 255;
  }
  return (r << 16) | (g << 8) | b;
}

// The scale is logarithmic in the percentage of the range, so thin leftovers still differ in
// colour: 1 % gives 0, 10 % gives 127 and 100 % gives 255. The range must not be 0; Compute passes
// at least 1e-6.
int CTestForToolDlg::MaterialIndex(double v, double range) {
  const double share = v * 100 / range;
  if (!(share > 1.0)) return 0;  // at or below 1 % of the range, and whatever is not a number
  return std::clamp(static_cast<int>(std::log10(share) * 255 * 0.5), 0, 255);
}

// Uses the same logarithmic law as MaterialIndex, so a bar row has the colour of the thickness it
// stands for. The top row is 100 % and the bottom row 0 %. With h = 280, row 140 is about 49.8 %
// and gives 216. A bar of one row counts as 100 %, which avoids dividing by zero.
int CTestForToolDlg::BarIndex(int p, int h) {
  const double share = h > 1 ? 100 - p * 100.0 / (h - 1) : 100;
  if (!(share > 1.0)) return 0;
  return std::clamp(static_cast<int>(std::log10(share) * 255 / 2), 0, 255);
}

void CTestForToolDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_TOOL_NAME, m_toolName);
  DDX_Radio(pDX, IDC_SOURCE_VIEW, m_view);
}

BOOL CTestForToolDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  ShowToolMachiningButton(this, IDC_CHOOSE_TOOL);
  m_toolName = "";
  m_result.Copy(m_source);
  m_result.Clear();
  int nx = 0, ny = 0;
  m_source.GetSize(nx, ny);
  m_material = std::make_unique<Bmp32>();
  // A picture of at least one pixel is made even when the map has no cells.
  m_material->ReInit(std::max(nx, 1), std::max(ny, 1), 1.0, 1.0);
  m_material->Clear();
  m_sourcePicture = ToolTestPicture(m_source);
  m_machined.reset();
  if (QWidget* preview = GetDlgItemWidget(IDC_PREVIEW)) {
    preview->setFixedSize(kPreviewWidth, kPreviewHeight);
    // Without tracking, Qt reports mouse moves only while a button is held down, and the read-out
    // would not follow the cursor.
    preview->setMouseTracking(true);
    preview->installEventFilter(new ToolTestCursorWatch(preview, this));
  }
  if (QWidget* bar = GetDlgItemWidget(IDC_COLOUR_BAR)) bar->setFixedSize(kBarWidth, kPreviewHeight);
  if (CWnd* readout = GetDlgItem(IDC_READOUT)) readout->ShowWindow(SW_HIDE);
  UpdateData(FALSE);
  RefreshTool();
  PaintColourBar();
  Repaint();
  return TRUE;
}

void CTestForToolDlg::RefreshTool() {
  const bool haveTool = !m_toolName.IsEmpty();
  if (haveTool) ShowToolMachiningPicture(this, IDC_TOOL_PICTURE, tool);
  for (int id : {IDC_MACHINED_VIEW, IDC_MATERIAL_VIEW})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(haveTool);
  for (int id : {IDC_LOWEST, IDC_HIGHEST})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(haveTool ? SW_SHOW : SW_HIDE);
  if (!haveTool)
    if (CWnd* w = GetDlgItem(IDC_READOUT)) w->ShowWindow(SW_HIDE);
}

void CTestForToolDlg::OnChooseTool() {
  const CString name = m_toolName;
  if (ChooseToolForMachining(this, static_cast<const char*>(name), tool)) ToolChosen();
}

void CTestForToolDlg::ToolChosen() {
  // Reads the current view into m_view first, so that the UpdateData(FALSE) below does not put
  // back an older one. The read also fetches the old name from its field, so the new name has to
  // be assigned after it.
  UpdateData(TRUE);
  m_toolName = tool.GetToolName();
  UpdateData(FALSE);
  RefreshTool();
  Compute();
  Repaint();
}

void CTestForToolDlg::Compute() {
  // Every computation starts again from the source relief.
  m_result.Copy(m_source);
  m_result.Clear();
  if (!RunToolMachining(this, m_source, m_result, tool, false)) {
    // Back to the state without a tool.
    MessageBox(kToolMachiningTooLarge, nullptr, MB_OK | MB_ICONEXCLAMATION);
    m_toolName = "";
    // Views 1 and 2 are about to be disabled, so the dialog returns to the source view. The empty
    // name keeps pictures from an earlier tool from being drawn.
    m_view = 0;
    UpdateData(FALSE);
    RefreshTool();
    return;
  }
  // This picture has to be made before the subtraction below, which overwrites the machined
  // heights in m_result.
  m_machined = ToolTestPicture(m_result);

  // The thickness of material the tool leaves above the relief.
  ZmCombine(m_result.m_grid, m_source.m_grid, kZmCombineSubtract);
  int nx = 0, ny = 0;
  m_result.GetSize(nx, ny);
  const float* r = m_result.m_grid.m_cells;
  const size_t cells = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  double lowest = 1e30, highest = -1e30;
  for (size_t c = 0; c < cells; ++c) {
    // Empty cells hold a marker and not a height, so they must not widen the scale.
    if (r[c] == kEmptyHeight) continue;
    lowest = std::min(lowest, static_cast<double>(r[c]));
    highest = std::max(highest, static_cast<double>(r[c]));
  }
  lowest = 0;
  // Keeps the range above zero for MaterialIndex. This also catches a map with no filled cell,
  // where highest is still -1e30.
  if (highest - lowest < 1e-6) highest = 1e-6;
  m_lowest = lowest;
  m_highest = highest;
  const double range = highest - lowest;
  SetDlgItemText(IDC_LOWEST, CLengthValue(lowest).Format());
  SetDlgItemText(IDC_HIGHEST, CLengthValue(highest).Format());

  m_material->ReInit(std::max(nx, 1), std::max(ny, 1), 1.0, 1.0);
  m_material->Clear();
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const float v = m_result.m_grid.GetZ(i, j);
      // Cells without a height are skipped and keep the cleared background.
      if (v != kEmptyHeight) m_material->SetPixel(i, j, m_ramp[MaterialIndex(v, range)]);
    }
}

void CTestForToolDlg::Repaint() {
  auto* frame = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PREVIEW));
  if (!frame) return;
  const int w = kPreviewWidth, h = kPreviewHeight;
  double sx = 0, sy = 0;
  m_source.GetDimensions(sx, sy);
  // Map units per pixel in each direction; the larger one decides the scale, so the whole map fits
  // undistorted and centred. A map of 720 by 280 gives 2 and 1, hence a picture 360 wide and 140
  // high, starting 70 pixels down. A map without size takes the whole frame.
  const double ax = sx / w, ay = sy / h;
  if (ax <= 0 || ay <= 0)
    m_previewRect = QRect(0, 0, w, h);
  else if (ax >= ay) {
    const int height = static_cast<int>(h * ay / ax);
    m_previewRect = QRect(0, (h - height) / 2, w, height);
  } else {
    const int width = static_cast<int>(w * ax / ay);
    m_previewRect = QRect((w - width) / 2, 0, width, h);
  }
  const Bmp* picture = m_view == 0 ? static_cast<const Bmp*>(m_sourcePicture.get())
                       : m_view == 1 ? static_cast<const Bmp*>(m_machined.get())
                                     : static_cast<const Bmp*>(m_material.get());
  QPixmap canvas(w, h);
  canvas.fill(Qt::transparent);
  // Without a tool just the source may be drawn, although the blank material picture already
  // exists. The machined picture is null until the first successful Compute.
  if (picture && (m_view == 0 || !m_toolName.IsEmpty())) {
    QPainter painter(&canvas);
    BmpView(picture).Draw(painter, m_previewRect);
  }
  frame->setPixmap(canvas);
}

void CTestForToolDlg::PaintColourBar() {
  auto* bar = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_COLOUR_BAR));
  if (!bar) return;
  const int h = kPreviewHeight;
  QImage image(kBarWidth, h, QImage::Format_RGB32);
  image.fill(Qt::transparent);
  for (int p = 0; p < h; ++p) {
    const QRgb colour = 0xFF000000u | static_cast<unsigned>(m_ramp[BarIndex(p, h)]);
    for (int x = 0; x < kBarWidth - 1; ++x) image.setPixel(x, p, colour);
  }
  bar->setPixmap(QPixmap::fromImage(image));
}

void CTestForToolDlg::ShowValueAt(const QPoint& at) {
  QWidget* readout = GetDlgItemWidget(IDC_READOUT);
  QWidget* frame = GetDlgItemWidget(IDC_PREVIEW);
  if (!readout || !frame) return;
  if ((m_view != 1 && m_view != 2) || m_toolName.IsEmpty()) {
    readout->hide();
    frame->unsetCursor();
    return;
  }
  // Over the margins around the picture the last read-out stays as it is.
  if (!m_previewRect.contains(at)) return;
  const double fx = std::clamp((at.x() - m_previewRect.left()) / static_cast<double>(m_previewRect.width()), 0.0, 1.0);
  const double fy = std::clamp((at.y() - m_previewRect.top()) / static_cast<double>(m_previewRect.height()), 0.0, 1.0);
  int nx = 0, ny = 0;
  m_result.GetSize(nx, ny);
  const int col = static_cast<int>(std::floor((nx - 1) * fx));
  // Grid rows count upwards while pixels count downwards, hence 1 - fy: with 101 rows, the top
  // edge reads row 100 and the middle row 50.
  const int row = static_cast<int>(std::floor((1 - fy) * (ny - 1)));
  // In view 1 the machined relief stands under the cursor; the read-out is the material left.
  double v = m_result.m_grid.GetZ(col, row);
  if (v == kEmptyHeight) {
    readout->hide();
    return;
  }
  if (v < 1e-6) v = 0;
  SetDlgItemText(IDC_READOUT, CLengthValue(v).Format());
  // The new text may need another size, and the height is used below to centre the label on its
  // value.
  readout->adjustSize();
  if (QWidget* bar = GetDlgItemWidget(IDC_COLOUR_BAR)) {
    QWidget* parent = readout->parentWidget();
    // move() takes coordinates of the label's parent, so the bar's corner is converted to them
    // first. The label stands 4 pixels to the right of the bar.
    const QPoint barTop = bar->mapTo(parent, QPoint(bar->width() + 4, 0));
    // The highest value lies at the top of the bar and the lowest at the bottom: with bounds 0 and
    // 4, a value of 1 has a share of 0.25 and sits 210 pixels down a bar of 280.
    const double share = m_highest > m_lowest ? (v - m_lowest) / (m_highest - m_lowest) : 0.0;
    readout->move(barTop.x(), barTop.y() + static_cast<int>((1 - share) * bar->height()) - readout->height() / 2);
  }
  readout->show();
  frame->setCursor(Qt::CrossCursor);
}

BOOL CTestForToolDlg::OnCommand(UINT id, UINT code) {
  if (id == static_cast<UINT>(IDC_CHOOSE_TOOL) && code == BN_CLICKED) {
    OnChooseTool();
    return TRUE;
  }
  if ((id == static_cast<UINT>(IDC_SOURCE_VIEW) || id == static_cast<UINT>(IDC_MACHINED_VIEW) ||
       id == static_cast<UINT>(IDC_MATERIAL_VIEW)) &&
      code == BN_CLICKED) {
    // m_view has to be read from the buttons before Repaint chooses a picture by it.
    UpdateData(TRUE);
    Repaint();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}
