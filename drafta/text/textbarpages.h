// The four pages of the text bar: font and size, character, paragraph, named styles.
//
// Each page shows a style in its controls (ShowStyle) and reads the controls back into a style
// (ReadStyle); a blank field or an indeterminate button stands for a field that the selected
// characters do not share, and reads back as undefined, so committing it changes nothing. The
// font page is read first and starts the collected style all undefined. Check and radio buttons
// have three states: 0 clear, 1 checked, 2 indeterminate.
//
// Two values are remembered in the profile section "TXTVYQ": "Incline" (the last nonzero slant
// read, in degrees, default 15) for the italic button, "Dbls" (the last spacing factor other than
// 1 read, default 2) for the extra-spacing button.
#pragma once

#include <memory>

#include "text/textbar.h"

class CCbFont;

// Control ids of the pages.
enum : int {
  IDC_TB_FONT = 33113,
  IDC_TB_HEIGHT_PIC = 33114,
  IDC_TB_HEIGHT = 33115,
  IDC_TB_WIDTH_PIC = 33116,
  IDC_TB_WIDTH = 33117,
  IDC_TB_ITALIC_CHECK = 33127,
  IDC_TB_ITALIC = 33119,
  IDC_TB_CHARLIST = 33166,
  IDC_TB_ALIGN_LEFT = 33137,
  IDC_TB_ALIGN_CENTER = 33138,
  IDC_TB_ALIGN_RIGHT = 33139,
  IDC_TB_JUSTIFY = 33140,

  IDC_TB_ROTATION_PIC = 33120,
  IDC_TB_ROTATION = 33121,
  IDC_TB_SPACING_CHECK = 33128,
  IDC_TB_SPACING = 33123,
  IDC_TB_UNDERLINE = 33126,
  IDC_TB_UNDERLINE_POS = 33171,
  IDC_TB_EXPONENT = 33129,
  IDC_TB_INDEX = 33130,
  IDC_TB_UPPER = 33131,
  IDC_TB_SMALL_UPPER = 33132,
  IDC_TB_LOWER = 33165,
  IDC_TB_ON_BASELINE = 33153,
  IDC_TB_UNDER_BASELINE = 33154,
  IDC_TB_OFFSET = 33170,
  IDC_TB_RTL = 33143,
  IDC_TB_SPELLER = 33167,
  IDC_TB_VARIABLE = 1187,

  IDC_TB_SPACING_FIXED = 33146,
  IDC_TB_SPACING_PROP = 33147,
  IDC_TB_SPACING_TYPO = 33148,
  IDC_TB_LINE_SPACING = 33155,
  IDC_TB_COMPRESS_LINE = 33150,
  IDC_TB_COMPRESS_PARA = 33151,
  IDC_TB_COMPRESS_GLOBAL = 33152,
  IDC_TB_XPOS_PIC = 33133,
  IDC_TB_XPOS = 33134,
  IDC_TB_YPOS_PIC = 33135,
  IDC_TB_YPOS = 33136,
  IDC_TB_MAXLEN_PIC = 33141,
  IDC_TB_MAXLEN = 33142,
  IDC_TB_COMPRESSION = 33145,

  IDC_TB_STYLE_NAME = 355,
  IDC_TB_STYLE_APPLY = 522,
  IDC_TB_STYLE_SAVE = 1207,
  IDC_TB_STYLE_DELETE = 358,
};

// Page 0, template 464.
class CTextFontPage : public CTextBarPage {
 public:
  CTextFontPage();
  ~CTextFontPage() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void ShowStyle(const CTxtAttrStyle& style) override;
  int ReadStyle(CTxtAttrStyle& style) override;
  CCbFont* GetFontCombo() const { return m_font.get(); }

 private:
  // The list of characters in its insert mode, showing the font.
  void OpenCharacterList(int font);

  std::unique_ptr<CCbFont> m_font;  // takes over control 33113
};

// Page 1, template 466.
class CTextCharPage : public CTextBarPage {
 public:
  CTextCharPage();
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void ShowStyle(const CTxtAttrStyle& style) override;
  int ReadStyle(CTxtAttrStyle& style) override;

 private:
  // The spelling check of the edited text.
  void StartSpellingCheck();
  // Asks for a variable name and inserts the variable's field at the text cursor.
  void InsertVariable();
};

// Page 2, template 467.
class CTextParaPage : public CTextBarPage {
 public:
  CTextParaPage();
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void ShowStyle(const CTxtAttrStyle& style) override;
  int ReadStyle(CTxtAttrStyle& style) override;
};

// Page 3, template 465: the named styles. Shows and reads nothing.
class CTextStylePage : public CTextBarPage {
 public:
  CTextStylePage();
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
};

// The main frame's set-up of the pages: creates the four pages in page order (font and size,
// character, paragraph, named styles), adds each to the bar and selects page 0. FALSE when a page
// cannot be created (the pages made so far stay with the bar).
BOOL CreateTextBarPages(CTextBar* bar);
