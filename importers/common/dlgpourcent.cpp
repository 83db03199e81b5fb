#include "dlgpourcent.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <cstdio>

#include "importentry.h"
#include "ui/controls.h"

namespace {

// Frame 102: white inside a thin border until a percentage is drawn, then, with w the inner width
// of the client rectangle R: blue RGB(0, 0, 192) from R.left + 1 to R.left - 1 + percent * w / 100,
// white from there to R.right - 1 (between R.top + 1 and R.bottom - 1), and "%d %%" centred over R.
class PourcentFrame : public QWidget {
 public:
  explicit PourcentFrame(QWidget* parent) : QWidget(parent) { setMinimumSize(240, 22); }

  void Show(int percent) {
    m_percent = percent;
    ++m_draws;
    repaint();
  }
  int Draws() const { return m_draws; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter dc(this);
    const int w = width(), h = height();
    dc.fillRect(rect(), Qt::white);
    dc.setPen(Qt::gray);
    dc.drawRect(0, 0, w - 1, h - 1);
    if (m_percent < 0) return;
    // The bar never runs outside the frame, whatever percentage a reader reports.
    const int shown = m_percent > 100 ? 100 : m_percent;
    const int barEnd = -1 + shown * w / 100;
    if (barEnd > 1) dc.fillRect(QRect(1, 1, barEnd - 1, h - 2), QColor(0, 0, 192));
    const int whiteFrom = barEnd > 1 ? barEnd : 1;
    if (w - 1 > whiteFrom) dc.fillRect(QRect(whiteFrom, 1, w - 1 - whiteFrom, h - 2), Qt::white);
    char text[32];
    std::snprintf(text, sizeof text, "%d %%", m_percent);
    dc.setPen(palette().color(QPalette::WindowText));
    dc.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromLatin1(text));
  }

 private:
  int m_percent = -1;
  int m_draws = 0;
};

constexpr const char kPourcentFrameClass[] = "ImportPourcentKX";

QWidget* MakePourcentFrame(QWidget* parent, const qv::ui::ControlSpec&) { return new PourcentFrame(parent); }

using qv::ui::Ctl;
const qv::ui::ControlSpec kPourcentControls[] = {
    {CDlgPourcent::kTextId, Ctl::Static, "Import in progress..."},
    {CDlgPourcent::kFrameId, Ctl::Custom, nullptr, nullptr, nullptr, 0, kPourcentFrameClass},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Stop the import: nothing is added"},
};
const qv::ui::DialogTemplate kPourcentTemplate{CDlgPourcent::kTemplateId, "File import", kPourcentControls};

const qv::ui::DialogTemplate& PourcentTemplate(UINT templateId) {
  // Every plug-in carries this dialog and is unloaded after its import: the frame's maker is
  // registered afresh each time, so the registry never keeps the maker of a plug-in gone since.
  qv::ui::RegisterControlClass(kPourcentFrameClass, MakePourcentFrame);
  // The program names its template 101; a template of that id registered by the program wins.
  if (templateId != CDlgPourcent::kTemplateId)
    if (const qv::ui::DialogTemplate* other = qv::ui::FindDialogTemplate(templateId)) return *other;
  return kPourcentTemplate;
}

}  // namespace

CDlgPourcent::CDlgPourcent(UINT templateId) : KxDialog(PourcentTemplate(templateId)) {}

CDlgPourcent::~CDlgPourcent() {
  if (GetDialog()) DestroyWindow();
}

BOOL CDlgPourcent::OnInitDialog() {
  KxDialog::OnInitDialog();
  // The reader runs on the user-interface thread: while it does, only this window takes input
  // (the events SetPourcent lets through).
  if (QDialog* window = GetDialog()) window->setWindowModality(Qt::ApplicationModal);
  return TRUE;
}

void CDlgPourcent::OnCancel() {
  cancelled = 1;
  importers::CurrentImport().cancelled = 1;
}

void CDlgPourcent::OnOK() {}

void CDlgPourcent::SetPourcent(int percent) {
  if (percent != lastPercent) {
    if (auto* frame = dynamic_cast<PourcentFrame*>(GetDlgItemWidget(kFrameId))) frame->Show(percent);
    lastPercent = percent;
  }
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int CDlgPourcent::DrawCount() const {
  auto* frame = dynamic_cast<PourcentFrame*>(GetDlgItemWidget(kFrameId));
  return frame ? frame->Draws() : 0;
}
