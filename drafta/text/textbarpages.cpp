/*
 * Builds the four pages of the text bar and carries attributes between a CTxtAttrStyle and their
 * controls. ShowStyle fills a page from a style and ReadStyle turns the controls back into one; an
 * attribute that differs within the selection travels as the undefined value of Mixed() and shows
 * as an indeterminate button or a blank field. The attribute buttons change only the controls of
 * their page: the text receives the values when the focus moves to the drawing view and the bar
 * reads its pages. CreateTextBarPages registers the button classes first, then creates the pages
 * in the order that fixes their numbers and the order of reading.
 */
#include "text/textbarpages.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <cmath>
#include <string>

#include "cbfont.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "geomclasses/vect.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "text/namedstyles.h"
#include "text/charlistdlg.h"
#include "text/paragraphe.h"
#include "text/selectvariabledlg.h"
#include "text/spellcheckdlg.h"
#include "text/txtattrstyle.h"
#include "ui/buttonicons.h"
#include "ui/controls.h"
#include "win/numbers.h"
#include "win/profile.h"

using qv::ui::Ctl;

namespace {

// Converts the italic angle between the radians of a style and the degrees kept in the profile.
constexpr double kPi = 3.14159265358979323846;
// Profile section of the last slant ("Incline", in degrees) and the last extra spacing ("Dbls", a
// factor), which the two check boxes bring back.
constexpr const char* kRememberSection = "TXTVYQ";

// ---- push-like buttons of the pages

// How a page button answers a click, as the window system's automatic buttons do:
// a check box goes from checked to clear and from clear or indeterminate to checked; a
// three-state box goes clear, checked, indeterminate, clear; a radio button becomes checked
// (the page clears the other buttons of its group).
enum class ButtonKind { Check, Check3, Radio };

// Qt calls nextCheckState for a click only, before it emits the click, so a page's OnCommand
// already reads the new state. A page that sets a state itself goes round these rules and can put
// any kind of button into any of the three states.
class PageButton : public QCheckBox {
 public:
  PageButton(const QString& text, QWidget* parent, ButtonKind kind) : QCheckBox(text, parent), m_kind(kind) {
    // Even a two-state button must be able to show a mixed selection; which states a click can
    // reach is decided in nextCheckState.
    setTristate(true);
  }

 protected:
  void nextCheckState() override {
    const Qt::CheckState s = checkState();
    switch (m_kind) {
      case ButtonKind::Check: setCheckState(s == Qt::Checked ? Qt::Unchecked : Qt::Checked); break;
      case ButtonKind::Check3:
        setCheckState(s == Qt::Unchecked ? Qt::Checked : s == Qt::Checked ? Qt::PartiallyChecked : Qt::Unchecked);
        break;
      case ButtonKind::Radio: setCheckState(Qt::Checked); break;
    }
  }

