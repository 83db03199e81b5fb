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
#include "shell/commandids.h"
#include "shell/draftaapi.h"
#include "shell/draftaapp.h"
#include "shell/draftadoctemplate.h"
#include "shell/findfiledlg.h"
#include "shell/helppages.h"
#include "shell/installservices.h"
#include "shell/kxfileopensave.h"
#include "shell/mainframe.h"
#include "shell/printsetup.h"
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
    {ID_OPEN_MODEL, "Open model...\tCtrl+M"},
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
    {ID_OPEN_MODEL, "Open model...\tCtrl+M"},
    {ID_FILE_SAVE, "&Save\tCtrl+S"},
    {ID_FILE_SAVE_AS, "Save &as..."},
    {0, nullptr},
    {ID_IMPORT, "I&mport..."},
    {ID_EXPORT, "E&xport..."},
    {0, nullptr},
    {ID_MACHINING, "Machining..."},
    {0, nullptr},
    {ID_SYMBOL_LIBRARY, "Symbol library..."},
    {ID_CONNECTORS, "Connectors..."},
    {0, nullptr},
    {ID_SELECT_SCANNER, "Select scanner..."},
    {ID_SCAN, "Scan..."},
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
    {ID_EDIT_UNDO, "&Undo %s\tCtrl+Z"},
    {ID_EDIT_REDO, "Redo %s\tCtrl+A"},
    {0, nullptr},
    {ID_EDIT_CUT, "Cut\tCtrl+X"},
    {ID_EDIT_COPY, "&Copy\tCtrl+C"},
    {ID_EDIT_PASTE, "Paste\tCtrl+V"},
    {ID_EDIT_DELETE, "Delete\tDel"},
    {0, nullptr},
    {ID_SELECT_ALL, "Select all\tCtrl+L"},
    {0, nullptr},
    {ID_CLEAR_UNDO_STACK, "Clear undo stack"},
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
    {ID_GRID, "&Grid.."},
    {ID_GRID_ON_OFF, "Grid on/off\tCtrl+G"},
    {ID_GUIDE_LAYER, "&Guide layer..."},
    {ID_VIEW_SNAPMODE, "Snap mode...\tF3"},
    {ID_PREVIOUS_SNAP_POSITION, "Previous snap position\tCtrl+D"},
    {ID_NEXT_SNAP_POSITION, "Next snap position\tCtrl+F"},
    {ID_VIEW_CURSORPOS, "Cursor position..\tF2"},
    {0, nullptr, kEndPopup},
    // Drawing: the tools that create objects, the material and the measures.
    {0, "&Object", kPopup},
    {ID_SELECTION_TOOL, "Selection tool"},
    {0, nullptr},
    {ID_MARKER, "Marker"},
    {ID_RECTANGLE, "Rectangle"},
    {ID_ROUNDED_RECTANGLE, "Rounded/chamfered rectangle..."},
    {ID_ELLIPSE, "Ellipse"},
    {ID_CIRCLE, "Circle"},
    {ID_CIRCLE_3_POINTS, "Circle (3 points)"},
    {ID_CIRCLE_2_POINTS, "Circle (2 points)"},
    {ID_ARC, "Arc"},
    {ID_ARC_3_POINTS, "Arc (3 points)"},
    {ID_POLYGON, "Polygon..."},
    {ID_STAR, "Star..."},
    {ID_SKETCHING_TOOL, "Sketching tool"},
    {ID_FREEHAND_CURVE, "Freehand curve"},
    {ID_DOUBLE_LINE, "Double-line"},
    {ID_ARROW, "Arrow..."},
    {0, nullptr},
    {ID_HOLES_FOR_FIXATION, "Holes for fixation..."},
    {ID_RULER_DIALER, "Ruler\\Dialer..."},
    {0, nullptr},
    {ID_MATERIAL, "&Material..."},
    {0, "Measure", kPopup},
    {ID_DISTANCE_MEASUREMENT, "Distance measurement"},
    {ID_SIZE_MEASUREMENT, "Size measurement"},
    {ID_ANGLE_MEASUREMENT, "Angle measurement"},
    {ID_PERIMETER_MEASUREMENT, "Perimeter measurement"},
    {ID_AREA_MEASUREMENT, "Area measurement"},
    {ID_VOLUME_MEASUREMENT, "Volume measurement"},
    {0, nullptr, kEndPopup},
    {0, nullptr},
    {ID_INFORMATION, "Information...."},
    {ID_VARIABLES, "Variables..."},
    {0, nullptr, kEndPopup},
    {0, "&Arrange", kPopup},
    {ID_GROUP, "Group"},
    {ID_UNGROUP, "Ungroup"},
    {ID_COMBINE, "Combine"},
    {ID_UNCOMBINE, "Uncombine"},
    {0, nullptr},
    {0, "Align", kPopup},
    {ID_LEFT_ALIGN, "Left align"},
    {ID_RIGHT_ALIGN, "Right align"},
    {ID_TOP_ALIGN, "Top align"},
    {ID_BOTTOM_ALIGN, "Bottom align"},
    {ID_VERTICAL_ALIGN, "Vertical align"},
    {ID_HORIZONTAL_ALIGN, "Horizontal align"},
    {0, nullptr},
    {ID_VERTICAL_ALIGNMENT, "Vertical alignment"},
    {ID_HORIZONTAL_ALIGNMENT, "Horizontal alignment"},
    {0, nullptr},
    {ID_HORIZONTAL_CENTER, "Horizontal center"},
    {ID_VERTICAL_CENTER, "Vertical center"},
    {0, nullptr},
    {ID_HORIZONTAL_SPACING, "Horizontal spacing"},
    {ID_VERTICAL_SPACING, "Vertical spacing"},
    {0, nullptr},
    {ID_BOXING, "Boxing"},
    {ID_HORIZONTAL_BOXING, "Horizontal boxing"},
    {ID_VERTICAL_BOXING, "Vertical boxing"},
    {0, nullptr, kEndPopup},
    {0, "Transform", kPopup},
    {ID_MOVE_OBJECT, "Move object"},
    {ID_SCALE, "Scale"},
    {ID_ROTATION, "Rotation"},
    {ID_STRETCH, "Stretch"},
    {ID_FLIP_PLAN, "Flip plan"},
    {0, nullptr},
    {ID_VERTICAL_MIRROR, "Vertical mirror"},
    {ID_HORIZONTAL_MIRROR, "Horizontal mirror"},
    {ID_MIRROR_ALONG_AXIS, "Mirror along axis"},
    {0, nullptr, kEndPopup},
    {0, "Duplicate", kPopup},
    {ID_DUPLICATION, "Duplication"},
    {ID_LINEAR_DUPLICATION, "Linear duplication"},
    {ID_CIRCULAR_DUPLICATION, "Circular duplication"},
    {ID_MULTI_COPY, "Multi copy..."},
    {ID_DUPLICATION_ON_CURVE, "Duplication on a curve"},
    {ID_BLEND, "Blend..."},
    {0, nullptr, kEndPopup},
    {0, nullptr, kEndPopup},
    // Curves: the operations on whole curves, then the curve-point mode and its commands.
    {0, "&Curves", kPopup},
    {ID_CONVERT_INTO_CURVES, "Convert into curves"},
    {ID_CONVERT_INTO_SHAPES, "Convert into circle/ellipse/rectangle..."},
    {ID_REVERSE_CONTOUR, "Reverse contour"},
    {ID_SEGMENTATION, "Segmentation..."},
    {ID_VECTORIZE_IN_ARCS, "Vectorize in arc and segments"},
    {ID_ENVELOPE, "Envelope"},
    {ID_OFFSET, "Offset..."},
    {0, nullptr},
    {ID_JOIN, "Join"},
    {ID_COMMON, "Common"},
    {ID_SUBTRACT, "Subtract"},
    {ID_NOT_COMMON, "Not common"},
    {0, nullptr},
    {ID_POINT_MODE, "Point mode"},
    {0, "Points", kPopup},
    {ID_ADD_POINT, "Add point"},
    {ID_REMOVE_POINT, "Remove point"},
    {ID_CONTINUOUS_POINT, "Continuous point"},
    {ID_START_POINT, "Start point"},
    {0, nullptr},
    {ID_ALIGN_POINTS_VERTICALLY, "Align points vertically"},
    {ID_ALIGN_POINTS_HORIZONTALLY, "Align points horizontally"},
    {0, nullptr},
    {ID_ROUNDED_ANGLE, "Rounded angle..."},
    {ID_CHAMFERED_ANGLE, "Chamfered angle..."},
    {0, nullptr},
    {ID_CONNECT_POINTS, "Connect 2 points"},
    {ID_DISCONNECT_POINT, "Disconnect point"},
    {0, nullptr},
    {ID_VERTICAL_PROJECTION, "Vertical projection"},
    {ID_HORIZONTAL_PROJECTION, "Horizontal projection"},
    {ID_ORTHOGONAL_PROJECTION, "Orthogonal projection"},
    {0, nullptr, kEndPopup},
    {0, "Between nodes", kPopup},
    {ID_NODE_CUT, "Cut"},
    {ID_NODE_DELETE, "Delete"},
    {ID_MOVE_CONTOUR, "Move contour"},
    {0, nullptr},
    {ID_LINEARIZE, "Linearize"},
    {ID_LINEARIZE_IN_ANGLE, "Linearize in angle"},
    {ID_LINEARIZE_IN_ARC, "Linearize in  arc"},
    {ID_LINEARIZE_IN_CURVE, "Linearize in curve"},
    {0, nullptr, kEndPopup},
    {0, "Whole curve", kPopup},
    {ID_CONNECTION, "Connection"},
    {ID_REFINE_CURVE, "Refine curve"},
    {ID_EXPLODE_CURVE, "Explode a curve"},
    {ID_CURVE_SIMPLIFICATION, "Curve simplification..."},
    {0, nullptr},
    {ID_TANGENTIAL_ARC, "Tangeantial Arc"},
    {ID_BI_ARC, "Bi-arc"},
    {0, nullptr, kEndPopup},
    {0, nullptr, kEndPopup},
    {0, "Te&xt", kPopup},
    {ID_NEW_TEXT, "New text"},
    {ID_FREE_TEXT, "Free text"},
    {ID_TEXT_INTO_RECTANGLE, "Text into rectangle"},
    {ID_AUTO_TEXT, "Auto text"},
    {ID_COLUMNS_TEXT, "Columns text"},
    {ID_ARC_TEXT, "Arc text"},
    {ID_DIAGONAL_TEXT, "Diagonal text..."},
    {ID_VERTICAL_TEXT, "Vertical text..."},
    {ID_TEXT_ON_CURVE, "Text on a curve"},
    {0, nullptr},
    {ID_CHARACTER_ATTRIBUTES, "Character attributes..."},
    {ID_LINE_CURVE_TEXT, "Line/Curve text..."},
    {ID_SPECIAL_CHARACTER, "Special character..."},
    {ID_STYLE, "Style..."},
    {0, "Position", kPopup},
    {ID_ON_BASE_LINE, "On base line"},
    {ID_UNDER_BASE_LINE, "Under base line"},
    {ID_ABOVE_BASE_LINE, "Above base line"},
    {ID_EXPONENT, "Exponent"},
    {ID_SUFFIX, "Suffix"},
    {0, nullptr, kEndPopup},
    {0, "Insert", kPopup},
    {ID_HORIZONTAL_INSERT_SPACING, "Horizontal insert spacing"},
    {ID_VERTICAL_INSERT_SPACING, "Vertical insert spacing"},
    {ID_REFERENCE_AUTO_TAB, "Reference Auto Tab"},
    {ID_CALL_AUTO_TAB, "Call Auto Tab"},
    {ID_VARIABLE_TEXT, "Variable text..."},
    {0, nullptr, kEndPopup},
    {0, nullptr},
    {ID_FONT_EDITION, "Font edition"},
    {0, nullptr, kEndPopup},
    {0, "&Surfaces", kPopup},
    {ID_CYLINDER, "Cylinder"},
    {ID_CONE, "Cone"},
    {ID_SPHERE, "Sphere"},
    {ID_TORUS, "Tore"},
    {ID_ELLIPSOID_PATCH, "Ellipsoid patch"},
    {ID_BOX, "Box"},
    {ID_BILINEAR_SURFACE, "Bilinear surface"},
    {0, nullptr},
    {ID_SKINNED_SURFACE_1_RAIL, "Skinned surface with 1 rail"},
    {ID_SKINNED_SURFACE_2_RAILS, "Skinned surface with 2 rails"},
    {ID_SKINNED_SURFACE, "Skinned surface"},
    {ID_SWEPT_SURFACE, "Swept surface"},
    {ID_COONS_SURFACE, "Coons surface"},
    {ID_RULED_SURFACE, "Ruled surface"},
    {ID_SURFACE_OF_REVOLUTION, "Surface of revolution..."},
    {0, nullptr},
    {ID_EXTEND_SURFACE_EDGE, "Extend untrimmed surface edge..."},
    {ID_MERGE_SURFACES, "Merge surfaces..."},
    {ID_SWAP_UV, "Swap uv"},
    {0, nullptr},
    {ID_BASIC_MAPPING, "Basic mapping..."},
    {ID_CYLINDRICAL_MAPPING, "Cylindrical mapping..."},
    {ID_CONICAL_MAPPING, "Conical mapping..."},
    {ID_PARALLEL_PROJECTION, "Parallel projection..."},
    {0, nullptr},
    {ID_RELIEF_FROM_IMAGE, "Relief from image"},
    {ID_RELIEF_APPROXIMATION, "Relief approximation..."},
    {0, nullptr},
    {0, "Re&lief", kPopup},
    {ID_RELIEF_TOOLS, "Relivo tools"},
    {ID_CHANGE_EDITED_RELIEF, "Change Relivo in edition"},
    {ID_RELIEF_VIEWER, "Viewer"},
    {0, nullptr},
    {ID_SMOOTHING, "Smoothing..."},
    {ID_MALE_FEMALE, "Male/Female"},
    {ID_DIE_STAMP, "Die/Stamp..."},
    {ID_ADJUST_DYNAMIC, "Adjust dynamic..."},
    {ID_ERASE_RELIEF_AREA, "Erase Relivo area"},
    {ID_MODIFY_FOR_TOOL, "Modify for a tool..."},
    {0, nullptr},
    {ID_CREATE_SECTION, "Create section..."},
    {ID_GREY_LEVEL_TEXTURE, "Grey level texture"},
    {0, nullptr},
    {ID_LINEAR_TEXTURING, "Linear 3D texturing..."},
    {ID_CIRCULAR_TEXTURING, "Circular 3D texturing..."},
    {ID_PROCEDURAL_TEXTURING, "Procedural texturing..."},
    {ID_PERLING, "Perling..."},
    {ID_PATTERN_FILL, "Define pattern and fill"},
    {ID_FACET, "Facet..."},
    {ID_CURVES_SWEEPING, "Curves sweeping..."},
    {ID_FLAT_SKIN, "Flat skin..."},
    {ID_SLICES, "Slices..."},
    {ID_RELIEF_CUT, "Cut"},
    {ID_COLOR_MAP, "Color map"},
    {ID_REALISTIC_RENDERING, "Realistic view/rendering"},
    {ID_LIGHT_DIRECTION, "Light direction..."},
    {ID_TEST_FOR_TOOL, "Test for a tool..."},
    {0, nullptr},
    {ID_COMBINE_SURFACES, "Combine surfaces..."},
    {ID_LAY, "Lay..."},
    {ID_WARPING_GRID, "Warping grid..."},
    {0, nullptr},
    {ID_ALIGN_PLAN_0, "Align plan 0"},
    {ID_Z_POSITIONING, "Z positioning..."},
    {0, nullptr, kEndPopup},
    {0, nullptr, kEndPopup},
    {0, "Tool&paths", kPopup},
    {ID_CREATE_TOOLPATH, "Create toolpath"},
    {ID_TOOLPATHS_LIST, "Toolpaths list"},
    {ID_MACHINING, "Machining..."},
    {0, nullptr},
    {ID_TOOL_SIMULATION, "Tool simulation"},
    {ID_SPECIAL_TOOL_FROM_PROFILE, "Special tool from a profile"},
    {ID_CAM_COLORS, "Colors for CAM..."},
    {ID_CAM_MODULE, "CAM module"},
    {0, nullptr},
    {ID_TOOLS_DATABASE, "Tools data base..."},
    {ID_SETUP_MACHINES, "Setup machines..."},
    {0, nullptr, kEndPopup},
    {0, "Too&ls", kPopup},
    {ID_OPTIONS, "Options...\tF10"},
    {0, nullptr},
    {ID_DRAVENMARK_MODE, "Dravenmark Mode"},
    {ID_SCRIVANE_MODE, "Scrivane mode"},
    {0, nullptr},
    {ID_VECTORIZE_PARAMETERS, "Vectorize parameters..."},
    {ID_VECTORIZE, "Vectorize"},
    {ID_PHOTO, "Photo"},
    {ID_BITMAP_EDITOR, "Bitmap editor"},
    {ID_SCAN_3D, "Scan 3D"},
    {ID_WIREVU, "Wirevu"},
    {ID_IGES_CONVERTER, "Iges convertor"},
    {0, nullptr},
};
// Keys beside the menus' own: the Delete item's key under its keyboard's name and the redo keys
// users bring from other programs.
const qv::ui::AcceleratorSpec kDocumentKeys[] = {
    {ID_EDIT_DELETE, "Del"}, {ID_EDIT_REDO, "Ctrl+Y"}, {ID_EDIT_REDO, "Ctrl+Shift+Z"},
};
const qv::ui::MenuItemSpec kToolsAndHelp[] = {
    {ID_SETUP_MACHINES, "Setup machines..."},
    {ID_TOOLS_DATABASE, "Tools data base..."},
    {ID_FIND, "Find..."},
    {0, nullptr, kEndPopup},
};
// The palettes the document window shows or hides, and the arrangement of its windows.
const qv::ui::MenuItemSpec kWindowDocument[] = {
    {0, "&Window", kPopup},
    {ID_WINDOW_CASCADE, "&Cascade"},
    {ID_WINDOW_TILE, "&Tile"},
    {0, nullptr},
    {ID_TEXT_MODE, "Text mode"},
    {ID_GEOMETRICAL_SHAPES, "Geometrical shapes"},
    {ID_ALIGNMENT_TOOLS, "Alignment tools"},
    {ID_DUPLICATION_TOOLS, "Duplication tools"},
    {ID_TRANSFORMATION_TOOLS, "Transformation tools"},
    {ID_SPECIAL_EFFECTS_TOOLS, "Special effects tools"},
    {ID_SURFACE_TOOLS, "Surface creation and manipulation tools"},
    {ID_MEASUREMENT_TOOLS, "Measurement tools"},
    {ID_SNAP_PALETTE, "Snap palette"},
    {ID_COLORS, "Colors"},
    {0, nullptr},
    {ID_RELIEF_EFFECTS_TOOLS, "Special effects tools in Relivo"},
    {ID_RELIEF_VIEWER_TOOLS, "Viewer tools"},
    {ID_RELIEF_TOOL_FIT, "Relief tool fit"},
    {0, nullptr, kEndPopup},
};
const qv::ui::MenuItemSpec kHelp[] = {
    {0, "&Help", kPopup},
    {ID_DEFAULT_HELP, "&Contents\tF1"},
    {ID_HELP_SEARCH, "&Search for Help on..."},
    {ID_HELP_USING, "&How to use Help"},
    {0, nullptr},
    {ID_APP_ABOUT, "&About..."},
    {0, nullptr, kEndPopup},
};
const qv::ui::MenuItemSpec kToolsOpen[] = {{0, "Too&ls", kPopup}};

