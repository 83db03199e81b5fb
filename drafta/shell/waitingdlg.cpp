/*
 * Runs one modeless dialog held in g_waitingDlg, with free functions that forward to it. The
 * command computes on the same thread that paints, so nothing moves unless WaitingDlgSetProgress
 * is called: it clamps the fraction, repaints the bar at once and then lets Qt deliver the waiting
 * events. A click on Cancel arrives during that delivery and only sets a flag. The command has to
 * poll the flag, stop by itself and close the dialog.
 */
#include "shell/waitingdlg.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <cmath>
#include <cstdio>

#include "kxresources.h"
#include "shell/waitingdlgwnd.h"
#include "ui/controls.h"

namespace {

// The black frame the bar is painted in, and the bar itself once a fraction was drawn: pure
// blue of level 192 from the left edge to the bar's end, white to the right edge, the
// percentage centred over the whole frame.
class ProgressFrame : public QWidget {
 public:
  explicit ProgressFrame(QWidget* parent) : QWidget(parent) { setMinimumSize(262, 24); }

  // Uses repaint, which paints before it returns; update would wait for an event loop that the
  // busy command is not running.
  void Show(double fraction) {
    m_fraction = fraction;
    repaint();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter dc(this);
    const int w = width(), h = height();
    dc.fillRect(0, 0, w, 1, Qt::black);
    dc.fillRect(0, h - 1, w, 1, Qt::black);
    dc.fillRect(0, 0, 1, h, Qt::black);
    dc.fillRect(w - 1, 0, 1, h, Qt::black);
    // A negative fraction means none was shown yet, so only the black border appears.
    if (m_fraction < 0) return;
    // First column after the blue part. At width 262, 0.5 gives 130: blue covers 1 to 129 and
    // white 130 to 260, both ends included. At 0.01 it is 1 and there is no blue; at 1.0 it is 261
    // and there is no white.
    const int barEnd = static_cast<int>(w * m_fraction - 1);
    if (barEnd > 1) dc.fillRect(QRect(QPoint(1, 1), QPoint(barEnd - 1, h - 2)), QColor(0, 0, 192));
    if (w - 1 > barEnd) dc.fillRect(QRect(QPoint(barEnd, 1), QPoint(w - 2, h - 2)), Qt::white);
    char text[32];
    // The percentage is cut, not rounded: 0.999 shows 99 %.
    std::snprintf(text, sizeof text, "%d %%", static_cast<int>(m_fraction * 100));
    dc.setPen(Qt::black);
    dc.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromLatin1(text));
  }

 private:
  double m_fraction = -1.0;
};

QWidget* MakeProgressFrame(QWidget* parent, const qv::ui::ControlSpec&) { return new ProgressFrame(parent); }

constexpr const char kProgressClass[] = "WaitingProgress";

using qv::ui::Ctl;
const qv::ui::ControlSpec kWaitingControls[] = {
    {CWaitingDlg::kPictureId, Ctl::Picture, nullptr},
    {CWaitingDlg::kMessageId, Ctl::Static, ""},
    {CWaitingDlg::kProgressFrameId, Ctl::Custom, nullptr, nullptr, nullptr, 0, kProgressClass},
    {CWaitingDlg::kCancelId, Ctl::Button, "Cancel"},
    {CWaitingDlg::kSeparatorId, Ctl::Picture, nullptr, nullptr, nullptr, qv::ui::kHidden},
};
const qv::ui::DialogTemplate kWaitingTemplate{CWaitingDlg::kTemplateId, "Waiting ...", kWaitingControls};
// The plug-in's template: the same but for the picture's control number.
const qv::ui::ControlSpec kPluginWaitingControls[] = {
    {CWaitingDlg::kPluginPictureId, Ctl::Picture, nullptr},
    {CWaitingDlg::kMessageId, Ctl::Static, ""},
    {CWaitingDlg::kProgressFrameId, Ctl::Custom, nullptr, nullptr, nullptr, 0, kProgressClass},
    {CWaitingDlg::kCancelId, Ctl::Button, "Cancel"},
    {CWaitingDlg::kSeparatorId, Ctl::Picture, nullptr, nullptr, nullptr, qv::ui::kHidden},
};
const qv::ui::DialogTemplate kPluginWaitingTemplate{CWaitingDlg::kTemplateId, "Waiting ...", kPluginWaitingControls};

const qv::ui::DialogTemplate& WaitingTemplate(int pictureId) {
  // The templates name the bar's class by text, so it is registered here, before the base
  // constructor receives the template. The check keeps later dialogs from registering it again.
  if (!qv::ui::IsControlClassRegistered(kProgressClass)) qv::ui::RegisterControlClass(kProgressClass, MakeProgressFrame);
  return pictureId == CWaitingDlg::kPluginPictureId ? kPluginWaitingTemplate : kWaitingTemplate;
}

// Owns the open dialog: WaitingDlgOpen allocates it, WaitingDlgClose deletes it.
CWaitingDlg* g_waitingDlg = nullptr;

}  // namespace

// ---- CWaitingDlg ---------------------------------------------------------------------------

CWaitingDlg::CWaitingDlg(BOOL cancelAllowed) : CWaitingDlg(cancelAllowed, kPictureId) {}