 private:
  ButtonKind m_kind;
};

// Captions are UTF-8 bytes, so they must not go through a Latin-1 conversion. A spec without a
// caption gives a null string.
QString Label(const qv::ui::ControlSpec& spec) { return spec.label ? QString::fromUtf8(spec.label) : QString(); }
QWidget* MakeCheck(QWidget* parent, const qv::ui::ControlSpec& spec) {
  return new PageButton(Label(spec), parent, ButtonKind::Check);
}
QWidget* MakeCheck3(QWidget* parent, const qv::ui::ControlSpec& spec) {
  return new PageButton(Label(spec), parent, ButtonKind::Check3);
}
QWidget* MakeRadio(QWidget* parent, const qv::ui::ControlSpec& spec) {
  return new PageButton(Label(spec), parent, ButtonKind::Radio);
}

void RegisterPageButtons() {
  // The three classes are registered together, so finding the first one registered stands for all
  // of them.
  if (qv::ui::IsControlClassRegistered("TextBarCheck")) return;
  qv::ui::RegisterControlClass("TextBarCheck", MakeCheck);
  qv::ui::RegisterControlClass("TextBarCheck3", MakeCheck3);
  qv::ui::RegisterControlClass("TextBarRadio", MakeRadio);
}

constexpr unsigned kNL = qv::ui::kNoLabel;

// The buttons carry their caption themselves: the builder gives them no label beside.
#define TB_CHECK(id, text) {id, Ctl::Custom, text, nullptr, nullptr, kNL, "TextBarCheck"}
#define TB_CHECK3(id, text) {id, Ctl::Custom, text, nullptr, nullptr, kNL, "TextBarCheck3"}
#define TB_RADIO(id, text) {id, Ctl::Custom, text, nullptr, nullptr, kNL, "TextBarRadio"}
#define TB_EDIT(id) {id, Ctl::Edit, nullptr, nullptr, nullptr, kNL}

// The order of the entries is the order on screen, since the page lays its controls out in one row
// as the template lists them. In captions a hex escape swallows any hex digits that follow it, so
// text placed after one may need a separate literal.
const qv::ui::ControlSpec kFontControls[] = {
    {IDC_TB_FONT, Ctl::DropList, nullptr, nullptr, nullptr, kNL},
    {IDC_TB_HEIGHT_PIC, Ctl::Static, "H"},
    TB_EDIT(IDC_TB_HEIGHT),
    {IDC_TB_WIDTH_PIC, Ctl::Static, "W"},
    TB_EDIT(IDC_TB_WIDTH),
    TB_CHECK(IDC_TB_ITALIC_CHECK, "I"),
    TB_EDIT(IDC_TB_ITALIC),
    {IDC_TB_CHARLIST, Ctl::Button, "\xCE\xA9"},
    TB_RADIO(IDC_TB_ALIGN_LEFT, "\xE2\x87\xA4"),
    TB_RADIO(IDC_TB_ALIGN_CENTER, "\xE2\x86\x94"),
    TB_RADIO(IDC_TB_ALIGN_RIGHT, "\xE2\x87\xA5"),
    TB_CHECK(IDC_TB_JUSTIFY, "\xE2\x89\xA1"),
};

const qv::ui::ControlSpec kCharControls[] = {
    {IDC_TB_ROTATION_PIC, Ctl::Static, "\xE2\x86\xBB"},
    TB_EDIT(IDC_TB_ROTATION),
    TB_CHECK(IDC_TB_SPACING_CHECK, "\xE2\x86\x94"),
    TB_EDIT(IDC_TB_SPACING),
    TB_CHECK(IDC_TB_UNDERLINE, "U"),
    TB_EDIT(IDC_TB_UNDERLINE_POS),
    TB_CHECK(IDC_TB_EXPONENT, "x\xC2\xB2"),
    TB_CHECK(IDC_TB_INDEX, "x\xE2\x82\x82"),
    TB_CHECK3(IDC_TB_UPPER, "AB"),
    TB_CHECK3(IDC_TB_SMALL_UPPER, "Ab"),
    TB_CHECK3(IDC_TB_LOWER, "ab"),
    TB_RADIO(IDC_TB_ON_BASELINE, "\xE2\x96\x81"),
    TB_RADIO(IDC_TB_UNDER_BASELINE, "\xE2\x96\x94"),
    TB_EDIT(IDC_TB_OFFSET),
    TB_CHECK(IDC_TB_RTL, "\xE2\x86\x90"),
    {IDC_TB_SPELLER, Ctl::Button, "ABC\xE2\x9C\x93"},
    {IDC_TB_VARIABLE, Ctl::Button, "|x|"},
};

// The global compression button is built hidden, so the user sees two compression choices. The
// compression field is read-only: ShowStyle fills it and ReadStyle passes it over.
const qv::ui::ControlSpec kParaControls[] = {
    TB_RADIO(IDC_TB_SPACING_FIXED, "="),
    TB_RADIO(IDC_TB_SPACING_PROP, "%"),
    TB_RADIO(IDC_TB_SPACING_TYPO, "%T"),
    TB_EDIT(IDC_TB_LINE_SPACING),
    TB_RADIO(IDC_TB_COMPRESS_LINE, "\xE2\x86\x92\xE2\x86\x90"),
    TB_RADIO(IDC_TB_COMPRESS_PARA, "\xC2\xB6"),
    {IDC_TB_COMPRESS_GLOBAL, Ctl::Custom, "G", nullptr, nullptr, qv::ui::kHidden | kNL, "TextBarRadio"},
    {IDC_TB_XPOS_PIC, Ctl::Static, "X"},
    TB_EDIT(IDC_TB_XPOS),
    {IDC_TB_YPOS_PIC, Ctl::Static, "Y"},
    TB_EDIT(IDC_TB_YPOS),
    {IDC_TB_MAXLEN_PIC, Ctl::Static, "\xE2\x86\xA6"},
    TB_EDIT(IDC_TB_MAXLEN),
    {IDC_TB_COMPRESSION, Ctl::Edit, nullptr, nullptr, nullptr, kNL | qv::ui::kReadOnly},
};

const qv::ui::ControlSpec kStyleControls[] = {
    {IDC_TB_STYLE_NAME, Ctl::DropDown, nullptr, nullptr, nullptr, kNL | qv::ui::kSort},
    {IDC_TB_STYLE_APPLY, Ctl::Button, "&Apply"},
    {IDC_TB_STYLE_SAVE, Ctl::Button, "&Save"},
    {IDC_TB_STYLE_DELETE, Ctl::Button, "&Delete"},
};

#undef TB_CHECK
#undef TB_CHECK3
#undef TB_RADIO
#undef TB_EDIT

// The template numbers do not follow the page numbers: a page's number comes from its place in
// CreateTextBarPages.
const qv::ui::DialogTemplate kFontTemplate{464, nullptr, kFontControls};
const qv::ui::DialogTemplate kCharTemplate{466, nullptr, kCharControls};
const qv::ui::DialogTemplate kParaTemplate{467, nullptr, kParaControls};
const qv::ui::DialogTemplate kStyleTemplate{465, nullptr, kStyleControls};

// The prompt and tip of each control (the string of the same id: "prompt\ntip"), for the
// tooltips and the status bar, when the program's string table does not give them.
struct ControlTip {
  int id;
  const char* text;
};
// One table serves the font, character and paragraph pages; GiveTips picks out the entries whose
// control the given page has.
const ControlTip kTips[] = {
    {IDC_TB_FONT, "Select the font\nFont"},
    {IDC_TB_HEIGHT_PIC, "Characters height\nHeight"},
    {IDC_TB_HEIGHT, "Characters height\nHeight"},
    {IDC_TB_WIDTH_PIC, "Character width\nWidth"},
    {IDC_TB_WIDTH, "Character width\nWidth"},
    {IDC_TB_ITALIC_CHECK, "Character italic\nItalic"},
    {IDC_TB_ITALIC, "Character Italic\nItalic"},
    {IDC_TB_CHARLIST, "Character list\nCharacter list"},
    {IDC_TB_ALIGN_LEFT, "Left align\nLeft align"},
    {IDC_TB_ALIGN_CENTER, "Center align\nCenter align"},
    {IDC_TB_ALIGN_RIGHT, "Right align\nRight align"},
    {IDC_TB_JUSTIFY, "Justify\nJustify"},
    {IDC_TB_ROTATION_PIC, "Character rotation\nRotation"},
    {IDC_TB_ROTATION, "Character rotation\nRotation"},
    {IDC_TB_SPACING_CHECK, "Character extra spacing\nExtra spacing"},
    {IDC_TB_SPACING, "Character spacing\nSpace"},
    {IDC_TB_UNDERLINE, "Character underline\nUnderline"},
    {IDC_TB_UNDERLINE_POS, "Underline position\nUnderline position"},
    {IDC_TB_EXPONENT, "Character exponent\nExponent"},
    {IDC_TB_INDEX, "Character indice\nIndice"},
    {IDC_TB_UPPER, "Character upper case\nUpper case"},
    {IDC_TB_SMALL_UPPER, "Character small upper case\nSmall upper case"},
    {IDC_TB_LOWER, "Character lower case\nLower case"},
    {IDC_TB_ON_BASELINE, "On base line\nOn base line"},
    {IDC_TB_UNDER_BASELINE, "Under base line\nUnder base line"},
    {IDC_TB_OFFSET, "Offset\nOffset"},
    {IDC_TB_RTL, "Right to left\nRight to left"},
    {IDC_TB_SPELLER, "Speller\nSpeller"},
    {IDC_TB_VARIABLE, "Insert variable text\nVariable text"},
    {IDC_TB_SPACING_FIXED, "Fixe line spacing\nFixed "},
    {IDC_TB_SPACING_PROP, "Proportional line spacing\nProportional"},
    {IDC_TB_SPACING_TYPO, "Proportional typographic line spacing\nProportional typographic"},
    {IDC_TB_LINE_SPACING, "Line spacing\nLine spacing"},
    {IDC_TB_COMPRESS_LINE, "Compression by line\nLine compression"},
    {IDC_TB_COMPRESS_PARA, "Compression by paragraph\nParagraph compression"},
    {IDC_TB_COMPRESS_GLOBAL, "Compression global\nCompression global"},
    {IDC_TB_XPOS_PIC, "X position selector\nX Position selector"},
    {IDC_TB_XPOS, "X position\nX Position"},
    {IDC_TB_YPOS_PIC, "Y position selector\nY Position selector"},
    {IDC_TB_YPOS, "Y position\nY Position"},
    {IDC_TB_MAXLEN_PIC, "Maximum length\nMax length"},
    {IDC_TB_MAXLEN, "Maximum length\nMaximum length"},
    {IDC_TB_COMPRESSION, "Compression apply\nCompression apply"},
};

// The tip of each control, and the picture of each button and label that the program's icon
// table has, in place of its caption.
void GiveTips(CDialog* page) {
  for (const ControlTip& tip : kTips) {
    // Null is the ordinary result for the controls of the other pages; SetControlTip accepts it
    // and the test below skips the rest.
    QWidget* control = page->GetDlgItemWidget(tip.id);
    SetControlTip(control, static_cast<unsigned>(tip.id), tip.text);
    if (!control || !qv::ui::FindCommandIconName(static_cast<UINT>(tip.id))) continue;
    const QIcon icon = qv::ui::CommandIcon(static_cast<UINT>(tip.id));
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      button->setIcon(icon);
      button->setIconSize(QSize(22, 22));
      // The caption is cleared only once an icon is known to exist, so a button without a picture
      // keeps its text.
      button->setText(QString());
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
      label->setPixmap(icon.pixmap(22, 22));
    }
  }
}

