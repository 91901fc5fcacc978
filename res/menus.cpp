/*
 * Registers the main window's menu and its keyboard shortcuts, both under IDR_MAINFRAME. The two
 * tables meet only in the command ids: a menu entry and a key that name the same id lead to the
 * same command. The shortcut shown in a menu label is mere text, so a changed key has to be
 * changed in both tables.
 */
#include "platform/gui/resources.h"
#include "res/resource_ids.h"
#include "res/resources.h"

// Should run at start-up, before the main window asks for its menu and shortcuts.
void RegisterMenuResources() {
  // Each entry pairs a label with its command; the entries with id 0 carry no command and divide
  // the groups. In a label, & marks the mnemonic letter and the part after \t is the shortcut
  // column.
  win::RegisterMenu(IDR_MAINFRAME, win::MenuResource{{
                                       {"ﾌｫﾙﾀﾞ(&F)",
                                        {
                                            {"ﾌｫﾙﾀﾞを開く(&O)...\tCtrl+O", ID_OPEN_FOLDER},
                                            {"ﾘｽﾄから開く(&L)...\tCtrl+L", ID_OPEN_FROM_LIST},
                                            {"ｽｸﾗｯﾌﾟﾌﾞｯｸ切替(&S)\tCtrl+S", ID_TOGGLE_SCRAPBOOK},
                                            {"", 0},
                                            {"ﾌｧｲﾙ移動先設定(&T)\tCtrl+T", ID_CHOOSE_DESTINATION},
                                            {"設定先へ移す(&Y)\tCtrl+Y", ID_MOVE_TO_DESTINATION},
                                            {"コピー(&C)\tCtrl+C", ID_COPY_TO_DESTINATION},
                                            {"ﾌｫﾙﾀﾞ<=>ｽｸﾗｯﾌﾟ(&U)\tCtrl+U", ID_FOLDER_SCRAPBOOK_MOVE},
                                            {"元に戻す(&Z)\tCtrl+Z", ID_EDIT_UNDO},
                                            {"", 0},
                                            {"終了(&X)", ID_EXIT},
                                        }},
                                       {"ｵﾌﾟｼｮﾝ(&O)",
                                        {
                                            {"表示ﾓｰﾄﾞ切替(&V)\tCtrl+V", ID_TOGGLE_DISPLAY_MODE},
                                            {"ｵｰﾄﾌﾟﾚｲ(&A)\tCtrl+A", ID_AUTO_PLAY},
                                            {"", 0},
                                            {"ｻﾑﾈｲﾙ一括作成(&C)", ID_BULK_THUMBNAILS},
                                            {"不要ｻﾑﾈｲﾙ削除(&D)", ID_PURGE_THUMBNAILS},
                                            {"", 0},
                                            {"環境設定(&K)\tCtrl+K", ID_SETTINGS},
                                            {"", 0},
                                            {"ﾍﾙﾌﾟ(&H)...\t [F1]", ID_HELP_VIEWER},
                                        }},
                                   }});

  using win::FALT;
  using win::FCONTROL;
  using win::FVIRTKEY;
  // With FVIRTKEY the code is a virtual key, not a character. For digits and capital letters the
  // two are equal, so 'A' works, but 'a' (0x61) would mean 1 on the number pad.
  auto key = [](win::BYTE modifiers, char vk, unsigned command) {
    // The casts are needed because braces refuse narrowing. A command id above 65535 would be cut
    // to its low 16 bits here without a warning.
    return win::ACCEL{static_cast<win::BYTE>(FVIRTKEY | modifiers), static_cast<win::WORD>(vk),
                      static_cast<win::WORD>(command)};
  };
  // Alt with 1 to 6 picks that many columns; the remaining digits go on in larger steps, 7 for 8,
  // 8 for 10, 9 for 12 and 0 for 15. Ctrl+Q has no menu entry, so this table is the only place
  // that shows it. F1 is written out because its code is no digit or letter and it takes no
  // modifier; it sends ID_HELP_KEY, while the menu's help entry sends ID_HELP_VIEWER.
  win::RegisterAccelerators(IDR_MAINFRAME, {
                                               key(FALT, '1', ID_COLUMNS_1),
                                               key(FALT, '2', ID_COLUMNS_2),
                                               key(FALT, '3', ID_COLUMNS_3),
                                               key(FALT, '4', ID_COLUMNS_4),
                                               key(FALT, '5', ID_COLUMNS_5),
                                               key(FALT, '6', ID_COLUMNS_6),
                                               key(FALT, '7', ID_COLUMNS_8),
                                               key(FALT, '8', ID_COLUMNS_10),
                                               key(FALT, '9', ID_COLUMNS_12),
                                               key(FALT, '0', ID_COLUMNS_15),
                                               key(FCONTROL, 'A', ID_AUTO_PLAY),
                                               key(FCONTROL, 'C', ID_COPY_TO_DESTINATION),
                                               key(FCONTROL, 'K', ID_SETTINGS),
                                               key(FCONTROL, 'L', ID_OPEN_FROM_LIST),
                                               key(FCONTROL, 'O', ID_OPEN_FOLDER),
                                               key(FCONTROL, 'Q', ID_SHOW_SCRAPBOOK),
                                               key(FCONTROL, 'S', ID_TOGGLE_SCRAPBOOK),
                                               key(FCONTROL, 'T', ID_CHOOSE_DESTINATION),
                                               key(FCONTROL, 'U', ID_FOLDER_SCRAPBOOK_MOVE),
                                               key(FCONTROL, 'V', ID_TOGGLE_DISPLAY_MODE),
                                               key(FCONTROL, 'Y', ID_MOVE_TO_DESTINATION),
                                               key(FCONTROL, 'Z', ID_EDIT_UNDO),
                                               win::ACCEL{FVIRTKEY, 0x70 /* F1 */, ID_HELP_KEY},
                                           });
}
