/*
 * Edits the rule that chooses vertices of an n-gon and draws its effect. Setup binds the dialog to
 * four integers of the caller; from then on they are the only store of the rule, read by the
 * preview and written by Leave. Each field reports its loss of focus to Leave, which clamps the
 * number, rewrites the fields and repaints. There is no working copy, so a change holds as soon as
 * the field is left.
 */
#include "photra/dialogs/ngondlg.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>
#include <cmath>
#include <cstdlib>
#include <string>

#include "kxfocuswatch.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;

constexpr const char kNgonPreviewClass[] = "PhotraNgonPreview";
constexpr const char kNgonRule[] = "Take";
constexpr double kNgonPi = 3.141592654;

const qv::ui::ControlSpec kNgonControls[] = {
    {CNgonDlg::IDC_TAKE, Ctl::Edit, "Take", kNgonRule, "point(s)", 0, nullptr, "Vertices moved in each period"},
    {CNgonDlg::IDC_EVERY, Ctl::Edit, "every", kNgonRule, nullptr, 0, nullptr, "Length of the period, in vertices"},
    {CNgonDlg::IDC_FROM, Ctl::Edit, "from ", kNgonRule, nullptr, 0, nullptr, "First vertex of the range"},
    {CNgonDlg::IDC_TO, Ctl::Edit, "to", kNgonRule, nullptr, 0, nullptr, "Last vertex of the range"},
    {CNgonDlg::IDC_TOTAL, Ctl::Edit, "Total points", nullptr, nullptr, qv::ui::kReadOnly, nullptr,
     "Vertices of the n-gon"},
    {1003, Ctl::Static, "NGon preview"},
    {CNgonDlg::IDC_PREVIEW, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kNgonPreviewClass,
     "The chosen vertices are drawn pulled in towards the centre"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Close; the choice is already kept"},
};
const qv::ui::DialogTemplate kNgonTemplate{CNgonDlg::IDD, "Ngon gestion", kNgonControls};

class NgonPreviewWidget : public QWidget {
 public:
  explicit NgonPreviewWidget(QWidget* parent) : QWidget(parent) { setFixedSize(200, 200); }
  // Null until OnInitDialog sets it; a paint before that only clears the background.
  const CNgonDlg* owner = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!owner) return;
    const auto points = owner->PreviewPoints(width(), height());
    if (points.empty()) return;
    p.setPen(QPen(Qt::black, 1));
    // The index runs to size() inclusive and wraps, so the last line joins the last vertex to the
    // first.
    for (size_t i = 1; i <= points.size(); ++i) {
      const auto& a = points[i - 1];
      const auto& b = points[i % points.size()];
      p.drawLine(a.first, a.second, b.first, b.second);
    }
  }
};

// Called at static initialisation and by each constructor; the check keeps the class from being
// registered twice.
void RegisterNgonPreview() {
  if (!qv::ui::IsControlClassRegistered(kNgonPreviewClass))
    qv::ui::RegisterControlClass(kNgonPreviewClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      return new NgonPreviewWidget(parent);
    });
}
const bool kNgonPreviewRegistered = (RegisterNgonPreview(), true);

}  // namespace

// The pointers start on the dialog's own scratch integers, so the methods can dereference them
// before Setup.
CNgonDlg::CNgonDlg(CWnd* parent)
    : KxDialog(kNgonTemplate, parent),
      m_take(&m_scratch[0]),
      m_every(&m_scratch[1]),
      m_from(&m_scratch[2]),
      m_to(&m_scratch[3]) {
  RegisterNgonPreview();
}

// A null pointer falls back to its scratch integer. With 12 vertices the range becomes 0 to 11,
// and a period of 0 chooses no vertex.
void CNgonDlg::Setup(int* take, int* every, int* from, int* to, int total) {
  m_take = take ? take : &m_scratch[0];
  m_every = every ? every : &m_scratch[1];
  m_from = from ? from : &m_scratch[2];
  m_to = to ? to : &m_scratch[3];
  m_total = total;
  *m_take = 0;
  *m_every = 0;
  *m_from = 0;
  *m_to = total - 1;
}

