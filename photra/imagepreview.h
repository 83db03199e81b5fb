// CImagePreview: a child window that shows an image its owner keeps, stretched to its client
// area, on the dialog background its parent paints with.
#pragma once

#include <QtWidgets/QWidget>

class Bmp;

class CImagePreview : public QWidget {
 public:
  explicit CImagePreview(QWidget* parent = nullptr);
  void SetImage(const Bmp* image);
  const Bmp* GetImage() const { return m_image; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Bmp* m_image = nullptr;
};
