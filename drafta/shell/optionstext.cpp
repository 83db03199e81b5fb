// The default characters, spelling and font selector pages of the options sheet.
#include "shell/optionstext.h"

#include <QtWidgets/QListWidget>
#include <algorithm>
#include <string>

#include "cbfont.h"
#include "shell/optionsfields.h"
#include "text/fontengine.h"
#include "text/namedstyles.h"
#include "text/spellcheckdlg.h"
#include "text/txtattrstyle.h"
#include "ui/controls.h"
#include "win/installroot.h"
#include "win/profile.h"

namespace {

using qv::ui::Ctl;

const qv::ui::ControlSpec kCharactersControls[] = {
    {IDC_CHR_FONT, Ctl::DropList, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {-1, Ctl::Picture, nullptr},  // pictures 266, 228, 240: height, width ratio, slant
    {IDC_CHR_HEIGHT, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDC_CHR_WIDTH, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDC_CHR_SLANT, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDC_CHR_HIDDEN, Ctl::Button, "", nullptr, nullptr, qv::ui::kHidden},
};
const qv::ui::DialogTemplate kCharactersTemplate{457, "Default characters", kCharactersControls};

const qv::ui::ControlSpec kSpellControls[] = {
    {IDC_SPELL_ENGINE, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kReadOnly | qv::ui::kNoLabel},
    {IDC_SPELL_ENGINE_SET, Ctl::Button, "Set Engine..."},
    {IDC_SPELL_MDR, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kReadOnly | qv::ui::kNoLabel},
    {IDC_SPELL_MDR_SET, Ctl::Button, "Set Mdr..."},
    {IDC_SPELL_UDR, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kReadOnly | qv::ui::kNoLabel},
    {IDC_SPELL_UDR_SET, Ctl::Button, "Set Udr..."},
    {IDC_SPELL_EXCL, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kReadOnly | qv::ui::kNoLabel},
    {IDC_SPELL_EXCL_SET, Ctl::Button, "Set Excl Udr..."},
};
const qv::ui::DialogTemplate kSpellTemplate{268, "Spell checking", kSpellControls};

// kGroup on the first radio button opens the group that DDX_Radio counts from, and kGroup on the
// count field ends it, so the two radio buttons give 0 and 1.
const qv::ui::ControlSpec kFontsControls[] = {
    {IDC_FONTS_SAMPLE, Ctl::Check, "Fonts sample :"},
    {IDC_FONTS_SAMPLE_TEXT, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDC_FONTS_RECENT, Ctl::Radio, "Last recent used fonts", nullptr, nullptr, qv::ui::kGroup},
    {IDC_FONTS_FAVOURITES, Ctl::Radio, "Favourite fonts"},
    {IDC_FONTS_COUNT, Ctl::Edit, "Number of fonts", nullptr, nullptr, qv::ui::kGroup},
    {IDC_FONTS_LIST, Ctl::ListBox, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
};
const qv::ui::DialogTemplate kFontsTemplate{461, "Font selector", kFontsControls};

constexpr const char kFontSection[] = "FONT";
// The recently used list of the font combos holds at most this many names.
constexpr int kMaxFavourites = CCbFont::kMruCapacity;

// Cuts after the last '/', so "/home/dicts/en.lex" gives "en.lex"; a bare name comes back whole.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder of the program's profile, where the spelling check keeps the user's word lists.
std::string ProfileFolder() {
  const std::string profile = qv::ModuleProfile().File();
  const std::string path = qv::NativePath(profile.empty() ? std::string("CONFIG") : profile);
  // Without a profile file the path is the CONFIG folder itself, so it is returned before the cut
  // below, which would drop that folder and keep its parent.
  if (profile.empty()) return path;
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

QListWidget* FontList(CDialog* page) { return qobject_cast<QListWidget*>(page->GetDlgItemWidget(IDC_FONTS_LIST)); }

}  // namespace

// ---- Default characters -----------------------------------------------------------------------

CWOptions98Characters::CWOptions98Characters() : KxPropertyPage(kCharactersTemplate) {}

// Defined here, where cbfont.h is included: unique_ptr needs the complete CCbFont to delete it,
// and the header only declares the class.
CWOptions98Characters::~CWOptions98Characters() = default;

BOOL CWOptions98Characters::OnInitDialog() {
  // Made at the first showing: a font list stores the recently used fonts when it goes.
  if (!m_font) m_font = std::make_unique<CCbFont>();
  AttachControl(*m_font, GetDlgItemWidget(IDC_CHR_FONT), IDC_CHR_FONT);
  m_font->FillWithFonts(0);
  KxPropertyPage::OnInitDialog();
  CTxtAttrStyle style, mixed;
  TextStyleLoad("Default", &style);
  mixed.SetUndefined();
  m_font->SelectFont(style.chr.font);
  ShowLengthField(this, IDC_CHR_HEIGHT, &style.chr.height, &mixed.chr.height);
  ShowPercentField(this, IDC_CHR_WIDTH, &style.chr.width, &mixed.chr.width);
  ShowAngleField(this, IDC_CHR_SLANT, &style.chr.italic, &mixed.chr.italic);
  return TRUE;
}

void CWOptions98Characters::OnOK() {
  CTxtAttrStyle mixed, style;
  mixed.SetUndefined();
  // The stored style is loaded afresh and only this page's four values are replaced in it, so the
  // save carries the other attributes of "Default" through.
  TextStyleLoad("Default", &style);
  // No font chosen (or a family header): the style keeps its font.
  const int font = m_font ? m_font->GetSelectFont() : -1;
  if (font >= 0) style.chr.font = font;
  // The reads run left to right and stop at the first that fails. The save needs all three, so an
  // unreadable slant also discards the new font, height and width.
  if (ReadLengthField(this, IDC_CHR_HEIGHT, &style.chr.height, &mixed.chr.height) &&
      ReadPercentField(this, IDC_CHR_WIDTH, &style.chr.width, &mixed.chr.width) &&
      ReadAngleField(this, IDC_CHR_SLANT, &style.chr.italic, &mixed.chr.italic))
    TextStyleSave("Default", &style);
  KxPropertyPage::OnOK();
}

// ---- Spelling ---------------------------------------------------------------------------------

CWOptions98Spell::CWOptions98Spell() : KxPropertyPage(kSpellTemplate) {}

// The values are read after the base call, so UpdateData has to carry them into the fields here. A
// key missing from the profile shows its built-in name.
BOOL CWOptions98Spell::OnInitDialog() {
  KxPropertyPage::OnInitDialog();
  m_engine = qv::GetProfileString("Spell", "Engine", "Mssp232.dll").c_str();
  m_mdr = qv::GetProfileString("Spell", "Mdr", "Mssp2_en.lex").c_str();
  m_udr = qv::GetProfileString("Spell", "Udr", "KxDict.lex").c_str();
  m_udrExcl = qv::GetProfileString("Spell", "UdrExcl", "KxDictExc.lex").c_str();
  UpdateData(FALSE);
  return TRUE;
}

void CWOptions98Spell::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_SPELL_ENGINE, m_engine);
  DDX_Text(pDX, IDC_SPELL_MDR, m_mdr);
  DDX_Text(pDX, IDC_SPELL_UDR, m_udr);
  DDX_Text(pDX, IDC_SPELL_EXCL, m_udrExcl);
}

BOOL CWOptions98Spell::OnCommand(UINT id, UINT code) {
  // Each value is a file name that the spelling check looks for in its own folder (the check
  // never follows a folder part, and never loads a library: "Engine" is a label), so the
  // dialogs open in that folder and only the chosen file's name is kept.
  CString* value = nullptr;
  std::string filter, folder;
  switch (id) {
    case IDC_SPELL_ENGINE_SET:
      value = &m_engine;
      filter = OptionsString(276, "Spell Engine Dll (*.dll)|*.dll||");
      break;
    case IDC_SPELL_MDR_SET:
      value = &m_mdr;
      filter = OptionsString(277, "Standard Dictionary (*.dic)|*.dic||");
      folder = SpellDictionaryFolder();
      break;
    case IDC_SPELL_UDR_SET:
      value = &m_udr;
      filter = OptionsString(278, "User Dictionary (*.lex)|*.lex||");
      folder = ProfileFolder();
      break;
    case IDC_SPELL_EXCL_SET:
      value = &m_udrExcl;
      filter = OptionsString(279, "User Excl Dictionary (*.lex)|*.lex||");
      folder = ProfileFolder();
      break;
    default: return KxPropertyPage::OnCommand(id, code);
  }
  std::string path;
  if (ChooseOptionsFile(filter, folder, static_cast<const char*>(*value), &path)) {
    *value = FileNameOf(path).c_str();
    UpdateData(FALSE);
  }
  return TRUE;
}

// The Set buttons change only the members, so this is where a new name first reaches the profile;
// leaving the sheet without OK keeps the stored ones.
void CWOptions98Spell::OnOK() {
  qv::WriteProfileString("Spell", "Engine", m_engine);
  qv::WriteProfileString("Spell", "Mdr", m_mdr);
  qv::WriteProfileString("Spell", "Udr", m_udr);
  qv::WriteProfileString("Spell", "UdrExcl", m_udrExcl);
  KxPropertyPage::OnOK();
}

// ---- Font selector ----------------------------------------------------------------------------

CWOptions98Fonts::CWOptions98Fonts(bool dravenmark) : KxPropertyPage(kFontsTemplate), m_dravenmark(dravenmark) {}

// The order matters: rows are built first, unticked, then the settings are read, then the stored
// favourites are ticked in those rows, and UpdateData shows the members last.
BOOL CWOptions98Fonts::OnInitDialog() {
  KxPropertyPage::OnInitDialog();
  QListWidget* list = FontList(this);
  struct Family {
    unsigned title;
    const char* fallback;
    int kind;
  };
  static const Family kDravenmark[] = {{164, "Fendral fonts", 2}, {161, "TrueType fonts", 5}};
  static const Family kStandard[] = {{161, "TrueType fonts", 5}, {163, "Tarvelin fonts", 1}, {165, "Baublys fonts", 3}};
  if (list) {
    list->clear();
    // Adds a header, then the fonts of that kind in font number order. An item built with the list
    // as parent is appended to it and owned by it. A family without fonts still shows its header.
    auto add = [&](const Family& f) {
      auto* header = new QListWidgetItem(QString::fromUtf8(OptionsString(f.title, f.fallback).c_str()), list);
      // With no flags the header can be neither selected nor ticked, and the missing
      // ItemIsUserCheckable is how the ticking below and OnOK tell headers from fonts.
      header->setFlags(Qt::NoItemFlags);
      const int n = FontGetCount();
      for (int i = 0; i < n; ++i) {
        if (FontGetKind(i) != f.kind) continue;
        const char* name = FontGetName(i);
        auto* item = new QListWidgetItem(QString::fromUtf8(name ? name : ""), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Qt draws a check box only on an item that has a check state, so the unticked state must
        // be set too.
        item->setCheckState(Qt::Unchecked);
      }
    };
    if (m_dravenmark) {
      for (const Family& f : kDravenmark) add(f);
    } else {
      for (const Family& f : kStandard) add(f);
    }
  }
  m_showSamples = static_cast<int>(qv::GetProfileInt(kFontSection, "SAMPLE", 1));
  m_sampleText = qv::GetProfileString(kFontSection, "DEFSAMPLE", "ABCabc123").c_str();
  // MruActif has the opposite sense to m_listMode: a stored 0 gives mode 1, while any other value
  // or a missing key gives mode 0. OnOK turns it back with 1 - m_listMode.
  m_listMode = static_cast<int>(qv::GetProfileInt(kFontSection, "MruActif", 1)) == 0 ? 1 : 0;
  // NbMru has two meanings: in the recent mode the number of fonts asked for, in the favourites
  // mode the number of names stored.
  const int stored = static_cast<int>(qv::GetProfileInt(kFontSection, "NbMru", 1));
  // A negative count becomes 0 before the cast; -1 would otherwise turn into 4294967295.
  m_fontCount = static_cast<UINT>(std::max(0, stored));
  if (m_listMode == 1 && list) {
    // A damaged count reads no more names than the font lists can hold.
    const int count = std::clamp(stored, 0, kMaxFavourites);
    for (int i = 0; i < count; ++i) {
      const std::string key = "MruFontName" + std::to_string(i);
      const QString name = QString::fromUtf8(qv::GetProfileString(kFontSection, key.c_str(), "").c_str());
      if (name.isEmpty()) continue;
      // Favourites are matched by exact name, and the first such row is ticked. A stored font that
      // is no longer listed gets no tick, so the next OK in this mode drops it from the profile.
      for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if ((item->flags() & Qt::ItemIsUserCheckable) && item->text() == name) {
          item->setCheckState(Qt::Checked);
          break;
        }
      }
    }
  }
  UpdateData(FALSE);
  return TRUE;
}

// The count belongs to the recent mode and the list to the favourites mode, so at most one of them
// is enabled; with the initial m_listMode of -1 neither is.
void CWOptions98Fonts::EnableFields() {
  EnableDlgControl(this, IDC_FONTS_SAMPLE_TEXT, m_showSamples != 0);
  EnableDlgControl(this, IDC_FONTS_COUNT, m_listMode == 0);
  EnableDlgControl(this, IDC_FONTS_LIST, m_listMode == 1);
}

// EnableFields works from the members, not from the controls, which is why OnCommand updates
// m_showSamples and m_listMode at the click.
void CWOptions98Fonts::DoDataExchange(CDataExchange* pDX) {
  EnableFields();
  DDX_Check(pDX, IDC_FONTS_SAMPLE, m_showSamples);
  DDX_Text(pDX, IDC_FONTS_SAMPLE_TEXT, m_sampleText);
  DDX_Text(pDX, IDC_FONTS_COUNT, m_fontCount);
  DDX_Radio(pDX, IDC_FONTS_RECENT, m_listMode);
}

BOOL CWOptions98Fonts::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return KxPropertyPage::OnCommand(id, code);
  switch (id) {
    // The member is the state and the box follows it: the click flips the member, and
    // CheckDlgButton below sets the box to match, whatever the control did by itself.
    case IDC_FONTS_SAMPLE: m_showSamples = !m_showSamples; break;
    case IDC_FONTS_RECENT: m_listMode = 0; break;
    case IDC_FONTS_FAVOURITES: m_listMode = 1; break;
    default: return KxPropertyPage::OnCommand(id, code);
  }
  // The switches show at once; the texts typed so far stay as they are.
  CheckDlgButton(IDC_FONTS_SAMPLE, m_showSamples ? 1 : 0);
  EnableFields();
  return TRUE;
}

