// The options sheet: the one modal property sheet in which the user sets the program's lasting
// preferences, and the options command that fills it from the running program, shows it and,
// after OK, carries the values back into the program and the profile.
#pragma once

#include <functional>

#include "shell/calcparampages.h"
#include "shell/optionsmaterial.h"
#include "shell/optionspages.h"
#include "shell/optionstext.h"
#include "ui/propsheet.h"

class CDraftaDoc;

class CWOptions98Sheet : public CPropertySheet {
 public:
  // The pages in this order: General, Display, Colors, Grid, then in the Dravenmark mode the
  // simplified material and the default characters pages, otherwise the full material page,
  // then Spell checking, Calcul parameters, Calcul allowances and Font selector. Every page is
  // built with the sheet, added or not. The sheet has OK and Cancel only.
  explicit CWOptions98Sheet(bool dravenmark);
  ~CWOptions98Sheet() override;

  bool IsDravenmark() const { return m_dravenmark; }

  CWOptions98General m_general;
  CWOptions98Display m_display;
  CWOptions98Colors m_colors;
  CWOptions98Grid m_grid;
  CWOptions98Material m_material;
  CWOptions98Characters m_characters;
  CWOptions98MaterialFull m_materialFull;
  CWOptions98Spell m_spell;
  CWOptions98Calcul m_calcul;
  CWOptions98Allowances m_allowances;
  CWOptions98Fonts m_fonts;

 private:
  bool m_dravenmark;
};

// The options command of the document: builds, fills and runs the sheet and applies it after OK.
// `show` runs the sheet's modal loop (DoModal when empty) and returns its result. Returns the
// sheet's result, or 0 when the command did nothing (the bitmap editor is running).
int RunOptionsCommand(CDraftaDoc* doc, const std::function<int(CWOptions98Sheet&)>& show = {});

// The registry key under which the options command writes the chosen language for the
// installer's tools (values "Language", its number, and "InstLanguage", its name).
inline constexpr const char kInstallerLanguageKey[] = "SOFTWARE\\VB and VBA Program Settings\\Tarvelin\\Common";