// Tool bars. A palette shows every button of its tools; a button whose command is not built yet
// stays disabled (the bars disable a command nobody handles).
// The main tool bar: files; undo, redo and the clipboard; the CAM module and machining; the zooms
// (window, previous, all, material, selection); measurement, variables and multi copy; printing;
// About.
const UINT kMainToolBarButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_CUT,
                                    ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_CAM_MODULE, ID_MACHINING, 0, ID_VIEW_ZOOMWINDOW,
                                    ID_VIEW_ZOOMPREVIOUS, ID_VIEW_ZOOMALL, ID_VIEW_ZOOMMATERIAL, ID_VIEW_ZOOMSELECTION,
                                    0, ID_MEASUREMENT_TOOLS, ID_VARIABLES, ID_MULTI_COPY, 0, ID_FILE_PRINT,
                                    ID_FILE_PRINT_PREVIEW, 0, ID_APP_ABOUT};
// The main tool bar of the Dravenmark mode: files, the two palettes the mode docks at the top,
// printing. Leaving the mode is a menu command, since it remakes every bar.
const UINT kDravenmarkToolBarButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_GEOMETRICAL_SHAPES,
                                          ID_ALIGNMENT_TOOLS, 0, ID_FILE_PRINT, 0, ID_APP_ABOUT};
