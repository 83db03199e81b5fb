// The application's commands: documents and models, machine setup, the tool database and help;
// the open and save dialog of the program; and the menu, accelerator and tool bar tables of the
// main frame and the document windows.
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/aboutdlg.h"
#include "shell/draftaapi.h"
#include "shell/draftaapp.h"
#include "shell/draftadoctemplate.h"
#include "shell/findfiledlg.h"
#include "shell/helppages.h"
#include "shell/installservices.h"
#include "shell/kxfileopensave.h"
#include "shell/mainframe.h"
#include "shell/programsound.h"
#include "shell/unitvalues.h"
#include "toolra.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "view/draftaview.h"
#include "win/filepaths.h"
#include "win/profile.h"

namespace {

using qv::ui::kEndPopup;
using qv::ui::kPopup;

// Menus of the main frame without a document (128) and of a document window (129). Every
// command of the drawing has its place in the document window's menus; an item whose command no
// module handles yet is shown disabled (the frame disables a command nobody handles). Without a
// document only the commands that need none are offered.
const qv::ui::MenuItemSpec kFileNoDocument[] = {
    {0, "&File", kPopup},
    {ID_FILE_NEW, "&New\tCtrl+N"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {33084, "Open model...\tCtrl+M"},
    {0, nullptr},
    {ID_FILE_PRINT_SETUP, "&Print setup..."},
    {0, nullptr},
    {ID_APP_EXIT, "E&xit\tCtrl+Q"},
    {0, nullptr, kEndPopup},
};
// The end-to-end tests reach "Machining..." as the File menu's eighth command.
const qv::ui::MenuItemSpec kFileDocument[] = {
    {0, "&File", kPopup},
    {ID_FILE_NEW, "&New\tCtrl+N"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {33084, "Open model...\tCtrl+M"},
    {ID_FILE_SAVE, "&Save\tCtrl+S"},
    {ID_FILE_SAVE_AS, "Save &as..."},
    {0, nullptr},
    {32769, "I&mport..."},
    {32770, "E&xport..."},
    {0, nullptr},
    {33016, "Machining..."},
    {0, nullptr},
    {32857, "Symbol library..."},
    {32840, "Connectors..."},
    {0, nullptr},
    {33021, "Select scanner..."},
    {33024, "Scan..."},
    {0, nullptr},
    {ID_FILE_CLOSE, "&Close"},
    {0, nullptr},
    {ID_FILE_PRINT, "&Print..."},
    {ID_FILE_PRINT_PREVIEW, "Print preview..."},
    {ID_FILE_PRINT_SETUP, "&Print setup..."},
    {0, nullptr},
    {ID_APP_EXIT, "E&xit\tCtrl+Q"},
    {0, nullptr, kEndPopup},
    // The Edit menu of the drawing: undo and redo name their step once the menu opens.
    {0, "&Edit", kPopup},
    {57643, "&Undo %s\tCtrl+Z"},
    {57644, "Redo %s\tCtrl+A"},
    {0, nullptr},
    {57635, "Cut\tCtrl+X"},
    {57634, "&Copy\tCtrl+C"},
    {57637, "Paste\tCtrl+V"},
    {32796, "Delete\tDel"},
    {0, nullptr},
    {32886, "Select all\tCtrl+L"},
    {0, nullptr},
    {33089, "Clear undo stack"},
    {0, nullptr, kEndPopup},
    {0, "&View", kPopup},
    {ID_VIEW_ZOOMWINDOW, "&Zoom"},
    {ID_VIEW_ZOOMPREVIOUS, "Last zoom"},
    {ID_VIEW_ZOOMALL, "Max all"},
    {ID_VIEW_ZOOMMATERIAL, "Zoom &material"},
    {ID_VIEW_ZOOMSELECTION, "Zoom selection"},
    {0, nullptr},
    {ID_VIEW_REDRAW, "&Redraw\tCtrl+W"},
    {ID_VIEW_FASTREDRAW, "Fast redraw\tCtrl+R"},
    {0, nullptr},
    {ID_VIEW_XY, "2D &XY view\tCtrl+1"},
    {ID_VIEW_YZ, "2D &YZ view\tCtrl+2"},
    {ID_VIEW_XZ, "2D X&Z view\tCtrl+3"},
    {ID_VIEW_ENGRAVER, "3D engraver\tCtrl+4"},
    {ID_VIEW_ISO, "3D &Iso view\tCtrl+5"},
    {ID_VIEW_3D, "3&D view...\tCtrl+6"},
    {0, nullptr},
    {ID_VIEW_WIRESENS, "Wire sens"},
    {ID_VIEW_WIRECOLOR, "Wire color"},
    {ID_VIEW_FILLCOLOR, "Fill color"},
    {ID_VIEW_PREVIEW, "Preview...\tF4"},
    {0, nullptr},
    {32835, "&Grid.."},
    {33190, "Grid on/off\tCtrl+G"},
    {32836, "&Guide layer..."},
    {ID_VIEW_SNAPMODE, "Snap mode...\tF3"},
    {33188, "Previous snap position\tCtrl+D"},
    {33189, "Next snap position\tCtrl+F"},
    {ID_VIEW_CURSORPOS, "Cursor position..\tF2"},
    {0, nullptr, kEndPopup},
    // Drawing: the tools that create objects, the material and the measures.
    {0, "&Object", kPopup},
    {33098, "Selection tool"},
    {0, nullptr},
    {33012, "Marker"},
    {32852, "Rectangle"},
    {32853, "Rounded/chamfered rectangle..."},
    {32854, "Ellipse"},
    {32855, "Circle"},
    {32970, "Circle (3 points)"},
    {32971, "Circle (2 points)"},
    {32972, "Arc"},
    {32973, "Arc (3 points)"},
    {32856, "Polygon..."},
    {32865, "Star..."},
    {32859, "Sketching tool"},
    {32858, "Freehand curve"},
    {514, "Double-line"},
    {512, "Arrow..."},
    {0, nullptr},
    {32841, "Holes for fixation..."},
    {33163, "Ruler\\Dialer..."},
    {0, nullptr},
    {32828, "&Material..."},
    {0, "Measure", kPopup},
    {32868, "Distance measurement"},
    {32869, "Size measurement"},
    {32870, "Angle measurement"},
    {32916, "Perimeter measurement"},
    {32928, "Area measurement"},
    {32929, "Volume measurement"},
    {0, nullptr, kEndPopup},
    {0, nullptr},
    {33037, "Information...."},
    {33000, "Variables..."},
    {0, nullptr, kEndPopup},
    {0, "&Arrange", kPopup},
    {32876, "Group"},
    {32877, "Ungroup"},
    {32900, "Combine"},
    {32901, "Uncombine"},
    {0, nullptr},
    {0, "Align", kPopup},
    {32908, "Left align"},
    {32909, "Right align"},
    {32910, "Top align"},
    {32911, "Bottom align"},
    {32924, "Vertical align"},
    {32923, "Horizontal align"},
    {0, nullptr},
    {32974, "Vertical alignment"},
    {32975, "Horizontal alignment"},
    {0, nullptr},
    {32912, "Horizontal center"},
    {32913, "Vertical center"},
    {0, nullptr},
    {32979, "Horizontal spacing"},
    {32980, "Vertical spacing"},
    {0, nullptr},
    {32978, "Boxing"},
    {32976, "Horizontal boxing"},
    {32977, "Vertical boxing"},
    {0, nullptr, kEndPopup},
    {0, "Transform", kPopup},
    {32834, "Move object"},
    {32917, "Scale"},
    {32919, "Rotation"},
    {32996, "Stretch"},
    {33082, "Flip plan"},
    {0, nullptr},
    {32954, "Vertical mirror"},
    {32955, "Horizontal mirror"},
    {548, "Mirror along axis"},
    {0, nullptr, kEndPopup},
    {0, "Duplicate", kPopup},
    {32956, "Duplication"},
    {32957, "Linear duplication"},
    {32958, "Circular duplication"},
    {33043, "Multi copy..."},
    {33066, "Duplication on a curve"},
    {32961, "Blend..."},
    {0, nullptr, kEndPopup},
    {0, nullptr, kEndPopup},
    // Curves: the operations on whole curves, then the curve-point mode and its commands.
    {0, "&Curves", kPopup},
    {32902, "Convert into curves"},
    {32981, "Convert into circle/ellipse/rectangle..."},
    {33053, "Reverse contour"},
    {33054, "Segmentation..."},
    {33199, "Vectorize in arc and segments"},
    {32960, "Envelope"},
    {33080, "Offset..."},
    {0, nullptr},
    {33077, "Join"},
    {33078, "Common"},
    {33079, "Subtract"},
    {33081, "Not common"},
    {0, nullptr},
    {33110, "Point mode"},
    {0, "Points", kPopup},
    {32962, "Add point"},
    {32963, "Remove point"},
    {32967, "Continuous point"},
    {32969, "Start point"},
    {0, nullptr},
    {33069, "Align points vertically"},
    {33070, "Align points horizontally"},
    {0, nullptr},
    {33064, "Rounded angle..."},
    {33065, "Chamfered angle..."},
    {0, nullptr},
    {32964, "Connect 2 points"},
    {32965, "Disconnect point"},
    {0, nullptr},
    {551, "Vertical projection"},
    {552, "Horizontal projection"},
    {550, "Orthogonal projection"},
    {0, nullptr, kEndPopup},
    {0, "Between nodes", kPopup},
    {32792, "Cut"},
    {32794, "Delete"},
    {32797, "Move contour"},
    {0, nullptr},
    {32798, "Linearize"},
    {557, "Linearize in angle"},
    {32799, "Linearize in  arc"},
    {32801, "Linearize in curve"},
    {0, nullptr, kEndPopup},
    {0, "Whole curve", kPopup},
    {33076, "Connection"},
    {33196, "Refine curve"},
    {33198, "Explode a curve"},
    {33223, "Curve simplification..."},
    {0, nullptr},
    {32906, "Tangeantial Arc"},
    {32907, "Bi-arc"},
    {0, nullptr, kEndPopup},
    {0, nullptr, kEndPopup},
    {0, "Te&xt", kPopup},
    {33099, "New text"},
    {33161, "Free text"},
    {33160, "Text into rectangle"},
    {33103, "Auto text"},
    {33104, "Columns text"},
    {33093, "Arc text"},
    {33168, "Diagonal text..."},
    {33169, "Vertical text..."},
    {33162, "Text on a curve"},
    {0, nullptr},
    {32932, "Character attributes..."},
    {32952, "Line/Curve text..."},
    {32982, "Special character..."},
    {33018, "Style..."},
    {0, "Position", kPopup},
    {32985, "On base line"},
    {32986, "Under base line"},
    {32987, "Above base line"},
    {32983, "Exponent"},
    {32984, "Suffix"},
    {0, nullptr, kEndPopup},
    {0, "Insert", kPopup},
    {32988, "Horizontal insert spacing"},
    {32989, "Vertical insert spacing"},
    {32990, "Reference Auto Tab"},
    {32991, "Call Auto Tab"},
    {32992, "Variable text..."},
    {0, nullptr, kEndPopup},
    {0, nullptr},
    {33157, "Font edition"},
    {0, nullptr, kEndPopup},
    {0, "&Surfaces", kPopup},
    {32897, "Cylinder"},
    {32925, "Cone"},
    {32898, "Sphere"},
    {32927, "Tore"},
    {1503, "Ellipsoid patch"},
    {34000, "Box"},
    {32944, "Bilinear surface"},
    {0, nullptr},
    {34001, "Skinned surface with 1 rail"},
    {34002, "Skinned surface with 2 rails"},
    {32950, "Skinned surface"},
    {32949, "Swept surface"},
    {33058, "Coons surface"},
    {32941, "Ruled surface"},
    {33057, "Surface of revolution..."},
    {0, nullptr},
    {32948, "Extend untrimmed surface edge..."},
    {34003, "Merge surfaces..."},
    {33201, "Swap uv"},
    {0, nullptr},
    {33056, "Basic mapping..."},
    {32930, "Cylindrical mapping..."},
    {32934, "Conical mapping..."},
    {33055, "Parallel projection..."},
    {0, nullptr},
    {33075, "Relief from image"},
    {34004, "Relief approximation..."},
    {0, nullptr},
    {0, "Re&lief", kPopup},
    {33067, "Relivo tools"},
    {33205, "Change Relivo in edition"},
    {32867, "Viewer"},
    {0, nullptr},
    {33071, "Smoothing..."},
    {33072, "Male/Female"},
    {560, "Die/Stamp..."},
    {33183, "Adjust dynamic..."},
    {32937, "Erase Relivo area"},
    {33180, "Modify for a tool..."},
    {0, nullptr},
    {33068, "Create section..."},
    {33074, "Grey level texture"},
    {0, nullptr},
    {32933, "Linear 3D texturing..."},
    {32920, "Circular 3D texturing..."},
    {16123, "Procedural texturing..."},
    {32931, "Perling..."},
    {33191, "Define pattern and fill"},
    {32998, "Facet..."},
    {33004, "Curves sweeping..."},
    {33182, "Flat skin..."},
    {33181, "Slices..."},
    {32935, "Cut"},
    {16122, "Color map"},
    {33073, "Realistic view/rendering"},
    {32938, "Light direction..."},
    {33178, "Test for a tool..."},
    {0, nullptr},
    {32914, "Combine surfaces..."},
    {33179, "Lay..."},
    {32936, "Warping grid..."},
    {0, nullptr},
    {32921, "Align plan 0"},
    {32997, "Z positioning..."},
    {0, nullptr, kEndPopup},
    {0, nullptr, kEndPopup},
    {0, "Tool&paths", kPopup},
    {599, "Create toolpath"},
    {600, "Toolpaths list"},
    {33016, "Machining..."},
    {0, nullptr},
    {584, "Tool simulation"},
    {33186, "Special tool from a profile"},
    {33185, "Colors for CAM..."},
    {572, "CAM module"},
    {0, nullptr},
    {33013, "Tools data base..."},
    {33049, "Setup machines..."},
    {0, nullptr, kEndPopup},
    {0, "Too&ls", kPopup},
    {33090, "Options...\tF10"},
    {0, nullptr},
    {33092, "Dravenmark Mode"},
    {33100, "Scrivane mode"},
    {0, nullptr},
    {33023, "Vectorize parameters..."},
    {32860, "Vectorize"},
    {33094, "Photo"},
    {32903, "Bitmap editor"},
    {33003, "Scan 3D"},
    {33095, "Wirevu"},
    {33216, "Iges convertor"},
    {0, nullptr},
};
// Keys beside the menus' own: the Delete item's key under its keyboard's name and the redo keys
// users bring from other programs.
const qv::ui::AcceleratorSpec kDocumentKeys[] = {
    {32796, "Del"}, {57644, "Ctrl+Y"}, {57644, "Ctrl+Shift+Z"},
};
const qv::ui::MenuItemSpec kToolsAndHelp[] = {
    {33049, "Setup machines..."},
    {33013, "Tools data base..."},
    {33046, "Find..."},
    {0, nullptr, kEndPopup},
};
// The palettes the document window shows or hides, and the arrangement of its windows.
const qv::ui::MenuItemSpec kWindowDocument[] = {
    {0, "&Window", kPopup},
    {CMainFrame::kWindowCascade, "&Cascade"},
    {CMainFrame::kWindowTile, "&Tile"},
    {0, nullptr},
    {32811, "Text mode"},
    {33105, "Geometrical shapes"},
    {33106, "Alignment tools"},
    {33107, "Duplication tools"},
    {33108, "Transformation tools"},
    {33109, "Special effects tools"},
    {33156, "Surface creation and manipulation tools"},
    {32918, "Measurement tools"},
    {33187, "Snap palette"},
    {33047, "Colors"},
    {0, nullptr},
    {33215, "Special effects tools in Relivo"},
    {33208, "Viewer tools"},
    {33213, "Relief tool fit"},
    {0, nullptr, kEndPopup},
};
const qv::ui::MenuItemSpec kHelp[] = {
    {0, "&Help", kPopup},
    {ID_DEFAULT_HELP, "&Contents\tF1"},
    {32771, "&Search for Help on..."},
    {ID_HELP_USING, "&How to use Help"},
    {0, nullptr},
    {ID_APP_ABOUT, "&About..."},
    {0, nullptr, kEndPopup},
};
const qv::ui::MenuItemSpec kToolsOpen[] = {{0, "Too&ls", kPopup}};

// Tool bars. A palette shows every button of its tools; a button whose command is not built yet
// stays disabled (the bars disable a command nobody handles).
const UINT kMainToolBarButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, 57643, 57644, 57635, 57634, 57637,
                                    0, 572, 0, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, 0, ID_APP_ABOUT};
// The main tool bar of the Dravenmark mode: files, the two palettes the mode docks at the top,
// printing. Leaving the mode is a menu command, since it remakes every bar.
const UINT kDravenmarkToolBarButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, 33105, 33106, 0, ID_FILE_PRINT,
                                          0, ID_APP_ABOUT};
// The main tool palette: selection, text, shapes and point modes; import, export, scanner,
// vectorisation, symbol library, ruler and dialer, drilling; combine, uncombine, convert into
// curves; colours and colours for CAM; the alignment, duplication, transformation, special effects
// and surface palettes; photo, bitmap editor and 3D scan.
const UINT kMainToolPaletteButtons[] = {33098, 32811, 33105, 33110, 32769, 32770, 33024, 32860,
                                        32857, 33163, 32841, 32900, 32901, 32902, 33047, 33185,
                                        33106, 33107, 33108, 33109, 33156, 33094, 32903, 33003};
const UINT kTextPaletteButtons[] = {33161, 33157};
// The shapes palette: marker, the two-point shapes, circles and arcs by points, polygon, star,
// sketching, double line and arrow.
const UINT kShapesPaletteButtons[] = {33012, 32852, 32853, 32854, 32855, 32970, 32972,
                                      32973, 32856, 32865, 32859, 514, 512};
const UINT kPointPaletteButtons[] = {33110};
// The measurement palette with the tool simulation; the CAM palette: the toolpath windows, the tool
// database and the special tool from a drawn profile.
const UINT kMeasurementPaletteButtons[] = {32918, 584};
const UINT kCamPaletteButtons[] = {599, 600, 33013, 33186};
const UINT kReliefToolPaletteButtons[] = {33215, 33208, 33213};
// Special effects: the booleans, offset, envelope and the contour tools.
const UINT kContourPaletteButtons[] = {33077, 33078, 33079, 33081, 33080, 32960, 33053, 33054, 32981, 33199};
// Transformations: move, scale, rotate, stretch, flip, the two mirrors and the mirror along an axis.
const UINT kTransformPaletteButtons[] = {32834, 32917, 32919, 32996, 33082, 32954, 32955, 548};
// Duplications: duplicate, linear, circular, multi copy, on a curve, blend.
const UINT kDuplicationPaletteButtons[] = {32956, 32957, 32958, 33043, 33066, 32961};
// Alignments: the four sides, the two axes, centring on the material, boxing, alignment, spacing.
const UINT kAlignmentPaletteButtons[] = {32908, 32909, 32910, 32911, 32924, 32923, 32912, 32913,
                                         32978, 32976, 32977, 32975, 32974, 32979, 32980};
const UINT kSurfacePaletteButtons[] = {32898, 32897, 32925, 32927, 1503,  34000, 33057, 33058, 32944, 32941, 32949,
                                       32950, 34001, 34002, 33055, 32930, 32934, 33056, 32948, 34003, 34004, 33201};
const UINT kNoButtons[] = {0};

}  // namespace

