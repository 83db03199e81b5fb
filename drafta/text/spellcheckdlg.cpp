/*
 * Runs the spelling check of the edited paragraph as a loop of modal dialogs. The check command
 * hands the dialog a snapshot of the text and has it open the dictionaries, then calls DoModal
 * again and again. Each run searches from the stored position, shows one rejected word and ends
 * with the id of the button pressed; when nothing is left it ends itself with IDCANCEL, which
 * stops the loop. Position, speller and window place live in the dialog object between runs, so
 * the same object must serve the whole check. The snapshot never changes, so the command maps its
 * positions to the changed paragraph.
 */
#include "text/spellcheckdlg.h"

#include <QtWidgets/QDialog>

#include <sys/stat.h>

#include <vector>

#include "document/draftadoc.h"
#include "shell/installservices.h"
#include "shell/undostack.h"
#include "spell/speller.h"
#include "text/paragraphe.h"
#include "ui/msgbox.h"
#include "win/installroot.h"
#include "win/profile.h"

namespace {

using qv::ui::Ctl;

// Template 158, "Spelling".
const qv::ui::ControlSpec kSpellControls[] = {
    {50, Ctl::Static, "Not in dictionary:"},
    {IDC_SPELL_WORD, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kReadOnly | qv::ui::kNoLabel},
    {51, Ctl::Static, "Change to:"},
    {IDC_SPELL_REPLACEMENT, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {52, Ctl::Static, "Suggestions:"},
    {IDC_SPELL_SUGGESTIONS, Ctl::ListBox, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDC_SPELL_IGNORE, Ctl::Button, "Ignore"},
    {IDC_SPELL_CHANGE, Ctl::Button, "Change"},
    {IDC_SPELL_ADD, Ctl::Button, "Add"},
    {IDC_SPELL_SUGGEST, Ctl::Button, "Suggestion"},
    {IDCANCEL, Ctl::Button, "Cancel"},
    {IDC_SPELL_IGNORE_ALL, Ctl::Button, "Ignore All", nullptr, nullptr, qv::ui::kHidden},
    {IDC_SPELL_CHANGE_ALL, Ctl::Button, "Change All", nullptr, nullptr, qv::ui::kHidden},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault | qv::ui::kHidden},
    {IDC_SPELL_CLEAR_USER, Ctl::Button, "Clear user dictionnary", nullptr, nullptr, qv::ui::kHidden},
};
const qv::ui::DialogTemplate kSpellDialog{158, "Spelling", kSpellControls};

std::string ToUtf8(const std::u16string& s) {
  std::string out;
  qv::spell::Utf16ToUtf8(s, &out);
  return out;
}

bool IsFile(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts; a path that cannot be
  // examined counts as no file.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A file name from the profile stays a plain name: no folder part, so that the profile never
// leads the check to read or write outside its folders.
bool IsPlainFileName(const std::string& name) {
  // The size limit applies to the bare name, before the folder is put in front or ".aff" and
  // ".dic" behind it.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.size() < 200;
}

// The folder of the program's profile, where the user's word lists live.
std::string ProfileFolder() {
  std::string profile = qv::ModuleProfile().File();
  // Without a profile file the CONFIG path is itself the folder; with one, the file name is cut
  // off below, and a path without a slash gives ".".
  std::string path = profile.empty() ? qv::NativePath("CONFIG") : qv::NativePath(profile);
  if (!profile.empty()) {
    size_t slash = path.find_last_of('/');
    path = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  }
  return path;
}

}  // namespace

std::string SpellDictionaryFolder() { return "/usr/share/hunspell"; }

const char* SpellDictionaryForLanguage(const char* code) {
  std::string c = code ? code : "";
  // Upper-cases ASCII letters only, whatever the locale. The rfind calls at position 0 are prefix
  // tests, so "fr" becomes "FR" and gives fr_FR; a null or unknown code falls through to en_US.
  for (char& ch : c) ch = char(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  if (c.rfind("FR", 0) == 0) return "fr_FR";
  if (c.rfind("DE", 0) == 0 || c.rfind("GE", 0) == 0) return "de_DE";
  return "en_US";
}

// The profile is read once, here. The names are kept as they stand and are checked only when
// LoadEngine turns them into paths.
CSpellDlg::CSpellDlg(CWnd* parent) : KxDialog(kSpellDialog, parent) {
  m_enginePath = qv::GetProfileString("Spell", "Engine", "Mssp232.dll").c_str();
  m_mainLexicon = qv::GetProfileString("Spell", "Mdr", "Mssp2_en.lex").c_str();
  m_userDictionary = qv::GetProfileString("Spell", "Udr", "KxDict.lex").c_str();
  m_exclusion = qv::GetProfileString("Spell", "UdrExcl", "KxDictExc.lex").c_str();
}

// Must stay in this file: destroying the unique_ptr needs the complete Speller type, which the
// header only declares.
CSpellDlg::~CSpellDlg() { UnloadEngine(); }

void CSpellDlg::SetText(const std::u16string& text) {
  m_text = text;
  m_position = 0;
}

int CSpellDlg::LoadEngine() {
  // Dropping the old speller first means that a failed load leaves none, rather than one opened on
  // other dictionaries.
  UnloadEngine();
  const std::string folder = SpellDictionaryFolder();
  // The main dictionary: the one the profile names when the folder holds it, else the one of
  // the current language.
  std::string mdr = static_cast<const char*>(m_mainLexicon);
  // Takes off either extension, so "fr_FR.dic" and "fr_FR" both lead to the base "fr_FR". A name
  // that is nothing but ".dic" is left alone by the length test.
  for (const char* ext : {".aff", ".dic"})
    if (mdr.size() > 4 && mdr.compare(mdr.size() - 4, 4, ext) == 0) mdr.resize(mdr.size() - 4);
  std::string base = folder + "/" + mdr;
  // The plain-name test comes first, so a name with a folder part is never looked up on disk. Both
  // files of the pair must be there; the default "Mssp2_en.lex", for one, falls back to the
  // language unless files with that base name exist.
  if (!IsPlainFileName(mdr) || !IsFile(base + ".aff") || !IsFile(base + ".dic"))
    base = folder + "/" + SpellDictionaryForLanguage(GetCurrentLanguageCode());
  m_dictionaryBase = base;
  const std::string dir = ProfileFolder();
  std::string udr = static_cast<const char*>(m_userDictionary);
  std::string excl = static_cast<const char*>(m_exclusion);
  m_userPath = dir + "/" + (IsPlainFileName(udr) ? udr : std::string("KxDict.lex"));
  m_exclusionPath = dir + "/" + (IsPlainFileName(excl) ? excl : std::string("KxDictExc.lex"));
  // The member is set only after Open succeeds, but the paths are already stored, because the
  // failure message shows them.
  auto speller = std::make_unique<qv::spell::Speller>();
  if (!speller->Open(m_dictionaryBase, m_userPath, m_exclusionPath)) return 0;
  m_speller = std::move(speller);
  return 1;
}

int CSpellDlg::UnloadEngine() {
  m_speller.reset();
  return 1;
}

std::u16string CSpellDlg::EditText(int id) const {
  CString text;
  GetDlgItemText(id, text);
  std::u16string out;
  qv::spell::Utf8ToUtf16(static_cast<const char*>(text), &out);
  return out;
}

// One step of the check: the next rejected word from the position on, or the end.
BOOL CSpellDlg::OnInitDialog() {
  // The base class call comes first, since the code below moves the window and fills its controls.
  KxDialog::OnInitDialog();
  if (QDialog* window = GetDialog()) {
    // From the second run on the window reappears where the last one was closed, so it does not
    // jump between words.
    if (!m_firstShow) window->move(m_left, m_top);
  }
  m_firstShow = false;
  int length = int(m_text.size());
  // No speller or no text left ends the run at once with IDCANCEL; any other result would keep the
  // caller's loop going.
  if (!m_speller || m_position < 0 || m_position >= length) {
    Close(IDCANCEL, false);
    return TRUE;
  }
  // The speller sees only the rest of the text, so f.offset counts from m_position: at position 4
  // an offset of 3 puts the word at 7. The position must therefore move before the word is cut
  // out.
  qv::spell::SpellFinding f = m_speller->Check(m_text.data() + m_position, length - m_position);
  if (f.status == qv::spell::kSpellNoError) {
    Close(IDCANCEL, false);
    return TRUE;
  }
  m_position += f.offset;
  m_word = m_text.substr(size_t(m_position), size_t(f.length));
  SetDlgItemText(IDC_SPELL_WORD, ToUtf8(m_word).c_str());
  if (f.status == qv::spell::kSpellReplacement) {
    // A word of the change-everywhere list: its replacement stands ready for "Change".
    m_replacement = f.replacement;
    SetDlgItemText(IDC_SPELL_REPLACEMENT, ToUtf8(m_replacement).c_str());
  } else {
    // The word itself is put in the field first, so that there is something to edit when the
    // speller has no suggestion.
    SetDlgItemText(IDC_SPELL_REPLACEMENT, ToUtf8(m_word).c_str());
    FillSuggestions(m_word);
  }
  return TRUE;
}

void CSpellDlg::FillSuggestions(const std::u16string& word) {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_SPELL_SUGGESTIONS));
  if (!list) return;
  list->ResetContent();
  if (!m_speller) return;
  for (const std::u16string& s : m_speller->Suggest(word)) list->AddString(ToUtf8(s).c_str());
  // The first suggestion overwrites the replacement field, so "Change" takes it without a further
  // click.
  if (list->GetCount() > 0) {
    list->SetCurSel(0);
    CString first;
    list->GetText(0, first);
    SetDlgItemText(IDC_SPELL_REPLACEMENT, first);
  }
}

