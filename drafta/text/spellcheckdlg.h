// The spelling check of the edited text: the "Spelling" dialog, which shows one word that the
// dictionaries reject at each run of its modal loop, and the check command that walks the
// paragraph with it and replaces each word the user changes, one undo step per change.
//
// The text is checked as the paragraph holds it (UTF-16); positions and word lengths are UTF-16
// characters, so the replacement lands on exactly the word shown whatever characters precede it.
//
// Profile section "Spell" of the program's profile: "Mdr" names the main dictionary (a Hunspell
// dictionary of the system's dictionary folder, e.g. "fr_FR"); when it names none there, the
// dictionary of the current language is used (en_US, fr_FR, de_DE). "Udr" and "UdrExcl" name
// the user dictionary and the exclusion list, word list files in the folder of the profile.
// "Engine" is shown in the failure message only: the engine is built in.
#pragma once

#include <memory>
#include <string>

#include "afx/cstring.h"
#include "kxdialog.h"

class CDraftaDoc;
namespace qv::spell {
class Speller;
}

// Control ids of the dialog and the results of its modal loop.
enum : int {
  IDC_SPELL_WORD = 726,
  IDC_SPELL_REPLACEMENT = 519,
  IDC_SPELL_SUGGESTIONS = 289,
  IDC_SPELL_IGNORE = 753,
  IDC_SPELL_CHANGE = 357,
  IDC_SPELL_ADD = 698,
  IDC_SPELL_SUGGEST = 757,
  IDC_SPELL_IGNORE_ALL = 695,
  IDC_SPELL_CHANGE_ALL = 754,
  IDC_SPELL_CLEAR_USER = 758,
};

// Undo label of a spelling change, and the messages of the check.
enum : unsigned {
  IDS_SPELL_CHANGE = 16150,
  IDS_SPELL_ENGINE_FAILED = 16151,
  IDS_SPELL_USER_DICTIONARY = 16152,
};

class CSpellDlg : public KxDialog {
 public:
  explicit CSpellDlg(CWnd* parent = nullptr);
  ~CSpellDlg() override;

  // The whole text to check; checking starts at its beginning.
  void SetText(const std::u16string& text);
  // Opens the dictionaries; nonzero on success.
  int LoadEngine();
  // Closes them; returns 1.
  int UnloadEngine();

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;
  void OnCancel() override;

  // Where checking goes on (past the last word handled), the word shown and its replacement.
  int GetPosition() const { return m_position; }
  const std::u16string& GetWord() const { return m_word; }
  const std::u16string& GetReplacement() const { return m_replacement; }
  // The profile values and the files they lead to (for the failure message).
  const CString& GetEnginePath() const { return m_enginePath; }
  const std::string& GetDictionaryBase() const { return m_dictionaryBase; }
  const std::string& GetUserDictionaryPath() const { return m_userPath; }
  const std::string& GetExclusionPath() const { return m_exclusionPath; }
  // The engine while it is loaded (null otherwise).
  qv::spell::Speller* GetSpeller() const { return m_speller.get(); }

 private:
  void FillSuggestions(const std::u16string& word);
  void Close(int result, bool pastWord);
  std::u16string EditText(int id) const;

  std::u16string m_text;
  int m_position = 0;
  std::u16string m_word;
  std::u16string m_replacement;
  CString m_enginePath, m_mainLexicon, m_userDictionary, m_exclusion;
  std::string m_dictionaryBase, m_userPath, m_exclusionPath;
  std::unique_ptr<qv::spell::Speller> m_speller;
  bool m_firstShow = true;
  int m_left = 0, m_top = 0;
};

// The system's dictionary folder.
std::string SpellDictionaryFolder();
// The dictionary for a language code of the suite ("US", "FR", "DE" ...): en_US, fr_FR, de_DE.
const char* SpellDictionaryForLanguage(const char* code);

// The "Speller" command: checks the document's edited text; nothing without one.
void SpellCheckEditedText(CDraftaDoc* doc, CWnd* parent = nullptr);
// The same with a dialog made by the caller (SetText and LoadEngine are done here).
void SpellCheckEditedText(CDraftaDoc* doc, CSpellDlg& dlg);
