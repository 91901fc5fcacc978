#include "platform/gui/resources.h"
#include "res/resource_ids.h"
#include "res/resources.h"

void RegisterStringResources() {
  struct Entry {
    unsigned id;
    const char* text;  // "prompt\ntip"
  };
  static const Entry kStrings[] = {
      // The document template: title, document name, file-new name, two filter
      // fields, registry file type id and file type name.
      {IDR_MAINFRAME, "MIVU\n\nMIVU\n\n\nMIVU.Document\nMIVU Document"},
      {57344, "MIVU"},  // the application's title
      {57345, "ﾚﾃﾞｨ"},  // the status line when idle
      {ID_OVERLAP_MODE, "ｳｲﾝﾄﾞｳを重ね合わせて表示\nｵｰﾊﾞｰﾗｯﾌﾟ表示"},
      {ID_TILE_MODE, "全画面を使用し、タイル貼りで表示\nタイル表示"},
      {ID_HELP_KEY, "ﾍﾙﾌﾟﾄﾞｷｭﾒﾝﾄの表示\nﾍﾙﾌﾟ"},
      {ID_MOVE_TO_DESTINATION_BUTTON, "設定したフォルダへ移動  +Shiftｷｰで移動先設定\n設定ﾌｫﾙﾀﾞへ移す/設定(+Shift)"},
      {ID_SHOW_SCRAPBOOK, "スクラップブックの内容を表示\nｽｸﾗｯﾌﾟﾌﾞｯｸ表示"},
      {ID_MOVE_TO_SCRAPBOOK, "選択画像をスクラップブックへ移す\nｽｸﾗｯﾌﾟﾌﾞｯｸへ移す"},
      {ID_FOLDER_SCRAPBOOK_MOVE, "フォルダとスクラップブック間で移動を行う"},
      {ID_MOVE_TO_FOLDER_BEHIND, "選択画像を裏のフォルダに移動する\n裏のﾌｫﾙﾀﾞへ移す"},
      {ID_CLOSE_SCRAPBOOK, "スクラップブックを閉じて裏のフォルダを表示\n裏のﾌｫﾙﾀﾞを表示"},
      {ID_SEND_BACK, "選択画像を移動元のフォルダに戻す\n移動元ﾌｫﾙﾀﾞへ戻す"},
      {ID_RELOAD, "現在のフォルダ内容を再ロードして表示\n再ロード"},
      {ID_OPEN_FOLDER, "既存のフォルダを開く\nﾌｫﾙﾀﾞを開く"},
      {ID_EDIT_UNDO, "最後に行った移動・名前変更・削除を元に戻す\n元に戻す"},
      {ID_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝを終了し、ﾌｧｲﾙの保存を指示\n終了"},
  };
  for (const Entry& entry : kStrings) win::RegisterString(entry.id, entry.text);
}