// Edit fields of a bar stay narrow.
void NarrowEdits(CDialog* page, std::initializer_list<int> ids) {
  for (int id : ids)
    if (QWidget* w = page->GetDlgItemWidget(id)) w->setMaximumWidth(90);
}

// ---- style fields

const CTxtAttrStyle& Mixed() {
  // Built on first use and kept for the whole run, so the pages may hold references into it. The
  // numeric fields are compared with it by ==, which means a value counts as undefined only when
  // it is exactly the marker; arithmetic on a marker loses that meaning.
  static const CTxtAttrStyle undefined = [] {
    CTxtAttrStyle s;
    s.SetUndefined();
    return s;
  }();
  return undefined;
}

// Undefined markers of the flag sub-fields.
constexpr unsigned kUndef2 = 3u;  // two-bit sub-fields
// The marker is the sub-field with all its bits set, so the width matters: 3 is undefined in a
// two-bit field but an ordinary value in the three-bit case mode, where it means lower case.
constexpr unsigned kUndef3 = 7u;  // three-bit sub-fields

// Button states are the BST_ codes: 0 clear, 1 checked, 2 indeterminate. The alignment test in
// CTextFontPage::ReadStyle adds them up and depends on these numbers.
UINT State(CDialog* page, int id) { return page->IsDlgButtonChecked(id); }
void SetState(CDialog* page, int id, UINT state) { page->CheckDlgButton(id, state); }

// A two-valued field shown on one button: indeterminate when undefined, checked when 1.
void ShowFlag(CDialog* page, int id, unsigned value, unsigned undefined) {
  // With the two-bit marker, 3 shows indeterminate, 1 checked, and 0 or 2 clear. ReadFlag gives
  // back 3, 1 and 0, so a flag holding 2 would come back as 0.
  SetState(page, id, value == undefined ? BST_INDETERMINATE : value == 1 ? BST_CHECKED : BST_UNCHECKED);
}
unsigned ReadFlag(CDialog* page, int id, unsigned undefined) {
  switch (State(page, id)) {
    case BST_UNCHECKED: return 0;
    case BST_CHECKED: return 1;
    default: return undefined;
  }
}

// Shows one button of a group checked and the others clear, or all indeterminate.
void ShowChoice(CDialog* page, std::initializer_list<int> ids, int checkedId, bool undefined) {
  // When undefined is set, checkedId plays no part, and callers then pass 0.
  for (int id : ids) SetState(page, id, undefined ? BST_INDETERMINATE : id == checkedId ? BST_CHECKED : BST_UNCHECKED);
}

// A radio button that was clicked clears the others of its group.
bool SwitchRadio(CDialog* page, UINT id, std::initializer_list<int> group) {
  // An id outside the group changes nothing and returns false, which lets a page try its groups in
  // turn and report an unknown command as not handled.
  if (std::find(group.begin(), group.end(), static_cast<int>(id)) == group.end()) return false;
  for (int other : group) SetState(page, other, other == static_cast<int>(id) ? BST_CHECKED : BST_UNCHECKED);
  return true;
}

// The remembered values of the profile. The profile is a file the user may edit: an entry that
// does not begin with a finite number gives the default rather than a field showing "inf".
double Remembered(const char* key, const char* defaultText) {
  const std::string text = qv::GetProfileString(kRememberSection, key, defaultText);
  char* end = nullptr;
  // Only the start of the entry has to be a number: "12 deg" gives 12, while "abc" leaves end at
  // the first character and so falls back to the default.
  const double value = qv::StrtodC(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(value)) return qv::AtofC(defaultText);
  return value;
}
void Remember(const char* key, double value) {
  // Fifteen significant digits drop the rounding noise of the conversion from radians: a slant of
  // 15 degrees that comes back as 15.000000000000002 is stored as 15.
  qv::WriteProfileString(kRememberSection, key, qv::Gcvt(value, 15).c_str());
}

CDraftaDoc* CurrentDocument() { return ActiveTextDocument; }
CParagraphe* EditedText() {
  // A non-null result implies a current document, so callers that have tested the text may use the
  // document without a test of its own.
  CDraftaDoc* doc = CurrentDocument();
  return doc ? doc->GetEditedText() : nullptr;
}

