// The command ids of the main program: every menu, accelerator, tool bar and palette command that
// the application, the main frame, the document windows, the drawing view and the document route
// (ui/cmdui.h), named once from its caption. The menus (shell/appcommands.cpp), the button
// pictures (shell/commandicons.cpp) and the handlers' maps all use these names; the string
// tables (data/strings/*/DRAFTA.txt) key each command's prompt and tool tip by the same number.
//
// The framework's own ids (ID_FILE_NEW, ID_APP_ABOUT, ...) are in ui/cmdui.h. Controls of the
// text bar and the font edition bar (text/textbarids.h, text/fonteditbar.h) and the commands of
// a window's own context menu (e.g. cam/camwndlist.h) are named where they are used; their
// numbers may repeat numbers of this table, in another route.
//
// A few commands have numbers below the usual command range (261 to 16123); the string tables
// key them by these numbers too.
#pragma once

// File: documents, models, exchange with other formats, machining, symbols, scanning.
inline constexpr unsigned ID_OPEN_MODEL = 33084;
inline constexpr unsigned ID_NEW_FROM_MODEL = 32888;
inline constexpr unsigned ID_IMPORT = 32769;
inline constexpr unsigned ID_EXPORT = 32770;
inline constexpr unsigned ID_MACHINING = 33016;
inline constexpr unsigned ID_SYMBOL_LIBRARY = 32857;
inline constexpr unsigned ID_CONNECTORS = 32840;
inline constexpr unsigned ID_SELECT_SCANNER = 33021;
inline constexpr unsigned ID_SCAN = 33024;

// Edit: the framework's undo, redo and clipboard ids, and the drawing's own.
inline constexpr unsigned ID_EDIT_UNDO = 57643;
inline constexpr unsigned ID_EDIT_REDO = 57644;
inline constexpr unsigned ID_EDIT_CUT = 57635;
inline constexpr unsigned ID_EDIT_COPY = 57634;
inline constexpr unsigned ID_EDIT_PASTE = 57637;
inline constexpr unsigned ID_EDIT_DELETE = 32796;
inline constexpr unsigned ID_SELECT_ALL = 32886;
inline constexpr unsigned ID_CLEAR_UNDO_STACK = 33089;

// View: the drawing view's zooms, directions, display and snap (CDraftaView), grid and guides.
inline constexpr unsigned ID_VIEW_ZOOMWINDOW = 32781;
inline constexpr unsigned ID_VIEW_ZOOMALL = 32782;
inline constexpr unsigned ID_VIEW_ZOOMMATERIAL = 32783;
inline constexpr unsigned ID_VIEW_ZOOMPREVIOUS = 32784;
inline constexpr unsigned ID_VIEW_XY = 32785;
inline constexpr unsigned ID_VIEW_YZ = 32786;
inline constexpr unsigned ID_VIEW_XZ = 32787;
inline constexpr unsigned ID_VIEW_ISO = 32789;
inline constexpr unsigned ID_VIEW_3D = 32790;
inline constexpr unsigned ID_VIEW_REDRAW = 32793;
inline constexpr unsigned ID_VIEW_CURSORPOS = 32829;
inline constexpr unsigned ID_VIEW_FASTREDRAW = 32847;
inline constexpr unsigned ID_VIEW_SNAPMODE = 32871;
inline constexpr unsigned ID_VIEW_PREVIEW = 32872;
inline constexpr unsigned ID_VIEW_ENTER = 32873;
inline constexpr unsigned ID_VIEW_WIRESENS = 32874;
inline constexpr unsigned ID_VIEW_FILLCOLOR = 32875;
inline constexpr unsigned ID_VIEW_ZOOMSELECTION = 32953;
inline constexpr unsigned ID_VIEW_WIRECOLOR = 33044;
inline constexpr unsigned ID_VIEW_APPLYPREFS = 33045;
inline constexpr unsigned ID_VIEW_ENGRAVER = 33052;
inline constexpr unsigned ID_VIEW_NOTHING = 33217;
inline constexpr unsigned ID_GRID = 32835;
inline constexpr unsigned ID_GRID_ON_OFF = 33190;
inline constexpr unsigned ID_GUIDE_LAYER = 32836;
inline constexpr unsigned ID_PREVIOUS_SNAP_POSITION = 33188;
inline constexpr unsigned ID_NEXT_SNAP_POSITION = 33189;