// Any id other than kPluginPictureId falls back to kPictureId, the same choice WaitingTemplate
// makes, so m_pictureId names a control that the chosen template has.
CWaitingDlg::CWaitingDlg(BOOL cancelAllowed, int pictureId)
    : KxDialog(WaitingTemplate(pictureId)),
      m_cancelAllowed(cancelAllowed ? 1 : 0),
      m_pictureId(pictureId == kPluginPictureId ? kPluginPictureId : kPictureId) {}

CWaitingDlg::~CWaitingDlg() = default;

BOOL CWaitingDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (QDialog* window = GetDialog()) {
    // The command computes on the user-interface thread: while it runs, only this window takes
    // input (the events the progress lets through).
    window->setWindowModality(Qt::ApplicationModal);
  }
  const QImage picture =
      KxFindBitmapResource(m_pictureId == kPluginPictureId ? kPluginInitialBitmap : kInitialBitmap);
  if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(m_pictureId)); label && !picture.isNull())
    label->setPixmap(QPixmap::fromImage(AdjustBmp(this, picture, 0, 0)));
  // Back to -1 first, so that the clamped 0.01 differs from it and SetProgress draws; the bar
  // starts at 1 %.
  m_progress = -1.0;
  SetProgress(0.0);
  if (!m_cancelAllowed) {
    if (CWnd* cancel = GetDlgItem(kCancelId)) cancel->ShowWindow(SW_HIDE);
    // The short form: as high as its remaining controls.
    if (QDialog* window = GetDialog()) window->adjustSize();
  }
  return TRUE;
}

// The base class is not called, so the window stays open until the command closes it.
void CWaitingDlg::OnCancel() { m_cancelled = 1; }

void CWaitingDlg::OnOK() {}

BOOL CWaitingDlg::OnCommand(UINT id, UINT code) {
  if (id == static_cast<UINT>(kCancelId) && code == BN_CLICKED) {
    m_cancelled = 1;
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

void CWaitingDlg::SetProgress(double fraction) {
  // NaN needs its own test, because it compares false with both limits and would reach the
  // conversion to int in paintEvent. The lower limit also keeps real fractions apart from the -1
  // start value.
  if (std::isnan(fraction) || fraction < 0.01) fraction = 0.01;
  if (fraction > 1.0) fraction = 1.0;
  // Compared after clamping: 0.004 following 0.0 is 0.01 both times and draws nothing.
  if (fraction == m_progress) return;
  m_progress = fraction;
  // ProgressFrame has no Q_OBJECT macro, so dynamic_cast finds it where qobject_cast could not.
  if (auto* frame = dynamic_cast<ProgressFrame*>(GetDlgItemWidget(kProgressFrameId))) frame->Show(fraction);
}

void CWaitingDlg::PumpMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CWaitingDlg::SetTitle(const char* text, UINT bitmapId) {
  if (QDialog* window = GetDialog()) window->setWindowTitle(QString::fromUtf8(text ? text : ""));
  if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(m_pictureId))) {
    const QImage picture = KxFindBitmapResource(bitmapId);
    // An unknown bitmap clears the picture here, whereas OnInitDialog leaves the label as it is.
    label->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(AdjustBmp(this, picture, 0, 0)));
  }
}

void CWaitingDlg::SetText(const char* text) { SetDlgItemText(kMessageId, text ? text : ""); }

// ---- free functions ------------------------------------------------------------------------

void WaitingDlgOpen(CWnd* parent, BOOL cancelAllowed) {
  // One waiting dialog at a time: a command that forgot to close its own does not leave it behind.
  WaitingDlgClose();
  auto* dlg = new CWaitingDlg(cancelAllowed);
  // Set before Create, so code reached during creation already finds the dialog. On failure it is
  // cleared before the delete and never points to a freed object.
  g_waitingDlg = dlg;
  if (!dlg->Create(parent)) {
    g_waitingDlg = nullptr;
    delete dlg;
  }
}

void WaitingDlgClose() {
  CWaitingDlg* dlg = g_waitingDlg;
  if (!dlg) return;
  if (QDialog* window = dlg->GetDialog()) {
    window->activateWindow();
    window->setFocus();
  }
  dlg->DestroyWindow();
  g_waitingDlg = nullptr;
  delete dlg;
}

void WaitingDlgSetTitle(const char* text, UINT bitmapId) {
  if (g_waitingDlg) g_waitingDlg->SetTitle(text, bitmapId);
}

void WaitingDlgSetText(const char* text) {
  if (g_waitingDlg) g_waitingDlg->SetText(text);
}

void WaitingDlgSetProgress(double fraction) {
  if (!g_waitingDlg) return;
  g_waitingDlg->SetProgress(fraction);
  // The events may close the dialog (a window going away with its parent): look again.
  if (g_waitingDlg) g_waitingDlg->PumpMessages();
}

// The flag goes away with the dialog, so a command must ask before it calls WaitingDlgClose.
int WaitingDlgIsCancelled() { return g_waitingDlg ? g_waitingDlg->IsCancelled() : 0; }

CWaitingDlg* GetWaitingDlg() { return g_waitingDlg; }