void SetReadOnly(CDialog* page, int id, bool readOnly) {
  // Does nothing when the page has no such control or it is not an edit field.
  if (auto* e = qobject_cast<QLineEdit*>(page->GetDlgItemWidget(id))) e->setReadOnly(readOnly);
}

// Where the insertion point of the edited text lies against the material's lower corner.
struct Placement {
  CVect3D point;
  CVect3D corner;
  bool frameAnchor = false;  // in a frame of a given width, xPos and yPos are anchors
  int layoutMode = 0;
};
Placement PlacementOf(CDraftaDoc* doc, CParagraphe* text) {
  Placement p;
  // Both arguments must be non-null. Without a root or a support, the corner keeps the value its
  // constructor gave it.
  text->GetPoint(p.point);
  if (CTravail* root = doc->GetTravail()) {
    if (CSupport* support = root->GetSupport()) {
      CCube3D box;
      support->GetBox(box);
      p.corner = box.GetMin();
    }
  }
  p.layoutMode = text->GetLayoutMode();
  // Only layout mode 2 can have a frame, and it counts as one of given width when the style at the
  // start of the text has a frame width other than zero. The other modes skip the style lookup.
  if (p.layoutMode == 2) {
    CTxtAttrStyle first;
    text->GetStyle(first, 0, 0);
    p.frameAnchor = first.block.frameWidth != 0.0;
  }
  return p;
}

}  // namespace

// ---- page 0: font and size

CTextFontPage::CTextFontPage() : CTextBarPage(kFontTemplate), m_font(std::make_unique<CCbFont>()) {}

// Defined here because unique_ptr needs the complete CCbFont to delete it. As a member, m_font is
// destroyed before the base destructor deletes the page's window, so it goes while the combo box
// it was attached to still exists.
CTextFontPage::~CTextFontPage() = default;

BOOL CTextFontPage::OnInitDialog() {
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_TB_FONT))) {
    // m_font must be attached to the combo box before the calls that fill and configure it.
    // Without a combo box of this id, m_font stays unattached.
    m_font->SubclassComboBox(combo);
    m_font->FillWithFonts(0);
    m_font->SetDrawSample(TRUE);
    m_font->SetIncCbOpen(130);
    combo->setMinimumWidth(160);
  }
  NarrowEdits(this, {IDC_TB_HEIGHT, IDC_TB_WIDTH, IDC_TB_ITALIC});
  GiveTips(this);
  KxDialog::OnInitDialog();
  return TRUE;
}

void CTextFontPage::ShowStyle(const CTxtAttrStyle& style) {
  const CTxtAttrStyle& mixed = Mixed();
  // The font is set even without a document; the sample text below is replaced only when a text is
  // being edited, and otherwise keeps its last value.
  m_font->SelectFont(style.chr.font);

  CDraftaDoc* doc = CurrentDocument();
  CParagraphe* text = EditedText();
  if (doc && text && text->GetLength() > 1) {
    int a = 0, b = 0;
    doc->GetTextSelection(a, b);
    // The selection may run backwards and may reach past the text, so its ends are sorted and
    // clamped; the last character of the text is left out. In a text of length 4, a selection from
    // 5 to 2 gives lo 2 and hi 3, one character of sample.
    const int lo = std::max(0, std::min(a, b));
    const int hi = std::min(std::max(a, b), text->GetLength() - 1);
    // Room for 20 characters and the terminating zero; the loop's limit on n must change together
    // with this size.
    char16_t sample[21];
    int n = 0;
    for (int i = lo; i < hi && n < 20; ++i) {
      char16_t c = static_cast<char16_t>(text->GetChar(i));
      // Tabs and carriage returns become spaces so that the sample stays on one line.
      if (c == 9 || c == 13) c = u' ';
      sample[n++] = c;
    }
    sample[n] = 0;
    m_font->SetExemple(sample);
  }

  ShowLengthField(this, IDC_TB_HEIGHT, &style.chr.height, &mixed.chr.height);
  // The check box is derived from the angle: any slant other than zero checks it. It is never read
  // back, since ReadStyle takes the italic from the angle field alone.
  SetState(this, IDC_TB_ITALIC_CHECK,
           style.chr.italic == mixed.chr.italic ? BST_INDETERMINATE
           : style.chr.italic != 0.0            ? BST_CHECKED
                                                : BST_UNCHECKED);
  ShowAngleField(this, IDC_TB_ITALIC, &style.chr.italic, &mixed.chr.italic);
  ShowPercentField(this, IDC_TB_WIDTH, &style.chr.width, &mixed.chr.width);

  const unsigned alignment = style.para.flags.alignment;
  // The stored values do not follow the order of the buttons: 0 is left, 1 is right and 2 is
  // centre. ReadStyle must use the same numbers.
  const int alignId = alignment == 0 ? IDC_TB_ALIGN_LEFT : alignment == 1 ? IDC_TB_ALIGN_RIGHT : IDC_TB_ALIGN_CENTER;
  ShowChoice(this, {IDC_TB_ALIGN_LEFT, IDC_TB_ALIGN_CENTER, IDC_TB_ALIGN_RIGHT}, alignId,
             alignment == kUndef2);
  ShowFlag(this, IDC_TB_JUSTIFY, style.para.flags.justify, kUndef2);
}

