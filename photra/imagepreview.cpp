#include "photra/imagepreview.h"

#include <QtGui/QPainter>

#include "imagelib/bmpview.h"

CImagePreview::CImagePreview(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void CImagePreview::SetImage(const Bmp* image) {
  m_image = image;
  update();
}

void CImagePreview::paintEvent(QPaintEvent*) {
  QPainter dc(this);
  // The background is the parent's dialog background, so that the margins around a picture of
  // other proportions look like the dialog itself.
  const QWidget* background = parentWidget() ? parentWidget() : this;
  dc.fillRect(rect(), background->palette().brush(QPalette::Window));
  if (m_image) BmpView(m_image).Draw(dc, rect());
}