void RegisterShellResources() {
  static std::vector<qv::ui::MenuItemSpec> noDocument, document;
  if (noDocument.empty()) {
    noDocument.insert(noDocument.end(), std::begin(kFileNoDocument), std::end(kFileNoDocument));
    noDocument.insert(noDocument.end(), std::begin(kToolsOpen), std::end(kToolsOpen));
    noDocument.insert(noDocument.end(), std::begin(kToolsAndHelp), std::end(kToolsAndHelp));
    noDocument.insert(noDocument.end(), std::begin(kHelp), std::end(kHelp));
    document.insert(document.end(), std::begin(kFileDocument), std::end(kFileDocument));
    document.insert(document.end(), std::begin(kToolsAndHelp), std::end(kToolsAndHelp));
    document.insert(document.end(), std::begin(kWindowDocument), std::end(kWindowDocument));
    document.insert(document.end(), std::begin(kHelp), std::end(kHelp));
  }
  qv::ui::RegisterMenuTemplate({128, noDocument});
  qv::ui::RegisterMenuTemplate({129, document});
  qv::ui::RegisterAcceleratorTemplate({129, kDocumentKeys});
  const struct {
    UINT id;
    std::span<const UINT> buttons;
  } bars[] = {
      {128, kMainToolBarButtons}, {175, kDravenmarkToolBarButtons},  {161, kMainToolPaletteButtons},
      {167, kTextPaletteButtons}, {145, kPointPaletteButtons}, {180, kPointPaletteButtons},
      {184, kMeasurementPaletteButtons}, {183, kCamPaletteButtons}, {171, kReliefToolPaletteButtons},
      {147, kContourPaletteButtons}, {151, kShapesPaletteButtons}, {153, kTransformPaletteButtons},
      {154, kDuplicationPaletteButtons}, {155, kAlignmentPaletteButtons}, {164, kSurfacePaletteButtons}, {185, kNoButtons}, {186, kNoButtons}, {187, kNoButtons}, {188, kNoButtons},
      {189, kNoButtons},
  };
  for (const auto& b : bars) qv::ui::RegisterToolBarTemplate({b.id, b.buttons});
}

