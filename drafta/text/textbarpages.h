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
#include "text/textbarids.h"

class CCbFont;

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

  std::unique_ptr<CCbFont> m_font;  // takes over control IDC_TB_FONT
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
