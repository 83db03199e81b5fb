// The editor window's own commands: file, edit, conversion, image and mask commands, each with
// the rule that enables it.
#include <QtWidgets/QInputDialog>
#include <algorithm>
#include <memory>

#include "imagelib/bmp.h"
#include "ui/msgbox.h"
#include "photra/editordialogs.h"
#include "photra/editorsplitter.h"
#include "photra/editorwnd.h"
#include "photra/lumisetdoc.h"
#include "photra/photramodule.h"
#include "photra/dialogs/maskshapedlg.h"
#include "photra/toolbartips.h"
#include "photra/views/bitmapview.h"

namespace ph = photra;
using photra::Rect;

// The static inside the function is built at the first call, so a dialog can install its hook at
// any moment of start-up without depending on the order in which files initialise their globals.
// The reference names one table for the whole program.
PhotraDialogs& PhotraInstalledDialogs() {
  static PhotraDialogs dialogs;
  return dialogs;
}

bool PhotraAskNumber(QWidget* parent, const std::string& title, int& value, int low, int high) {
  if (PhotraInstalledDialogs().numericValue) return PhotraInstalledDialogs().numericValue(parent, title, value, low, high);
  bool ok = false;
  // The input box gets the limits as well and returns its number apart from value: value changes
  // when ok is set, so a cancelled box leaves the caller's number as it was.
  const int v = QInputDialog::getInt(parent, QString::fromStdString(title), QString::fromStdString(title), value, low, high, 1, &ok);
  if (ok) value = v;
  return ok;
}

void PhotraPrint(CEssaisImpToolDlg& editor);
void PhotraPageSetup(CEssaisImpToolDlg& editor);

void CEssaisImpToolDlg::SelectMaskTool(int tool, int cursor) {
  m_doc->SetTool(ph::kFamilyMask, tool);
  m_doc->SetCursorId(cursor);
  m_doc->RedrawPanes();
}

// Erases one side of the mask on the current image. In the shape, pixel 1 is inside and 0 outside:
// keepInside drops the 0 pixels, otherwise the 1 pixels go. Takes no undo snapshot; the callers
// take it first. Without an image or a shape nothing changes.
void CEssaisImpToolDlg::Cut(bool keepInside) {
  Bmp* image = m_doc->GetImage();
  std::unique_ptr<Bmp> shape = m_doc->MaskShape();
  if (!image || !shape) return;
  const int drop = keepInside ? 0 : 1;
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x)
      if (shape->GetPixel(x, y) == drop) image->SetPixel(x, y, 0);
}

namespace {
// The conditions the enabling rules of the window's commands are made of.
struct EditorState {
  // A plain pointer, so that copies of this struct captured in the rules read the document's state
  // at the time of the query, not at mapping time. The document has to exist whenever a rule runs;
  // the window owns it.
  CLumisetDoc* d;
  bool Image() const { return d->IsImageLoaded() && d->GetImage(); }
  bool Bitmap() const { return d->GetKind() == 0; }
  BmpKind Kind() const { return d->GetImage() ? d->GetImage()->GetKind() : BmpKind::kNone; }
  bool TrueColour() const { return Kind() == BmpKind::kTrueColour; }
  // Two or 256 colours: a palette picture.
  bool Indexed() const { return Kind() == BmpKind::kOneBit || Kind() == BmpKind::kEightBit; }
  // 256 colours or true colour.
  bool ManyColours() const { return Kind() == BmpKind::kEightBit || Kind() == BmpKind::kTrueColour; }
  bool Shape() const { return d->GetMask().HasShape(); }
  bool Shown() const { return d->GetMaskShown(); }
};

// The rule is copied into the handler and runs at each query, long after the mapping function has
// returned, so it must not hold references to that function's own locals.
void EnableWhen(CCmdTarget& target, UINT id, std::function<bool()> rule) {
  target.MapUpdate(id, [rule](CCmdUI* ui) { ui->Enable(rule()); });
}

// After a command that replaced or resized the image: the mask takes the image's size.
void AfterImageChange(CLumisetDoc& d) {
  if (Bmp* i = d.GetImage()) d.GetMask().SetImageSize(i->GetWidth(), i->GetHeight());
  d.RedrawPanes();
}
}  // namespace