// Object: selection, the shapes, markers and holes, the ruler and dial, the material, measures.
inline constexpr unsigned ID_SELECTION_TOOL = 33098;
inline constexpr unsigned ID_MARKER = 33012;
inline constexpr unsigned ID_RECTANGLE = 32852;
inline constexpr unsigned ID_ROUNDED_RECTANGLE = 32853;
inline constexpr unsigned ID_ELLIPSE = 32854;
inline constexpr unsigned ID_CIRCLE = 32855;
inline constexpr unsigned ID_CIRCLE_3_POINTS = 32970;
inline constexpr unsigned ID_CIRCLE_2_POINTS = 32971;
inline constexpr unsigned ID_ARC = 32972;
inline constexpr unsigned ID_ARC_3_POINTS = 32973;
inline constexpr unsigned ID_POLYGON = 32856;
inline constexpr unsigned ID_STAR = 32865;
inline constexpr unsigned ID_SKETCHING_TOOL = 32859;
inline constexpr unsigned ID_FREEHAND_CURVE = 32858;
inline constexpr unsigned ID_DOUBLE_LINE = 514;
inline constexpr unsigned ID_ARROW = 512;
inline constexpr unsigned ID_HOLES_FOR_FIXATION = 32841;
inline constexpr unsigned ID_RULER_DIALER = 33163;
inline constexpr unsigned ID_RULER_TOOL = 33101;
inline constexpr unsigned ID_DIAL_TOOL = 33102;
inline constexpr unsigned ID_VERNIER = 33001;
inline constexpr unsigned ID_MATERIAL = 32828;
inline constexpr unsigned ID_MATERIAL_DEFINITION = 33097;
inline constexpr unsigned ID_DISTANCE_MEASUREMENT = 32868;
inline constexpr unsigned ID_SIZE_MEASUREMENT = 32869;
inline constexpr unsigned ID_ANGLE_MEASUREMENT = 32870;
inline constexpr unsigned ID_PERIMETER_MEASUREMENT = 32916;
inline constexpr unsigned ID_AREA_MEASUREMENT = 32928;
inline constexpr unsigned ID_VOLUME_MEASUREMENT = 32929;
inline constexpr unsigned ID_PERIMETER_MEASUREMENT_2 = 32994;
inline constexpr unsigned ID_AREA_MEASUREMENT_2 = 32995;
inline constexpr unsigned ID_INFORMATION = 33037;
inline constexpr unsigned ID_VARIABLES = 33000;

// Arrange: grouping, combining, alignment, centring, spacing and boxing.
inline constexpr unsigned ID_GROUP = 32876;
inline constexpr unsigned ID_UNGROUP = 32877;
inline constexpr unsigned ID_COMBINE = 32900;
inline constexpr unsigned ID_UNCOMBINE = 32901;
inline constexpr unsigned ID_LEFT_ALIGN = 32908;
inline constexpr unsigned ID_RIGHT_ALIGN = 32909;
inline constexpr unsigned ID_TOP_ALIGN = 32910;
inline constexpr unsigned ID_BOTTOM_ALIGN = 32911;
inline constexpr unsigned ID_VERTICAL_ALIGN = 32924;
inline constexpr unsigned ID_HORIZONTAL_ALIGN = 32923;
inline constexpr unsigned ID_VERTICAL_ALIGNMENT = 32974;
inline constexpr unsigned ID_HORIZONTAL_ALIGNMENT = 32975;
inline constexpr unsigned ID_HORIZONTAL_CENTER = 32912;
inline constexpr unsigned ID_VERTICAL_CENTER = 32913;
inline constexpr unsigned ID_HORIZONTAL_SPACING = 32979;
inline constexpr unsigned ID_VERTICAL_SPACING = 32980;
inline constexpr unsigned ID_BOXING = 32978;
inline constexpr unsigned ID_HORIZONTAL_BOXING = 32976;
inline constexpr unsigned ID_VERTICAL_BOXING = 32977;

// Arrange, Transform.
inline constexpr unsigned ID_MOVE_OBJECT = 32834;
inline constexpr unsigned ID_SCALE = 32917;
inline constexpr unsigned ID_ROTATION = 32919;
inline constexpr unsigned ID_STRETCH = 32996;
inline constexpr unsigned ID_FLIP_PLAN = 33082;
inline constexpr unsigned ID_VERTICAL_MIRROR = 32954;
inline constexpr unsigned ID_HORIZONTAL_MIRROR = 32955;
inline constexpr unsigned ID_MIRROR_ALONG_AXIS = 548;

// Arrange, Duplicate.
inline constexpr unsigned ID_DUPLICATION = 32956;
inline constexpr unsigned ID_LINEAR_DUPLICATION = 32957;
inline constexpr unsigned ID_CIRCULAR_DUPLICATION = 32958;
inline constexpr unsigned ID_MULTI_COPY = 33043;
inline constexpr unsigned ID_DUPLICATION_ON_CURVE = 33066;
inline constexpr unsigned ID_BLEND = 32961;

