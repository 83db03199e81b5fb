#include "text/fonteditbar.h"

#include "cbfont.h"
#include "kxresources.h"
#include "text/fontengine.h"
#include "text/fontfiles.h"
#include "text/kxfeditfont.h"
#include "ui/buttonicons.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"
#include "win/codepage.h"
#include "win/nocase.h"
#include "win/installroot.h"
#include "win/profile.h"

#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using qv::ui::Ctl;

// Strings of the font editor (module DRAFTA).
constexpr UINT IDS_FONT_NAME_MISSING = 16950;
constexpr UINT IDS_FONT_FILE_BAD = 16951;
constexpr UINT IDS_FONT_FILE_EXISTS = 16952;
constexpr UINT IDS_FONT_FILE_NOT_WRITTEN = 16953;
constexpr UINT IDS_FONT_NAME_TAKEN = 16954;

const qv::ui::ControlSpec kBarControls[] = {
    {1188, Ctl::Static, "File name:"},
    {1189, Ctl::Static, "Static"},
    {1151, Ctl::Static, "Font name:"},
    {1190, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel | qv::ui::kDisabled},
    {CFontEditBar::IDC_EDIT_CHAR, Ctl::Button, "EDIT CAR"},
    {CFontEditBar::IDC_EDIT_KERNING, Ctl::Button, "Edit kern table..."},
    {CFontEditBar::IDC_ADD_CHAR, Ctl::Button, "Add car"},
    {CFontEditBar::IDC_SAVE_FONT, Ctl::Button, "SAVE"},
    {CFontEditBar::IDC_CLOSE_FONT, Ctl::Button, "CLOSE"},
    {CFontEditBar::IDC_REMOVE_CHAR, Ctl::Button, "Remove CAR"},
};
const qv::ui::DialogTemplate kBarTemplate{CFontEditBar::IDD, "Font edition", kBarControls};

// The command buttons and their pictures, in the order of the controls table.
struct ButtonPicture {
  int id;
  UINT bitmap;
};
constexpr ButtonPicture kBarButtons[] = {
    {CFontEditBar::IDC_EDIT_CHAR, 1134}, {CFontEditBar::IDC_EDIT_KERNING, 1131}, {CFontEditBar::IDC_ADD_CHAR, 482},
    {CFontEditBar::IDC_SAVE_FONT, 484},  {CFontEditBar::IDC_CLOSE_FONT, 1132},   {CFontEditBar::IDC_REMOVE_CHAR, 1133},
};

