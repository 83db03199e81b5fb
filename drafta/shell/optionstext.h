// The text pages of the options sheet: the "Default" text style's characters, the spelling
// check's dictionaries and the way the font lists offer fonts. Each reads its values when it is
// first shown and writes them at OK.
#pragma once

#include <memory>
#include <vector>

#include "afx/cstring.h"
#include "kxdialog.h"

class CCbFont;

enum : int {
  // Default characters page (template 457).
  IDC_CHR_FONT = 1212,
  IDC_CHR_HEIGHT = 236,
  IDC_CHR_WIDTH = 331,
  IDC_CHR_SLANT = 1213,
  IDC_CHR_HIDDEN = 1269,
  // Spelling page (template 268).
  IDC_SPELL_ENGINE_SET = 1284,
  IDC_SPELL_ENGINE = 1285,
  IDC_SPELL_MDR_SET = 1286,
  IDC_SPELL_MDR = 1287,
  IDC_SPELL_UDR_SET = 1288,
  IDC_SPELL_UDR = 1289,
  IDC_SPELL_EXCL_SET = 1290,
  IDC_SPELL_EXCL = 1291,
  // Font selector page (template 461).
  IDC_FONTS_LIST = 1209,
  IDC_FONTS_RECENT = 1210,
  IDC_FONTS_FAVOURITES = 1211,
  IDC_FONTS_COUNT = 1273,
  IDC_FONTS_SAMPLE = 1276,
  IDC_FONTS_SAMPLE_TEXT = 1278,
};

class CWOptions98Characters : public KxPropertyPage {
 public:
  CWOptions98Characters();
  ~CWOptions98Characters() override;

  BOOL OnInitDialog() override;
  // Stores the font, height, width ratio and slant in the "Default" style; a field that does not
  // read leaves the style as it was (the sheet closes all the same).
  void OnOK() override;

  std::unique_ptr<CCbFont> m_font;  // made when the page is first shown
};

class CWOptions98Spell : public KxPropertyPage {
 public:
  CWOptions98Spell();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  // Writes the four keys of section "Spell".
  void OnOK() override;

  CString m_engine;   // shown only: the spelling engine is built in
  CString m_mdr;      // main dictionary of the system's dictionary folder
  CString m_udr;      // user dictionary, in the folder of the program's profile
  CString m_udrExcl;  // user exclusion list, in the same folder
};

class CWOptions98Fonts : public KxPropertyPage {
 public:
  // The font families listed: Fendral and TrueType fonts in the Dravenmark mode, else TrueType,
  // Tarvelin and Baublys fonts.
  explicit CWOptions98Fonts(bool dravenmark = false);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  // Writes section "FONT" and refills every font list.
  void OnOK() override;

  int m_showSamples = 0;
  CString m_sampleText;
  UINT m_fontCount = 0;
  int m_listMode = -1;  // 0 recently used fonts, 1 favourite fonts

 private:
  void EnableFields();
  bool m_dravenmark;
};