// Curves: operations on whole curves, the booleans and the offset, the curve-point mode.
inline constexpr unsigned ID_CONVERT_INTO_CURVES = 32902;
inline constexpr unsigned ID_CONVERT_INTO_SHAPES = 32981;
inline constexpr unsigned ID_REVERSE_CONTOUR = 33053;
inline constexpr unsigned ID_SEGMENTATION = 33054;
inline constexpr unsigned ID_VECTORIZE_IN_ARCS = 33199;
inline constexpr unsigned ID_ENVELOPE = 32960;
inline constexpr unsigned ID_OFFSET = 33080;
inline constexpr unsigned ID_JOIN = 33077;
inline constexpr unsigned ID_COMMON = 33078;
inline constexpr unsigned ID_SUBTRACT = 33079;
inline constexpr unsigned ID_NOT_COMMON = 33081;
inline constexpr unsigned ID_POINT_MODE = 33110;

// Curves, Points: the point-editing bar and the projections onto guides.
inline constexpr unsigned ID_ADD_POINT = 32962;
inline constexpr unsigned ID_REMOVE_POINT = 32963;
inline constexpr unsigned ID_CONTINUOUS_POINT = 32967;
inline constexpr unsigned ID_START_POINT = 32969;
inline constexpr unsigned ID_ALIGN_POINTS_VERTICALLY = 33069;
inline constexpr unsigned ID_ALIGN_POINTS_HORIZONTALLY = 33070;
inline constexpr unsigned ID_ROUNDED_ANGLE = 33064;
inline constexpr unsigned ID_CHAMFERED_ANGLE = 33065;
inline constexpr unsigned ID_CONNECT_POINTS = 32964;
inline constexpr unsigned ID_DISCONNECT_POINT = 32965;
inline constexpr unsigned ID_VERTICAL_PROJECTION = 551;
inline constexpr unsigned ID_HORIZONTAL_PROJECTION = 552;
inline constexpr unsigned ID_ORTHOGONAL_PROJECTION = 550;

// Curves, Between nodes; the point drag's second handlers (tools 31 to 33, never enabled).
inline constexpr unsigned ID_NODE_CUT = 32792;
inline constexpr unsigned ID_NODE_DELETE = 32794;
inline constexpr unsigned ID_MOVE_CONTOUR = 32797;
inline constexpr unsigned ID_LINEARIZE = 32798;
inline constexpr unsigned ID_LINEARIZE_IN_ANGLE = 557;
inline constexpr unsigned ID_LINEARIZE_IN_ARC = 32799;
inline constexpr unsigned ID_LINEARIZE_IN_CURVE = 32801;
inline constexpr unsigned ID_POINT_DRAG_FIRST = 33009;
inline constexpr unsigned ID_POINT_DRAG_LAST = 33011;

// Curves, Whole curve.
inline constexpr unsigned ID_CONNECTION = 33076;
inline constexpr unsigned ID_REFINE_CURVE = 33196;
inline constexpr unsigned ID_EXPLODE_CURVE = 33198;
inline constexpr unsigned ID_CURVE_SIMPLIFICATION = 33223;
inline constexpr unsigned ID_TANGENTIAL_ARC = 32906;
inline constexpr unsigned ID_BI_ARC = 32907;

// Text: the kinds of text, the attributes the text bars carry out, font edition.
inline constexpr unsigned ID_NEW_TEXT = 33099;
inline constexpr unsigned ID_FREE_TEXT = 33161;
inline constexpr unsigned ID_TEXT_INTO_RECTANGLE = 33160;
inline constexpr unsigned ID_AUTO_TEXT = 33103;
inline constexpr unsigned ID_COLUMNS_TEXT = 33104;
inline constexpr unsigned ID_ARC_TEXT = 33093;
inline constexpr unsigned ID_DIAGONAL_TEXT = 33168;
inline constexpr unsigned ID_VERTICAL_TEXT = 33169;
inline constexpr unsigned ID_TEXT_ON_CURVE = 33162;
inline constexpr unsigned ID_CHARACTER_ATTRIBUTES = 32932;
inline constexpr unsigned ID_LINE_CURVE_TEXT = 32952;
inline constexpr unsigned ID_SPECIAL_CHARACTER = 32982;
inline constexpr unsigned ID_STYLE = 33018;
inline constexpr unsigned ID_ON_BASE_LINE = 32985;
inline constexpr unsigned ID_UNDER_BASE_LINE = 32986;
inline constexpr unsigned ID_ABOVE_BASE_LINE = 32987;
inline constexpr unsigned ID_EXPONENT = 32983;
inline constexpr unsigned ID_SUFFIX = 32984;
inline constexpr unsigned ID_HORIZONTAL_INSERT_SPACING = 32988;
inline constexpr unsigned ID_VERTICAL_INSERT_SPACING = 32989;
inline constexpr unsigned ID_REFERENCE_AUTO_TAB = 32990;
inline constexpr unsigned ID_CALL_AUTO_TAB = 32991;
inline constexpr unsigned ID_VARIABLE_TEXT = 32992;
inline constexpr unsigned ID_TEXT_SYMBOL = 33019;
inline constexpr unsigned ID_FONT_EDITION = 33157;

