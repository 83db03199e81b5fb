// The font edition commands of the document. A glyph of one of the program's own vector fonts is
// brought into the drawing as curves at a character height of 0.1 m, with a vertical guide at its
// advance width, edited with the ordinary tools and stored back into the font held by the font
// editing bar of the main frame.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "curves/courbe.h"
#include "document/docservices.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/planrepere.h"
#include "objects/repere.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/commandids.h"
#include "shell/draftalistdestr.h"
#include "shell/mainframe.h"
#include "shell/undostack.h"
#include "text/charlistdlg.h"
#include "text/fontengine.h"
#include "text/fonteditbar.h"
#include "text/kerningdlg.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"
#include "win/profile.h"

namespace {

enum : unsigned {
  kLabelEditFontCharacter = 16111,
  kMessageOverwrite = 1202,
  kMessageSaveChanges = 16955,
  kMessageGlyphBeside = 16956,
  kMessageNothingAdded = 16957
};

// One font unit (a character height) is 0.1 m in the drawing.
constexpr double kGlyphHeight = 0.1;

CFontEditBar* FontBar() {
  CMainFrame* frame = GetMainFrame();
  return frame ? frame->GetFontEditBar() : nullptr;
}

bool FontLoaded() {
  CFontEditBar* bar = FontBar();
  return bar && bar->IsLoaded();
}

// The kerning dialog reaches the bar's font only through these; without a font they do nothing.
double KernGet(int first, int second) { return FontLoaded() ? FontBar()->GetKerning(first, second) : 0.0; }
const char* KernFontName() {
  static char name[256];
  name[0] = 0;
  if (FontLoaded()) std::snprintf(name, sizeof name, "%s", FontBar()->GetFontName());
  return name;
}
void KernSet(int first, int second, double value) {
  if (FontLoaded()) FontBar()->SetKerning(first, second, value);
}
int KernFillList(CComboBox* combo) { return FontLoaded() ? FontBar()->FillKerningList(combo) : 0; }
void KernLoadDefault() {
  if (FontLoaded()) FontBar()->LoadDefaultKerning();
}
void KernClear() {
  if (FontLoaded()) FontBar()->ClearKerning();
}
void KernRemove(int first, int second) {
  if (FontLoaded()) FontBar()->RemoveKerning(first, second);
}
int KernDrawText(QPainter* dc, int font, const char16_t* text, int count, QRect* rect, UINT flags) {
  return FontLoaded() ? FontCallbackDrawText(dc, font, text, count, rect, flags) : 0;
}

// The drawing holds objects of its own (on a layer, or guides): the glyph would come in beside them.
bool DrawingHoldsObjects(CTravail* root) {
  if (!root) return false;
  for (int i = 0, n = root->GetChildCount(); i < n; ++i)
    if (root->GetChild(i) && root->GetChild(i)->GetChildCount() > 0) return true;
  CPlanRepere* guides = root->GetGuides();
  return guides && guides->GetChildCount() > 0;
}

}  // namespace

void CDraftaDoc::OnFontEdition() {
  CMainFrame* frame = GetMainFrame();
  CFontEditBar* bar = FontBar();
  if (!frame || !bar) return;
  if (!frame->IsFontEditBarVisible()) {
    if (bar->IsLoaded()) {
      frame->ToggleFontEditBar();
      return;
    }
    CFontEditSelectDlg select;
    if (select.DoModal() != IDOK) return;
    bar->SetFont(select.m_strName.c_str());
  }
  if (!frame->IsFontEditBarVisible()) frame->ToggleFontEditBar();
}

