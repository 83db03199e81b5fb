// The document's text layout commands and its text-attribute commands, in its command map. The
// layout commands make a text of a given layout (free, in a rectangle, over the material's working
// area, diagonal, vertical, along a curve), or lay the edited text out again, and put the
// document in text mode on it; the attribute commands only enable the text bars' buttons, whose
// work the bars hand to the text operations (commands/textediting.cpp).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>

#include "commands/textlayout.h"
#include "commands/textverticaldlg.h"
#include "curves/courbe.h"
#include "document/docduplicate.h"
#include "document/doceditutil.h"
#include "document/docservices.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/commandids.h"
#include "shell/mainframe.h"
#include "shell/sectorbutton.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "shell/unitvalues.h"
#include "text/diagonaltextdlg.h"
#include "text/paragraphe.h"
#include "text/textbar.h"
#include "text/textbarpages.h"
#include "text/txtattrstyle.h"
#include "ui/cmdui.h"

namespace {

enum : unsigned { kLabelCreateLineText = 16058 };

constexpr int kTextTool = 4;
constexpr int kRectangleTextTool = 64;
constexpr int kTextOnCurveTool = 65;
// The owner kind of a diagonal text; its owner data is the slant switch as a 32-bit integer.
constexpr int kDiagonalOwnerKind = 11;

// The Dravenmark (simplified engraving) workspace is on.
bool InDravenmarkMode() {
  auto hook = DocServices().isSimplifiedMode;
  return hook && hook();
}

// The middle of the material's working box, where a text without a place of its own goes.
CVect3D WorkBoxCentre(CTravail* root) {
  CCube3D box;
  if (CSupport* material = root ? root->GetSupport() : nullptr) material->GetWorkBox(box);
  else return CVect3D(0, 0, 0);
  return CVect3D((box.GetMin().x + box.GetMax().x) / 2, (box.GetMin().y + box.GetMax().y) / 2, 0.0);
}

// The text-on-curve tool's start: with exactly one object selected, going down through objects
// of one child, the first child that is a curve; null when the walk meets anything else.
CObDrafta* SingleSelectedCurveGroup(CSelectionList& selection) {
  if (selection.GetCount() != 1) return nullptr;
  auto* object = static_cast<CObDrafta*>(selection.GetHead());
  while (object && object->GetChildCount() == 1) {
    CObDrafta* child = object->GetChild(0);
    if (!child) return nullptr;
    if (child->IsKindOf(RUNTIME_CLASS(CCourbe))) return child;
    if (!child->IsKindOf(RUNTIME_CLASS(CZone))) return nullptr;
    object = child;
  }
  return nullptr;
}

// The text of the one selected object of objects mode (a group holding a text, going down through
// groups of one child); null for any other selection.
CParagraphe* SingleSelectedText(CSelectionList& selection) {
  if (selection.GetCount() != 1) return nullptr;
  auto* object = static_cast<CObDrafta*>(selection.GetHead());
  while (object) {
    if (object->IsKindOf(RUNTIME_CLASS(CParagraphe))) return static_cast<CParagraphe*>(object);
    if (!object->IsKindOf(RUNTIME_CLASS(CZone)) || object->GetChildCount() != 1) return nullptr;
    object = object->GetChild(0);
  }
  return nullptr;
}

// How the diagonal and vertical text commands lay their text out.
struct LineTextLayout {
  CVect3D point;          // insertion point
  double angle = 0.0;     // of the text afterwards
  bool vertical = false;  // characters turned to stand one under the other
  double italic = 0.0;    // slant of the characters (not with vertical)
  int ownerKind = 0;      // 0: the text's owner record is left as it is
  int32_t ownerData = 0;
};

// A copy of the source, or a new text in a new group (given in `group`), laid out on a line from
// the point and turned to the angle: the source's style of its whole text, or the new-text style.
CParagraphe* LayLineText(CParagraphe* source, const LineTextLayout& shape, CZone*& group) {
  docstructure::WaitCursor wait;
  auto* text = source ? new CParagraphe(*source) : new CParagraphe;
  if (shape.ownerKind) {
    text->SetOwnerKind(shape.ownerKind);
    text->SetOwnerData(4, &shape.ownerData);
  }
  text->SetLayoutMode(2);
  text->SetPoint(shape.point);
  text->SetBaseCurve(nullptr);
  CTxtAttrStyle style;
  const int length = text->GetLength();
  if (source) text->GetStyle(style, 0, length);
  else style = textlayout::NewTextStyle();
  textlayout::PrepareLineText(style, false);
  if (shape.vertical) {
    style.chr.rightSpacing = 1.25;
    style.chr.spacing = 0.0;
    style.chr.rotation = textlayout::kVerticalAngle;
  } else {
    style.chr.italic = shape.italic;
  }
  text->SetStyle(style, 0, source ? length : 1);
  group = nullptr;
  if (!source) {
    group = new CZone;
    group->AddChild(text);
  }
  text->Recompute();
  CVect3D at;
  text->GetPoint(at);
  text->Rotate(shape.angle - text->GetAngle(), at);
  if (group) {
    group->SetFlags(1);
    group->RefreshBox();
  }
  return text;
}

}  // namespace