const qv::ui::ControlSpec kSelectControls[] = {
    {CFontEditSelectDlg::IDC_FONT, Ctl::DropList, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {CFontEditSelectDlg::IDC_NEW_FONT, Ctl::Button, "New Font"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kSelectTemplate{CFontEditSelectDlg::IDD, "Font Edit Select", kSelectControls};

const qv::ui::ControlSpec kNewFontControls[] = {
    {CNewFontDlg::IDC_NAME, Ctl::Edit, "Font name:"},
    {CNewFontDlg::IDC_FILE, Ctl::Edit, "File name:"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kNewFontTemplate{CNewFontDlg::IDD, "New Font", kNewFontControls};

const qv::ui::ControlSpec kUnicodeControls[] = {
    {CUnicodeKeyDlg::IDC_CODE, Ctl::Edit, "Code:"},
    {CUnicodeKeyDlg::IDC_CAPTURE, Ctl::Edit, "Key:"},
    {CUnicodeKeyDlg::IDC_NEXT_KEY, Ctl::Button, "NEXT KEY TYPED"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kUnicodeTemplate{CUnicodeKeyDlg::IDD, "UNICODE", kUnicodeControls};

// The file's name without its folder and extension.
std::string BaseName(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The text of the string table, or the English text when the table lacks it.
std::string LoadText(UINT id) {
  CString text;
  if (text.LoadString(id) && !text.IsEmpty()) return text.Utf8();
  switch (id) {
    case IDS_FONT_NAME_MISSING: return "Enter a font name.";
    case IDS_FONT_FILE_BAD: return "Enter a file name without a folder.";
    case IDS_FONT_FILE_EXISTS: return "The font file %s already exists.\nDo you want to replace it?";
    case IDS_FONT_FILE_NOT_WRITTEN: return "The font file %s could not be written.";
    case IDS_FONT_NAME_TAKEN: return "A font named %s already exists.\nEnter another name.";
    default: return {};
  }
}

// The name as the font lists keep it: without the blanks around it.
std::string Trimmed(CString text) {
  text.Trim();
  return text.Utf8();
}

// An own vector font of that name (trimmed) is listed (the lists keep one font per name, without
// regard to case, and the first file read at start-up wins).
bool OwnFontNamed(const std::string& name) {
  const int count = FontGetCount();
  for (int i = 0; i < count; ++i) {
    const char* listed = FontGetName(i);
    if (FontGetKind(i) == FONT_KIND_KXF && listed && qv::EqualNoCase(name, listed)) return true;
  }
  return false;
}

// The text comes from a translated table: its "%s" is replaced, never used as a format.
std::string TextWithPath(UINT id, const std::string& path) {
  std::string text = LoadText(id);
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
  return text;
}

}  // namespace

// ---- the bar ---------------------------------------------------------------------------------

CFontEditBar::CFontEditBar() : m_font(std::make_unique<CKxfEditFont>()) {}

CFontEditBar::~CFontEditBar() = default;

BOOL CFontEditBar::Create(CWnd* parent, UINT style, UINT id) {
  if (!CDialogBar::Create(parent, kBarTemplate, style, id)) return FALSE;
  OnInitDialog();
  return TRUE;
}

BOOL CFontEditBar::OnInitDialog() {
  KxDialogBar::OnInitDialog();
  m_bitmaps = std::make_unique<QImage[]>(std::size(kBarButtons));
  int i = 0;
  for (const ButtonPicture& b : kBarButtons) {
    QImage& picture = m_bitmaps[i++];
    picture = KxFindBitmapResource(b.bitmap);
    CWnd* button = GetDlgItem(b.id);
    if (!button) continue;
    if (auto* push = qobject_cast<QAbstractButton*>(button->GetWidget())) {
      // A picture of the library's, else the program's icon of the command; the command's tip,
      // else the caption, as the tooltip.
      const std::string tip = qv::ui::CommandTip(static_cast<UINT>(b.id));
      push->setToolTip(tip.empty() ? push->text() : QString::fromUtf8(tip.c_str()));
      if (!picture.isNull()) {
        picture = KxDialog::CvtSysColor(picture);
        push->setIcon(QIcon(QPixmap::fromImage(picture)));
      } else {
        push->setIcon(qv::ui::CommandIcon(static_cast<UINT>(b.id)));
        push->setIconSize(QSize(22, 22));
      }
      push->setText(QString());
    }
    button->EnableWindow(TRUE);
    button->ShowWindow(SW_SHOW);
  }
  if (CWnd* name = GetDlgItem(1190)) {
    name->EnableWindow(FALSE);
    name->ShowWindow(SW_SHOW);
  }
  if (CWnd* file = GetDlgItem(1189)) {
    file->EnableWindow(FALSE);
    file->ShowWindow(SW_SHOW);
  }
  SetDlgItemText(1190, m_strFontName.c_str());
  SetDlgItemText(1189, BaseName(m_strFilePath).c_str());
  const std::string path = OwnFontFile(m_strFontName.c_str());
  if (!path.empty()) {
    m_strFilePath = path;
    ShowFile();
  }
  return TRUE;
}

BOOL CFontEditBar::OnCommand(UINT id, UINT code) {
  for (const ButtonPicture& b : kBarButtons) {
    if (static_cast<UINT>(b.id) == id && code == BN_CLICKED) {
      if (m_handler) m_handler(id, m_handlerContext);
      return TRUE;
    }
  }
  return KxDialogBar::OnCommand(id, code);
}

void CFontEditBar::SetCommandHandler(CommandHandler handler, void* context) {
  m_handler = handler;
  m_handlerContext = context;
}

std::string CFontEditBar::OwnFontFile(const char* name) {
  if (!name || !*name) return {};
  int notFound = 0;
  const int index = FontFindByName(name, &notFound);
  // The lookup answers a fallback font for an unknown name: that font's file is not this one's.
  if (notFound || FontGetKind(index) != FONT_KIND_KXF) return {};
  const char* path = FontGetFilePath(index);
  return path ? std::string(path) : std::string();
}

void CFontEditBar::ShowFile() {
  if (CWnd* file = GetDlgItem(1189)) {
    file->GetWidget()->setToolTip(QString::fromStdString(m_strFilePath));
    file->SetWindowText(BaseName(m_strFilePath).c_str());
  }
}

void CFontEditBar::SetFont(const char* name) {
  m_bModified = FALSE;
  if (!name || !*name) m_bLoaded = FALSE;
  m_strFontName = name ? name : "";
  const std::string path = OwnFontFile(m_strFontName.c_str());
  if (!path.empty()) {
    m_strFilePath = path;
    ShowFile();
    m_bLoaded = m_font->Load(path.c_str()) ? TRUE : FALSE;
  } else {
    m_bLoaded = FALSE;
  }
  SetDlgItemText(1190, m_strFontName.c_str());
}

const char* CFontEditBar::GetFontName() {
  if (m_bLoaded && !m_strFontName.empty()) {
    char16_t name[512];
    m_font->GetName(name, 512);
    // Converted as the registry converts the name it reads from the file, so that both compare.
    uint8_t stored[2 * 512];
    for (int i = 0; i < 512; ++i) KxfPutU16(stored + 2 * i, name[i]);
    const std::string utf8 = FontNameFromUtf16(stored, 512);
    // The lists may know the font under another name than the one in its file (cut to the lists'
    // length, or the file changed since they were filled): the file's name is taken only when it
    // leads back to the file being edited, so that neither the save nor a lookup of the font by
    // this name reaches another font (or its file).
    if (OwnFontFile(utf8.c_str()) == m_strFilePath) m_strFontName = utf8;
  }
  return m_strFontName.c_str();
}

int CFontEditBar::Save() {
  if (!m_bLoaded) return 0;
  int notFound = 0;
  const int index = FontFindByName(GetFontName(), &notFound);
  std::string path = OwnFontFile(GetFontName());
  if (path.empty()) return 0;
  // A font of an installation that cannot be written (shared by its users, or on a read-only
  // disk) is saved as the user's own, in the user's data folder, which is read first from then
  // on: the list now names that file for the font.
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && !qv::FolderWritable(path.substr(0, slash))) {
    const std::string folder = qv::UserCopyPath("FONTS/KXF");
    if (folder.empty() || !qv::MakeFolderPath(folder)) return 0;
    path = folder + path.substr(slash);
  }
  if (!m_font->Save(path.c_str())) return 0;
  if (auto* record = dynamic_cast<CFontFileEngine*>(notFound ? nullptr : FontGetRecord(index));
      record && path != record->path) {
    record->SetPath(path.c_str());
    FontDataCache.Clear();  // texts in that font are drawn from the saved file
    m_strFilePath = path;
    ShowFile();
  }
  m_bModified = FALSE;
  return 1;
}

int CFontEditBar::SetGlyph(int code, CCourbe& curve, double leftBearing, double rightBearing) {
  if (!m_bLoaded) return 0;
  m_font->SetGlyph(code, curve, leftBearing, rightBearing);
  m_bModified = TRUE;
  return 1;
}

int CFontEditBar::RemoveGlyph(int code) {
  if (!m_bLoaded) return 0;
  m_font->RemoveGlyph(code);
  m_bModified = TRUE;
  return 1;
}

int CFontEditBar::HasGlyph(int code) { return m_font->HasGlyph(code); }

void CFontEditBar::SetKerning(int first, int second, double value) {
  if (m_font->GetKerning(first, second) == value) return;
  m_font->SetKerning(first, second, value);
  m_bModified = TRUE;
}

void CFontEditBar::RemoveKerning(int first, int second) { SetKerning(first, second, 0.0); }

double CFontEditBar::GetKerning(int first, int second) { return m_font->GetKerning(first, second); }

int CFontEditBar::FillKerningList(CComboBox* combo) {
  const int count = m_font->GetKerningCount();
  if (combo) {
    combo->ResetContent();
    std::vector<KxfKerningPair> pairs(static_cast<size_t>(count));
    const int n = m_font->ListKerning(pairs.data(), count);
    char line[96];
    for (int i = 0; i < n; ++i) {
      std::snprintf(line, sizeof line, "0x%4x______0x%4x______%6lf", static_cast<unsigned>(pairs[i].first),
                    static_cast<unsigned>(pairs[i].second), pairs[i].value);
      combo->AddString(line);
    }
  }
  return count;
}

void CFontEditBar::LoadDefaultKerning() {
  m_font->LoadDefaultKerning();
  m_bModified = TRUE;
}

void CFontEditBar::ClearKerning() {
  if (m_font->GetKerningCount() == 0) return;
  m_font->ClearKerning();
  m_bModified = TRUE;
}

// ---- choosing the font to edit -----------------------------------------------------------------

CFontEditSelectDlg::CFontEditSelectDlg(CWnd* parent)
    : KxDialog(kSelectTemplate, parent), m_cbFont(std::make_unique<CCbFont>()) {}

CFontEditSelectDlg::~CFontEditSelectDlg() { Closing(); }

int CFontEditSelectDlg::DoModal() {
  const int result = KxDialog::DoModal();
  m_cbFont->Detach();  // its window is gone
  Closing();
  return result;
}

BOOL CFontEditSelectDlg::OnInitDialog() {
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_FONT))) m_cbFont->SubclassComboBox(combo);
  CCbFont::SetOwnFontsOnly(TRUE);
  m_bOwnListing = true;
  CCbFont::Reload();
  m_cbFont->FillWithFonts(0);
  m_cbFont->SetIncCbOpen(80);
  m_cbFont->SetDrawSample(TRUE);
  if (m_cbFont->SelectFirstFont() < 0 && m_cbFont->GetCount() > 0)
    m_cbFont->SelectFont(static_cast<int>(m_cbFont->SelToNumFont(0)));
  if (!m_strName.empty()) {
    // Only an own vector font can be edited: another font of that name is not offered.
    int notFound = 0;
    const int font = FontFindByName(m_strName.c_str(), &notFound);
    if (!notFound && FontGetKind(font) == FONT_KIND_KXF) m_cbFont->SelectFont(font);
  }
  KxDialog::OnInitDialog();
  return TRUE;
}

BOOL CFontEditSelectDlg::OnCommand(UINT id, UINT code) {
  if (id == IDC_FONT && code == CBN_SELCHANGE) {
    const char* name = FontGetName(m_cbFont->GetSelectFont());
    m_strName = name ? name : "";
    return TRUE;
  }
  if (id == IDC_NEW_FONT && code == BN_CLICKED) {
    OnNewFont();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

void CFontEditSelectDlg::OnOK() {
  const char* name = FontGetName(m_cbFont->GetSelectFont());
  m_strName = name ? name : "";
  if (m_cbFont->GetSelectFont() < 0) return;  // nothing chosen: the dialog stays open
  if (!UpdateData(TRUE)) return;
  Closing();
  EndDialog(IDOK);
}

void CFontEditSelectDlg::OnCancel() {
  Closing();
  KxDialog::OnCancel();
}

void CFontEditSelectDlg::Closing() {
  if (!m_bOwnListing) return;
  m_bOwnListing = false;
  CCbFont::SetOwnFontsOnly(FALSE);
  CCbFont::Reload();
}

void CFontEditSelectDlg::OnNewFont() {
  CNewFontDlg dlg(this);
  dlg.m_strName = m_strName.c_str();
  dlg.m_strFile = m_strName + ".kxf";
  if (dlg.DoModal() != IDOK) return;

  // Named as the font lists will name it, so that it is found and selected by that name.
  m_strName = Trimmed(dlg.m_strName);
  const std::string path = NewFontFilePath(dlg.m_strFile.Utf8().c_str());
  if (path.empty()) return;  // the dialog refuses such names; nothing is written

  // A new font must not silently replace the file of another one.
  std::error_code error;
  if (std::filesystem::exists(qv::MatchCase(path), error)) {
      if (AfxMessageBox(TextWithPath(IDS_FONT_FILE_EXISTS, path).c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
        IDYES)
      return;
  }

  CKxfEditFont font;
  font.SetName(qv::Utf8ToUtf16(m_strName).c_str());
  font.LoadDefaultKerning();
  // A file that could not be written is said so, rather than a font that silently does not appear.
  if (!font.Save(path.c_str()))
    AfxMessageBox(TextWithPath(IDS_FONT_FILE_NOT_WRITTEN, path).c_str(), MB_OK | MB_ICONEXCLAMATION);

  CCbFont::Reload();
  m_cbFont->FillWithFonts(0);
  int notFound = 0;
  const int index = FontFindByName(m_strName.c_str(), &notFound);
  if (!notFound && FontGetKind(index) == FONT_KIND_KXF) m_cbFont->SelectFont(index);
}

std::string NewFontFilePath(const char* fileName) {
  std::string file = Upper(fileName ? fileName : "");
  // Only a file name: the font folder is the user's setting, not something a name may steer.
  if (file.empty() || file.find('/') != std::string::npos || file.find('\\') != std::string::npos ||
      file == "." || file == "..")
    return {};
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos || file.substr(dot) != ".KXF") file += ".KXF";

  // The folder read as the font lists read it at start-up (a drive path, or a path relative to the
  // installation; the installation's own folder when the setting is empty), so that the new font
  // is found again at the next start.
  const std::string configured = qv::GetProfileString("Path", "FontTarvel", "");
  std::string folder =
      qv::NativePath(configured.empty() ? std::string_view("FONTS\\KXF") : std::string_view(configured));
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // An installation that cannot be written: the new font is the user's own, in the folder the
  // lists read first.
  if (configured.empty() && !qv::FolderWritable(folder)) {
    const std::string own = qv::UserCopyPath("FONTS/KXF");
    if (!own.empty() && qv::MakeFolderPath(own)) folder = own;
  }
  return folder + "/" + file;
}

// ---- naming a new font ---------------------------------------------------------------------------

// Tells the dialog when the name field loses the keyboard focus.
class CNewFontDlg::FocusWatch : public QObject {
 public:
  explicit FocusWatch(CNewFontDlg* dlg) : m_dlg(dlg) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) m_dlg->OnNameLeft();
    return QObject::eventFilter(watched, event);
  }

 private:
  CNewFontDlg* m_dlg;
};

CNewFontDlg::CNewFontDlg(CWnd* parent) : KxDialog(kNewFontTemplate, parent) {}

CNewFontDlg::~CNewFontDlg() = default;

BOOL CNewFontDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  m_watch = std::make_unique<FocusWatch>(this);
  if (QWidget* name = GetDlgItemWidget(IDC_NAME)) name->installEventFilter(m_watch.get());
  return TRUE;
}

void CNewFontDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_NAME, m_strName);
  DDV_MaxChars(pDX, m_strName, kMaxName);
  DDX_Text(pDX, IDC_FILE, m_strFile);
}

