// The font editor's state: the font editing bar holds the editable own vector font being worked
// on, shows its name and file, and offers the operations the font editor's commands call. Also
// the editor's small dialogs: choosing the font to edit (and creating a new one), naming a new
// font, and entering a character code.
#pragma once
#include "cdialogbar.h"
#include "afx/cstring.h"
#include "kxdialog.h"

#include <memory>
#include <string>

class CCbFont;
class CCourbe;
class CKxfEditFont;
class QImage;

class CFontEditBar : public KxDialogBar {
 public:
  enum { IDD = 494 };
  // Command buttons of the bar.
  enum {
    IDC_EDIT_CHAR = 1196,
    IDC_EDIT_KERNING = 1198,
    IDC_ADD_CHAR = 1197,
    IDC_SAVE_FONT = 1200,
    IDC_CLOSE_FONT = 1201,
    IDC_REMOVE_CHAR = 1199,
  };

  CFontEditBar();
  ~CFontEditBar() override;

  // Builds the bar (hidden unless the style says visible) and initialises it.
  BOOL Create(CWnd* parent, UINT style = 0, UINT id = IDD);
  BOOL OnInitDialog() override;
  // The bar's buttons go to the command handler the frame installs (nothing happens without one).
  BOOL OnCommand(UINT id, UINT code) override;
  using CommandHandler = void (*)(UINT id, void* context);
  void SetCommandHandler(CommandHandler handler, void* context);

  // Switches the bar to that font; an empty name leaves it without a font.
  void SetFont(const char* name);
  // The font name (refreshed from the editable font while one is loaded).
  const char* GetFontName();
  const std::string& GetFilePath() const { return m_strFilePath; }
  BOOL IsLoaded() const { return m_bLoaded; }
  // The loaded font was changed (a glyph or a kerning pair) since it was loaded or last saved.
  BOOL IsModified() const { return m_bLoaded && m_bModified; }
  CKxfEditFont& GetEditFont() { return *m_font; }

  // The editing operations need a loaded font: without one they do nothing and return 0. A
  // successful save makes the font unmodified.
  int Save();
  int SetGlyph(int code, CCourbe& curve, double leftBearing, double rightBearing);
  int RemoveGlyph(int code);

  // These act on the editable font whether or not a font is loaded.
  int HasGlyph(int code);
  void SetKerning(int first, int second, double value);
  void RemoveKerning(int first, int second);
  double GetKerning(int first, int second);
  // Empties the combo (when given) and lists every pair; returns the number of pairs.
  int FillKerningList(CComboBox* combo);
  void LoadDefaultKerning();
  void ClearKerning();

 private:
  // The file of an own vector font listed under that name; empty when there is none.
  static std::string OwnFontFile(const char* name);
  void ShowFile();

  std::string m_strFontName;  // UTF-8, as the registry names fonts
  std::string m_strFilePath;
  std::unique_ptr<CKxfEditFont> m_font;
  BOOL m_bLoaded = FALSE;
  BOOL m_bModified = FALSE;
  std::unique_ptr<QImage[]> m_bitmaps;  // the six button pictures
  CommandHandler m_handler = nullptr;
  void* m_handlerContext = nullptr;
};

// Asks which own vector font to edit, or creates a new one.
class CFontEditSelectDlg : public KxDialog {
 public:
  enum { IDD = 521, IDC_FONT = 1037, IDC_NEW_FONT = 1194 };

  explicit CFontEditSelectDlg(CWnd* parent = nullptr);
  ~CFontEditSelectDlg() override;

  int DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(UINT id, UINT code) override;

  CCbFont& FontCombo() { return *m_cbFont; }
  // The "New Font" flow (also the button's handler).
  void OnNewFont();

  std::string m_strName;  // the chosen font name

 private:
  void Closing();
  std::unique_ptr<CCbFont> m_cbFont;
  bool m_bOwnListing = false;
};

// Names a new font and its file.
class CNewFontDlg : public KxDialog {
 public:
  enum { IDD = 442, IDC_NAME = 1197, IDC_FILE = 1151 };
  static constexpr int kMaxName = 14;

  explicit CNewFontDlg(CWnd* parent = nullptr);
  ~CNewFontDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The name field lost the focus: the file name follows the font name.
  void OnNameLeft();

  CString m_strName;
  CString m_strFile;

 private:
  class FocusWatch;
  std::unique_ptr<FocusWatch> m_watch;
};

// Enters a character code as hexadecimal text, or by typing the character.
class CUnicodeKeyDlg : public KxDialog {
 public:
  enum { IDD = 525, IDC_CODE = 1198, IDC_CAPTURE = 1217, IDC_NEXT_KEY = 1209 };

  explicit CUnicodeKeyDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void DoDataExchange(CDataExchange* pDX) override;

  CString m_strCode = "0x00";

 private:
  bool m_bInCapture = false;
};

// The own vector font file that New Font writes for a file name: the name in capitals, ".KXF"
// added when it does not end so, in the own vector font folder. Empty when the name is empty or
// names a folder (a separator or a "..").
std::string NewFontFilePath(const char* fileName);