// ---- the common steps of the layout commands

bool CDraftaDoc::LeaveAutomaticText() {
  if (!InDravenmarkMode() || !GetVyqParagraph()) return true;
  return SetVyqParagraph(0) == 0;
}

void CDraftaDoc::EndTextEditing() {
  RefreshSelection();
  SetEditedText(nullptr);
  RefreshSelection();
}

void CDraftaDoc::RecordLineText(CParagraphe* source, CCalque* layer, CParagraphe* text, CZone* group) {
  Select(nullptr);
  m_pUndo->BeginStep(kLabelCreateLineText);
  if (source) m_pUndo->AddReplace(source->GetParent(), source, text);
  else m_pUndo->AddAppend(layer, group);
  m_pUndo->EndStep(0);
  EnterTextModeOn(text);
}

void CDraftaDoc::EnterTextModeOn(CParagraphe* text) {
  SetMode(kModeText);
  SetToolValue(0.0);
  SetTool(kTextTool);
  SetEditedText(text);
  SetTextSelection(0, 0);
  UpdateTextBars();
  RefreshSelection();
  CTextBar::FocusDrawingView();
}

// ---- layout commands

void CDraftaDoc::OnFreeText() {
  if (!LeaveAutomaticText()) return;
  if (GetTool() == kTextTool) {
    CMainFrame* frame = GetMainFrame();
    if (frame && !frame->IsTextBarVisible()) frame->ToggleTextBar();
    return;
  }
  // The text tool types only into a text of text mode: the new text's clicks need that mode.
  if (GetMode() == kModeText) {
    EndTextEditing();
    SetEditedCurve(nullptr);
  } else {
    SetMode(kModeText);
  }
  SetToolValue(1.0);
  SetTool(kTextTool);
}

void CDraftaDoc::OnTextIntoRectangle() {
  if (!LeaveAutomaticText()) return;
  CParagraphe* edited = GetEditedText();
  SetToolData(InDravenmarkMode() && IsNonEmptyText(edited) ? edited : nullptr, 0);
  if (GetMode() == kModeText) {
    EndTextEditing();
    SetMode(kModeObjects);
  }
  SetEditedCurve(nullptr);
  SetTool(kRectangleTextTool);
}

void CDraftaDoc::OnAutomaticText() {
  CSupport* material = m_pTravail ? m_pTravail->GetSupport() : nullptr;
  if (!material) return;
  CCube3D box;
  material->GetWorkBox(box);
  SetToolData(nullptr, 0);
  CreateTextInBox(box);
}

void CDraftaDoc::OnColumnsText() { OnAutomaticText(); }

void CDraftaDoc::OnArcText() {}

bool CDraftaDoc::StartLineText(CParagraphe*& source, CCalque*& layer, CVect3D& point) {
  if (!LeaveAutomaticText()) return false;
  CParagraphe* edited = GetEditedText();
  source = IsNonEmptyText(edited) && edited->GetParent() ? edited : nullptr;
  layer = GetCurrentLayer();
  if (!source && !layer) return false;
  if (CSupport* material = m_pTravail->GetSupport()) SetCurrentUnit(material->GetUnit());
  point = WorkBoxCentre(m_pTravail);
  if (source) source->GetPoint(point);
  return true;
}

