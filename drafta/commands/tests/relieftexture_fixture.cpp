/*
 * Answers a command's modal dialogs in turn and places reliefs by node position. An
 * application-wide event filter notices a dialog's Show event, reserves the next driver for it and
 * queues that driver, which clicks or types through dialogdriving. The relief helpers convert
 * origin and pitch into extents for AddRelief.
 */
#include "relieftexture_fixture.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include "dialogdriving.h"
#include "document/draftadoc.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/waitingdlg.h"
#include "shell/waitingdlgwnd.h"
#include "ui/app.h"

class ReliefDialogScript::Filter : public QObject {
 public:
  explicit Filter(std::vector<std::function<void(QWidget*)>> drivers) : drivers_(std::move(drivers)) {
    qv::ui::EnsureApplication();
    qApp->installEventFilter(this);
  }
  ~Filter() override {
    if (qApp) qApp->removeEventFilter(this);
  }
  int answered = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return QObject::eventFilter(watched, event);
    auto* dialog = qobject_cast<QDialog*>(watched);
    const bool waiting = GetWaitingDlg() && GetWaitingDlg()->GetDialog() == dialog;
    if (!dialog || !dialog->isModal() || waiting) return QObject::eventFilter(watched, event);
    // The index is taken at Show, not when the driver runs, so a dialog opened from inside
    // another's driver still gets the next one.
    const size_t index = static_cast<size_t>(answered++);
    QPointer<QDialog> d(dialog);
    // The zero timer lets the show finish before the driver acts. With this as context, a pending
    // call is dropped when the filter is destroyed.
    QTimer::singleShot(0, this, [this, d, index] {
      if (d && index < drivers_.size() && drivers_[index]) drivers_[index](d.data());
      // The driver may have closed or destroyed the dialog, hence the second test. One still open
      // is rejected so its modal loop can end.
      if (d && d->isVisible()) d->reject();
    });
    return QObject::eventFilter(watched, event);
  }

 private:
  std::vector<std::function<void(QWidget*)>> drivers_;
};

ReliefDialogScript::ReliefDialogScript(std::vector<std::function<void(QWidget*)>> drivers)
    : m_filter(std::make_unique<Filter>(std::move(drivers))) {}
ReliefDialogScript::~ReliefDialogScript() = default;
int ReliefDialogScript::Answered() const { return m_filter->answered; }

std::function<void(QWidget*)> ClickOk() {
  return [](QWidget* w) { dialogdriving::Click(w, IDOK); };
}

std::function<void(QWidget*)> TypeThenOk(std::vector<std::pair<int, std::string>> fields) {
  return [fields](QWidget* w) {
    for (const auto& f : fields) dialogdriving::Enter(w, f.first, f.second.c_str());
    dialogdriving::Click(w, IDOK);
  };
}

CZone* ReliefWorkTest::AddReliefAt(double x0, double y0, double pitch, int nx, int ny,
                                   const std::function<float(double, double)>& z) {
  // The extent counts steps, not nodes: 5 nodes at pitch 0.5 span 4 * 0.5 = 2.0.
  return AddRelief(nx, ny, x0, y0, pitch * (nx - 1), pitch * (ny - 1),
                   [&](int i, int j) { return z(x0 + i * pitch, y0 + j * pitch); });
}

CVbitmap* ReliefWorkTest::MakeEdited(double x0, double y0, double pitch, int nx, int ny, float z) {
  CZone* group = AddReliefAt(x0, y0, pitch, nx, ny, [z](double, double) { return z; });
  EditGroup(group);
  return Edited();
}

void ReliefWorkTest::EditGroup(CZone* group) {
  EditRelief(group);
  doc->Select(nullptr);
}

float ReliefWorkTest::HeightAt(double x, double y) {
  CVbitmap* r = Edited();
  return r ? r->GetZ(r->NearestCol(x), r->NearestRow(y)) : -1.0f;
}