// Ends one run. With pastWord the next run starts behind the current word; without it the position
// stays. The window's place is read before EndDialog, while the window is still there.
void CSpellDlg::Close(int result, bool pastWord) {
  if (pastWord) m_position += int(m_word.size());
  if (QDialog* window = GetDialog()) {
    m_left = window->x();
    m_top = window->y();
  }
  EndDialog(result);
}

BOOL CSpellDlg::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDC_SPELL_CHANGE:
      // The field is read before the dialog closes, as the caller asks for the replacement only
      // after DoModal has returned.
      m_replacement = EditText(IDC_SPELL_REPLACEMENT);
      Close(IDC_SPELL_CHANGE, true);
      return TRUE;
    case IDC_SPELL_IGNORE:
      Close(IDC_SPELL_IGNORE, true);
      return TRUE;
    case IDC_SPELL_ADD:
      if (m_speller && !m_speller->AddToUserDictionary(m_word)) {
        // The word is accepted for this check all the same; the user learns it was not kept.
        m_speller->IgnoreAll(m_word);
        CString text;
        text.Format(IDS_SPELL_USER_DICTIONARY, m_userPath.c_str());
        AfxMessageBox(static_cast<const char*>(text), MB_OK | MB_ICONEXCLAMATION);
      }
      Close(IDC_SPELL_ADD, true);
      return TRUE;
    case IDC_SPELL_IGNORE_ALL:
      if (m_speller) m_speller->IgnoreAll(m_word);
      Close(IDC_SPELL_IGNORE_ALL, true);
      return TRUE;
    case IDC_SPELL_CHANGE_ALL:
      m_replacement = EditText(IDC_SPELL_REPLACEMENT);
      // The speller remembers the pair, and later occurrences come back as kSpellReplacement with
      // the replacement filled in.
      if (m_speller) m_speller->ChangeAll(m_word, m_replacement);
      Close(IDC_SPELL_CHANGE_ALL, true);
      return TRUE;
    case IDC_SPELL_SUGGEST:
      // Suggestions are sought for what the user typed, not for the rejected word, and the dialog
      // stays open.
      FillSuggestions(EditText(IDC_SPELL_REPLACEMENT));
      return TRUE;
    case IDC_SPELL_SUGGESTIONS:
      if (code == LBN_SELCHANGE) {
        auto* list = static_cast<CListBox*>(GetDlgItem(IDC_SPELL_SUGGESTIONS));
        int sel = list ? list->GetCurSel() : -1;
        if (sel >= 0) {
          CString text;
          list->GetText(sel, text);
          SetDlgItemText(IDC_SPELL_REPLACEMENT, text);
        }
      }
      return TRUE;
    case IDC_SPELL_CLEAR_USER:
      if (m_speller && !m_speller->ClearUserDictionary()) {
        CString text;
        text.Format(IDS_SPELL_USER_DICTIONARY, m_userPath.c_str());
        AfxMessageBox(static_cast<const char*>(text), MB_OK | MB_ICONEXCLAMATION);
      }
      return TRUE;
    default:
      return KxDialog::OnCommand(id, code);
  }
}