// The window's command table, group by group.
void CEssaisImpToolDlg::MapEditorCommands() {
  MapFileCommands();
  MapConversionCommands();
  MapImageDialogCommands();
  MapMaskToolCommands();
  MapMaskCommands();
  MapMaskPlacementCommands();
  MapPhotoCommands();
}

// File and edit: new, open, save, print, quit, undo and the clipboard.
void CEssaisImpToolDlg::MapFileCommands() {
  CLumisetDoc& d = *m_doc;
  const EditorState st{m_doc.get()};
  // The address of m_widget, not its value: the table is mapped in the constructor, when no window
  // exists yet. The handlers dereference it when they run and find the window Build has made
  // since.
  QWidget* const* parent = &m_widget;
  for (UINT id : {ph::kCmdNew, ph::kCmdNewAlt}) {
    MapCommand(id, [&d] { d.New(); });
    EnableWhen(*this, id, [st] { return st.Bitmap(); });
  }
  MapCommand(ph::kCmdOpen, [this, &d] {
    if (m_mode == ph::kModeBitmap) d.LinkColourSwatch(&m_colours, m_swatch, m_widget);
    d.SetEditor(this);
    d.Open();
  });
  EnableWhen(*this, ph::kCmdOpen, [] { return true; });
  MapCommand(ph::kCmdSave, [&d] {
    // An image without a real path (new, or handed over by the host) is saved through the file
    // dialog, never into a stray file of the current folder.
    const std::string& name = d.GetImageName();
    if (name.empty() || name == "Untitled")
      d.SaveAs();
    else
      d.WriteImageFile(name);
  });
  EnableWhen(*this, ph::kCmdSave, [st] { return st.Image(); });
  MapCommand(ph::kCmdSaveAs, [&d] { d.SaveAs(); });
  EnableWhen(*this, ph::kCmdSaveAs, [st] { return st.Image(); });
  MapCommand(ph::kCmdImageInfo, [&d, parent] {
    if (PhotraInstalledDialogs().imageInfo) PhotraInstalledDialogs().imageInfo(*parent, *d.GetImage(), d.GetImageName());
  });
  EnableWhen(*this, ph::kCmdImageInfo, [st] { return st.Image() && PhotraInstalledDialogs().imageInfo; });
  MapCommand(ph::kCmdPageSetup, [this] { PhotraPageSetup(*this); });
  EnableWhen(*this, ph::kCmdPageSetup, [st] { return st.Image(); });
  MapCommand(ph::kCmdPrint, [this] { PhotraPrint(*this); });
  EnableWhen(*this, ph::kCmdPrint, [st] { return st.Image(); });
  MapCommand(ph::kCmdQuit, [this] { Quit(); });
  EnableWhen(*this, ph::kCmdQuit, [] { return true; });
  MapCommand(ph::kCmdUndo, [&d] {
    d.Undo();
    AfterImageChange(d);
  });
  EnableWhen(*this, ph::kCmdUndo, [&d] { return d.HasUndo(); });
  auto copyRule = [this, st] { return st.Image() && st.Shape() && m_mode != ph::kModePhoto; };
  MapUpdate(ph::kCmdCopy, [copyRule](CCmdUI* ui) { ui->Enable(copyRule()); });
  MapUpdate(ph::kCmdCut, [copyRule](CCmdUI* ui) { ui->Enable(copyRule()); });
  MapUpdate(ph::kCmdPaste, [this, st, &d](CCmdUI* ui) {
    ui->Enable(st.Image() && d.GetClipboard().HasImage() && m_mode != ph::kModePhoto);
  });
  // Cut: the part under the mask goes to the clipboard and the mask's area becomes value 0.
  MapCommand(ph::kCmdCut, [this, &d] {
    // The copy has to come before Cut, which sets those pixels to 0. The snapshot sits between the
    // two, before the first pixel changes.
    if (CLumisetView* pane = m_splitter->GetBitmapPane(false)) pane->CopyToClipboard();
    d.TakeUndoSnapshot();
    Cut(false);
    d.RedrawPanes();
  });
}