// Take 2 every 5 from 1 to 11 chooses 1, 2, 6, 7 and 11. The first test keeps i - from from being
// negative and the divisor from being zero.
bool CNgonDlg::IsChosen(int i, int take, int every, int from, int to) {
  if (i < from || i > to || every <= 0) return false;
  return static_cast<unsigned>(i - from) % static_cast<unsigned>(every) < static_cast<unsigned>(take);
}

// In a 200 x 200 control the centre is (100, 100) and the radii are 90, or 45 for a chosen vertex:
// vertex 0 is at (190, 100) or (145, 100). As y grows downwards, the vertices run clockwise.
std::vector<std::pair<int, int>> CNgonDlg::PreviewPoints(int w, int h) const {
  std::vector<std::pair<int, int>> points;
  if (m_total <= 0) return points;
  const int cx = w / 2, cy = h / 2;
  const int r = w * 9 / 10, q = h * 9 / 10;
  const double step = 360.0 / m_total;
  for (int i = 0; i < m_total; ++i) {
    const bool chosen = IsChosen(i, *m_take, *m_every, *m_from, *m_to);
    const int rx = chosen ? r / 4 : r / 2, ry = chosen ? q / 4 : q / 2;
    const double theta = i * step * kNgonPi / 180.0;
    points.emplace_back(static_cast<int>(std::cos(theta) * rx + cx), static_cast<int>(std::sin(theta) * ry + cy));
  }
  return points;
}

int* CNgonDlg::Field(int id) const {
  switch (id) {
    case IDC_TAKE: return m_take;
    case IDC_EVERY: return m_every;
    case IDC_FROM: return m_from;
    case IDC_TO: return m_to;
    default: return nullptr;
  }
}

// Each number is bounded by the others as stored at that moment, so the order of entry matters:
// after Setup the period is 0 and any take becomes 0, until a period such as 5 has been entered.
void CNgonDlg::Leave(int id, const char* text) {
  int* field = Field(id);
  if (!field) return;
  char* end = nullptr;
  const long parsed = text ? std::strtol(text, &end, 10) : 0;
  // The whole text must be digits strtol accepts: an empty field or "12a" leaves the stored value.
  const bool number = text && end != text && *end == '\0';
  if (number) {
    int v = static_cast<int>(parsed);
    switch (id) {
      case IDC_TAKE:
        if (v >= *m_every) v = *m_every;
        if (v < 0) v = 0;
        break;
      case IDC_EVERY:
        // The period cannot fall below the take: with take 2, typing 1 stores 2.
        if (v <= *m_take) v = *m_take;
        if (v < 0) v = 0;
        break;
      case IDC_FROM:
        // From stays at least one below to: with to = 11, typing 15 stores 10.
        if (v < 0)
          v = 0;
        else if (v >= *m_to - 1)
          v = *m_to - 1;
        break;
      case IDC_TO:
        // The cap by the total comes last and so wins. With from = 3, typing 2 stores 4.
        if (v <= *m_from) v = *m_from + 1;
        if (v >= m_total) v = m_total - 1;
        break;
      default: break;
    }
    *field = v;
  }
  ShowValues();
  if (QWidget* preview = GetDlgItemWidget(IDC_PREVIEW)) preview->update();
}

void CNgonDlg::ShowValues() {
  // Without a window there are no fields to fill.
  if (!GetDialog()) return;
  for (int id : {IDC_TAKE, IDC_EVERY, IDC_FROM, IDC_TO})
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(id))) edit->setText(QString::number(*Field(id)));
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_TOTAL))) edit->setText(QString::number(m_total));
}

BOOL CNgonDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  // A dynamic_cast, because qobject_cast needs the Q_OBJECT macro, which this widget lacks.
  if (auto* preview = dynamic_cast<NgonPreviewWidget*>(GetDlgItemWidget(IDC_PREVIEW))) preview->owner = this;
  ShowValues();
  // The callback captures id and edit by value because it runs long after the loop has ended.
  for (int id : {IDC_TAKE, IDC_EVERY, IDC_FROM, IDC_TO})
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(id)))
      new KxFocusOutWatch(edit, [this, id, edit] { Leave(id, edit->text().trimmed().toUtf8().constData()); });
  return TRUE;
}
