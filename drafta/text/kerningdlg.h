// The visual kerning dialog: the user picks two characters, nudges the kerning value in steps of
// 1/160 of the character height, sees the pair drawn in the edited font with that value, and
// stores it. The dialog reaches the font only through the table of callbacks its opener gives,
// so it knows nothing of the font editing bar.
#pragma once
#include "afx/cstring.h"
#include "kxdialog.h"

#include <memory>

class CComboBox;
class CTravail;
class CTxtAttrStyle;
class QImage;
class QPainter;
class QRect;

// The callback table, in order. Each entry is stored under KERNFN and called under its own type.
typedef void (*KERNFN)();
typedef double (*PFN_KernGet)(int first, int second);                    // 0
typedef const char* (*PFN_KernFontName)();                              // 1
typedef void (*PFN_KernSet)(int first, int second, double value);        // 2
typedef int (*PFN_KernFillList)(CComboBox* combo);                      // 3
typedef void (*PFN_KernLoadDefault)();                                  // 4
typedef void (*PFN_KernClear)();                                        // 5
typedef void (*PFN_KernRemove)(int first, int second);                  // 6
typedef int (*PFN_KernDrawText)(QPainter* dc, int font, const char16_t* text, int count, QRect* rect,
                                UINT flags);                            // 7
template <class R, class... A>
inline KERNFN AsKerningFn(R (*fn)(A...)) {
  return reinterpret_cast<KERNFN>(fn);
}

class CVisualKerningDlg : public KxDialog {
 public:
  enum { IDD = 510 };
  enum {
    IDC_PREVIEW = 1212,
    IDC_PAIRS = 1000,
    IDC_COUNT = 1001,
    IDC_FIRST = 1205,
    IDC_SECOND = 1206,
    IDC_CHOOSE_FIRST = 1208,
    IDC_CHOOSE_SECOND = 1209,
    IDC_VALUE = 1215,
    IDC_MINUS = 1213,
    IDC_PLUS = 1214,
    IDC_SAVE = 1216,
    IDC_DEFAULT = 1210,
    IDC_REMOVE_ALL = 1211,
    IDC_REMOVE = 1203,
  };
  static constexpr int kCallbackCount = 8;
  static constexpr double kStep = 0.00625;  // 1/160 of the character height

  explicit CVisualKerningDlg(CWnd* parent = nullptr);
  ~CVisualKerningDlg() override;

  // Copies the first `count` entries (at most 8); the others stay null.
  void SetCallbacks(const KERNFN* table, int count);

  int DoModal() override;
  BOOL OnInitDialog() override;
  void OnCancel() override;  // "CLOSE": OK when a value was stored during the run
  void OnOK() override;      // Enter: the default button "SAVE"
  BOOL OnCommand(UINT id, UINT code) override;
  void DoDataExchange(CDataExchange* pDX) override;

  // Control handlers (reached by tests as the controls reach them).
  void OnValueLeft();
  void OnCodeLeft();
  void OnChoose(bool second);
  void OnPairSelected();
  void OnSave();
  void OnDefaultKerning();
  void OnRemoveAll();
  void OnRemove();
  void OnStep(double delta);

  // The preview: its document, rebuilt after every change, and its drawing.
  CTravail* GetPreviewRoot() const { return m_root; }
  void BuildPreview();
  void DrawPreview(QPainter* painter, const QRect& rect);
  // Draws line `index` of the pairs combo (-1: the empty line).
  void DrawPairItem(QPainter* painter, const QRect& rect, int index, bool selected);
  CComboBox* GetPairCombo();

  double m_dValue = 0.0;
  WORD m_nFirst = 0;
  WORD m_nSecond = 0;
  CString m_strFirst;
  CString m_strSecond;
  BOOL m_bFirstChosen = FALSE;
  BOOL m_bSecondChosen = FALSE;
  BOOL m_bSaved = FALSE;

 protected:
  // Runs the character choice on the edited font; IDOK when a character was picked (its code is
  // then the profile value "Unicode" of section "EditFont").
  virtual int RunCharacterChoice();

 private:
  template <class F>
  F Callback(int entry) const {
    return reinterpret_cast<F>(m_fn[entry]);
  }
  int EditedFont() const;
  void RefillPairs();
  void Deselect();
  void Repaint();

  class PairCombo;
  class Watch;
  BOOL m_bInitialised = FALSE;
  KERNFN m_fn[kCallbackCount] = {};
  CTravail* m_root = nullptr;  // owned
  std::unique_ptr<CTxtAttrStyle> m_style;
  std::unique_ptr<QImage[]> m_bitmaps;
  std::unique_ptr<PairCombo> m_combo;
  std::unique_ptr<Watch> m_watch;
};