// Surfaces: solids, surfaces from curves, surface edits, mappings and projections.
inline constexpr unsigned ID_CYLINDER = 32897;
inline constexpr unsigned ID_CONE = 32925;
inline constexpr unsigned ID_SPHERE = 32898;
inline constexpr unsigned ID_TORUS = 32927;
inline constexpr unsigned ID_ELLIPSOID_PATCH = 1503;
inline constexpr unsigned ID_BOX = 34000;
inline constexpr unsigned ID_BILINEAR_SURFACE = 32944;
inline constexpr unsigned ID_SKINNED_SURFACE_1_RAIL = 34001;
inline constexpr unsigned ID_SKINNED_SURFACE_2_RAILS = 34002;
inline constexpr unsigned ID_SKINNED_SURFACE = 32950;
inline constexpr unsigned ID_SWEPT_SURFACE = 32949;
inline constexpr unsigned ID_COONS_SURFACE = 33058;
inline constexpr unsigned ID_RULED_SURFACE = 32941;
inline constexpr unsigned ID_SURFACE_OF_REVOLUTION = 33057;
inline constexpr unsigned ID_EXTEND_SURFACE_EDGE = 32948;
inline constexpr unsigned ID_MERGE_SURFACES = 34003;
inline constexpr unsigned ID_SWAP_UV = 33201;
inline constexpr unsigned ID_BASIC_MAPPING = 33056;
inline constexpr unsigned ID_CYLINDRICAL_MAPPING = 32930;
inline constexpr unsigned ID_CONICAL_MAPPING = 32934;
inline constexpr unsigned ID_PARALLEL_PROJECTION = 33055;
inline constexpr unsigned ID_RELIEF_FROM_IMAGE = 33075;
inline constexpr unsigned ID_RELIEF_APPROXIMATION = 34004;
inline constexpr unsigned ID_SURFACE_WITH_SECTIONS = 33059;
inline constexpr unsigned ID_SURFACE_PLACEHOLDER = 33083;
inline constexpr unsigned ID_REVOLUTION_SURFACE_WITH_SECTIONS = 33060;
inline constexpr unsigned ID_SURFACE_TOOLPATH_ISOPARAMETRIC = 33061;
inline constexpr unsigned ID_SURFACE_TOOLPATH_PARALLEL = 33062;

// Surfaces, Relief: the relief mode, filters, sections, texturing, rendering, combining.
inline constexpr unsigned ID_RELIEF_TOOLS = 33067;
inline constexpr unsigned ID_CHANGE_EDITED_RELIEF = 33205;
inline constexpr unsigned ID_RELIEF_VIEWER = 32867;
inline constexpr unsigned ID_SMOOTHING = 33071;
inline constexpr unsigned ID_MALE_FEMALE = 33072;
inline constexpr unsigned ID_DIE_STAMP = 560;
inline constexpr unsigned ID_ADJUST_DYNAMIC = 33183;
inline constexpr unsigned ID_ERASE_RELIEF_AREA = 32937;
inline constexpr unsigned ID_MODIFY_FOR_TOOL = 33180;
inline constexpr unsigned ID_CREATE_SECTION = 33068;
inline constexpr unsigned ID_GREY_LEVEL_TEXTURE = 33074;
inline constexpr unsigned ID_LINEAR_TEXTURING = 32933;
inline constexpr unsigned ID_CIRCULAR_TEXTURING = 32920;
inline constexpr unsigned ID_PROCEDURAL_TEXTURING = 16123;
inline constexpr unsigned ID_PERLING = 32931;
inline constexpr unsigned ID_PATTERN_FILL = 33191;
inline constexpr unsigned ID_FACET = 32998;
inline constexpr unsigned ID_CURVES_SWEEPING = 33004;
inline constexpr unsigned ID_FLAT_SKIN = 33182;
inline constexpr unsigned ID_SLICES = 33181;
inline constexpr unsigned ID_RELIEF_CUT = 32935;
inline constexpr unsigned ID_COLOR_MAP = 16122;
inline constexpr unsigned ID_REALISTIC_RENDERING = 33073;
inline constexpr unsigned ID_LIGHT_DIRECTION = 32938;
inline constexpr unsigned ID_TEST_FOR_TOOL = 33178;
inline constexpr unsigned ID_COMBINE_SURFACES = 32914;
inline constexpr unsigned ID_LAY = 33179;
inline constexpr unsigned ID_WARPING_GRID = 32936;
inline constexpr unsigned ID_ALIGN_PLAN_0 = 32921;
inline constexpr unsigned ID_Z_POSITIONING = 32997;

