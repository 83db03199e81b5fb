// The Edit commands of the drawing: undo and redo, cut, copy and paste through the clipboard
// format "ScrivaneZone" (the font table of the copied objects, then the object list), paste of
// rich text and pictures from other programs, and delete. In text mode they work on the
// characters of the edited text, in point mode delete removes the selected points.
//
// Enhanced metafiles are a format of one system only; no program on this one puts them on the
// clipboard, so paste never meets one.
#include <QtCore/QByteArray>
#include <QtCore/QMimeData>
#include <QtCore/QString>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "cam/editing.h"
#include "cam/editingrtf.h"
#include "document/doceditutil.h"
#include "document/docfile.h"
#include "document/docservices.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/leftout.h"
#include "objects/loadedschema.h"
#include "objects/modelbrep/brepstream.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "shell/commandids.h"
#include "shell/draftaapp.h"
#include "shell/undostack.h"
#include "text/fonttable.h"
#include "text/paragraphe.h"
#include "ui/cmdui.h"

namespace {

constexpr UINT kLabelCut = ID_EDIT_CUT;     // "Cut the selection and put it on the Clipboard\nCut"
constexpr UINT kLabelPaste = ID_EDIT_PASTE;   // "Insert Clipboard contents\nPaste"
constexpr UINT kLabelDelete = ID_EDIT_DELETE;  // "Erase the selection\nErase"
constexpr const char* kRichTextFormat = "text/rtf";

QClipboard* Clipboard() {
  if (!QGuiApplication::instance()) return nullptr;
  return QGuiApplication::clipboard();
}

const QMimeData* ClipboardData() {
  QClipboard* clipboard = Clipboard();
  return clipboard ? clipboard->mimeData() : nullptr;
}

bool HasFormat(const char* format) {
  const QMimeData* data = ClipboardData();
  return data && data->hasFormat(QString::fromLatin1(format));
}

bool HasPicture() {
  const QMimeData* data = ClipboardData();
  return data && data->hasImage();
}

// The selection as a list from its first object to its last (the order copies are pasted in).
void SelectionList(CSelectionList& selection, CObList& out) {
  for (CObDrafta* object : selection.OldestFirst()) out.AddTail(object);
}

// Deletes the objects of a list that no other object holds, each once, and empties the list.
// Who holds what is decided before anything is deleted: a listed object may be a child of
// another listed object.
void DeleteListed(CObList& list) {
  std::set<CObject*> seen;
  std::vector<CObject*> own;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    CObject* object = list.GetNext(pos);
    if (!object || !seen.insert(object).second) continue;
    auto* drawing = dynamic_cast<CObDrafta*>(object);
    if (drawing && drawing->GetParent()) continue;  // goes with its container
    own.push_back(object);
  }
  list.RemoveAll();
  for (CObject* object : own) delete object;
}

// Two characters of rich text shown alike (one run).
bool SameFormat(const RtfCharacter& a, const RtfCharacter& b) {
  return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.strikeOut == b.strikeOut &&
         a.halfPoints == b.halfPoints && a.face == b.face && a.offsetHalfPoints == b.offsetHalfPoints &&
         a.charset == b.charset;
}

}  // namespace

void AppendGroupAsStep(CDraftaDoc& doc, CCalque* layer, CObDrafta* group, unsigned label, bool select) {
  group->RefreshBox();
  if (select) doc.Select(nullptr);
  CUndoStack* undo = doc.GetUndoStack();
  undo->BeginStep(label);
  undo->AddAppend(layer, group);
  undo->EndStep(0);
  if (select) doc.Select(group);
}

// ---- the "ScrivaneZone" block

CObList* ReadScrivaneZoneBlock(const void* bytes, size_t size) {
  if (!bytes || size == 0 || size > kMaxClipboardBlock) return nullptr;
  std::vector<BYTE> block(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + size);
  CMemFile file(block.data(), static_cast<UINT>(block.size()), 0);
  auto list = std::make_unique<CObList>();
  CVariable* const table = CVariable::GetCurrent();
  bool ok = true;
  FontTableBeginLoad();
  try {
    CArchive ar(&file, CArchive::load);
    FontTableRead(ar, nullptr);
    // The list is read with the block's own schemas, not those a drawing read before left behind.
    ResetLoadedSchemas();
    list->Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    ok = false;
  } catch (const std::exception&) {
    ok = false;
  }
  FontTableEndLoad();
  CVariable::SetCurrent(table);

  // Objects that asked to be left out belong to the list of those; everything else must be a
  // drawing object of its own, listed once, that a layer can take.
  CObList taken;
  std::set<CObject*> seen;
  for (POSITION pos = list->GetHeadPosition(); pos;) {
    CObject* object = list->GetNext(pos);
    if (auto* drawing = dynamic_cast<CObDrafta*>(object); drawing && KeepIfLeftOut(drawing)) continue;
    taken.AddTail(object);
    auto* drawing = dynamic_cast<CObDrafta*>(object);
    if (!drawing || drawing->GetParent() || !seen.insert(object).second || drawing->IsKindOf(RUNTIME_CLASS(CCalque)) ||
        drawing->IsKindOf(RUNTIME_CLASS(CTravail)))
      ok = false;
  }
  list->RemoveAll();
  if (ok && !taken.IsEmpty()) {
    ResetLeftOutObjects();
    for (POSITION pos = taken.GetHeadPosition(); pos;) list->AddTail(taken.GetNext(pos));
    return list.release();
  }
  DeleteListed(taken);
  ResetLeftOutObjects();
  return nullptr;
}

