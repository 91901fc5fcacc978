#pragma once
// Resource ids of the main frame and the command ids of its menu, accelerators
// and toolbars (dialog templates and their controls: control_ids.h).

// The document template, menu, accelerators, icon and the first toolbar.
constexpr unsigned IDR_MAINFRAME = 128;
// Toolbars: an ordinary folder in overlap mode, tile mode, the scrapbook in overlap mode.
constexpr unsigned IDR_TOOLBAR_FOLDER = 128;
constexpr unsigned IDR_TOOLBAR_TILE = 129;
constexpr unsigned IDR_TOOLBAR_SCRAPBOOK = 130;

// Commands.
constexpr unsigned ID_SETTINGS = 32793;               // 環境設定, Ctrl+K
constexpr unsigned ID_HELP_VIEWER = 32798;            // ﾍﾙﾌﾟ (menu)
constexpr unsigned ID_AUTO_PLAY = 32800;              // ｵｰﾄﾌﾟﾚｲ, Ctrl+A
constexpr unsigned ID_COLUMNS_1 = 32801;              // Alt+1 … the column counts
constexpr unsigned ID_COLUMNS_2 = 32802;
constexpr unsigned ID_COLUMNS_3 = 32803;
constexpr unsigned ID_COLUMNS_4 = 32804;
constexpr unsigned ID_COLUMNS_5 = 32805;
constexpr unsigned ID_COLUMNS_6 = 32806;
constexpr unsigned ID_COLUMNS_8 = 32807;
constexpr unsigned ID_COLUMNS_10 = 32808;
constexpr unsigned ID_COLUMNS_12 = 32809;
constexpr unsigned ID_COLUMNS_15 = 32811;             // Alt+0
constexpr unsigned ID_OVERLAP_MODE = 32813;
constexpr unsigned ID_TILE_MODE = 32814;
constexpr unsigned ID_OPEN_FROM_LIST = 32816;         // ﾘｽﾄから開く, Ctrl+L
constexpr unsigned ID_BULK_THUMBNAILS = 32817;        // ｻﾑﾈｲﾙ一括作成
constexpr unsigned ID_HELP_KEY = 32818;               // F1 and the toolbars' help button
constexpr unsigned ID_MOVE_TO_DESTINATION_BUTTON = 32819;
constexpr unsigned ID_SHOW_SCRAPBOOK = 32821;         // Ctrl+Q
constexpr unsigned ID_MOVE_TO_SCRAPBOOK = 32822;
constexpr unsigned ID_TOGGLE_SCRAPBOOK = 32824;       // ｽｸﾗｯﾌﾟﾌﾞｯｸ切替, Ctrl+S
constexpr unsigned ID_TOGGLE_DISPLAY_MODE = 32826;    // 表示ﾓｰﾄﾞ切替, Ctrl+V
constexpr unsigned ID_CHOOSE_DESTINATION = 32827;     // ﾌｧｲﾙ移動先設定, Ctrl+T
constexpr unsigned ID_MOVE_TO_DESTINATION = 32828;    // 設定先へ移す, Ctrl+Y
constexpr unsigned ID_FOLDER_SCRAPBOOK_MOVE = 32829;  // ﾌｫﾙﾀﾞ<=>ｽｸﾗｯﾌﾟ, Ctrl+U
constexpr unsigned ID_MOVE_TO_FOLDER_BEHIND = 32832;
constexpr unsigned ID_CLOSE_SCRAPBOOK = 32833;
constexpr unsigned ID_SEND_BACK = 32834;
constexpr unsigned ID_PURGE_THUMBNAILS = 32837;       // 不要ｻﾑﾈｲﾙ削除
constexpr unsigned ID_RELOAD = 32838;
constexpr unsigned ID_OPEN_FROM_LIST_BUTTON = 32845;
constexpr unsigned ID_OPEN_FOLDER_BUTTON = 32846;
constexpr unsigned ID_COPY_TO_DESTINATION = 32847;  // コピー, Ctrl+C
constexpr unsigned ID_OPEN_FOLDER = 57601;            // ﾌｫﾙﾀﾞを開く, Ctrl+O (the framework's "open")
constexpr unsigned ID_EDIT_UNDO = 57643;              // 元に戻す, Ctrl+Z (the framework's "undo")
constexpr unsigned ID_EXIT = 57665;                   // 終了 (the framework's "exit")