// Toolpaths: the CAM module, the toolpath windows, the tool simulation, tools and machines.
inline constexpr unsigned ID_CREATE_TOOLPATH = 599;
inline constexpr unsigned ID_TOOLPATHS_LIST = 600;
inline constexpr unsigned ID_TOOL_SIMULATION = 584;
inline constexpr unsigned ID_SPECIAL_TOOL_FROM_PROFILE = 33186;
inline constexpr unsigned ID_CAM_COLORS = 33185;
inline constexpr unsigned ID_CAM_MODULE = 572;
inline constexpr unsigned ID_TOOLS_DATABASE = 33013;
inline constexpr unsigned ID_SETUP_MACHINES = 33049;

// Tools: options, the program's modes, pictures and vectorisation, outside programs, Find.
inline constexpr unsigned ID_OPTIONS = 33090;
inline constexpr unsigned ID_DRAVENMARK_MODE = 33092;
inline constexpr unsigned ID_SCRIVANE_MODE = 33100;
inline constexpr unsigned ID_VECTORIZE_PARAMETERS = 33023;
inline constexpr unsigned ID_VECTORIZE = 32860;
inline constexpr unsigned ID_PHOTO = 33094;
inline constexpr unsigned ID_RASTER_TREATMENT = 32905;
inline constexpr unsigned ID_BITMAP_EDITOR = 32903;
inline constexpr unsigned ID_SCAN_3D = 33003;
inline constexpr unsigned ID_WIREVU = 33095;
inline constexpr unsigned ID_IGES_CONVERTER = 33216;
inline constexpr unsigned ID_FIND = 33046;
inline constexpr unsigned ID_BRAVO = 33063;

// Window: the arrangement of the document windows and the palettes shown or hidden.
inline constexpr unsigned ID_WINDOW_CASCADE = 57650;
inline constexpr unsigned ID_WINDOW_TILE = 57651;
inline constexpr unsigned ID_TEXT_MODE = 32811;
inline constexpr unsigned ID_GEOMETRICAL_SHAPES = 33105;
inline constexpr unsigned ID_ALIGNMENT_TOOLS = 33106;
inline constexpr unsigned ID_DUPLICATION_TOOLS = 33107;
inline constexpr unsigned ID_TRANSFORMATION_TOOLS = 33108;
inline constexpr unsigned ID_SPECIAL_EFFECTS_TOOLS = 33109;
inline constexpr unsigned ID_SURFACE_TOOLS = 33156;
inline constexpr unsigned ID_MEASUREMENT_TOOLS = 32918;
inline constexpr unsigned ID_SNAP_PALETTE = 33187;
inline constexpr unsigned ID_COLORS = 33047;
inline constexpr unsigned ID_RELIEF_EFFECTS_TOOLS = 33215;
inline constexpr unsigned ID_RELIEF_VIEWER_TOOLS = 33208;
inline constexpr unsigned ID_RELIEF_TOOL_FIT = 33213;

// Help.
inline constexpr unsigned ID_HELP_SEARCH = 32771;

// Without a menu item: the palettes' bar-click commands, the frame's empty handlers, and the
// command posted to the frame for every new document window in the Dravenmark mode, which no
// window handles ("CMD to start properly the plate dialog.").
inline constexpr unsigned ID_BAR_ENTER_POINTS = 32800;
inline constexpr unsigned ID_BAR_LEAVE_POINTS = 32802;
inline constexpr unsigned ID_BAR_CAM_MODE = 32803;
inline constexpr unsigned ID_BAR_NOTHING = 32813;
inline constexpr unsigned ID_FRAME_NOTHING = 32999;
inline constexpr unsigned ID_FRAME_NOTHING_UPDATE = 261;
inline constexpr unsigned ID_START_PLATE_DIALOG = 422;