// The main tool palette: selection, text, shapes and point modes; import, export, scanner,
// vectorisation, symbol library, ruler and dialer, drilling; combine, uncombine, convert into
// curves; colours and colours for CAM; the alignment, duplication, transformation, special effects
// and surface palettes; photo, bitmap editor and 3D scan; the relief tools (last, so that the
// buttons before keep their places).
const UINT kMainToolPaletteButtons[] = {ID_SELECTION_TOOL, ID_TEXT_MODE, ID_GEOMETRICAL_SHAPES, ID_POINT_MODE,
                                        ID_IMPORT, ID_EXPORT, ID_SCAN, ID_VECTORIZE, ID_SYMBOL_LIBRARY, ID_RULER_DIALER,
                                        ID_HOLES_FOR_FIXATION, ID_COMBINE, ID_UNCOMBINE, ID_CONVERT_INTO_CURVES,
                                        ID_COLORS, ID_CAM_COLORS, ID_ALIGNMENT_TOOLS, ID_DUPLICATION_TOOLS,
                                        ID_TRANSFORMATION_TOOLS, ID_SPECIAL_EFFECTS_TOOLS, ID_SURFACE_TOOLS, ID_PHOTO,
                                        ID_BITMAP_EDITOR, ID_SCAN_3D, ID_RELIEF_TOOLS};