void CWOptions98Fonts::OnOK() {
  qv::WriteProfileInt(kFontSection, "SAMPLE", m_showSamples);
  qv::WriteProfileString(kFontSection, "DEFSAMPLE", m_sampleText);
  qv::WriteProfileInt(kFontSection, "MruActif", 1 - m_listMode);
  if (m_listMode == 1) {
    int count = 0;
    if (QListWidget* list = FontList(this))
      for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (!(item->flags() & Qt::ItemIsUserCheckable) || item->checkState() != Qt::Checked) continue;
        // Keys are numbered from 0 without gaps, whatever the rows: ticks on rows 4 and 9 write
        // MruFontName0 and MruFontName1, and NbMru becomes 2. Names left over from a longer list
        // lie beyond that count, so OnInitDialog does not read them.
        const std::string key = "MruFontName" + std::to_string(count++);
        qv::WriteProfileString(kFontSection, key.c_str(), item->text().toUtf8().constData());
      }
    qv::WriteProfileInt(kFontSection, "NbMru", count);
  } else {
    qv::WriteProfileInt(kFontSection, "NbMru", static_cast<int>(m_fontCount));
  }
  KxPropertyPage::OnOK();
  // Comes last, once section "FONT" holds the new choice, because it refills the font lists.
  CCbFont::Reload();
}
