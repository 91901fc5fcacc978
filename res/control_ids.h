#pragma once
// Dialog template ids and the ids of their controls. Ids repeat between
// dialogs (each dialog is its own name space), so each name says its dialog.

// Dialog templates.
constexpr unsigned IDD_IMAGE_INFO = 130;     // image details (modal)
constexpr unsigned IDD_IMAGE_WND = 132;      // image window
constexpr unsigned IDD_USR_FOLDER = 133;     // history and favourite folders
constexpr unsigned IDD_SETTING = 135;        // settings
constexpr unsigned IDD_AUTO_LOAD = 136;      // auto-play
constexpr unsigned IDD_HELP = 137;           // help viewer
constexpr unsigned IDD_BULK_THUMB = 138;     // bulk thumbnail creation (modal)
constexpr unsigned IDD_SEL_FOLDER = 140;     // folder chooser
constexpr unsigned IDD_MESSAGE = 141;        // message popup (modal)
constexpr unsigned IDD_RENAME_FOLDER = 142;  // folder and file rename (modal)
constexpr unsigned IDD_PURGE_THUMB = 143;    // purge of unneeded thumbnails (modal)
constexpr unsigned IDD_REGION = 146;         // display range window
constexpr unsigned IDD_ZOOM_BAR = 147;       // zoom bar

// Image details (130).
constexpr int IDC_INFO_COMMENT = 1000;
constexpr int IDC_INFO_PREVIEW = 1001;
constexpr int IDC_INFO_CREATED = 1011;
constexpr int IDC_INFO_MODIFIED = 1012;
constexpr int IDC_INFO_PICTURE_SIZE = 1013;
constexpr int IDC_INFO_ROTATE_NONE = 1015;   // first of the rotation group: index = rotation
constexpr int IDC_INFO_ROTATE_RIGHT = 1016;
constexpr int IDC_INFO_ROTATE_HALF = 1017;   // hidden and disabled
constexpr int IDC_INFO_ROTATE_LEFT = 1018;
constexpr int IDC_INFO_UPSIDE_DOWN = 1019;
constexpr int IDC_INFO_MIRROR = 1020;
constexpr int IDC_INFO_DELETE = 1021;
constexpr int IDC_INFO_EDIT = 1022;
constexpr int IDC_INFO_MOVE = 1023;
constexpr int IDC_INFO_RENAME = 1024;
constexpr int IDC_INFO_CHOOSE_DEST = 1027;
constexpr int IDC_INFO_DESTINATION = 1028;
constexpr int IDC_INFO_PARENT_PATH = 1029;
constexpr int IDC_INFO_FOLDER_NAME = 1030;
constexpr int IDC_INFO_FILE_NAME = 1031;
constexpr int IDC_INFO_FILE_SIZE = 1065;
constexpr int IDC_INFO_EXIF = 1104;  // when and with what it was taken

// History and favourite folders (133).
constexpr int IDC_USR_HISTORY = 1005;
constexpr int IDC_USR_FAVORITES = 1006;
constexpr int IDC_USR_ADD_FAVORITE = 1008;
constexpr int IDC_USR_CLEAR_HISTORY = 1009;
constexpr int IDC_USR_DELETE_FAVORITE = 1010;
constexpr int IDC_USR_AUTO_HIDE = 1102;
constexpr int IDC_USR_AUTO_HIDE_MARK = 1103;

// Settings (135).
constexpr int IDC_SET_THUMB_FOLDER = 1020;
constexpr int IDC_SET_SEL_COLOR = 1021;
constexpr int IDC_SET_BACK_COLOR = 1022;
constexpr int IDC_SET_EDITOR = 1023;
constexpr int IDC_SET_SCRAPBOOK = 1025;
constexpr int IDC_SET_FONT_SIZE = 1031;
constexpr int IDC_SET_FONT_SPIN = 1061;
constexpr int IDC_SET_USE_LOCAL = 1066;
constexpr int IDC_SET_ADD_QUOTATION = 1077;
constexpr int IDC_SET_SEND_COMMENT = 1078;
constexpr int IDC_SET_OPEN_BY_DBLCLK = 1088;
constexpr int IDC_SET_SORT_BY_DATE = 1105;  // "SORT_ORDER" 1
constexpr int IDC_SET_DISPLAY_MODE = 1089;

// Auto-play (136).
constexpr int IDC_AUTO_FORWARD = 1034;
constexpr int IDC_AUTO_STOP = 1035;
constexpr int IDC_AUTO_BACKWARD = 1036;
constexpr int IDC_AUTO_HIDE = 1037;
constexpr int IDC_AUTO_INTERVAL = 1080;
constexpr int IDC_AUTO_POSITION = 1081;
constexpr int IDC_AUTO_INTERVAL_TEXT = 1082;
constexpr int IDC_AUTO_POSITION_TEXT = 1083;
constexpr int IDC_AUTO_REPEAT = 1084;

// Help viewer (137). "次へ" carries the cancel id so that Enter and Esc step too.
constexpr int IDC_HELP_HIDE = 1;
constexpr int IDC_HELP_NEXT = 2;
constexpr int IDC_HELP_TEXT = 1038;
constexpr int IDC_HELP_TOPICS = 1045;

// Bulk thumbnail creation (138).
constexpr int IDC_BULK_CHANGE = 1039;
constexpr int IDC_BULK_PROGRESS = 1040;
constexpr int IDC_BULK_MESSAGE = 1041;
constexpr int IDC_BULK_STATUS = 1042;
constexpr int IDC_BULK_TARGET = 1043;

// Folder chooser (140).
constexpr int IDC_SEL_RENAME = 3;
constexpr int IDC_SEL_LIST = 1055;
constexpr int IDC_SEL_UP = 1056;
constexpr int IDC_SEL_ENTER = 1057;
constexpr int IDC_SEL_DRIVE = 1058;
constexpr int IDC_SEL_PARENT = 1097;
constexpr int IDC_SEL_AUTO_HIDE_MARK = 1100;
constexpr int IDC_SEL_AUTO_HIDE = 1101;

// Message popup (141).
constexpr int IDC_MSG_TOP = 1062;
constexpr int IDC_MSG_BOTTOM = 1063;
constexpr int IDC_MSG_MIDDLE = 1064;

// Rename (142).
constexpr int IDC_RENAME_OLD = 1031;
constexpr int IDC_RENAME_NEW = 1032;

// Purge of unneeded thumbnails (143).
constexpr int IDC_PURGE_PROGRESS = 1073;
constexpr int IDC_PURGE_DRIVES = 1074;
constexpr int IDC_PURGE_MESSAGE = 1075;

// Zoom bar (147).
constexpr int IDC_ZOOM_PERCENT = 1040;
constexpr int IDC_ZOOM_TRACKBAR = 1094;
