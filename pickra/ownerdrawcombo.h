// An owner-drawn drop-down list: a combo box whose lines, and whose selection field, are drawn by
// the derived control (DrawItem) at the height it asks for (MeasureItem). The control works on a
// combo box it makes itself (Create) or on one of a dialog that it takes over (SubclassComboBox,
// or a combo attached by the dialog's data exchange, which is set up at its first use).
#pragma once
#include "ui/dialog.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>

class QComboBox;
class QPainter;
class OwnerDrawDelegate;

// Text-format flags of the drawing functions.
#ifndef DT_SINGLELINE
#define DT_TOP 0x0000u
#define DT_LEFT 0x0000u
#define DT_VCENTER 0x0004u
#define DT_SINGLELINE 0x0020u
#define DT_NOPREFIX 0x0800u
#endif

class OwnerDrawCombo : public QObject, public CComboBox {
 public:
  OwnerDrawCombo();
  ~OwnerDrawCombo() override;

  // Makes a drop-down list of its own, child of parent.
  BOOL Create(QWidget* parent, int id = 0);
  BOOL SubclassComboBox(QComboBox* combo);
  QComboBox* GetComboBox() const;

  // Height of every line of the list.
  virtual int MeasureItem() const = 0;
  // Draws line `index` in rect: a line of the list (rect as high as MeasureItem) or the selection
  // field (index -1 when nothing is selected). `selected` shows the line as chosen.
  virtual void DrawItem(QPainter* dc, const QRect& rect, int index, bool selected) = 0;

 protected:
  // Installs the delegate and the event filters on the current combo once.
  QComboBox* Prepare() const;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Events of the list while it is open; true when handled (the combo does not see them).
  virtual bool OnListEvent(QEvent* event);
  // Events of the closed combo; true when handled.
  virtual bool OnComboEvent(QEvent* event);
  void PaintSelectionField();

 private:
  mutable QPointer<QComboBox> m_prepared;
  mutable OwnerDrawDelegate* m_delegate = nullptr;
  bool m_ownsWidget = false;
};