int CTextFontPage::ReadStyle(CTxtAttrStyle& style) {
  const CTxtAttrStyle& mixed = Mixed();
  // Resets the whole style, not just this page's part, so that whatever no page writes is left
  // undefined. CollectAll passes one style through the pages in order, so this page has to be read
  // first: behind another page it would wipe out what that page had written.
  style.SetUndefined();
  style.chr.font = m_font->GetSelectFont();
  // A field that cannot be read ends this page's reading, and the attributes after it stay
  // undefined. CollectAll does not look at the result and goes on to the next page.
  if (!ReadLengthField(this, IDC_TB_HEIGHT, &style.chr.height, &mixed.chr.height)) return 0;
  if (!ReadPercentField(this, IDC_TB_WIDTH, &style.chr.width, &mixed.chr.width)) return 0;
  if (!ReadAngleField(this, IDC_TB_ITALIC, &style.chr.italic, &mixed.chr.italic)) return 0;
  // A slant of zero is not remembered, so switching italic off and on again brings back the last
  // real angle.
  if (style.chr.italic != mixed.chr.italic && style.chr.italic != 0.0) Remember("Incline", style.chr.italic * 180.0 / kPi);

  const UINT left = State(this, IDC_TB_ALIGN_LEFT);
  const UINT centre = State(this, IDC_TB_ALIGN_CENTER);
  const UINT right = State(this, IDC_TB_ALIGN_RIGHT);
  // One checked button adds up to 1 and none to 0, while an untouched mixed group adds up to 6. In
  // the mixed case nothing is written, and the undefined value from the reset above remains.
  if (left + centre + right < 2) {
    const unsigned alignment = left == BST_CHECKED     ? 0u
                               : centre == BST_CHECKED ? 2u
                               : right == BST_CHECKED  ? 1u
                                                       : kUndef2;
    style.para.flags.alignment = alignment;
  }
  style.para.flags.justify = ReadFlag(this, IDC_TB_JUSTIFY, kUndef2);
  return 1;
}

BOOL CTextFontPage::OnCommand(UINT id, UINT code) {
  // A font chosen in the list applies at once: the focus goes back to the drawing, which commits
  // the bar (a heading opens or closes its family and is never chosen).
  if (id == IDC_TB_FONT && code == CBN_SELCHANGE) {
    // GetSelectFont is negative for a heading, so the focus then stays in the list and nothing is
    // committed. The command counts as handled either way.
    if (m_font->GetSelectFont() >= 0) CTextBar::FocusDrawingView();
    return TRUE;
  }
  if (code != BN_CLICKED) return FALSE;
  switch (id) {
    case IDC_TB_ITALIC_CHECK: {
      // The state is the one after the click. Checking the box puts the remembered slant into the
      // field, 15 degrees or about 0.262 radians when none is stored; clearing it puts in 0. The
      // text itself changes only at the next commit.
      const double incline = State(this, IDC_TB_ITALIC_CHECK) == BST_CHECKED ? Remembered("Incline", "15.0") * kPi / 180.0 : 0.0;
      const CTxtAttrStyle& mixed = Mixed();
      ShowAngleField(this, IDC_TB_ITALIC, &incline, &mixed.chr.italic);
      return TRUE;
    }
    case IDC_TB_CHARLIST: {
      if (CTextBar* bar = GetBar()) {
        // Reads the pages rather than the text, so the list opens with a font that is chosen in
        // the bar but not yet applied. A font of -1, the mixed case, opens it with font 0.
        CTxtAttrStyle collected;
        bar->CollectAll(collected);
        OpenCharacterList(collected.chr.font == -1 ? 0 : collected.chr.font);
      }
      return TRUE;
    }
    default:
      return SwitchRadio(this, id, {IDC_TB_ALIGN_LEFT, IDC_TB_ALIGN_CENTER, IDC_TB_ALIGN_RIGHT}) ? TRUE : FALSE;
  }
}

void CTextFontPage::OpenCharacterList(int font) {
  CCharListDlg dlg;
  dlg.m_nMode = CCharListDlg::kModeInsert;
  dlg.m_nShownFont = font;
  dlg.DoModal();
}

// ---- page 1: character

CTextCharPage::CTextCharPage() : CTextBarPage(kCharTemplate) {}

BOOL CTextCharPage::OnInitDialog() {
  NarrowEdits(this, {IDC_TB_ROTATION, IDC_TB_SPACING, IDC_TB_UNDERLINE_POS, IDC_TB_OFFSET});
  GiveTips(this);
  KxDialog::OnInitDialog();
  return TRUE;
}

void CTextCharPage::ShowStyle(const CTxtAttrStyle& style) {
  const CTxtAttrStyle& mixed = Mixed();
  ShowAngleField(this, IDC_TB_ROTATION, &style.chr.rotation, &mixed.chr.rotation);

  const unsigned base = style.para.flags.baseLinePos;
  // Any defined value other than 0 shows as under the base line; ReadStyle then gives it back as
  // 1.
  ShowChoice(this, {IDC_TB_ON_BASELINE, IDC_TB_UNDER_BASELINE}, base == 0 ? IDC_TB_ON_BASELINE : IDC_TB_UNDER_BASELINE,
             base == kUndef2);
  ShowFlag(this, IDC_TB_UNDERLINE, style.chr.flags.underline, kUndef2);
  ShowFlag(this, IDC_TB_RTL, style.chr.flags.direction, kUndef2);
  ShowPercentField(this, IDC_TB_UNDERLINE_POS, &style.chr.underlinePos, &mixed.chr.underlinePos);

  const unsigned script = style.chr.flags.script;
  // The two buttons show one field: 1 is index, 2 is exponent, 0 is neither. They cannot use
  // ShowChoice for the defined values as simply as radio buttons do, because both may be clear.
  if (script == kUndef2) {
    ShowChoice(this, {IDC_TB_EXPONENT, IDC_TB_INDEX}, 0, true);
  } else {
    SetState(this, IDC_TB_EXPONENT, script == 2 ? BST_CHECKED : BST_UNCHECKED);
    SetState(this, IDC_TB_INDEX, script == 1 ? BST_CHECKED : BST_UNCHECKED);
  }
  ShowPercentField(this, IDC_TB_OFFSET, &style.chr.offset, &mixed.chr.offset);

  const unsigned caseMode = style.chr.flags.caseMode;
  if (caseMode == kUndef3) {
    ShowChoice(this, {IDC_TB_UPPER, IDC_TB_SMALL_UPPER, IDC_TB_LOWER}, 0, true);
  } else {
    // The three buttons share one field: 1, 2 and 3 for the buttons in this order, and 0 with all
    // of them clear.
    SetState(this, IDC_TB_UPPER, caseMode == 1 ? BST_CHECKED : BST_UNCHECKED);
    SetState(this, IDC_TB_SMALL_UPPER, caseMode == 2 ? BST_CHECKED : BST_UNCHECKED);
    SetState(this, IDC_TB_LOWER, caseMode == 3 ? BST_CHECKED : BST_UNCHECKED);
  }

  // A spacing factor of 1.0 is the normal spacing, so only another value checks the box. As with
  // the italic, ReadStyle reads the field and not the box.
  SetState(this, IDC_TB_SPACING_CHECK,
           style.chr.spacing == mixed.chr.spacing ? BST_INDETERMINATE
           : style.chr.spacing != 1.0             ? BST_CHECKED
                                                  : BST_UNCHECKED);
  ShowPercentField(this, IDC_TB_SPACING, &style.chr.spacing, &mixed.chr.spacing);
}

