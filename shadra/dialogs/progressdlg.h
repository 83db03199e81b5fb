// The two small windows of a rendering: "Shadra Rendering", the progress bar with its Stop button
// shown while a rendering runs, and "Post processing", which names the post-processing step
// under way.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "kxdialog.h"

class QTimer;

class CShadraProgressDlg : public KxDialog {
 public:
  static constexpr int IDD = 1011;
  static constexpr int IDC_PROGRESS = 1040;
  static constexpr const char* kPlacementSection = "ProgressDlgPos";

  // `stop` is what Stop and Escape do (the rendering's stop event); it may be called more than once.
  CShadraProgressDlg(std::function<void()> stop, CWnd* parent = nullptr);
  ~CShadraProgressDlg() override;
  CShadraProgressDlg(const CShadraProgressDlg&) = delete;
  CShadraProgressDlg& operator=(const CShadraProgressDlg&) = delete;

  BOOL OnInitDialog() override;
  // Stop (button 2) and Escape: the rendering is asked to stop; the window stays until its
  // owner deletes it when the result is in.
  void OnCancel() override;
  void OnOK() override {}

  // The value in percent is counted in pixels: `total` pixels make 100 (a total below 1 counts
  // as 1), so that the bar reaches 100 exactly once every pixel is in, whatever rounding a
  // sum of per-pixel steps would give. Advance may run on any thread.
  void Reset(long total);
  void Advance(long pixels = 1) { m_done.fetch_add(pixels, std::memory_order_relaxed); }
  double Value() const;
  // The bar follows the value on each 500 ms tick only.
  int Position() const;
  void Tick();

  bool SavePlacement();

 private:
  std::function<void()> m_stop;
  std::atomic<long> m_done{0};
  long m_total = 1;
  QTimer* m_timer = nullptr;
};

class CShadraPostDlg : public KxDialog {
 public:
  static constexpr int IDD = 1098;
  static constexpr int IDC_STEP = 1127;
  static constexpr const char* kAntialiasing = "Computing antialiasing";
  static constexpr const char* kPhotoEffect = "Computing Photo FX";
  static constexpr const char* kFieldEffect = "Computing field effect";

  CShadraPostDlg();
  ~CShadraPostDlg() override;
  void OnOK() override {}
  void OnCancel() override {}
  void SetStep(const std::string& text);
  std::string Step() const;
};