void CDraftaDoc::OnDiagonalText() {
  CParagraphe* source = nullptr;
  CCalque* layer = nullptr;
  CVect3D point;
  if (!StartLineText(source, layer, point)) return;
  CDiagonalTextDlg dialog;
  dialog.angle = DiagonalTextAngle;
  dialog.option = DuplicationMemory().circularRotate ? 1 : 0;
  if (source) {
    dialog.angle = source->GetAngle();
    int32_t option = 0;
    if (source->GetOwnerKind() == kDiagonalOwnerKind && source->GetOwnerData(4, &option) == 4) dialog.option = option;
  }
  dialog.x = point.x;
  dialog.y = point.y;
  if (dialog.DoModal() != IDOK) return;

  const double angle = dialog.angle.GetValue();
  const int32_t option = dialog.option ? 1 : 0;
  DiagonalTextAngle = angle;
  DuplicationMemory().circularRotate = option;

  LineTextLayout shape;
  shape.point = CVect3D(dialog.x.GetValue(), dialog.y.GetValue(), 0.0);
  shape.angle = angle;
  // Characters slanted by a steep angle would lie almost flat: only the slant is left out.
  shape.italic = option && std::fabs(std::cos(angle)) >= 0.25 ? angle : 0.0;
  shape.ownerKind = kDiagonalOwnerKind;
  shape.ownerData = option;
  CZone* group = nullptr;
  CParagraphe* text = LayLineText(source, shape, group);
  RecordLineText(source, layer, text, group);
}

void CDraftaDoc::OnVerticalText() {
  CParagraphe* source = nullptr;
  CCalque* layer = nullptr;
  CVect3D point;
  if (!StartLineText(source, layer, point)) return;
  CVerticalTextDlg dialog;
  dialog.m_x = point.x;
  dialog.m_y = point.y;
  if (dialog.DoModal() != IDOK) return;

  LineTextLayout shape;
  shape.point = CVect3D(dialog.m_x, dialog.m_y, 0.0);
  shape.angle = -textlayout::kVerticalAngle;
  shape.vertical = true;
  CZone* group = nullptr;
  CParagraphe* text = LayLineText(source, shape, group);
  RecordLineText(source, layer, text, group);
}

void CDraftaDoc::OnTextOnCurve() {
  if (!LeaveAutomaticText()) return;
  if (GetMode() == kModeText) {
    EndTextEditing();
    SetToolData(nullptr, 0);
  } else {
    SetToolData(nullptr, 0);
    if (GetMode() == kModeObjects) SetToolData(SingleSelectedCurveGroup(*GetSelection()), 0);
  }
  SetTool(kTextOnCurveTool);
}

namespace {
// The menu item of a text bar's button: the bar's page that holds the button carries it out, as
// a click on it would, while a text is edited.
void PressTextBarButton(CDraftaDoc& doc, int page, UINT button) {
  if (doc.GetMode() != kModeText || !doc.GetEditedText()) return;
  doc.ShowTextEditBar();
  CMainFrame* frame = GetMainFrame();
  CTextBar* bar = frame ? frame->GetTextBar() : nullptr;
  CTextBarPage* holder = bar ? bar->GetPage(page) : nullptr;
  if (holder) holder->OnCommand(button, BN_CLICKED);
}
}  // namespace

// ---- the command map