const UINT kTextPaletteButtons[] = {ID_FREE_TEXT, ID_FONT_EDITION};
// The shapes palette: marker, the two-point shapes, circles and arcs by points, polygon, star,
// sketching, double line and arrow.
const UINT kShapesPaletteButtons[] = {ID_MARKER, ID_RECTANGLE, ID_ROUNDED_RECTANGLE, ID_ELLIPSE, ID_CIRCLE,
                                      ID_CIRCLE_3_POINTS, ID_ARC, ID_ARC_3_POINTS, ID_POLYGON, ID_STAR,
                                      ID_SKETCHING_TOOL, ID_DOUBLE_LINE, ID_ARROW};
const UINT kPointPaletteButtons[] = {ID_POINT_MODE};
// The measurement palette with the tool simulation; the CAM palette: the toolpath windows, the tool
// database and the special tool from a drawn profile.
const UINT kMeasurementPaletteButtons[] = {ID_MEASUREMENT_TOOLS, ID_TOOL_SIMULATION};
const UINT kCamPaletteButtons[] = {ID_CREATE_TOOLPATH, ID_TOOLPATHS_LIST, ID_TOOLS_DATABASE,
                                   ID_SPECIAL_TOOL_FROM_PROFILE};
const UINT kReliefToolPaletteButtons[] = {ID_RELIEF_EFFECTS_TOOLS, ID_RELIEF_VIEWER_TOOLS, ID_RELIEF_TOOL_FIT};
// Special effects: the booleans, offset, envelope and the contour tools.
const UINT kContourPaletteButtons[] = {ID_JOIN, ID_COMMON, ID_SUBTRACT, ID_NOT_COMMON, ID_OFFSET, ID_ENVELOPE,
                                       ID_REVERSE_CONTOUR, ID_SEGMENTATION, ID_CONVERT_INTO_SHAPES,
                                       ID_VECTORIZE_IN_ARCS};