int CTextCharPage::ReadStyle(CTxtAttrStyle& style) {
  const CTxtAttrStyle& mixed = Mixed();
  // This page does not reset the style, because the font page has already done so and has written
  // its own values into it. Returning early therefore leaves the rest of this page undefined.
  if (!ReadAngleField(this, IDC_TB_ROTATION, &style.chr.rotation, &mixed.chr.rotation)) return 0;
  style.chr.flags.underline = ReadFlag(this, IDC_TB_UNDERLINE, kUndef2);

  const UINT exponent = State(this, IDC_TB_EXPONENT);
  const UINT index = State(this, IDC_TB_INDEX);
  // Checked is tested before indeterminate, so a definite choice wins. Two clear buttons mean 0,
  // which takes an exponent or index away, and are not the same as undefined.
  unsigned script = 0;
  if (exponent == BST_CHECKED) script = 2;
  else if (index == BST_CHECKED) script = 1;
  else if (exponent == BST_INDETERMINATE || index == BST_INDETERMINATE) script = kUndef2;
  style.chr.flags.script = script;

  unsigned caseMode = 0;
  if (State(this, IDC_TB_UPPER) == BST_CHECKED) caseMode = 1;
  else if (State(this, IDC_TB_SMALL_UPPER) == BST_CHECKED) caseMode = 2;
  else if (State(this, IDC_TB_LOWER) == BST_CHECKED) caseMode = 3;
  else if (State(this, IDC_TB_UPPER) == BST_INDETERMINATE) caseMode = kUndef3;
  style.chr.flags.caseMode = caseMode;

  style.chr.flags.direction = ReadFlag(this, IDC_TB_RTL, kUndef2);

  // Starts from undefined, so a group with neither button checked does not force a position.
  unsigned base = kUndef2;
  if (State(this, IDC_TB_ON_BASELINE) == BST_CHECKED) base = 0;
  else if (State(this, IDC_TB_UNDER_BASELINE) == BST_CHECKED) base = 1;
  style.para.flags.baseLinePos = base;

  if (!ReadPercentField(this, IDC_TB_OFFSET, &style.chr.offset, &mixed.chr.offset)) return 0;
  if (!ReadPercentField(this, IDC_TB_UNDERLINE_POS, &style.chr.underlinePos, &mixed.chr.underlinePos)) return 0;
  if (!ReadPercentField(this, IDC_TB_SPACING, &style.chr.spacing, &mixed.chr.spacing)) return 0;
  // The normal factor 1.0 is not remembered, so that checking the box again restores the last
  // extra spacing.
  if (style.chr.spacing != mixed.chr.spacing && style.chr.spacing != 1.0) Remember("Dbls", style.chr.spacing);
  return 1;
}

BOOL CTextCharPage::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return FALSE;
  const CTxtAttrStyle& mixed = Mixed();
  switch (id) {
    case IDC_TB_SPACING_CHECK: {
      // Unchecking writes the normal factor into the field, since that is what ReadStyle will
      // read; checking starts from 2.0 when the profile holds no usable value.
      const double factor = State(this, IDC_TB_SPACING_CHECK) == BST_CHECKED ? Remembered("Dbls", "2.0") : 1.0;
      ShowPercentField(this, IDC_TB_SPACING, &factor, &mixed.chr.spacing);
      return TRUE;
    }
    case IDC_TB_UPPER:
    case IDC_TB_SMALL_UPPER:
    case IDC_TB_LOWER: {
      const int group[] = {IDC_TB_UPPER, IDC_TB_SMALL_UPPER, IDC_TB_LOWER};
      // Removes every indeterminate state, including one the click itself has just produced. From
      // a mixed selection, the first click turns the clicked button clear and this loop clears the
      // other two, which reads as 0; a second click checks the button. A click on a checked button
      // makes it indeterminate and so ends up clear here.
      for (int other : group)
        if (State(this, other) == BST_INDETERMINATE) SetState(this, other, BST_UNCHECKED);
      // At most one of the three may be checked, because ReadStyle would take the first one it
      // finds.
      if (State(this, static_cast<int>(id)) == BST_CHECKED)
        for (int other : group)
          if (other != static_cast<int>(id)) SetState(this, other, BST_UNCHECKED);
      return TRUE;
    }
    case IDC_TB_EXPONENT:
    case IDC_TB_INDEX: {
      const int other = id == IDC_TB_EXPONENT ? IDC_TB_INDEX : IDC_TB_EXPONENT;
      // Cleared whatever the new state of the clicked button is: from a mixed selection the click
      // checks one button, and the other must not stay indeterminate. Clicking a checked button
      // leaves both clear.
      SetState(this, other, BST_UNCHECKED);
      if (State(this, static_cast<int>(id)) != BST_CHECKED) SetState(this, static_cast<int>(id), BST_UNCHECKED);
      return TRUE;
    }
    case IDC_TB_SPELLER:
      StartSpellingCheck();
      return TRUE;
    case IDC_TB_VARIABLE:
      InsertVariable();
      return TRUE;
    default:
      return SwitchRadio(this, id, {IDC_TB_ON_BASELINE, IDC_TB_UNDER_BASELINE}) ? TRUE : FALSE;
  }
}

void CTextCharPage::StartSpellingCheck() {
  CDraftaDoc* doc = CurrentDocument();
  // Without an edited text the button does nothing, though the page still reports the command as
  // handled.
  if (doc && doc->GetEditedText()) SpellCheckEditedText(doc);
}

