/*
 * Compile-time numbers that tie the panel's code to its resources: controls, menu commands,
 * bitmaps and icons, plus the client size the layout works to. A resource number has to agree with
 * the resource script, or the lookup by that number finds nothing or the wrong item.
 * PanelPictures.cpp and PanelPictures.h write key numbers such as 1011 and 1309 as plain literals,
 * so renumbering a key here also means changing its rows there. The constants are inline, so
 * several source files can include them without duplicate definitions.
 */
#pragma once
// Resource and control numbers of the main panel (dialog template 130) and its option menu.

#include "platform/base/Types.h"

inline constexpr UINT IDD_REPRINT_PANEL = 130;
inline constexpr UINT IDR_OPTION_MENU = 358;

// Keys and fields of template 130.
inline constexpr UINT IDC_PRINTER_KEY = 1011;
inline constexpr UINT IDC_PRINTER_NAME = 1012;
inline constexpr UINT IDC_PRINTER_LIST = 1067;
inline constexpr UINT IDC_OPTION_KEY = 1013;
inline constexpr UINT IDC_MODE_LABEL = 1085;
inline constexpr UINT IDC_MODE_STANDARD = 1021;
inline constexpr UINT IDC_MODE_JOB_COMBINE = 1022;
inline constexpr UINT IDC_DOCUMENT_LIST = 1037;
inline constexpr UINT IDC_PAGE_RANGE_KEY = 1031;
inline constexpr UINT IDC_MOVE_UP = 1034;
inline constexpr UINT IDC_MOVE_DOWN = 1035;
inline constexpr UINT IDC_RELEASE = 1032;
inline constexpr UINT IDC_DELETE = 1033;
inline constexpr UINT IDC_TXT_STATUS = 1302;
inline constexpr UINT IDC_TXT_DOCNAME = 1303;
inline constexpr UINT IDC_TXT_DOCNUM = 1304;
inline constexpr UINT IDC_TXT_DOCPAGE = 1305;
inline constexpr UINT IDC_REFRESH = 1306;
inline constexpr UINT IDC_TXT_COPY = 1307;
inline constexpr UINT IDC_TXT_COPY_UNIT = 1308;
inline constexpr UINT IDC_LAMP_COLLATE = 1082;
inline constexpr UINT IDC_LAMP_JOB_SEPARATE = 1083;
inline constexpr UINT IDC_FUNCTION_LABEL = 1086;
inline constexpr UINT IDC_FUNCTION_COLLATE = 1309;
inline constexpr UINT IDC_FUNCTION_JOB_SEPARATE = 1310;
inline constexpr UINT IDC_FUNCTION_DUPLEX = 1315;
inline constexpr UINT IDC_TOGGLE_COLLATE = 1080;
inline constexpr UINT IDC_TOGGLE_JOB_SEPARATE = 1081;
// These four do not run in order: select 1 is 1314 and select 3 is 1311, so a number cannot be
// found by adding an index to the first.
inline constexpr UINT IDC_SELECT_1 = 1314;
inline constexpr UINT IDC_SELECT_2 = 1313;
inline constexpr UINT IDC_SELECT_3 = 1311;
inline constexpr UINT IDC_SELECT_4 = 1312;
inline constexpr UINT IDC_DIGIT_1 = 1101; // 1101 to 1109: digits 1 to 9
inline constexpr UINT IDC_DIGIT_9 = 1109;
// Zero follows 9 instead of preceding 1, so subtracting 1100 gives the digit for 1101 to 1109 but
// 10 here. DIGIT_KEY in PanelPictures.cpp relies on this run from 1102: k = 8 gives 1110 and k = 9
// gives 1111.
inline constexpr UINT IDC_DIGIT_0 = 1110;
inline constexpr UINT IDC_DIGIT_CLEAR = 1111;
inline constexpr UINT IDC_RESET = 1113;
inline constexpr UINT IDC_CAPTION_START = 1203;
inline constexpr UINT IDC_CAPTION_EXIT = 1205;
inline constexpr UINT IDC_CAPTION_HELP = 1206;
inline constexpr UINT IDC_START = 1202;
inline constexpr UINT IDC_EXIT = 1068;
inline constexpr UINT IDC_HELP_KEY = 1201;
inline constexpr UINT IDC_PICTURE_LOWER = 1003;
inline constexpr UINT IDC_PICTURE_DISPLAY = 1002;
inline constexpr UINT IDC_PICTURE_SETTINGS = 1004;
inline constexpr UINT IDC_PICTURE_ANCHOR = 1001;
inline constexpr UINT IDC_FRAME_LEFT = 1063;
inline constexpr UINT IDC_FRAME_TOP = 1066;
inline constexpr UINT IDC_FRAME_RIGHT = 1064;
inline constexpr UINT IDC_FRAME_BOTTOM = 1065;
inline constexpr UINT IDC_BACK_PANEL = 1036;

// Commands of the option menu.
inline constexpr UINT ID_ALWAYS_ON_TOP = 32774;
inline constexpr UINT ID_DELETE_AFTER_PRINT = 32775;
inline constexpr UINT ID_VERSION = 32778;

// Pictures the panel loads itself (the keys' own pictures are in PanelPictures).
inline constexpr UINT IDI_PROGRAM = 128;
inline constexpr UINT IDB_LOWER_PANEL = 136;
inline constexpr UINT IDB_DISPLAY_FRAME = 139;
inline constexpr UINT IDB_SETTINGS_WINDOW = 299;
inline constexpr UINT IDB_FRAME_LEFT = 323;
inline constexpr UINT IDB_FRAME_TOP = 322;
inline constexpr UINT IDB_FRAME_RIGHT = 324;
inline constexpr UINT IDB_FRAME_BOTTOM = 325;
inline constexpr UINT IDI_LAMP = 360;
inline constexpr UINT IDI_LAMP_2 = 361;
inline constexpr UINT IDI_LAMP_3 = 362;
inline constexpr UINT IDI_CAPTION_START = 151;
inline constexpr UINT IDI_CAPTION_EXIT = 152;
inline constexpr UINT IDI_CAPTION_HELP = 258;
inline constexpr UINT IDI_CAPTION_SPARE = 150;

// The client size the template is scaled to.
inline constexpr int kPanelClientWidth = 564;
// Border and caption are not included; PlaceWindow adds them. With a 3 pixel frame and a 19 pixel
// caption the window becomes 570 by 351.
inline constexpr int kPanelClientHeight = 326;