// Transformations: move, scale, rotate, stretch, flip, the two mirrors and the mirror along an axis.
const UINT kTransformPaletteButtons[] = {ID_MOVE_OBJECT, ID_SCALE, ID_ROTATION, ID_STRETCH, ID_FLIP_PLAN,
                                         ID_VERTICAL_MIRROR, ID_HORIZONTAL_MIRROR, ID_MIRROR_ALONG_AXIS};
// Duplications: duplicate, linear, circular, multi copy, on a curve, blend.
const UINT kDuplicationPaletteButtons[] = {ID_DUPLICATION, ID_LINEAR_DUPLICATION, ID_CIRCULAR_DUPLICATION,
                                           ID_MULTI_COPY, ID_DUPLICATION_ON_CURVE, ID_BLEND};
// Alignments: the four sides, the two axes, centring on the material, boxing, alignment, spacing.
const UINT kAlignmentPaletteButtons[] = {ID_LEFT_ALIGN, ID_RIGHT_ALIGN, ID_TOP_ALIGN, ID_BOTTOM_ALIGN,
                                         ID_VERTICAL_ALIGN, ID_HORIZONTAL_ALIGN, ID_HORIZONTAL_CENTER,
                                         ID_VERTICAL_CENTER, ID_BOXING, ID_HORIZONTAL_BOXING, ID_VERTICAL_BOXING,
                                         ID_HORIZONTAL_ALIGNMENT, ID_VERTICAL_ALIGNMENT, ID_HORIZONTAL_SPACING,
                                         ID_VERTICAL_SPACING};
