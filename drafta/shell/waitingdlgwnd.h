// CWaitingDlg, the window behind the waiting dialog's free functions (shell/waitingdlg.h).
#pragma once

#include "kxdialog.h"

class CWaitingDlg : public KxDialog {
 public:
  // Control ids of template 164.
  static constexpr int kPictureId = 1213;
  static constexpr int kMessageId = 1179;
  static constexpr int kProgressFrameId = 1214;
  static constexpr int kCancelId = 1173;
  static constexpr int kSeparatorId = 1174;
  static constexpr UINT kTemplateId = 164;
  static constexpr UINT kInitialBitmap = 1078;
  // The CAM plug-in builds the same dialog from its own template 164, whose picture is control
  // 1034 with bitmap 1076 at first.
  static constexpr int kPluginPictureId = 1034;
  static constexpr UINT kPluginInitialBitmap = 1076;

  explicit CWaitingDlg(BOOL cancelAllowed);
  // The dialog with its picture on `pictureId` (kPictureId or kPluginPictureId).
  CWaitingDlg(BOOL cancelAllowed, int pictureId);
  ~CWaitingDlg() override;

  BOOL OnInitDialog() override;
  // Escape and the close box only set the cancelled flag; Enter does nothing.
  void OnCancel() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // Draws the fraction (clamped to 0.01 to 1) when it differs from the last one drawn.
  void SetProgress(double fraction);
  // Delivers the events waiting for the program's windows.
  void PumpMessages();
  void SetTitle(const char* text, UINT bitmapId);
  void SetText(const char* text);

  double GetProgress() const { return m_progress; }
  BYTE IsCancelled() const { return m_cancelled; }
  BYTE IsCancelAllowed() const { return m_cancelAllowed; }

 private:
  double m_progress = -1.0;  // -1 until the first drawing
  BYTE m_cancelled = 0;
  BYTE m_cancelAllowed = 0;
  int m_pictureId = kPictureId;
};
