/*
 * Builds the layouts of the program's windows in code and hands them out by template id. One
 * function per window puts together a DialogTemplate with the help of small functions that fill in
 * one control each, with texts in UTF-8 and places in dialog units. LoadTemplates gathers the
 * results in a map and turns their texts into code page 932 in a single pass, so the layout
 * functions must stay in UTF-8. GetDialogTemplate keeps that map and gives out pointers into it.
 * RegisterDialogTemplates has to run before a dialog looks for its template.
 */
#include "res/dialog_templates.h"

#include <map>
#include <utility>

#include "platform/cp932.h"
#include "res/control_ids.h"

namespace {

using win::ControlKind;
using win::ControlTemplate;
using win::DialogTemplate;
namespace CS = win::ControlStyle;
namespace DS = win::DialogStyle;

// The numbers of IDOK and IDCANCEL, which Enter and Esc stand for in a Windows dialog. The help
// viewer uses 1 and 2 under its own names and with other meanings, so these two don't belong in
// its layout.
constexpr int kOk = 1;
constexpr int kCancel = 2;
// Several controls of one dialog may share this id, so a control whose text or state changes at
// run time needs an id of its own.
constexpr int kNone = win::IDC_STATIC;

// The full-width letters are part of the face's name; ASCII letters would ask for a different
// font. Layouts that count columns in characters need this face, since in the proportional one a
// character has no set width.
const char kGothic[] = "ＭＳ ゴシック";    // fixed pitch
const char kPGothic[] = "ＭＳ Ｐゴシック";  // proportional

// Style replaces nothing and adds nothing by itself: a control gets exactly the flags passed here.
// The text must not be null, because it is assigned to a string; controls that are filled later
// pass "". Items are the starting entries of a combo box, taken by value so that they can be moved
// into place.
ControlTemplate Ctl(int id, ControlKind kind, const char* text, int x, int y, int cx, int cy,
                    unsigned style = 0, std::vector<std::string> items = {}) {
  ControlTemplate c;
  c.id = id;
  c.kind = kind;
  c.text = text;
  c.x = x;
  c.y = y;
  c.cx = cx;
  c.cy = cy;
  c.style = style;
  c.items = std::move(items);
  return c;
}

// For fixed wording only: the label gets the shared id, so it can't be told from its neighbours by
// id.
ControlTemplate Label(const char* text, int x, int y, int cx, int cy, unsigned style = 0) {
  return Ctl(kNone, ControlKind::Static, text, x, y, cx, cy, style);
}
// A style passed here replaces the default instead of adding to it. A default button therefore has
// to repeat CS::TabStop, and passing 0 takes the button out of the Tab order.
ControlTemplate Button(int id, const char* text, int x, int y, int cx, int cy, unsigned style = CS::TabStop) {
  return Ctl(id, ControlKind::PushButton, text, x, y, cx, cy, style);
}

// The order of the controls is kept and has meaning: it sets the Tab order, which controls form a
// radio group, and which edit box an up-down control joins. Moving a line in a layout can change
// behaviour even though the places on screen stay the same.
DialogTemplate Dialog(const char* caption, int cx, int cy, const char* face, int points, unsigned style,
                      std::vector<ControlTemplate> controls) {
  DialogTemplate d;
  d.caption = caption;
  d.cx = cx;
  d.cy = cy;
  d.font_face = face;
  d.point_size = points;
  d.style = style;
  d.controls = std::move(controls);
  return d;
}

// The windows the program keeps above the others carry Topmost here as well as
// being placed topmost when they are made, so that they never show behind.
//
// Where a window's sizes are not fixed, the layout follows its font: in
// "ＭＳ ゴシック" 9 point a half-width character is 4 dialog units wide and a
// line 8 units high, so the columns below are counted in characters.

DialogTemplate ImageInfo() {
  // The preview (1001) is placed again at initialisation: a square of half the
  // client width, 3 % of the width from the left and top edges.
  const unsigned radio = CS::AutoCheck;
  // The label line starts at x 166, and a full-width character takes two columns. The word 正
  // begins at column 5, so it covers 166 + 5 × 4 = 186 to 194, and its 10 wide button at 185 is
  // centred under it. Changing a space in the label means moving the buttons after it. The left
  // rotation comes last in the group although it stands first on screen, and the hidden half turn
  // holds index 2 so that left stays 3. The Group flag on the upside-down box ends the radio
  // group.
  return Dialog(
      "", 300, 244, kGothic, 9, DS::Caption | DS::CloseBox | DS::ModalFrame | DS::Topmost,
      {
          Ctl(IDC_INFO_PREVIEW, ControlKind::Static, "", 9, 9, 150, 150, CS::FrameEtched | CS::Painted),
          Ctl(IDC_INFO_PARENT_PATH, ControlKind::Static, "", 166, 9, 128, 14, CS::Sunken | CS::Painted),
          Ctl(IDC_INFO_FOLDER_NAME, ControlKind::Static, "", 166, 25, 128, 14, CS::Sunken | CS::Painted),
          Ctl(IDC_INFO_FILE_NAME, ControlKind::Static, "", 166, 41, 128, 14, CS::Sunken | CS::Painted),
          Ctl(IDC_INFO_CREATED, ControlKind::Static, "", 166, 60, 128, 8),
          Ctl(IDC_INFO_MODIFIED, ControlKind::Static, "", 166, 70, 128, 8),
          Ctl(IDC_INFO_PICTURE_SIZE, ControlKind::Static, "", 166, 84, 62, 8, CS::Centre),
          Ctl(IDC_INFO_FILE_SIZE, ControlKind::Static, "", 232, 84, 62, 8, CS::Centre),
          // The labels are one line; each button sits under its word (4 units a column).
          Label(" 左  正  右   上下 左右", 166, 98, 128, 8),
          // The rotation group in rotation order, so that its index is the rotation.
          Ctl(IDC_INFO_ROTATE_NONE, ControlKind::RadioButton, "", 185, 108, 10, 10,
              radio | CS::Group | CS::TabStop),
          Ctl(IDC_INFO_ROTATE_RIGHT, ControlKind::RadioButton, "", 201, 108, 10, 10, radio),
          Ctl(IDC_INFO_ROTATE_HALF, ControlKind::RadioButton, "", 214, 108, 10, 10,
              radio | CS::Hidden | CS::Disabled),
          Ctl(IDC_INFO_ROTATE_LEFT, ControlKind::RadioButton, "", 169, 108, 10, 10, radio),
          Ctl(IDC_INFO_UPSIDE_DOWN, ControlKind::CheckBox, "", 225, 108, 10, 10,
              CS::AutoCheck | CS::Group | CS::TabStop),
          Ctl(IDC_INFO_MIRROR, ControlKind::CheckBox, "", 245, 108, 10, 10, CS::AutoCheck | CS::TabStop),
          Button(IDC_INFO_MOVE, "移動(&M)", 166, 124, 62, 14),
          Button(IDC_INFO_EDIT, "修正(&E)", 232, 124, 62, 14),
          Button(IDC_INFO_RENAME, "名前(&N)", 166, 142, 62, 14),
          Button(IDC_INFO_DELETE, "削除(&D)", 232, 142, 62, 14),
          Button(IDC_INFO_CHOOSE_DEST, "&>", 9, 166, 16, 13),
          Ctl(IDC_INFO_DESTINATION, ControlKind::Static, "", 27, 166, 200, 13, CS::FrameGray | CS::Painted),
          Ctl(IDC_INFO_COMMENT, ControlKind::Edit, "", 9, 184, 218, 26,
              CS::MultiLine | CS::Sunken | CS::TabStop | CS::VScroll),
          Button(kOk, "ＯＫ", 232, 196, 62, 14, CS::DefaultButton | CS::TabStop),
          // Below everything else, so that the controls above keep their places.
          Ctl(IDC_INFO_EXIF, ControlKind::Static, "", 9, 214, 285, 26),
      });
}

// Has no child controls; the whole client area is left for the picture.
DialogTemplate ImageWnd() {
  // Sized to the picture at every layout; these units only give a first size.
  return Dialog("", 200, 150, kPGothic, 9, DS::Caption | DS::ClientEdge, {});
}

// Only the favourites are sorted. The history list must stay without CS::Sort, or its entries
// would lose the order in which they are added. The bottom row is packed to end at 204 + 28 = 232,
// the right edge of the lists (8 + 224), so a wider button there has to take its room from
// another.
DialogTemplate UsrFolder() {
  return Dialog(
      "履歴／登録フォルダ", 240, 216, kGothic, 9, DS::Caption | DS::CloseBox,
      {
          Label("━━━━━ 最近開いたフォルダ  （履歴リスト） ━━━━━", 8, 4, 224, 8, CS::Centre),
          Ctl(IDC_USR_HISTORY, ControlKind::ListBox, "", 8, 14, 224, 92,
              CS::Notify | CS::TabStop | CS::VScroll | CS::Sunken),
          Label("━━━━━ お気に入りのフォルダ  （登録リスト） ━━━━", 8, 110, 224, 8, CS::Centre),
          Ctl(IDC_USR_FAVORITES, ControlKind::ListBox, "", 8, 120, 224, 70,
              CS::Sort | CS::Notify | CS::TabStop | CS::VScroll | CS::Sunken),
          Button(IDC_USR_CLEAR_HISTORY, "履歴ｸﾘｱ", 8, 196, 40, 14),
          Button(IDC_USR_ADD_FAVORITE, "履歴 >登録", 52, 196, 48, 14),
          Button(IDC_USR_DELETE_FAVORITE, "登録削除", 104, 196, 40, 14),
          Ctl(IDC_USR_AUTO_HIDE_MARK, ControlKind::Static, "⇒", 150, 199, 9, 8),
          Ctl(IDC_USR_AUTO_HIDE, ControlKind::CheckBox, "", 160, 198, 7, 10, CS::PushLike),
          Button(kOk, "選択", 172, 196, 28, 14, CS::DefaultButton | CS::TabStop),
          Button(kCancel, "隠す", 204, 196, 28, 14),
      });
}

// The up-down control must come directly after the font size box: CS::AutoBuddy pairs it with the
// control before it, as in Windows. It is placed at 160 + 28 = 188 to touch that box. The display
// mode list is the only one here that gets its entries from the template. Its height of 48 is that
// of the opened list, which is why it may reach past the controls below it.
DialogTemplate Setting() {
  return Dialog(
      "ＭＩＶＵ環境設定", 217, 198, kPGothic, 9, DS::Caption | DS::CloseBox | DS::Topmost,
      {
          Label("ｻﾑﾈｲﾙﾌｫﾙﾀﾞ", 7, 9, 50, 8),
          Ctl(IDC_SET_THUMB_FOLDER, ControlKind::Edit, "", 60, 7, 150, 12,
              CS::AutoHScroll | CS::Sunken | CS::TabStop),
          Label("ｽｸﾗｯﾌﾟﾌﾞｯｸ", 7, 25, 50, 8),
          Ctl(IDC_SET_SCRAPBOOK, ControlKind::Edit, "", 60, 23, 150, 12,
              CS::AutoHScroll | CS::Sunken | CS::TabStop),
          Label("画像ｴﾃﾞｨﾀ名", 7, 41, 50, 8),
          Ctl(IDC_SET_EDITOR, ControlKind::Edit, "", 60, 39, 150, 12,
              CS::AutoHScroll | CS::Sunken | CS::TabStop),
          Button(IDC_SET_SEL_COLOR, "選択色", 7, 60, 48, 14),
          Button(IDC_SET_BACK_COLOR, "非選択色", 60, 60, 48, 14),
          Ctl(kNone, ControlKind::GroupBox, "ｺﾒﾝﾄﾌｫﾝﾄ", 114, 52, 96, 27),
          Label("最小ｻｲｽﾞ", 121, 65, 36, 8),
          Ctl(IDC_SET_FONT_SIZE, ControlKind::Edit, "", 160, 63, 28, 12,
              CS::AutoHScroll | CS::Sunken | CS::TabStop),
          Ctl(IDC_SET_FONT_SPIN, ControlKind::UpDown, "", 188, 63, 10, 12,
              CS::AutoBuddy | CS::SetBuddyInt),
          Ctl(IDC_SET_USE_LOCAL, ControlKind::CheckBox, "ＭＯ内の画像ﾌｧｲﾙのｻﾑﾈｲﾙはＭＯに作る", 7, 86, 203, 10,
              CS::AutoCheck | CS::TabStop),
          Ctl(IDC_SET_ADD_QUOTATION, ControlKind::CheckBox, "ｴﾃﾞｨﾀに送るﾌｧｲﾙ名を ” ” で囲む (PSPv4)", 7, 100, 203,
              10, CS::AutoCheck | CS::TabStop),
          Ctl(IDC_SET_SEND_COMMENT, ControlKind::CheckBox, "ｺﾒﾝﾄをｸﾘｯﾌﾟﾎﾞｰﾄﾞに送る", 7, 114, 203, 10,
              CS::AutoCheck | CS::TabStop),
          Ctl(kNone, ControlKind::GroupBox, "実画像表示", 7, 128, 203, 28),
          Ctl(IDC_SET_OPEN_BY_DBLCLK, ControlKind::CheckBox, "ﾀﾞﾌﾞﾙｸﾘｯｸで表示", 14, 140, 80, 10,
              CS::AutoCheck | CS::TabStop),
          Label("表示ﾓｰﾄﾞ", 112, 141, 34, 8),
          Ctl(IDC_SET_DISPLAY_MODE, ControlKind::ComboBox, "", 150, 139, 40, 48, CS::TabStop | CS::VScroll,
              {"0", "1", "2"}),
          Ctl(IDC_SET_SORT_BY_DATE, ControlKind::CheckBox, "撮影日時順に並べる（EXIFのない画像はﾌｧｲﾙの日時）", 7,
              161, 203, 10, CS::AutoCheck | CS::TabStop),
          Button(kOk, "設 定", 104, 178, 50, 14, CS::DefaultButton | CS::TabStop),
          Button(kCancel, "中 止", 160, 178, 50, 14),
      });
}

// There is no close box and no button with the OK or cancel id, so the window is put away through
// its own hide button. The trackbars get no range or position from the template; these have to be
// set once the window exists.
DialogTemplate AutoLoad() {
  return Dialog(
      "オートプレイ", 160, 60, kPGothic, 9, DS::Caption | DS::Topmost,
      {
          Label("更新間隔", 5, 7, 36, 8),
          Ctl(IDC_AUTO_INTERVAL, ControlKind::Trackbar, "", 40, 4, 82, 14, CS::NoTicks | CS::TabStop),
          Ctl(IDC_AUTO_INTERVAL_TEXT, ControlKind::Static, "", 124, 7, 32, 8),
          Label("表示画像", 5, 25, 36, 8),
          Ctl(IDC_AUTO_POSITION, ControlKind::Trackbar, "", 40, 22, 82, 14, CS::NoTicks | CS::TabStop),
          Ctl(IDC_AUTO_POSITION_TEXT, ControlKind::Static, "", 124, 25, 34, 8),
          Ctl(IDC_AUTO_REPEAT, ControlKind::CheckBox, "ﾘﾋﾟｰﾄ", 5, 43, 36, 10, CS::AutoCheck | CS::TabStop),
          Button(IDC_AUTO_BACKWARD, "≪", 44, 41, 22, 14),
          Button(IDC_AUTO_STOP, "□", 68, 41, 22, 14),
          Button(IDC_AUTO_FORWARD, "≫", 92, 41, 22, 14),
          Button(IDC_AUTO_HIDE, "消す", 124, 41, 32, 14),
      });
}

// The hide button carries the OK id and the next button the cancel id, so neither may be swapped
// for kOk or kCancel by meaning. The next button is also the default one. The topic list's height
// of 120 counts its opened part; closed, it leaves room for the buttons at y 26. The text box is
// read-only and no tab stop, which keeps the focus on the controls above it.
DialogTemplate Help() {
  return Dialog("ＭＩＶＵ の使い方", 185, 225, kGothic, 10, DS::Caption | DS::Topmost,
                {
                    Ctl(kNone, ControlKind::Icon, "", 7, 5, 20, 20),
                    Ctl(IDC_HELP_TOPICS, ControlKind::ComboBox, "", 32, 8, 146, 120, CS::TabStop | CS::VScroll),
                    Button(IDC_HELP_NEXT, "次へ", 96, 26, 40, 14, CS::DefaultButton | CS::TabStop),
                    Button(IDC_HELP_HIDE, "消す", 140, 26, 38, 14),
                    Ctl(IDC_HELP_TEXT, ControlKind::Edit, "", 7, 45, 171, 173,
                        CS::MultiLine | CS::ReadOnly | CS::Sunken),
                });
}

// The progress bar and the message field lie on the same spot (12, 44), so one covers the other
// while both are visible. Whoever shows one has to hide the other.
DialogTemplate BulkThumb() {
  return Dialog("サムネイル一括作成", 181, 87, kPGothic, 9, DS::Caption | DS::CloseBox | DS::ModalFrame | DS::Topmost,
                {
                    Button(kOk, "実行", 96, 66, 35, 14, CS::DefaultButton | CS::TabStop),
                    Button(kCancel, "戻る", 136, 66, 35, 14),
                    Label("ｻﾑﾈｲﾙ作成対象ﾃﾞｨｽｸ／ﾌｫﾙﾀﾞ", 12, 9, 91, 8),
                    Ctl(IDC_BULK_TARGET, ControlKind::Edit, "", 12, 24, 160, 14,
                        CS::AutoHScroll | CS::Sunken | CS::TabStop),
                    Button(IDC_BULK_CHANGE, "変更", 136, 6, 35, 14),
                    Ctl(IDC_BULK_PROGRESS, ControlKind::Progress, "", 12, 44, 160, 14),
                    Ctl(IDC_BULK_MESSAGE, ControlKind::Static, "", 12, 44, 160, 15, CS::FillWhite | CS::Sunken | CS::Painted),
                    Ctl(IDC_BULK_STATUS, ControlKind::Static, "", 6, 69, 84, 8, CS::Centre),
                });
}

// Button makes a tab stop unless told otherwise, hence the explicit 0 on the plain buttons and the
// bare CS::DefaultButton on the OK button. The drive list is sorted, but the folder list is not:
// it shows its entries in the order they are added.
DialogTemplate SelFolder() {
  // No control is a tab stop: Tab belongs to the folder list's own key handling.
  return Dialog("フォルダ選択", 170, 230, kGothic, 9, DS::Caption | DS::CloseBox,
                {
                    Ctl(IDC_SEL_DRIVE, ControlKind::ComboBox, "", 4, 4, 36, 120, CS::Sort | CS::VScroll),
                    Ctl(IDC_SEL_PARENT, ControlKind::Static, "", 44, 4, 122, 12, CS::Sunken | CS::Painted),
                    Button(IDC_SEL_RENAME, "ﾘﾈｰﾑ", 4, 20, 30, 13, 0),
                    Button(IDC_SEL_UP, "←", 38, 20, 20, 13, 0),
                    Button(IDC_SEL_ENTER, "→", 60, 20, 20, 13, 0),
                    Button(kOk, "選択", 86, 20, 30, 13, CS::DefaultButton),
                    Ctl(IDC_SEL_AUTO_HIDE_MARK, ControlKind::Static, "⇒", 120, 22, 9, 8),
                    Ctl(IDC_SEL_AUTO_HIDE, ControlKind::CheckBox, "", 130, 21, 7, 11, CS::PushLike),
                    Button(kCancel, "隠す", 140, 20, 26, 13, 0),
                    Ctl(IDC_SEL_LIST, ControlKind::ListBox, "", 4, 37, 162, 189,
                        CS::Notify | CS::VScroll | CS::Sunken),
                });
}

// Three centred lines across the full width, empty until the caller sets them. With no button and
// no close box, the popup has to be closed by the program.
DialogTemplate Message() {
  return Dialog("ＭＩＶＵ ＭＥＳＳＡＧＥ", 155, 69, kPGothic, 10, DS::Caption | DS::ModalFrame | DS::Topmost,
                {
                    Ctl(IDC_MSG_TOP, ControlKind::Static, "", 0, 11, 155, 10, CS::Centre),
                    Ctl(IDC_MSG_MIDDLE, ControlKind::Static, "", 0, 28, 155, 10, CS::Centre),
                    Ctl(IDC_MSG_BOTTOM, ControlKind::Static, "", 0, 48, 155, 10, CS::Centre),
                });
}

// The list order differs from the order on screen: the new name is first in the list but stands
// below the old one (y 24 against y 7). The old name is read-only yet still a tab stop, so it can
// be reached with the keyboard.
DialogTemplate RenameFolder() {
  // The new name comes first, so that it takes the focus when the dialog opens.
  return Dialog("フォルダ名変更", 181, 63, kGothic, 10, DS::Caption | DS::CloseBox | DS::ModalFrame,
                {
                    Ctl(IDC_RENAME_NEW, ControlKind::Edit, "", 30, 24, 144, 13,
                        CS::AutoHScroll | CS::Sunken | CS::TabStop),
                    Ctl(IDC_RENAME_OLD, ControlKind::Edit, "", 30, 7, 144, 13,
                        CS::AutoHScroll | CS::ReadOnly | CS::Sunken | CS::TabStop),
                    Label("OLD", 8, 9, 20, 8),
                    Label("NEW", 8, 26, 20, 8),
                    Button(kOk, "変更", 78, 44, 46, 14, CS::DefaultButton | CS::TabStop),
                    Button(kCancel, "取消", 128, 44, 46, 14),
                });
}

// Same size and button places as the bulk creation dialog, but here the message (y 25 to 38) and
// the progress bar (from y 47) have separate places and can be shown together.
DialogTemplate PurgeThumb() {
  return Dialog("不要サムネイル削除", 181, 87, kPGothic, 9, DS::Caption | DS::CloseBox | DS::ModalFrame | DS::Topmost,
                {
                    Button(kOk, "実行", 96, 66, 35, 14, CS::DefaultButton | CS::TabStop),
                    Button(kCancel, "戻る", 136, 66, 35, 14),
                    Ctl(IDC_PURGE_DRIVES, ControlKind::Static, "検索対象ドライブ", 10, 10, 158, 8),
                    Ctl(IDC_PURGE_PROGRESS, ControlKind::Progress, "", 10, 47, 160, 14),
                    Ctl(IDC_PURGE_MESSAGE, ControlKind::Static, "", 10, 25, 160, 13, CS::FillWhite | CS::Sunken | CS::Painted),
                });
}

// Like the image window, it has no child controls.
DialogTemplate Region() {
  // 120 pixels on the long side of the client area, set at every layout.
  return Dialog("表示範囲", 80, 80, kPGothic, 9, DS::Caption | DS::CloseBox | DS::ToolWindow | DS::Topmost, {});
}

// The two controls fill the bar without a gap: 45 + 20 = 65 units, so a new width for one means
// changing the other or the bar. The percent button has room for five half-width characters of 4
// units. It is made with Ctl rather than Button, so it is no tab stop.
DialogTemplate ZoomBar() {
  return Dialog("", 65, 10, kGothic, 9, DS::Borderless | DS::Topmost,
                {
                    Ctl(IDC_ZOOM_TRACKBAR, ControlKind::Trackbar, "", 0, 0, 45, 10, CS::NoTicks),
                    Ctl(IDC_ZOOM_PERCENT, ControlKind::PushButton, "100%", 45, 0, 20, 10, CS::Flat),
                });
}

// Takes UTF-8 only, so a text must pass through here once; a second pass would read code page 932
// bytes as UTF-8. Lengths change on the way: "ﾘﾈｰﾑ" goes from twelve bytes to four.
std::string ToCp932(const std::string& utf8) {
  // Every text above has a code page 932 form (a test checks it); the lossy
  // form only keeps a slip from becoming an empty caption.
  if (auto exact = win::Utf8ToCp932(utf8)) return *exact;
  return win::Utf8ToCp932Lossy(utf8);
}

std::map<win::UINT, DialogTemplate> LoadTemplates() {
  // A new dialog needs an entry here, or its lookup gives nullptr. Ids must differ, as the map
  // silently keeps just one entry for a repeated key.
  std::map<win::UINT, DialogTemplate> all = {
      {IDD_IMAGE_INFO, ImageInfo()},   {IDD_IMAGE_WND, ImageWnd()},         {IDD_USR_FOLDER, UsrFolder()},
      {IDD_SETTING, Setting()},        {IDD_AUTO_LOAD, AutoLoad()},         {IDD_HELP, Help()},
      {IDD_BULK_THUMB, BulkThumb()},   {IDD_SEL_FOLDER, SelFolder()},       {IDD_MESSAGE, Message()},
      {IDD_RENAME_FOLDER, RenameFolder()}, {IDD_PURGE_THUMB, PurgeThumb()}, {IDD_REGION, Region()},
      {IDD_ZOOM_BAR, ZoomBar()},
  };
  // The references matter: the texts are converted in place, and a copy of the element would leave
  // the map in UTF-8.
  for (auto& [id, t] : all) {
    t.caption = ToCp932(t.caption);
    // The face names hold Japanese characters too, so they need the same conversion as the
    // captions.
    t.font_face = ToCp932(t.font_face);
    for (auto& c : t.controls) {
      c.text = ToCp932(c.text);
      for (auto& item : c.items) item = ToCp932(item);
    }
  }
  return all;
}

}  // namespace

// The pointer leads into the one shared map, so the caller must not free it; since the map isn't
// changed after loading, it stays good until the program's statics are destroyed.
const win::DialogTemplate* GetDialogTemplate(win::UINT id) {
  // A function-local static is built at the first call, even if several threads arrive together,
  // so nothing depends on the start-up order of other globals.
  static const std::map<win::UINT, DialogTemplate> templates = LoadTemplates();
  auto it = templates.find(id);
  return it == templates.end() ? nullptr : &it->second;
}

// Passes on just the function's address; the templates are built when a lookup first calls it.
void RegisterDialogTemplates() { win::SetDialogTemplateLookup(&GetDialogTemplate); }