void CTextCharPage::InsertVariable() {
  CDraftaDoc* doc = CurrentDocument();
  if (!doc || !doc->GetEditedText()) return;
  // Names used in the texts but missing from the table are listed too.
  if (CTravail* root = doc->GetTravail()) root->GetVariables()->AddMissing(root);
  CSelectVariableDlg dlg;
  dlg.document = doc;
  if (dlg.DoModal() == IDOK) {
    // A field is the name between two bars: an empty name, or one holding a bar, would not read
    // back as the variable chosen, so it inserts nothing.
    const std::u16string name = QString::fromUtf8(dlg.name.Utf8()).toStdU16String();
    if (!name.empty() && name.find(u'|') == std::u16string::npos) {
      const std::u16string field = u"|" + name + u"|";
      doc->InsertCharacters(field.c_str());
    }
  }
  // Reached after a cancelled dialog or a refused name too, so the user can go on typing. Only the
  // early return above, when no text is being edited, leaves the focus where it was.
  CTextBar::FocusDrawingView();
}

// ---- page 2: paragraph

CTextParaPage::CTextParaPage() : CTextBarPage(kParaTemplate) {}

BOOL CTextParaPage::OnInitDialog() {
  NarrowEdits(this, {IDC_TB_LINE_SPACING, IDC_TB_XPOS, IDC_TB_YPOS, IDC_TB_MAXLEN, IDC_TB_COMPRESSION});
  GiveTips(this);
  KxDialog::OnInitDialog();
  return TRUE;
}

void CTextParaPage::ShowStyle(const CTxtAttrStyle& style) {
  const CTxtAttrStyle& mixed = Mixed();
  const unsigned mode = style.para.flags.lineSpacingMode;
  const bool modeUndefined = mode == kUndef3;
  const int modeId = mode == 0 ? IDC_TB_SPACING_FIXED : mode == 1 ? IDC_TB_SPACING_PROP : IDC_TB_SPACING_TYPO;
  ShowChoice(this, {IDC_TB_SPACING_FIXED, IDC_TB_SPACING_PROP, IDC_TB_SPACING_TYPO}, modeId, modeUndefined);
  // The mode decides the kind of number in the field: a length for mode 0, a factor for modes 1
  // and 2. With the mode unknown the number has no meaning, so the field is emptied.
  if (modeUndefined) SetDlgItemText(IDC_TB_LINE_SPACING, "");
  else if (mode == 0) ShowLengthField(this, IDC_TB_LINE_SPACING, &style.para.lineSpacing, &mixed.para.lineSpacing);
  else ShowPercentField(this, IDC_TB_LINE_SPACING, &style.para.lineSpacing, &mixed.para.lineSpacing);

  const unsigned compression = style.para.flags.compressionMode;
  if (compression == kUndef2) {
    ShowChoice(this, {IDC_TB_COMPRESS_LINE, IDC_TB_COMPRESS_PARA}, 0, true);
  } else {
    SetState(this, IDC_TB_COMPRESS_LINE, compression == 0 ? BST_CHECKED : BST_UNCHECKED);
    SetState(this, IDC_TB_COMPRESS_PARA, compression == 1 ? BST_CHECKED : BST_UNCHECKED);
  }

  CDraftaDoc* doc = CurrentDocument();
  // Without an edited text the position fields and their read-only states stay as they were;
  // ReadStyle does not read them in that case either.
  if (CParagraphe* text = EditedText()) {
    const Placement p = PlacementOf(doc, text);
    SetReadOnly(this, IDC_TB_XPOS, false);
    // In a frame of given width the y position is shown but cannot be typed; in layout mode 1 the
    // same holds for the maximum length.
    SetReadOnly(this, IDC_TB_YPOS, p.frameAnchor);
    SetReadOnly(this, IDC_TB_MAXLEN, p.layoutMode == 1);
    // Shown relative to the material's corner. With the corner at 0.1 and the insertion point at
    // 0.3 the field shows 0.2; in a frame, an xPos of 0.02 is added and it shows 0.22.
    const double x = p.point.x + (p.frameAnchor ? style.para.xPos : 0.0) - p.corner.x;
    const double y = p.point.y + (p.frameAnchor ? style.para.yPos : 0.0) - p.corner.y;
    // Tested on the style's own value, because the sum above no longer equals the marker once the
    // point and the corner have gone into it and would show as a real position.
    if (style.para.xPos == mixed.para.xPos) SetDlgItemText(IDC_TB_XPOS, "");
    else ShowLengthField(this, IDC_TB_XPOS, &x, &mixed.para.xPos);
    if (style.para.yPos == mixed.para.yPos) SetDlgItemText(IDC_TB_YPOS, "");
    else ShowLengthField(this, IDC_TB_YPOS, &y, &mixed.para.yPos);
  }
  ShowLengthField(this, IDC_TB_MAXLEN, &style.para.maxLength, &mixed.para.maxLength);
  ShowPercentField(this, IDC_TB_COMPRESSION, &style.para.compressionApplied, &mixed.para.compressionApplied);
}

int CTextParaPage::ReadStyle(CTxtAttrStyle& style) {
  const CTxtAttrStyle& mixed = Mixed();
  // The mode must be found first, since it decides whether the one spacing field is read as a
  // factor or as a length.
  if (State(this, IDC_TB_SPACING_PROP) == BST_CHECKED) {
    style.para.flags.lineSpacingMode = 1;
    if (!ReadPercentField(this, IDC_TB_LINE_SPACING, &style.para.lineSpacing, &mixed.para.lineSpacing)) return 0;
  } else if (State(this, IDC_TB_SPACING_FIXED) == BST_CHECKED) {
    style.para.flags.lineSpacingMode = 0;
    if (!ReadLengthField(this, IDC_TB_LINE_SPACING, &style.para.lineSpacing, &mixed.para.lineSpacing)) return 0;
  } else if (State(this, IDC_TB_SPACING_TYPO) == BST_CHECKED) {
    style.para.flags.lineSpacingMode = 2;
    if (!ReadPercentField(this, IDC_TB_LINE_SPACING, &style.para.lineSpacing, &mixed.para.lineSpacing)) return 0;
  } else {
    // Mode and value become undefined together, so a number never goes out without the mode that
    // explains it.
    style.para.flags.lineSpacingMode = kUndef3;
    style.para.lineSpacing = mixed.para.lineSpacing;
  }

  // Stays undefined unless one of the two visible buttons is checked.
  unsigned compression = kUndef2;
  if (State(this, IDC_TB_COMPRESS_LINE) == BST_CHECKED) compression = 0;
  else if (State(this, IDC_TB_COMPRESS_PARA) == BST_CHECKED) compression = 1;
  style.para.flags.compressionMode = compression;

  CDraftaDoc* doc = CurrentDocument();
  if (CParagraphe* text = EditedText()) {
    const Placement p = PlacementOf(doc, text);
    // Both start as undefined and are stored only if they have changed from that, so a blank field
    // leaves the position undefined. They are locals because the typed value still has to be
    // converted.
    double x = mixed.para.xPos, y = mixed.para.yPos;
    if (!ReadLengthField(this, IDC_TB_XPOS, &x, &mixed.para.xPos)) return 0;
    if (!ReadLengthField(this, IDC_TB_YPOS, &y, &mixed.para.yPos)) return 0;
    // Reverses the sum in ShowStyle. With the corner at 0.1 and the point at 0.3, a field of 0.25
    // gives 0.05. Outside a frame that is the shift from the present point, and an unchanged 0.2
    // gives no shift apart from rounding; in a frame it is the anchor, so 0.22 gives 0.02 back.
    if (x != mixed.para.xPos) style.para.xPos = x + p.corner.x - p.point.x;
    if (y != mixed.para.yPos) style.para.yPos = y + p.corner.y - p.point.y;
  }
  if (!ReadLengthField(this, IDC_TB_MAXLEN, &style.para.maxLength, &mixed.para.maxLength)) return 0;
  return 1;
}