const UINT kSurfacePaletteButtons[] = {ID_SPHERE, ID_CYLINDER, ID_CONE, ID_TORUS, ID_ELLIPSOID_PATCH, ID_BOX,
                                       ID_SURFACE_OF_REVOLUTION, ID_COONS_SURFACE, ID_BILINEAR_SURFACE,
                                       ID_RULED_SURFACE, ID_SWEPT_SURFACE, ID_SKINNED_SURFACE,
                                       ID_SKINNED_SURFACE_1_RAIL, ID_SKINNED_SURFACE_2_RAILS, ID_PARALLEL_PROJECTION,
                                       ID_CYLINDRICAL_MAPPING, ID_CONICAL_MAPPING, ID_BASIC_MAPPING,
                                       ID_EXTEND_SURFACE_EDGE, ID_MERGE_SURFACES, ID_RELIEF_APPROXIMATION, ID_SWAP_UV};
// The relief palettes. Effects: the relief in edition, the filters, sections, combining and the
// shape commands.
const UINT kReliefEffectsPaletteButtons[] = {ID_CHANGE_EDITED_RELIEF, ID_SMOOTHING, ID_ADJUST_DYNAMIC,
                                             ID_ERASE_RELIEF_AREA, ID_CREATE_SECTION, ID_COMBINE_SURFACES, ID_LAY,
                                             ID_WARPING_GRID, ID_ALIGN_PLAN_0, ID_FACET, ID_CURVES_SWEEPING,
                                             ID_FLAT_SKIN, ID_SLICES, ID_RELIEF_CUT};