void CNewFontDlg::OnNameLeft() {
  CString name;
  GetDlgItemText(IDC_NAME, name);
  std::string file(name.Utf8());
  file += ".KXF";
  SetDlgItemText(IDC_FILE, file.c_str());
}

void CNewFontDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const std::string name = Trimmed(m_strName);
  if (name.empty()) {
    AfxMessageBox(LoadText(IDS_FONT_NAME_MISSING).c_str(), MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* field = GetDlgItem(IDC_NAME)) GotoDlgCtrl(field);
    return;
  }
  // A second font of a listed name would never be listed itself, and at the next start its file
  // could be read first and take the place of the font the drawings use.
  if (OwnFontNamed(name)) {
    AfxMessageBox(TextWithPath(IDS_FONT_NAME_TAKEN, name).c_str(), MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* field = GetDlgItem(IDC_NAME)) GotoDlgCtrl(field);
    return;
  }
  if (NewFontFilePath(m_strFile.Utf8().c_str()).empty()) {
    AfxMessageBox(LoadText(IDS_FONT_FILE_BAD).c_str(), MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* file = GetDlgItem(IDC_FILE)) GotoDlgCtrl(file);
    return;
  }
  EndDialog(IDOK);
}

// ---- entering a character code --------------------------------------------------------------------

