/*
 * A click runs Choose, which asks the data base for a resource and hands a non-empty answer to
 * SetResource. That converts it once into m_picture, so painting only draws the stored image. The
 * data base pointer is borrowed and must outlive its use here.
 */
#include "imagebutton.h"

#include <QtGui/QPainter>

#include "imagedbdlg.h"
#include "ui/controls.h"
#include "ui/dialog.h"

namespace {
QWidget* ImageButtonFactory(QWidget* parent, const qv::ui::ControlSpec& spec) {
  auto* button = new CImageButton(parent);
  // Replaces the general tip that the constructor has just set.
  if (spec.tip) button->setToolTip(QString::fromUtf8(spec.tip));
  return button;
}
}  // namespace

CImageButton::CImageButton(QWidget* parent, CResourceDataBase* base, bool heightMaps)
    : QAbstractButton(parent), m_base(base), m_heightMap(heightMaps) {
  setMinimumSize(sizeHint());
  if (toolTip().isEmpty()) setToolTip("Click to choose a picture of the data base");
  QObject::connect(this, &QAbstractButton::clicked, this, [this] { Choose(); });
}

CImageButton::~CImageButton() = default;

void CImageButton::SetDataBase(CResourceDataBase* base, bool heightMaps) {
  m_base = base;
  m_heightMap = heightMaps;
}

void CImageButton::SetResource(const ShResourceHandle& resource) {
  m_shown = resource;
  m_picture = ShResourcePicture(m_shown, m_heightMap);
  update();
}

const QImage* CImageButton::Picture() const {
  // A disabled button keeps its resource but draws the empty face, which is why changeEvent
  // repaints when the enabled state changes.
  return isEnabled() && m_shown && !m_picture.isNull() ? &m_picture : nullptr;
}

void CImageButton::Choose() {
  // A button made by the factory has no data base until SetDataBase, and clicks do nothing before
  // that.
  if (!m_base) return;
  CWnd self(this);
  ShResourceHandle chosen = m_base->Choose(&self);
  if (chosen) SetResource(chosen);
}

void CImageButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  ShPaintImageFace(p, rect(), Picture());
}

void CImageButton::changeEvent(QEvent* e) {
  if (e->type() == QEvent::EnabledChange) update();
  QAbstractButton::changeEvent(e);
}

void ShRegisterImageButton() {
  if (!qv::ui::IsControlClassRegistered(CImageButton::kClassName))
    qv::ui::RegisterControlClass(CImageButton::kClassName, &ImageButtonFactory);
}
