// The button that shows the picture of an image or height-map resource; a click opens its
// database's chooser and shows the entry chosen (a cancelled choice keeps what was shown). The
// material dialogs give one to each map and to the background picture; the dialog builder makes
// it as the custom class "ShadraImageButton", and the owner then gives it its database.
#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>

#include "shadra/resourcedb.h"

class CImageButton : public QAbstractButton {
 public:
  static constexpr const char* kClassName = "ShadraImageButton";
  explicit CImageButton(QWidget* parent = nullptr, CResourceDataBase* base = nullptr, bool heightMaps = false);
  ~CImageButton() override;

  void SetDataBase(CResourceDataBase* base, bool heightMaps);
  CResourceDataBase* DataBase() const { return m_base; }
  bool HeightMapMode() const { return m_heightMap; }

  // Shows the resource (a height map through its grey picture); an empty handle shows nothing.
  void SetResource(const ShResourceHandle& resource);
  const ShResourceHandle& Resource() const { return m_shown; }
  // The picture drawn in the face, null when the face is empty.
  const QImage* Picture() const;

  // What a click does: the database's chooser, then the entry chosen.
  void Choose();

  QSize sizeHint() const override { return QSize(64, 64); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* e) override;

 private:
  ShResourceHandle m_shown;
  CResourceDataBase* m_base = nullptr;
  bool m_heightMap = false;
  QImage m_picture;
};

// Registers the button with the dialog builder (once; later calls do nothing).
void ShRegisterImageButton();