CUnicodeKeyDlg::CUnicodeKeyDlg(CWnd* parent) : KxDialog(kUnicodeTemplate, parent) {}

BOOL CUnicodeKeyDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (CWnd* next = GetDlgItem(IDC_NEXT_KEY)) next->EnableWindow(FALSE);
  if (CWnd* capture = GetDlgItem(IDC_CAPTURE)) GotoDlgCtrl(capture);
  return FALSE;  // the focus is placed
}

void CUnicodeKeyDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CODE, m_strCode);
  DDV_MaxChars(pDX, m_strCode, 6);
}

BOOL CUnicodeKeyDlg::OnCommand(UINT id, UINT code) {
  if (id == IDC_CAPTURE && code == EN_CHANGE) {
    if (m_bInCapture) return TRUE;
    m_bInCapture = true;
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_CAPTURE));
    const QString typed = edit ? edit->text().left(254) : QString();
    if (!typed.isEmpty()) {
      // The code of the character itself (its UTF-16 unit), whatever the code page. A character
      // beyond 16 bits has no code of its own here (only half of its surrogate pair would be
      // taken): the code stays as it was.
      if (!typed.at(0).isSurrogate()) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(typed.at(0).unicode()));
        m_strCode = text;
      }
      edit->clear();
      UpdateData(FALSE);
    }
    m_bInCapture = false;
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}