void CDraftaDoc::OnEditFontChar() {
  ActiveTextDocument = this;
  if (!GetCurrentLayer()) return;
  CCharListDlg list;
  // The glyph comes from the font the bar edits, and only from it: "add char in font" stores it
  // back there.
  list.m_nMode = CCharListDlg::kModePick;
  if (CFontEditBar* bar = FontBar(); bar && bar->IsLoaded()) {
    int missing = 0;
    const int font = FontFindByName(bar->GetFontName(), &missing);
    if (!missing) {
      list.m_nMode = CCharListDlg::kModePickFixedFont;
      list.m_nChosenFont = font;
    }
  }
  if (list.DoModal() != IDOK) return;
  // The glyph comes in beside what the drawing holds and the drawing takes the glyph's name: the
  // user says so first.
  if (DrawingHoldsObjects(m_pTravail)) {
    std::string question = DocString(kMessageGlyphBeside,
                                     "The drawing \"%s\" holds objects of its own: the character comes in beside "
                                     "them, and \"add char in font\" takes every curve of the first layer.\n"
                                     "Bring the character into this drawing?");
    if (const size_t at = question.find("%s"); at != std::string::npos) question.replace(at, 2, GetTitle().Utf8());
    if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  qv::WriteProfileInt("EDITFONT", "EDITCARUNICODE", list.m_nChosenCode & 0xFFFF);
  BringGlyphIntoDrawing(list.m_nChosenFont, list.m_nChosenCode);
}

void CDraftaDoc::BringGlyphIntoDrawing(int font, int code) {
  CCalque* layer = GetCurrentLayer();
  if (!layer) return;

  CTxtAttrStyle style;
  style.chr.font = font;
  style.chr.height = kGlyphHeight;
  style.para.flags.baseLinePos = 0;
  style.para.flags.lineSpacingMode = 2;
  style.para.flags.alignment = 2;
  style.para.xPos = style.para.yPos = style.para.maxLength = 0.0;
  style.block.frameHeight = style.block.frameWidth = 0.0;

  std::unique_ptr<CZone> group;
  std::unique_ptr<CDraftaListDestr> curves;
  double left = 0, width = 0, right = 0;
  {
    docstructure::WaitCursor wait;
    auto* text = new CParagraphe;
    group = std::make_unique<CZone>();
    group->AddChild(text);
    text->SetLayoutMode(2);
    text->SetPoint(CVect3D(0, 0, 0));
    text->SetStyle(style, 0, 1);
    const char16_t one[2] = {static_cast<char16_t>(code), 0};
    int at = 0;
    text->InsertText(one, at, style);
    text->Recompute();
    group->SetFlags(1);
    group->RefreshBox();
    FontSelect(font);
    FontGlyphMetrics(code, &left, &width, &right);
    // The centred glyph moved so that its origin lies at x = 0.
    group->Translate((width / 2 + left) * kGlyphHeight, 0, 0);
    group->SetFlags(1);
    group->RefreshBox();
    CObList source;
    source.AddTail(group.get());
    curves.reset(MakeCurveObjects(source));
  }

  m_pUndo->BeginStep(kLabelEditFontCharacter);
  auto* guide = new CRepere;
  guide->SetGuide(kGuideVertical, (left + width + right) * kGlyphHeight, CVect3D(0, 0, 0));
  m_pUndo->AddAppend(m_pTravail->GetGuides(), guide);
  if (curves) {
    for (POSITION pos = curves->GetHeadPosition(); pos;) {
      auto* object = static_cast<CObDrafta*>(curves->GetNext(pos));
      object->SetFlags(1);
      object->RefreshBox();
      m_pUndo->AddAppend(layer, object);
    }
    curves->RemoveAll();
  }
  m_pUndo->EndStep(0);

  // A suggested name only: the document stays untitled, so that saving asks where it goes and
  // never writes over a drawing of that name without the question.
  char name[32];
  std::snprintf(name, sizeof name, "%x.kxd", code & 0xFFFF);
  SetPathName("");
  SetTitle(name);
}

void CDraftaDoc::OnAddCharInFont() {
  CFontEditBar* bar = FontBar();
  if (!bar) return;
  CUnicodeKeyDlg key;
  char shown[16];
  std::snprintf(shown, sizeof shown, "0x%x", qv::GetProfileInt("EDITFONT", "EDITCARUNICODE", 0));
  key.m_strCode = shown;
  if (key.DoModal() != IDOK) return;
  const int code = static_cast<int>(std::strtol(static_cast<const char*>(key.m_strCode), nullptr, 16)) & 0xFFFF;
  if (bar->HasGlyph(code) &&
      AfxMessageBox(DocString(kMessageOverwrite, "This caractere is already exist in the current font.\nOverwrite this ?"),
                    MB_YESNO) != IDYES)
    return;

  double left = 0, right = 0;
  std::unique_ptr<CCourbe> curve(GlyphFromDrawing(left, right));
  if (!curve) {
    AfxMessageBox("Erreur with this drawing", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  bar->SetGlyph(code, *curve, left, right);
}

CCourbe* CDraftaDoc::GlyphFromDrawing(double& leftBearing, double& rightBearing) {
  // The advance: the first vertical guide, else the right side of the drawing.
  bool guided = false;
  double advance = 0;
  if (CPlanRepere* guides = m_pTravail->GetGuides()) {
    for (int i = 0, n = guides->GetChildCount(); i < n && !guided; ++i) {
      auto* guide = dynamic_cast<CRepere*>(guides->GetChild(i));
      int kind = 0;
      double value = 0;
      CVect3D anchor;
      if (guide) guide->GetGuide(kind, value, anchor);
      if (guide && kind == kGuideVertical) {
        guided = true;
        advance = value;
      }
    }
  }
  auto* firstLayer = m_pTravail->GetChildCount() > 0 ? dynamic_cast<CCalque*>(m_pTravail->GetChild(0)) : nullptr;
  CObList children;
  if (firstLayer)
    for (int i = 0, n = firstLayer->GetChildCount(); i < n; ++i) children.AddHead(firstLayer->GetChild(i));
  CZone group;
  for (POSITION pos = children.GetHeadPosition(); pos;) MergeIntoGroup(&group, static_cast<CObDrafta*>(children.GetNext(pos)));
  CObDrafta* first = group.GetChildCount() > 0 ? group.GetChild(0) : nullptr;
  auto* curve = dynamic_cast<CCourbe*>(first);
  if (!curve || curve->GetChildCount() == 0) return nullptr;
  curve->SetFlags(1);
  curve->RefreshBox();
  CCube3D box;
  curve->GetBox(box);
  if (!guided) advance = box.GetMax().x;
  leftBearing = box.GetMin().x / kGlyphHeight;
  rightBearing = (advance - box.GetMax().x) / kGlyphHeight;
  return static_cast<CCourbe*>(curve->Clone());
}

void CDraftaDoc::OnRemoveFontChar() {
  CFontEditBar* bar = FontBar();
  if (!bar || !bar->IsLoaded()) return;
  ActiveTextDocument = this;
  CCharListDlg list;
  list.m_nMode = CCharListDlg::kModePickFixedFont;
  int missing = 0;
  list.m_nChosenFont = FontFindByName(bar->GetFontName(), &missing);
  if (list.DoModal() != IDOK) return;
  const int code = static_cast<int>(qv::GetProfileInt("EditFont", "Unicode", 0)) & 0xFFFF;
  if (code != 0) bar->RemoveGlyph(code);
}

void CDraftaDoc::OnKernTable() {
  if (!FontLoaded()) return;
  const KERNFN table[CVisualKerningDlg::kCallbackCount] = {
      AsKerningFn(&KernGet),         AsKerningFn(&KernFontName), AsKerningFn(&KernSet),    AsKerningFn(&KernFillList),
      AsKerningFn(&KernLoadDefault), AsKerningFn(&KernClear),    AsKerningFn(&KernRemove), AsKerningFn(&KernDrawText),
  };
  CVisualKerningDlg dialog;
  dialog.SetCallbacks(table, CVisualKerningDlg::kCallbackCount);
  dialog.DoModal();
}

void CDraftaDoc::OnSaveFont() {
  CMainFrame* frame = GetMainFrame();
  CFontEditBar* bar = FontBar();
  if (!frame || !bar || !frame->IsFontEditBarVisible()) return;
  // Nothing to write: the font holds what its file holds.
  if (bar->IsLoaded() && !bar->IsModified()) {
    std::string text = DocString(kMessageNothingAdded,
                                 "No character was added to the font %s: the font is unchanged, nothing was saved.\n"
                                 "Bring a character in with \"Edit Char\", change it, then \"add char in font\".");
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, bar->GetFontName());
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (!bar->Save()) AfxMessageBox("Font Not Save", MB_OK | MB_ICONEXCLAMATION);
}

bool CDraftaDoc::QuerySaveEditedFont() {
  CFontEditBar* bar = FontBar();
  if (!bar || !bar->IsLoaded() || !bar->IsModified()) return true;
  // Changes are saved only when the user says so; Cancel keeps the editor open on them.
  std::string question = DocString(kMessageSaveChanges, "The font %s was changed.\nDo you want to save the changes?");
  if (const size_t at = question.find("%s"); at != std::string::npos) question.replace(at, 2, bar->GetFontName());
  const int answer = AfxMessageBox(question.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer != IDYES && answer != IDNO) return false;
  // A font that cannot be saved stays loaded, so that no work is lost.
  if (answer == IDYES && !bar->Save()) {
    AfxMessageBox("Font Not Save", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

void CDraftaDoc::OnCloseFont() {
  CMainFrame* frame = GetMainFrame();
  CFontEditBar* bar = FontBar();
  if (!frame || !bar) return;
  if (bar->IsLoaded()) {
    if (!QuerySaveEditedFont()) return;
    bar->SetFont("");
  }
  if (frame->IsFontEditBarVisible()) frame->ToggleFontEditBar();
}

void CDraftaDoc::MapFontEditionCommands() {
  const struct {
    UINT id;
    void (CDraftaDoc::*handler)();
  } commands[] = {
      {ID_FONT_EDITION, &CDraftaDoc::OnFontEdition},
      {CFontEditBar::IDC_EDIT_CHAR, &CDraftaDoc::OnEditFontChar},
      {CFontEditBar::IDC_ADD_CHAR, &CDraftaDoc::OnAddCharInFont},
      {CFontEditBar::IDC_REMOVE_CHAR, &CDraftaDoc::OnRemoveFontChar},
      {CFontEditBar::IDC_EDIT_KERNING, &CDraftaDoc::OnKernTable},
      {CFontEditBar::IDC_SAVE_FONT, &CDraftaDoc::OnSaveFont},
      {CFontEditBar::IDC_CLOSE_FONT, &CDraftaDoc::OnCloseFont},
  };
  for (const auto& c : commands) {
    MapCommand(c.id, [this, handler = c.handler] { (this->*handler)(); });
    MapUpdate(c.id, [](CCmdUI* ui) { ui->Enable(TRUE); });
  }
}
