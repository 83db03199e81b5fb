// CLayerBar: the thin strip inside a drawing view with one tab per layer of the document's work
// plate, in layer order; the selected tab is the current layer. Buttons: "+" adds a layer, "-"
// removes the selected one (each one undo step), "V" shows all layers or only the current one
// (profile section "Calques", key AllCalquesShow). A double click on a tab renames its layer in
// place (not recorded for undo, like the visibility changes the bar makes).
//
// The view creates, places and binds the bar (document and layer container together).
#pragma once

#include <QtWidgets/QTabBar>
#include <QtWidgets/QWidget>

class CDraftaDoc;
class CObDrafta;
class CString;
class QLineEdit;
class QPushButton;
class CLayerBar;

// The tabs, with the in-place edit box of a rename.
class CLayerTabCtrl : public QTabBar {
 public:
  static constexpr int kEditId = 111;
  explicit CLayerTabCtrl(CLayerBar* bar, QWidget* parent);
  // Opens the edit box over the tab (nothing while one is open).
  void BeginRename(int index);
  // Commits an open rename: the text becomes the tab's and the layer's name.
  void EndRename();
  QLineEdit* GetEditBox() const { return m_edit; }
  int GetRenamedIndex() const { return m_renamed; }

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CLayerBar* m_bar;
  QLineEdit* m_edit = nullptr;
  int m_renamed = -1;
  int m_renaming = 0;
};

class CLayerBar : public QWidget {
 public:
  static constexpr int kTabId = 106, kAddId = 107, kRemoveId = 109, kShowAllId = 110;

  // Created with the window name "m_WCalque98" (the view uses id 108).
  explicit CLayerBar(QWidget* parent = nullptr);
  ~CLayerBar() override;

  // Binding by the view; null unbinds.
  void Bind(CDraftaDoc* document, CObDrafta* container);
  CDraftaDoc* GetDocument() const { return m_document; }

  void SetFont(const QFont& font, bool redraw = true);
  QFont GetFont() const;

  // Rebuilds the tabs from the layers and applies the visibility rule.
  void Refill();
  // Sets the name of the layer at the index and refills.
  void RenameLayer(int index, const CString& name);

  // The actions of the buttons and of a tab chosen by the user.
  void OnAdd();
  void OnRemove();
  void OnShowAll();
  void OnTabSelected(int index);

  CLayerTabCtrl* GetTabCtrl() const { return m_tabs; }
  QPushButton* GetAddButton() const { return m_add; }
  QPushButton* GetRemoveButton() const { return m_remove; }
  QPushButton* GetShowAllButton() const { return m_showAllButton; }
  int IsShowAll() const { return m_showAll; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The focus goes to the add button and back to the tabs: an open rename ends.
  void EndRename();
  CObDrafta* LayerAt(int index) const;
  void ApplyVisibility(int selected);
  void RedrawViews();

  CLayerTabCtrl* m_tabs;
  QPushButton* m_add;
  QPushButton* m_remove;
  QPushButton* m_showAllButton;
  CObDrafta* m_container = nullptr;
  CDraftaDoc* m_document = nullptr;
  int m_showAll;
  bool m_filling = false;
  // The bar was filled since it was bound to its drawing.
  bool m_filled = false;
};