// The position is not moved, and the check loop goes on after IDOK, so the same word is shown
// again.
void CSpellDlg::OnOK() { Close(IDOK, false); }

void CSpellDlg::OnCancel() {
  if (QDialog* window = GetDialog()) {
    m_left = window->x();
    m_top = window->y();
  }
  KxDialog::OnCancel();
}

// ---- the check command

void SpellCheckEditedText(CDraftaDoc* doc, CWnd* parent) {
  if (!doc || !doc->GetEditedText()) return;
  CSpellDlg dlg(parent);
  SpellCheckEditedText(doc, dlg);
}

void SpellCheckEditedText(CDraftaDoc* doc, CSpellDlg& dlg) {
  CParagraphe* paragraph = doc ? doc->GetEditedText() : nullptr;
  if (!paragraph) return;
  // The marker is left out of the text to check: a length of 6 asks for 5 characters. The limits
  // on both values keep an empty paragraph from giving a negative count or a buffer without room.
  int length = paragraph->GetLength();  // the end marker included
  std::vector<char16_t> buffer(size_t(std::max(length, 1)) + 1, 0);
  int count = paragraph->GetText(0, std::max(length - 1, 0), buffer.data());
  dlg.SetText(std::u16string(buffer.data(), size_t(std::max(count, 0))));
  if (!dlg.LoadEngine()) {
    CString text;
    text.Format(IDS_SPELL_ENGINE_FAILED, static_cast<const char*>(dlg.GetEnginePath()), dlg.GetDictionaryBase().c_str(),
                dlg.GetUserDictionaryPath().c_str(), dlg.GetExclusionPath().c_str());
    AfxMessageBox(static_cast<const char*>(text), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The sum of (replacement length - word length) over the changes made: maps positions of the
  // dialog's unchanged text to the changed paragraph.
  int offset = 0;
  for (;;) {
    int result = dlg.DoModal();
    if (result == IDCANCEL || result < 0) break;
    // Ignore and Add need no change to the paragraph; the dialog has already moved past the word,
    // so the loop advances.
    if (result != IDC_SPELL_CHANGE && result != IDC_SPELL_CHANGE_ALL) continue;
    // Fetched anew at each turn, because an earlier change has made a clone the edited text.
    CParagraphe* current = doc->GetEditedText();
    CObDrafta* container = current ? current->GetParent() : nullptr;
    CUndoStack* undo = doc->GetUndoStack();
    if (!current || !container || !undo) break;
    const std::u16string word = dlg.GetWord();
    const std::u16string replacement = dlg.GetReplacement();
    if (word == replacement) continue;
    // The change is made on a clone, so that the undo step can exchange whole paragraphs and the
    // original stays as it was.
    auto* clone = static_cast<CParagraphe*>(current->Clone());
    if (!clone) continue;
    // The position passed is the end of the word. In "wrng dgo", changing the first word to
    // "wrong" makes the offset 1; the second then ends at 8 in the snapshot and at 9 in the
    // paragraph.
    if (!clone->ReplaceWord(dlg.GetPosition() + offset, word.c_str(), replacement.c_str())) {
      // The text was not changed: the offset stays as it is, so later words keep their place.
      delete clone;
      continue;
    }
    clone->Recompute();
    // The document lets go of the old paragraph before it is replaced, and gets the clone once the
    // step is closed.
    doc->SetEditedText(nullptr);
    undo->BeginStep(IDS_SPELL_CHANGE);
    undo->AddReplace(container, current, clone);
    undo->EndStep(0);
    clone->UpdateBox();
    doc->SetEditedText(clone);
    // The sizes are cast first because they are unsigned: a shorter replacement must give a
    // negative difference.
    offset += int(replacement.size()) - int(word.size());
  }
}