// Conversions between kinds and the whole-image treatments.
void CEssaisImpToolDlg::MapConversionCommands() {
  CLumisetDoc& d = *m_doc;
  const EditorState st{m_doc.get()};
  QWidget* const* parent = &m_widget;
  MapCommand(ph::kCmdGrey8, [&d] {
    d.TakeUndoSnapshot();
    Bmp* old = d.GetImage();
    // The grey picture is filled from the old one before the paint context takes it. The old one
    // is deleted last, since SetFromGrey reads it and the context refers to it until SetImage has
    // run.
    auto* grey = new Bmp8(old->GetWidth(), old->GetHeight(), old->GetPhysicalWidth(), old->GetPhysicalHeight());
    grey->SetFromGrey(*old);
    d.GetPaintContext().SetImage(grey);
    delete old;
    // The flag feeds other rules: with it set, kCmdGreyScale is disabled and the histogram and
    // 8-bit filters become possible.
    d.SetGreyFlag(true);
    AfterImageChange(d);
    d.ReloadColours();
  });
  EnableWhen(*this, ph::kCmdGrey8,
             [this, st] { return st.Bitmap() && st.Image() && st.TrueColour() && m_mode == ph::kModeBitmap; });
  MapCommand(ph::kCmdTo32, [&d] {
    Bmp* old = d.GetImage();
    // Four bytes a pixel may be more than a picture holds: the picture then stays as it is.
    if (!Bmp::CanHold(old->GetWidth(), old->GetHeight(), Bmp::kTrueColour)) {
      AfxMessageBox(Bmp::kTooLargeMessage, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    // Taken after the size check, so a refused conversion leaves no undo step behind.
    d.TakeUndoSnapshot();
    auto* colour = new Bmp32(old->GetWidth(), old->GetHeight(), old->GetPhysicalWidth(), old->GetPhysicalHeight());
    colour->FromPaletteImage(*old);
    d.GetPaintContext().SetImage(colour);
    delete old;
    AfterImageChange(d);
    d.ReloadColours();
  });
  EnableWhen(*this, ph::kCmdTo32, [this, st] {
    return st.Bitmap() && st.Image() && st.Indexed() && m_mode == ph::kModeBitmap;
  });
  MapCommand(ph::kCmdGreyScale, [&d] {
    d.TakeUndoSnapshot();
    d.GetImage()->ToGrey();
    d.SetGreyFlag(true);
    d.RedrawPanes();
    d.ReloadColours();
  });
  EnableWhen(*this, ph::kCmdGreyScale,
             [&d, st] { return st.Bitmap() && st.Image() && !d.GetGreyFlag() && st.ManyColours(); });
  MapCommand(ph::kCmdNegative, [&d] {
    d.TakeUndoSnapshot();
    d.GetImage()->Negative();
    d.RedrawPanes();
  });
  EnableWhen(*this, ph::kCmdNegative, [st] { return st.Bitmap() && st.Image(); });
  MapCommand(ph::kCmdHalftone, [&d] {
    d.TakeUndoSnapshot();
    d.GetImage()->ToGrey();
    d.GetImage()->DitherOrdered();
    d.RedrawPanes();
  });
  EnableWhen(*this, ph::kCmdHalftone, [st] { return st.Bitmap() && st.Image() && st.ManyColours(); });
  MapCommand(ph::kCmdErrorDiffusion, [&d, parent] {
    d.TakeUndoSnapshot();
    d.GetImage()->ToGrey();
    int levels = 2;
    // The answer is not tested: levels starts at 2, so a box that leaves it alone gives a halftone
    // of two levels. The picture has already been turned to grey by then.
    PhotraAskNumber(*parent, PhotraString(16446, "Number of gray levels"), levels, 2, 64);
    d.GetImage()->DitherDiffusion(levels);
    d.RedrawPanes();
  });
  EnableWhen(*this, ph::kCmdErrorDiffusion, [st] { return st.Bitmap() && st.Image() && st.ManyColours(); });
}

// The commands that run an image dialog on the image.
void CEssaisImpToolDlg::MapImageDialogCommands() {
  CLumisetDoc& d = *m_doc;
  const EditorState st{m_doc.get()};
  QWidget* const* parent = &m_widget;
  // hook is a pointer to a member of the dialog table, resolved at each run and each query rather
  // than here. A dialog installed after this window was built is therefore found. snapshot is
  // false for colour reduction, so that command takes no undo step here.
  auto imageDialog = [this, &d, parent](UINT id, bool (*PhotraDialogs::*hook)(QWidget*, Bmp&), bool snapshot,
                                                         std::function<bool()> rule) {
    MapCommand(id, [&d, parent, hook, snapshot] {
      auto run = PhotraInstalledDialogs().*hook;
      if (!run) return;
      if (snapshot) d.TakeUndoSnapshot();
      // A cancelled dialog keeps the grey flag; after OK the picture itself is asked, since a
      // correction may have added or removed colour.
      if (run(*parent, *d.GetImage())) d.SetGreyFlag(d.GetImage()->IsGrey() != 0);
      AfterImageChange(d);
    });
    MapUpdate(id, [hook, rule](CCmdUI* ui) { ui->Enable(rule() && PhotraInstalledDialogs().*hook); });
  };
  imageDialog(ph::kCmdCorrectColours, &PhotraDialogs::correctColours, true, [st] { return st.Bitmap() && st.Image(); });
  imageDialog(ph::kCmdColourReduction, &PhotraDialogs::reduceColours, false,
              [st] { return st.Bitmap() && st.Image() && st.TrueColour(); });
  imageDialog(ph::kCmdFilters, &PhotraDialogs::filters, true,
              [&d, st] {
                return st.Bitmap() && st.Image() && (st.TrueColour() || (st.Kind() == BmpKind::kEightBit && d.GetGreyFlag()));
              });
  imageDialog(ph::kCmdDeform, &PhotraDialogs::deform, true, [st] { return st.Bitmap() && st.Image(); });
  MapCommand(ph::kCmdHistogram, [&d, parent] {
    auto run = PhotraInstalledDialogs().histogram;
    if (!run) return;
    d.TakeUndoSnapshot();
    Bmp* img = d.GetImage();
    if (img->GetKind() == Bmp::kTrueColour) {
      // The histogram hook works on a grey 8-bit picture, so a true-colour one goes through a
      // temporary copy. Its values are then written back to the three channels, whatever the
      // dialog answers: 128 (0x80) becomes 0x808080. The rule below admits pictures whose grey
      // flag is set.
      Bmp8 grey(img->GetWidth(), img->GetHeight(), img->GetPhysicalWidth(), img->GetPhysicalHeight());
      grey.SetFromGrey(*img);
      run(*parent, grey);
      for (int y = 0; y < img->GetHeight(); ++y)
        for (int x = 0; x < img->GetWidth(); ++x) {
          const int g = grey.GetPixel(x, y);
          img->SetPixel(x, y, g << 16 | g << 8 | g);
        }
    } else {
      run(*parent, *img);
    }
    d.RedrawPanes();
  });
  EnableWhen(*this, ph::kCmdHistogram, [&d, st] {
    return st.Bitmap() && st.Image() && d.GetGreyFlag() && st.ManyColours() && PhotraInstalledDialogs().histogram;
  });
}

// The mask tools.
void CEssaisImpToolDlg::MapMaskToolCommands() {
  CLumisetDoc& d = *m_doc;
  const EditorState st{m_doc.get()};
  QWidget* const* parent = &m_widget;
  // needsShape tells the tools that change an existing shape from those that draw one: moving,
  // rotating and tapering need a shape, the polyline and the free contour just an image.
  struct MaskTool {
    UINT id;
    int tool;
    int cursor;
    bool needsShape;
  };
  for (const MaskTool& t : {MaskTool{ph::kCmdMoveMask, ph::kToolMoveMask, 31031, true},
                            MaskTool{ph::kCmdPolylineMask, ph::kToolPolyline, 31034, false},
                            MaskTool{ph::kCmdFreeContour, ph::kToolFreeContour, 31032, false},
                            MaskTool{ph::kCmdRotateMask, ph::kToolRotate, 31033, true},
                            MaskTool{ph::kCmdTaperH, ph::kToolTaperH, 31036, true},
                            MaskTool{ph::kCmdTaperV, ph::kToolTaperV, 31035, true}}) {
    MapCommand(t.id, [this, t] { SelectMaskTool(t.tool, t.cursor); });
    // t is captured by value because the list it comes from is gone after the loop. Every one of
    // these tools also needs the mask to be shown.
    MapUpdate(t.id, [&d, t, st](CCmdUI* ui) {
      ui->Enable((t.needsShape ? st.Shape() : st.Image()) && st.Shown());
      // A button is checked when family and number both match, because the number alone may stay
      // set while another family is active: erasing the mask, for instance, keeps the number and
      // sets kFamilyNone.
      ui->SetCheck(d.GetToolFamily() == ph::kFamilyMask && d.GetToolId() == t.tool);
    });
  }
  MapCommand(ph::kCmdMagicWand, [this] { SelectMaskTool(ph::kToolMagicWand, 31037); });
  MapUpdate(ph::kCmdMagicWand, [&d, st](CCmdUI* ui) {
    ui->Enable(st.Image() && st.ManyColours() && st.Shown());
    ui->SetCheck(d.GetToolFamily() == ph::kFamilyMask && d.GetToolId() == ph::kToolMagicWand);
  });
  MapCommand(ph::kCmdPullVertices, [this, &d, parent] {
    SelectMaskTool(ph::kToolPullVertices, 31039);
    CMask& mask = d.GetMask();
    mask.m_take = 0;
    mask.m_every = 0;
    mask.m_from = 0;
    // The last index of the mask's first contour: 12 points give 11, and an empty mask gives 0.
    // The values are set before the dialog runs, so each call starts from the full range.
    mask.m_to = mask.empty() ? 0 : static_cast<int>(mask.front().size()) - 1;
    if (PhotraInstalledDialogs().ngon) PhotraInstalledDialogs().ngon(*parent, mask);
    d.RedrawPanes();
  });
  MapUpdate(ph::kCmdPullVertices, [&d, st](CCmdUI* ui) {
    ui->Enable(st.Shape() && st.Shown());
    ui->SetCheck(d.GetToolFamily() == ph::kFamilyMask && d.GetToolId() == ph::kToolPullVertices);
  });
}

// The mask's shape, the image it cuts and the cuts.
void CEssaisImpToolDlg::MapMaskCommands() {
  CLumisetDoc& d = *m_doc;
  const EditorState st{m_doc.get()};
  QWidget* const* parent = &m_widget;
  MapCommand(ph::kCmdChooseMask, [&d, parent] {
    // The family is set before the dialog opens, so cancelling leaves the previous tool number
    // active under kFamilyMask.
    d.SetTool(ph::kFamilyMask, d.GetToolId());
    int choice = -1;
    CMaskShapeDlg dialog;
    dialog.SetResult(&choice);
    if (dialog.DoModal() != IDOK || choice < 0) return;
    d.SetTool(ph::kFamilyMask, choice);
    if (choice == ph::kToolNgon) {
      int edges = d.GetMask().GetEdges();
      if (PhotraAskNumber(*parent, PhotraString(16447, "Number of edges"), edges, 3, 100)) d.GetMask().SetEdges(edges);
    } else if (choice == ph::kToolSymbol) {
      const std::string path = PhotraAskPath(*parent, true, "Fichiers HPGL(*.hpg)|*.hpg|", "*.hpg");
      if (!path.empty()) {
        if (Bmp* i = d.GetImage()) d.GetMask().SetImageSize(i->GetWidth(), i->GetHeight());
        d.GetMask().LoadFromFile(path.c_str());
      }
      d.SetTool(ph::kFamilyNone, ph::kToolSymbol);
    }
    d.RedrawPanes();
  });
  EnableWhen(*this, ph::kCmdChooseMask, [st] { return st.Image() && st.Shown(); });
  auto shapeShown = [st] { return st.Shape() && st.Shown(); };
  MapCommand(ph::kCmdEraseMask, [&d] {
    d.SetTool(ph::kFamilyNone, d.GetToolId());
    d.GetMask().Clear();
    d.RedrawPanes();
  });
  EnableWhen(*this, ph::kCmdEraseMask, shapeShown);
  MapCommand(ph::kCmdMaskAsImage, [&d] {
    Bmp* old = d.GetImage();
    CMask& mask = d.GetMask();
    const Rect r = mask.GetPlacement();
    const int H = old->GetHeight();
    // The placement counts rows from the opposite edge to Crop, so both are mirrored: in a picture
    // 100 high, top 10 becomes 89 and bottom 40 becomes 59.
    Bmp* cut = old->Crop(r.left, H - r.top - 1, r.right, H - r.bottom - 1);
    // Without a cut-out the command stops before the snapshot, with picture, mask and undo
    // untouched.
    if (!cut) return;
    d.TakeUndoSnapshot();
    d.SetTool(ph::kFamilyMask, d.GetToolId());
    mask.GetTracker() = r;
    d.GetPaintContext().SetImage(cut);
    delete old;
    mask.SetImageSize(cut->GetWidth(), cut->GetHeight());
    // The cut picture begins at the old placement's corner, so the mask keeps its size and moves
    // to the origin: left 30, top 10, right 80, bottom 40 becomes 0, 0, 50, 30.
    mask.SetPlacement(Rect{0, 0, r.right - r.left, r.bottom - r.top});
    AfterImageChange(d);
  });
  EnableWhen(*this, ph::kCmdMaskAsImage, shapeShown);
  MapCommand(ph::kCmdCutInside, [this, &d] {
    d.TakeUndoSnapshot();
    // Passing true keeps the inside and erases the rest; the command below does the reverse.
    Cut(true);
    d.RedrawPanes();
  });
  EnableWhen(*this, ph::kCmdCutInside, shapeShown);
  MapCommand(ph::kCmdCutOutside, [this, &d] {
    d.TakeUndoSnapshot();
    Cut(false);
    d.RedrawPanes();
  });
  EnableWhen(*this, ph::kCmdCutOutside, shapeShown);
}

// The mask's placement on the image: centred across or down, stretched, shown or hidden.
void CEssaisImpToolDlg::MapMaskPlacementCommands() {
  CLumisetDoc& d = *m_doc;
  const EditorState st{m_doc.get()};
  auto shapeShown = [st] { return st.Shape() && st.Shown(); };
  MapCommand(ph::kCmdCentreX, [&d] {
    CMask& mask = d.GetMask();
    Rect r = mask.GetPlacement();
    const int h = std::abs(r.bottom - r.top);
    // Moves the mask up or down: for an image 300 high and a mask 100 high, top becomes 100 and
    // bottom 200. The absolute height lets an inverted rectangle work too, and leaves it with top
    // before bottom. A mask taller than the image sticks out equally at both ends.
    r.top = (mask.GetImageHeight() - h) / 2;
    r.bottom = r.top + h;
    mask.SetPlacement(r);
    d.RedrawPanes();
  });
  EnableWhen(*this, ph::kCmdCentreX, shapeShown);
  MapCommand(ph::kCmdCentreY, [&d] {
    CMask& mask = d.GetMask();
    Rect r = mask.GetPlacement();
    const int w = std::abs(r.right - r.left);
    r.left = (mask.GetImageWidth() - w) / 2;
    r.right = r.left + w;
    mask.SetPlacement(r);
    d.RedrawPanes();
  });
  EnableWhen(*this, ph::kCmdCentreY, shapeShown);
  MapCommand(ph::kCmdStretchH, [&d] {
    d.GetMask().StretchHorizontally();
    d.RedrawPanes();
  });
  EnableWhen(*this, ph::kCmdStretchH, shapeShown);
  MapCommand(ph::kCmdStretchV, [&d] {
    d.GetMask().StretchVertically();
    d.RedrawPanes();
  });
  EnableWhen(*this, ph::kCmdStretchV, shapeShown);
  MapCommand(ph::kCmdShowMask, [&d] {
    d.SetMaskShown(!d.GetMaskShown());
    d.RedrawPanes();
  });
  // Asks for a shape but not for a shown one, or a hidden mask could not be brought back.
  EnableWhen(*this, ph::kCmdShowMask, [st] { return st.Shape(); });
}

// The photo mode's treatment and its extra tool bar.
void CEssaisImpToolDlg::MapPhotoCommands() {
  CLumisetDoc& d = *m_doc;
  const EditorState st{m_doc.get()};
  MapCommand(ph::kCmdMakeTreatment, [this, &d, st] {
    d.TakeUndoSnapshot();
    // The outside is erased before the two-level diffusion; without a shape the entire picture is
    // treated.
    if (st.Shape()) Cut(true);
    d.GetImage()->DitherDiffusion(2);
    d.RedrawPanes();
  });
  EnableWhen(*this, ph::kCmdMakeTreatment, [this, st] { return m_mode == ph::kModePhoto && st.Image(); });
  MapCommand(ph::kCmdMoreOptions, [this] {
    m_extraShown = !m_extraShown;
    for (auto& [resource, bar] : m_bars)
      if (resource == 193) bar->setVisible(m_extraShown);
  });
  EnableWhen(*this, ph::kCmdMoreOptions, [this] { return m_mode == ph::kModePhoto; });
}