// ---- the open and save dialog

namespace {
// The folder of a chosen file, without its trailing separator ("/" for a file at the root).
std::string FolderOf(const std::string& path) { return std::string(qv::PathFolder(path)); }
}  // namespace

BOOL CDraftaApp::PromptFileName(CString& path, UINT titleId, DWORD flags, BOOL open, CDocTemplate* docTemplate,
                                CCmdTarget* target) {
  // Filters: the given template's, or every template's, then all files.
  std::string filter;
  CString defaultExtension;
  for (CDocTemplate* t : GetDocTemplates()) {
    if (docTemplate && t != docTemplate) continue;
    CString name, ext;
    if (t->GetDocString(name, CDocTemplate::filterName) && t->GetDocString(ext, CDocTemplate::filterExt)) {
      filter += name.Utf8() + "|*" + ext.Utf8() + "|";
      if (docTemplate) defaultExtension = ext.Utf8().substr(1).c_str();
    }
  }
  std::string all = "All Files (*.*)";
  qv::ui::FindString(AFX_IDS_ALLFILTER, all);
  filter += all + "|*.*||";
  std::unique_ptr<CKXFileOpenSave> dialog;
  if (open) {
    dialog = std::make_unique<CKXFileDialog>(filter.c_str(), m_pMainWnd);
  } else {
    auto save = std::make_unique<CKXFileSaveDialog>(filter.c_str(), m_pMainWnd);
    save->SetDocument(dynamic_cast<CDraftaDoc*>(target));
    dialog = std::move(save);
  }
  std::string title;
  if (qv::ui::FindString(titleId, title)) dialog->m_ofn.lpstrTitle = title.c_str();
  dialog->m_ofn.Flags |= flags;
  dialog->m_ofn.hwndOwner = m_pMainWnd;
  dialog->m_ofn.lpstrFile = path;
  if (!defaultExtension.IsEmpty()) {
    dialog->m_ofn.lpstrDefExt = defaultExtension;
    dialog->m_ofn.nFilterIndex = 1;
  }
  // The active drawing's folder, else the folder chosen last.
  const std::string documentFolder = ActiveDocumentFolder();
  dialog->m_ofn.lpstrInitialDir = documentFolder.empty() ? GetProfileString("Path", "Doc", "") : CString(documentFolder);
  if (dialog->DoModal() != 1) return FALSE;
  path = dialog->GetPathName();
  WriteProfileString("Path", "Doc", FolderOf(path.Utf8()).c_str());
  return TRUE;
}