BOOL CTextParaPage::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return FALSE;
  const CTxtAttrStyle& mixed = Mixed();
  // Changing the mode also replaces the number, because the old one may be of the other kind: a
  // length left in the field would next be read as a factor. The new mode starts at 0.01 for
  // fixed, 0.75 for proportional and 1.0 for typographic spacing.
  if (SwitchRadio(this, id, {IDC_TB_SPACING_FIXED, IDC_TB_SPACING_PROP, IDC_TB_SPACING_TYPO})) {
    if (id == IDC_TB_SPACING_FIXED) {
      const double fixed = 0.01;
      ShowLengthField(this, IDC_TB_LINE_SPACING, &fixed, &mixed.para.lineSpacing);
    } else {
      const double factor = id == IDC_TB_SPACING_PROP ? 0.75 : 1.0;
      ShowPercentField(this, IDC_TB_LINE_SPACING, &factor, &mixed.para.lineSpacing);
    }
    return TRUE;
  }
  return SwitchRadio(this, id, {IDC_TB_COMPRESS_LINE, IDC_TB_COMPRESS_PARA, IDC_TB_COMPRESS_GLOBAL}) ? TRUE : FALSE;
}

// ---- page 3: named styles

CTextStylePage::CTextStylePage() : CTextBarPage(kStyleTemplate) {}

BOOL CTextStylePage::OnInitDialog() {
  if (QWidget* w = GetDlgItemWidget(IDC_TB_STYLE_NAME)) w->setMinimumWidth(160);
  // Filled before the page is first shown; saving and deleting a style fill the list again.
  TextStyleFillCombo(static_cast<CComboBox*>(GetDlgItem(IDC_TB_STYLE_NAME)));
  KxDialog::OnInitDialog();
  return TRUE;
}

BOOL CTextStylePage::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return FALSE;
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_TB_STYLE_NAME));
  if (!combo) return FALSE;
  switch (id) {
    case IDC_TB_STYLE_SAVE: {
      CString name;
      combo->GetWindowText(name);
      if (name.IsEmpty()) return TRUE;  // no name to store the style under
      CTxtAttrStyle collected;
      // Stores what the pages show at this moment, including values not yet applied to the text.
      // Undefined attributes are passed on as undefined.
      if (CTextBar* bar = GetBar()) bar->CollectAll(collected);
      TextStyleSave(name, &collected);
      TextStyleFillCombo(combo);
      // The list is sorted and the name may be new to it, so its position has to be looked up
      // after the refill.
      combo->SetCurSel(combo->FindStringExact(-1, name));
      return TRUE;
    }
    case IDC_TB_STYLE_DELETE: {
      CString name;
      combo->GetWindowText(name);
      TextStyleDelete(name);
      TextStyleFillCombo(combo);
      combo->SetCurSel(combo->FindStringExact(-1, "Default"));
      return TRUE;
    }
    case IDC_TB_STYLE_APPLY: {
      // The list keeps its selected item while the user types over it: only an item whose text
      // is still the one shown counts as selected.
      const int sel = combo->GetCurSel();
      if (sel < 0) return TRUE;
      CString name, shown;
      combo->GetLBText(sel, name);
      combo->GetWindowText(shown);
      if (!(name == shown)) return TRUE;
      CTxtAttrStyle named;
      TextStyleLoad(name, &named);
      CTxtAttrStyle collected;
      CTextBar* bar = GetBar();
      if (bar) bar->CollectAll(collected);
      // The named style is laid over the values collected from the pages, so the order matters:
      // applying them the other way round would let the bar's values override the style.
      collected.Apply(named);
      // The merged style reaches the text through the controls. The pages must show it before the
      // focus moves, because the focus change makes the bar read them again and commit what they
      // hold.
      if (bar) bar->RefreshAll(collected);
      CTextBar::FocusDrawingView();
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// ---- creation

BOOL CreateTextBarPages(CTextBar* bar) {
  if (!bar) return FALSE;
  // Must come before CreatePage, since the templates name these classes for their buttons.
  RegisterPageButtons();
  // The position here becomes the page number, which the sector button uses to choose a page and
  // the bar uses to order its reading. The font page has to stay first.
  CTextBarPage* pages[] = {new CTextFontPage, new CTextCharPage, new CTextParaPage, new CTextStylePage};
  BOOL ok = TRUE;
  for (CTextBarPage* page : pages) {
    // After the first failure the remaining pages are deleted without being created, while those
    // already added stay with the bar, which owns them. From AddPage on, the page must not be
    // deleted here.
    if (ok && page->CreatePage()) {
      bar->AddPage(page);
    } else {
      ok = FALSE;
      delete page;
    }
  }
  // Also works before the bar has a window: the number is kept, and CTextBar::Create shows that
  // page.
  bar->SelectPage(0);
  return ok;
}