// Textures: linear, circular and procedural texturing, perling, the grey-level texture, pattern fill.
const UINT kReliefTexturePaletteButtons[] = {ID_LINEAR_TEXTURING, ID_CIRCULAR_TEXTURING, ID_PROCEDURAL_TEXTURING,
                                             ID_PERLING, ID_GREY_LEVEL_TEXTURE, ID_PATTERN_FILL};
// Die and stamp, male/female, Z positioning.
const UINT kReliefDiePaletteButtons[] = {ID_DIE_STAMP, ID_MALE_FEMALE, ID_Z_POSITIONING};
// Tool fitting: modify and test for a tool, the tool simulation.
const UINT kReliefToolFitPaletteButtons[] = {ID_MODIFY_FOR_TOOL, ID_TEST_FOR_TOOL, ID_TOOL_SIMULATION};
// Viewer: the fast viewer, the colour map, the rendering and the light direction.
const UINT kReliefViewerPaletteButtons[] = {ID_RELIEF_VIEWER, ID_COLOR_MAP, ID_REALISTIC_RENDERING, ID_LIGHT_DIRECTION};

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
      {154, kDuplicationPaletteButtons}, {155, kAlignmentPaletteButtons}, {164, kSurfacePaletteButtons},
      {185, kReliefEffectsPaletteButtons}, {186, kReliefTexturePaletteButtons}, {187, kReliefDiePaletteButtons},
      {188, kReliefToolFitPaletteButtons}, {189, kReliefViewerPaletteButtons},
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

void CDraftaApp::OnFilePrintSetup() { RunPrintSetup(m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr); }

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