BOOL CDraftaApp::DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL open, CDocTemplate* docTemplate) {
  return PromptFileName(fileName, titleId, flags, open, docTemplate, nullptr);
}

BOOL CDraftaApp::PromptSaveName(CString& path, const char* filter, const char* defaultExtension,
                                const char* initialFolder, CDraftaDoc* document) {
  CKXFileSaveDialog dialog(filter, m_pMainWnd);
  dialog.SetDocument(document);
  std::string title = "Save As";
  qv::ui::FindString(AFX_IDS_SAVEFILE, title);
  dialog.m_ofn.lpstrTitle = title.c_str();
  dialog.m_ofn.Flags |= OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
  dialog.m_ofn.hwndOwner = m_pMainWnd;
  dialog.m_ofn.lpstrFile = path;
  dialog.m_ofn.lpstrDefExt = defaultExtension ? defaultExtension : "";
  dialog.m_ofn.lpstrInitialDir = initialFolder && *initialFolder ? CString(initialFolder) : GetProfileString("Path", "Doc", "");
  if (dialog.DoModal() != 1) return FALSE;
  path = dialog.GetPathName();
  return TRUE;
}

// ---- commands

void CDraftaApp::OnFileNew() {
  if (CMainFrame* frame = GetMainFrame())
    if (CMDIChildWnd* child = frame->MDIGetActive())
      if (auto* view = dynamic_cast<CDraftaView*>(child->GetActiveView())) {
        if (CStatusBar* bar = &frame->GetStatusBarObject(); bar->GetWidget()) view->SetLayerBarFont(bar->GetWidget()->font());
        view->RefreshLayerBar();
      }
  CWinApp::OnFileNew();
}

