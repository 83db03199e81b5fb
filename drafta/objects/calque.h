// CCalque: a layer, a named container of drawing objects. The layers are the list children of
// the work plate; every object the user draws goes into one of them. A locked layer's objects
// cannot be edited; a hidden layer is not drawn. No fixed children.
#pragma once

#include "afx/cstring.h"
#include "objects/obdraftactn.h"

class CCalque : public CObDraftaCtn {
  DECLARE_SERIAL(CCalque)

 public:
  CCalque();
  CCalque(const CCalque& other);
  ~CCalque() override = default;

  // After the container part: name, locked, visible, reserved. The reserved int is always
  // written, and read back only from data of schema 2 or more.
  void Serialize(CArchive& ar) override;
  CObDrafta* Clone() override { return new CCalque(*this); }
  // Starts from an empty box every time, so the box shrinks when objects move.
  void UpdateBox() override;
  int GetFixedChildCount() override { return 0; }
  CObDrafta* GetFixedChild(int) override { return nullptr; }
  void SetFixedChild(int, CObDrafta*) override {}

  // The setters change the field only: no dirty flag, no notification.
  const CString* GetName() const { return &m_name; }
  void SetName(const CString& name) { m_name = name; }
  int IsLocked() const { return m_locked; }
  void SetLocked(int locked) { m_locked = locked; }
  int IsVisible() const { return m_visible; }
  void SetVisible(int visible) { m_visible = visible; }
  // The layer's integer: stored and copied with the layer; the document uses it as the layer
  // number when it names new layers.
  int GetNumber() const { return m_reserved; }
  void SetNumber(int number) { m_reserved = number; }

  // Clears the schema remembered from the first layer of the archive being read.
  static void ResetLoadedSchema();
  // Index of the first layer shown among the list children of `plate`; -1 when none is.
  static int FirstShownIndex(CObDrafta& plate);

 private:
  CString m_name;
  int m_locked;
  int m_visible;
  int m_reserved;
};
