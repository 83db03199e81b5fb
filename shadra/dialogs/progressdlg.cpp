/*
 * Shows how far a rendering has come, with a Stop button, and names the current step in a second
 * small window. The progress dialog does not get pushed updates: a timer on the window's thread
 * polls the m_done counter against the total set by Reset and moves the bar. Stop only calls the
 * callback given at construction.
 */
#include "progressdlg.h"

#include <QtCore/QTimer>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <algorithm>

#include "afx/cstring.h"
#include "shadra/placement.h"
#include "ui/buttonicons.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using SPD = CShadraProgressDlg;

constexpr const char kShProgressBarClass[] = "ShadraProgressBar";

QWidget* ShProgressBarFactory(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* bar = new QProgressBar(parent);
  // The range matches the percentage that Value returns, so Tick can pass it on unscaled.
  bar->setRange(0, 100);
  bar->setMinimumWidth(240);
  return bar;
}

const qv::ui::ControlSpec kShProgressControls[] = {
    {SPD::IDC_PROGRESS, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kShProgressBarClass},
    {IDCANCEL, Ctl::Button, "Stop", nullptr, nullptr, 0, nullptr, "Stop the rendering"},
};
const qv::ui::DialogTemplate kShProgressTemplate{SPD::IDD, "Shadra Rendering", kShProgressControls};

const qv::ui::ControlSpec kShPostControls[] = {
    {CShadraPostDlg::IDC_STEP, Ctl::Static, "", nullptr, nullptr, qv::ui::kNoLabel},
};
const qv::ui::DialogTemplate kShPostTemplate{CShadraPostDlg::IDD, "Post processing", kShPostControls};

// Called while the base class is being initialised, so the bar's class name is registered before
// KxDialog receives the template that refers to it. The check keeps later dialogs from registering
// it again.
const qv::ui::DialogTemplate& ShProgressRegistered() {
  if (!qv::ui::IsControlClassRegistered(kShProgressBarClass))
    qv::ui::RegisterControlClass(kShProgressBarClass, &ShProgressBarFactory);
  return kShProgressTemplate;
}

}  // namespace

CShadraProgressDlg::CShadraProgressDlg(std::function<void()> stop, CWnd* parent)
    : KxDialog(ShProgressRegistered(), parent), m_stop(std::move(stop)) {}

// The timer is a child of the window and goes with it.
CShadraProgressDlg::~CShadraProgressDlg() = default;

BOOL CShadraProgressDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  RestoreShadraPlacement(GetDialog(), kPlacementSection, true);
  if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(IDCANCEL)))
    b->setIcon(qv::ui::NamedIcon("media-playback-stop"));
  // Fills the bar at once; the first timeout comes only half a second later.
  Tick();
  m_timer = new QTimer(GetDialog());
  m_timer->setInterval(500);
  QObject::connect(m_timer, &QTimer::timeout, [this] { Tick(); });
  m_timer->start();
  return TRUE;
}

void CShadraProgressDlg::OnCancel() {
  // The dialog does not close here: it stays up until its owner ends it, and a further press calls
  // the callback again.
  if (m_stop) m_stop();
}

void CShadraProgressDlg::Reset(long total) {
  // At least 1, because Value divides by it; a rendering with nothing to count then reads 0
  // percent.
  m_total = std::max(1L, total);
  m_done = 0;
}

double CShadraProgressDlg::Value() const {
  // With 50 done of 200 this gives 25. The cap covers a count that runs past the total, and a
  // relaxed load is enough as the number is only displayed.
  return std::min(100.0, m_done.load(std::memory_order_relaxed) * 100.0 / static_cast<double>(m_total));
}

int CShadraProgressDlg::Position() const {
  auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS));
  // -1 means there is no bar, which cannot be confused with a real position of 0..100.
  return bar ? bar->value() : -1;
}

void CShadraProgressDlg::Tick() {
  // The cast cuts the fraction, so 999 of 1000 shows 99 and the bar is full only once the count
  // reaches the total.
  if (auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS)))
    bar->setValue(static_cast<int>(Value()));
}

bool CShadraProgressDlg::SavePlacement() { return SaveShadraPlacement(GetDialog(), kPlacementSection); }

CShadraPostDlg::CShadraPostDlg() : KxDialog(kShPostTemplate, nullptr) {}
CShadraPostDlg::~CShadraPostDlg() = default;

void CShadraPostDlg::SetStep(const std::string& text) { SetDlgItemText(IDC_STEP, text.c_str()); }

std::string CShadraPostDlg::Step() const {
  CString text;
  GetDlgItemText(IDC_STEP, text);
  return static_cast<const char*>(text);
}