void CDraftaApp::OnFileOpen() {
  CString name;
  if (!PromptFileName(name, AFX_IDS_OPENFILE, 0x1004, TRUE, nullptr, nullptr)) return;
  OpenDocumentFile(name);
}

void CDraftaApp::OnOpenModel() {
  std::string filter = "Quilvar model (*.kxm)|*.kxm||";
  qv::ui::FindString(259, filter);
  CKXFileDialog dialog(filter.c_str(), m_pMainWnd);
  std::string title = "Open";
  qv::ui::FindString(AFX_IDS_OPENFILE, title);
  dialog.m_ofn.lpstrTitle = title.c_str();
  dialog.m_ofn.Flags |= OFN_FILEMUSTEXIST;
  dialog.m_ofn.hwndOwner = m_pMainWnd;
  dialog.m_ofn.lpstrInitialDir = GetProfileString("Path", "Model", "");
  if (dialog.DoModal() != 1) return;
  const std::string chosen = dialog.GetPathName().Utf8();
  WriteProfileString("Path", "Model", FolderOf(chosen).c_str());
  if (GetDocTemplates().empty()) return;
  if (auto* t = dynamic_cast<CDraftaDocTemplate*>(GetDocTemplates().front())) t->OpenModel(chosen.c_str());
}

void CDraftaApp::OnNewFromModel() {
  if (GetDocTemplates().empty()) return;
  if (auto* t = dynamic_cast<CDraftaDocTemplate*>(GetDocTemplates().front())) t->NewFromModel();
}

