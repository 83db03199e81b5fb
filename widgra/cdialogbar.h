// CDialogBar: a bar of controls built from a dialog template, for the frame to dock.
//
// The bar is a plain widget holding the template's controls (no OK/Cancel row); its controls are
// addressed by id and exchange data as a dialog's do. Where the bar docks is the frame's business
// (a dock widget of the main window takes the bar's widget).
#pragma once
#include "ui/dialog.h"

class CDialogBar : public CDialog {
 public:
  CDialogBar();
  ~CDialogBar() override;

  // Builds the template's controls into a new bar widget, child of the parent's widget (if any).
  // The style's visibility bit shows the bar. FALSE when there is no such template or a control
  // cannot be built.
  BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);
  BOOL Create(CWnd* parent, const qv::ui::DialogTemplate& tmpl, UINT style, UINT id);
  void DestroyBar();

  // A bar has no modal loop: OK and Cancel (Enter and Escape) do nothing.
  void OnOK() override {}
  void OnCancel() override {}

 private:
  BOOL CreateFrom(CWnd* parent, const qv::ui::DialogTemplate* tmpl, UINT style, UINT id);
};