void CDraftaDoc::MapTextCommands() {
  const struct {
    UINT id;
    void (CDraftaDoc::*handler)();
  } layout[] = {
      {ID_FREE_TEXT, &CDraftaDoc::OnFreeText},       {ID_TEXT_INTO_RECTANGLE, &CDraftaDoc::OnTextIntoRectangle},
      {ID_AUTO_TEXT, &CDraftaDoc::OnAutomaticText},  {ID_COLUMNS_TEXT, &CDraftaDoc::OnColumnsText},
      {ID_ARC_TEXT, &CDraftaDoc::OnArcText},        {ID_DIAGONAL_TEXT, &CDraftaDoc::OnDiagonalText},
      {ID_VERTICAL_TEXT, &CDraftaDoc::OnVerticalText},   {ID_TEXT_ON_CURVE, &CDraftaDoc::OnTextOnCurve},
  };
  for (const auto& c : layout) {
    MapCommand(c.id, [this, handler = c.handler] { (this->*handler)(); });
    MapUpdate(c.id, [](CCmdUI* ui) { ui->Enable(TRUE); });
  }

  // The text bars carry these out themselves; the document only enables their buttons.
  enum Rule { kEditedText, kTextMode, kSelectedCharacters, kAlways };
  const struct {
    UINT id;
    Rule rule;
  } attributes[] = {
      {ID_CHARACTER_ATTRIBUTES, kEditedText},
      {ID_LINE_CURVE_TEXT, kEditedText},
      {ID_SPECIAL_CHARACTER, kEditedText},
      {ID_STYLE, kTextMode},
      {ID_ON_BASE_LINE, kSelectedCharacters},
      {ID_UNDER_BASE_LINE, kSelectedCharacters},
      {ID_ABOVE_BASE_LINE, kSelectedCharacters},
      {ID_EXPONENT, kSelectedCharacters},
      {ID_SUFFIX, kSelectedCharacters},
      {ID_HORIZONTAL_INSERT_SPACING, kEditedText},
      {ID_VERTICAL_INSERT_SPACING, kEditedText},
      {ID_REFERENCE_AUTO_TAB, kEditedText},
      {ID_CALL_AUTO_TAB, kEditedText},
      {ID_VARIABLE_TEXT, kEditedText},
      {ID_TEXT_SYMBOL, kAlways},
  };
  for (const auto& c : attributes) {
    // "Character attributes..." opens the text bar on its font page with the font list open:
    // what is chosen there applies to the selected characters, or to the whole text when none
    // are selected. A text object selected in objects mode is edited first, the cursor at its
    // end.
    if (c.id == ID_CHARACTER_ATTRIBUTES)
      MapCommand(c.id, [this] {
        if (!GetEditedText()) {
          CParagraphe* selected = GetMode() == kModeObjects ? SingleSelectedText(*GetSelection()) : nullptr;
          if (!selected || !selected->GetParent()) return;
          EnterTextModeOn(selected);
          const int end = std::max(selected->GetLength() - 1, 0);
          MoveTextCursor(end, end);
        }
        ShowTextEditBar();
        CMainFrame* frame = GetMainFrame();
        CTextBar* bar = frame ? frame->GetTextBar() : nullptr;
        if (!bar) return;
        if (CSectorButton* sectors = bar->GetSectorButton()) sectors->SetSelection(0);
        bar->SelectPage(0);
        CTextBarPage* page = bar->GetPage(0);
        auto* font = page ? qobject_cast<QComboBox*>(page->GetDlgItemWidget(IDC_TB_FONT)) : nullptr;
        if (!font) return;
        font->setFocus(Qt::ShortcutFocusReason);
        if (font->isVisible()) font->showPopup();
      });
    else if (c.id == ID_SPECIAL_CHARACTER)
      MapCommand(c.id, [this] { PressTextBarButton(*this, 0, IDC_TB_CHARLIST); });
    else if (c.id == ID_VARIABLE_TEXT)
      MapCommand(c.id, [this] { PressTextBarButton(*this, 1, IDC_TB_VARIABLE); });
    else
      MapCommand(c.id, [] {});
    MapUpdate(c.id, [this, rule = c.rule, id = c.id](CCmdUI* ui) {
      const bool text = GetMode() == kModeText;
      bool on = false;
      switch (rule) {
        case kEditedText:
          on = (text && GetEditedText()) ||
               (id == ID_CHARACTER_ATTRIBUTES && GetMode() == kModeObjects && SingleSelectedText(*GetSelection()));
          break;
        case kTextMode: on = text; break;
        case kSelectedCharacters: on = text && GetTextSelectionLength() != 0; break;
        case kAlways: on = true; break;
      }
      ui->Enable(on ? TRUE : FALSE);
    });
  }

  MapFontEditionCommands();
}