// The display unit of the active document, or the installation's with no document open.
int CDraftaApp::ActiveDocumentUnit() { return GetDraftaUnit(); }

void CDraftaApp::OnSetupMachines() {
  using SetupFn = void (*)(CWnd*, int);
  HMODULE cutra = GetModule("Cutra");
  auto setup = cutra ? reinterpret_cast<SetupFn>(GetProcAddress(cutra, "CutraSetup")) : nullptr;
  if (!setup) {
    ReportMissingModule("Cutra");
    return;
  }
  setup(IsAppStarted() ? m_pMainWnd : nullptr, ActiveDocumentUnit());
}

void CDraftaApp::OnToolsDatabase() {
  CMainFrame* frame = GetMainFrame();
  auto* doc = frame ? dynamic_cast<CDraftaDoc*>(frame->GetActiveDocument()) : nullptr;
  if (doc) doc->UpdateUsedTools();
  int32_t modified = 0;
  BdODbEditDlg(m_pMainWnd, ActiveDocumentUnit(), &modified, 191);
  // The tools edited there go back into the document's toolpaths.
  if (doc && modified) doc->ApplyModifiedUsedTools();
}

void CDraftaApp::OnAppAbout() {
  CAboutDlg about;
  about.DoModal();
}

void CDraftaApp::OnFind() {
  CFindFileDlg find(m_pMainWnd);
  if (find.DoModal() == CFindFileDlg::kOpenCode) OpenDocumentFile(find.m_szPath);
}

void CDraftaApp::OnBravo() {
  if (m_nSound && GetProfileInt("SOUND", "SOUND", 1) != 0) PlayProgramSound("SndBravo", false);
}

void CDraftaApp::WinHelp(DWORD, UINT command) {
  // The help's own page for help on help; every other request (contents, search, a context the
  // pages do not name) opens the contents.
  help::OpenPage(command == HELP_HELPONHELP ? "usinghelp.html" : kHelpContentsPage);
}

void CDraftaApp::OnHelpSearch() { WinHelp(0, HELP_PARTIALKEY); }

void CDraftaApp::OnHelpUsing() { WinHelp(0, HELP_HELPONHELP); }
