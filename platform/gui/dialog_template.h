#pragma once
// A dialog template: what a Windows dialog resource holds, in a form the
// dialog code reads directly. Texts are code page 932; sizes are dialog units.
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace win {

// The control id of statics nobody addresses.
constexpr int IDC_STATIC = -1;

// Frame and stacking of the dialog window.
namespace DialogStyle {
constexpr unsigned Caption = 1u << 0;     // title bar
constexpr unsigned CloseBox = 1u << 1;    // close box in the title bar; it sends IDCANCEL
constexpr unsigned ModalFrame = 1u << 2;  // dialog frame (not resizable)
constexpr unsigned ToolWindow = 1u << 3;  // small caption, no task-bar entry
constexpr unsigned Borderless = 1u << 4;  // neither frame nor caption
constexpr unsigned Topmost = 1u << 5;     // above every normal window from creation on
constexpr unsigned ClientEdge = 1u << 6;  // sunken edge round the client area
}  // namespace DialogStyle

enum class ControlKind {
  PushButton,
  CheckBox,
  RadioButton,
  GroupBox,
  Static,
  Icon,  // the program icon
  Edit,
  ListBox,
  ComboBox,  // always a drop-down list
  UpDown,
  Trackbar,
  Progress,
};

// Control styles. One flat set of bits; each kind reads the ones it knows.
namespace ControlStyle {
// Any control.
constexpr unsigned Hidden = 1u << 0;
constexpr unsigned Disabled = 1u << 1;
constexpr unsigned TabStop = 1u << 2;
constexpr unsigned Group = 1u << 3;  // starts a group (radio buttons, arrow-key moves)
constexpr unsigned VScroll = 1u << 4;
// Buttons.
constexpr unsigned DefaultButton = 1u << 5;
constexpr unsigned Flat = 1u << 6;
constexpr unsigned AutoCheck = 1u << 7;  // check box or radio button that sets its own state on a click
constexpr unsigned PushLike = 1u << 8;   // check box drawn as a push button
// Statics. Without Centre or Right the text is left-aligned.
constexpr unsigned Centre = 1u << 9;
constexpr unsigned Right = 1u << 10;
constexpr unsigned FrameEtched = 1u << 11;
constexpr unsigned FrameGray = 1u << 12;
constexpr unsigned FrameWhite = 1u << 13;
constexpr unsigned FillWhite = 1u << 14;
constexpr unsigned Sunken = 1u << 15;  // also for edits: a sunken border
// A static the dialog draws into through device contexts: what is drawn stays,
// the static paints its own frame or fill only when created or resized.
constexpr unsigned Painted = 1u << 25;
// Edits.
constexpr unsigned MultiLine = 1u << 16;
constexpr unsigned ReadOnly = 1u << 17;
constexpr unsigned AutoHScroll = 1u << 18;
// List boxes and combo boxes.
constexpr unsigned Sort = 1u << 19;
constexpr unsigned Notify = 1u << 20;  // list box: LBN_ notifications
// Up-down controls.
constexpr unsigned AutoBuddy = 1u << 21;     // the control before it in the template is the buddy
constexpr unsigned SetBuddyInt = 1u << 22;   // the position is written into the buddy as a number
constexpr unsigned AlignRight = 1u << 23;    // sits inside the buddy's right end
// Trackbars.
constexpr unsigned NoTicks = 1u << 24;
}  // namespace ControlStyle

struct ControlTemplate {
  int id = IDC_STATIC;
  ControlKind kind = ControlKind::Static;
  std::string text;  // code page 932
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  unsigned style = 0;
  std::vector<std::string> items;  // strings added to a list or combo box at creation
};

struct DialogTemplate {
  std::string caption;  // code page 932
  int cx = 0, cy = 0;   // client size in dialog units
  std::string font_face;  // code page 932, e.g. "ＭＳ ゴシック"
  int point_size = 9;
  unsigned style = 0;  // DialogStyle bits
  std::vector<ControlTemplate> controls;  // in tab and Z order
};

// Dialog templates live in the program's resources, which are built on top of
// this layer; they register their lookup once at start-up.
using DialogTemplateLookup = const DialogTemplate* (*)(UINT id);
void SetDialogTemplateLookup(DialogTemplateLookup lookup);
// The template with that id, or nullptr when there is none (or no lookup).
const DialogTemplate* FindDialogTemplate(UINT id);

}  // namespace win