void CDraftaDoc::CopyToClipboard(CObList& objects) {
  QClipboard* clipboard = Clipboard();
  if (!clipboard || objects.IsEmpty()) return;
  CMemFile file(4096);
  FontTableBeginSave();
  try {
    CArchive ar(&file, CArchive::store);
    RegisterListFonts(objects);
    FontTableWrite(ar);
    objects.Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    FontTableEndSave();
    return;
  }
  FontTableEndSave();
  const DWORD length = file.GetLength();
  BYTE* block = file.Detach();
  if (!block) return;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(CDraftaApp::kScrivaneZoneFormat),
                QByteArray(reinterpret_cast<const char*>(block), static_cast<int>(length)));
  std::free(block);
  clipboard->setMimeData(data);
}

CObList* CDraftaDoc::ReadClipboardObjects() {
  const QMimeData* data = ClipboardData();
  const QString format = QString::fromLatin1(CDraftaApp::kScrivaneZoneFormat);
  if (!data || !data->hasFormat(format)) return nullptr;
  const QByteArray bytes = data->data(format);
  return ReadScrivaneZoneBlock(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// ---- the commands

void CDraftaDoc::MapEditingClipboardCommands() {
  auto textSelected = [this] {
    int start = 0, end = 0;
    GetTextSelection(start, end);
    return GetEditedText() != nullptr && start != end;
  };

  // Undo and redo, their items naming the step.
  const struct {
    UINT id;
    bool redo;
    UINT format;
    const char* fallback;
  } history[] = {{ID_EDIT_UNDO, false, 192, "&Undo %s\tCtrl+Z"}, {ID_EDIT_REDO, true, 193, "&Redo %s\tCtrl+A"}};
  for (const auto& h : history) {
    MapCommand(h.id, [this, redo = h.redo] {
      RefreshSelection();
      if (redo)
        m_pUndo->Redo();
      else
        m_pUndo->Undo();
      RefreshSelection();
      ShowSelectionInfo();
    });
    MapUpdate(h.id, [this, h](CCmdUI* ui) {
      CString step;
      if (h.redo)
        m_pUndo->GetRedoText(step);
      else
        m_pUndo->GetUndoText(step);
      // The step's text goes in place of "%s"; the table's text is never a format of its own.
      std::string text = DocString(h.format, h.fallback);
      if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, static_cast<const char*>(step));
      ui->SetText(text.c_str());
      ui->Enable((h.redo ? m_pUndo->CanRedo() : m_pUndo->CanUndo()) ? TRUE : FALSE);
    });
  }

  // Copy and cut (in text mode the selected characters, CopyText and CutText).
  auto removeSelection = [this](UINT label) {
    CCalque* layer = GetCurrentLayer();
    RefreshSelection();
    m_pUndo->BeginStep(label);
    for (CObDrafta* object : GetSelection()->OldestFirst()) {
      CObDrafta* container = object->GetParent() ? object->GetParent() : layer;
      m_pUndo->AddRemove(container, object);
    }
    m_pUndo->EndStep(0);
    RefreshSelection();
    ShowSelectionInfo();
  };
  MapCommand(ID_EDIT_COPY, [this, textSelected] {
    if (GetMode() == kModeText) {
      if (textSelected()) CopyText();
    } else if (GetMode() == kModeObjects && HasSelection()) {
      CObList objects;
      SelectionList(*GetSelection(), objects);
      CopyToClipboard(objects);
    }
  });
  MapUpdate(ID_EDIT_COPY, [this, textSelected](CCmdUI* ui) {
    if (GetMode() == kModeText)
      ui->Enable(textSelected() ? TRUE : FALSE);
    else
      ui->Enable(GetMode() == kModeObjects && HasSelection() ? TRUE : FALSE);
  });
  MapCommand(ID_EDIT_CUT, [this, removeSelection, textSelected] {
    if (GetMode() == kModeText) {
      if (textSelected()) CutText();
    } else if (GetMode() == kModeObjects && HasSelection() && IsCurrentLayerEditable()) {
      CObList objects;
      SelectionList(*GetSelection(), objects);
      CopyToClipboard(objects);
      removeSelection(kLabelCut);
    }
  });
  MapUpdate(ID_EDIT_CUT, [this, textSelected](CCmdUI* ui) {
    if (GetMode() == kModeText)
      ui->Enable(textSelected() ? TRUE : FALSE);
    else
      ui->Enable(GetMode() == kModeObjects && HasSelection() && IsCurrentLayerEditable() ? TRUE : FALSE);
  });

  MapCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
  MapUpdate(ID_EDIT_PASTE, [this](CCmdUI* ui) {
    BOOL on = FALSE;
    if (GetMode() == kModeObjects) {
      on = HasFormat(CDraftaApp::kScrivaneZoneFormat) || HasPicture();
    } else if (GetMode() == kModeText) {
      const QMimeData* data = ClipboardData();
      on = GetEditedText() && data && (data->hasText() || data->hasFormat(QString::fromLatin1(kAnsiTextFormat)));
    }
    ui->Enable(on);
  });

  MapCommand(ID_EDIT_DELETE, [this, removeSelection] {
    switch (GetMode()) {
      case kModeObjects:
        if (HasSelection() && IsCurrentLayerEditable()) removeSelection(kLabelDelete);
        break;
      case kModeText:
        if (GetEditedText() && IsCurrentLayerEditable()) DeleteCharacter();
        break;
      case kModePoints:
        if (IsCurrentLayerEditable()) DeletePoints();
        break;
      default: break;
    }
  });
  MapUpdate(ID_EDIT_DELETE, [this](CCmdUI* ui) {
    BOOL on = FALSE;
    switch (GetMode()) {
      case kModeObjects: on = HasSelection() && IsCurrentLayerEditable(); break;
      case kModeText: on = GetEditedText() && IsCurrentLayerEditable(); break;
      case kModePoints:
        on = GetEditedCurve() && IsCurrentLayerEditable() && !GetSelectedPoints()->IsEmpty();
        break;
      default: break;
    }
    ui->Enable(on);
  });
}

void CDraftaDoc::OnEditPaste() {
  if (GetMode() == kModeText) {
    PasteText();
    return;
  }
  if (GetMode() != kModeObjects) return;
  CCalque* layer = GetCurrentLayer();
  if (!layer) return;
  if (HasFormat(CDraftaApp::kScrivaneZoneFormat)) {
    std::unique_ptr<CObList> list(ReadClipboardObjects());
    if (!list) return;
    m_pUndo->BeginStep(kLabelPaste);
    for (POSITION pos = list->GetHeadPosition(); pos;) {
      auto* object = static_cast<CObDrafta*>(list->GetNext(pos));
      if (object->IsKindOf(RUNTIME_CLASS(CZone))) ConvertSurfacesToBrep(object);
      m_pUndo->AddAppend(layer, object);
    }
    m_pUndo->EndStep(0);
    layer->RefreshBox();
    SelectList(*list);
    list->RemoveAll();
    return;
  }
  if (HasFormat(kRichTextFormat) && PasteRichText()) return;
  if (HasPicture()) PasteBitmap();
}

int CDraftaDoc::PasteRichText() {
  const QMimeData* data = ClipboardData();
  CCalque* layer = GetCurrentLayer();
  if (!data || !layer) return 0;
  const QByteArray bytes = data->data(QString::fromLatin1(kRichTextFormat));
  std::vector<RtfCharacter> characters;
  if (!ReadRichText(bytes.constData(), static_cast<size_t>(bytes.size()), characters) || characters.empty()) return 0;

  // A free text from the insertion point (0, 0, 0), laid out as the text tool lays out a new
  // one, aligned as the first paragraph of the rich text; its characters in runs of one format.
  auto paragraph = std::make_unique<CParagraphe>();
  SetupRtfParagraph(paragraph.get(), CVect3D(0, 0, 0), characters.front().alignment);
  {
    docstructure::WaitCursor wait;
    std::u16string run;
    for (size_t i = 0; i < characters.size(); ++i) {
      run.push_back(characters[i].code);
      if (i + 1 == characters.size() || !SameFormat(characters[i], characters[i + 1])) {
        AppendRtfRun(paragraph.get(), characters[i], run);
        run.clear();
      }
    }
    paragraph->Recompute();
    paragraph->UpdateBox();
  }

  auto* group = new CZone;
  group->AddChild(paragraph.release());
  AppendGroupAsStep(*this, layer, group, kLabelPaste, false);
  return 1;
}

int CDraftaDoc::PasteBitmap() {
  const QMimeData* data = ClipboardData();
  CCalque* layer = GetCurrentLayer();
  if (!data || !layer || !data->hasImage()) return 0;
  const QImage picture = qvariant_cast<QImage>(data->imageData());
  if (picture.isNull()) return 0;
  CSupport* material = m_pTravail->GetSupport();
  CCube3D box;
  material->GetWorkBox(box);
  const double z = material->GetSurfaceZ();
  const double cx = (box.GetMin().x + box.GetMax().x) / 2, cy = (box.GetMin().y + box.GetMax().y) / 2;
  const double halfWidth = picture.width() / double(CImage::kDefaultPixelsPerMetre) / 2;
  const double halfHeight = picture.height() / double(CImage::kDefaultPixelsPerMetre) / 2;
  auto image = std::make_unique<CImage>();
  if (!image->SetBitmap(picture, cx - halfWidth, cy + halfHeight, cx + halfWidth, cy - halfHeight, z)) return 0;
  auto* group = new CZone;
  group->AddChild(image.release());
  AppendGroupAsStep(*this, layer, group, kLabelPaste, true);
  return 1;
}
