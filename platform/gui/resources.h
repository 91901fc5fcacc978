#pragma once
// Resources: menus, accelerator tables, toolbars, strings and icons, registered by
// id from tables in the program (res/) before the first window is created. Texts
// in the tables are UTF-8; they are converted to code page 932 once, when registered.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace win {

// A menu item: text with "&" before the mnemonic and "\t" before the accelerator
// text; id 0 with an empty text is a separator.
struct MenuItemResource {
  std::string text;
  UINT id = 0;
};
struct PopupResource {
  std::string text;
  std::vector<MenuItemResource> items;
};
struct MenuResource {
  std::vector<PopupResource> popups;  // texts in code page 932 once registered
};

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
struct ACCEL {
  BYTE fVirt = FVIRTKEY;  // FVIRTKEY plus the modifiers that must be held
  WORD key = 0;           // virtual-key code
  WORD cmd = 0;
};

// Buttons of 16 × 15 pixels; id 0 is a separator. image holds one 16 × 15 picture
// per button (separators have none), rows top-down, COLORREF pixels; the colour
// RGB(192, 192, 192) shows the bar's background (transparent).
constexpr int kToolButtonWidth = 16;
constexpr int kToolButtonHeight = 15;
constexpr COLORREF kToolTransparent = 0x00C0C0C0;
struct ToolBarResource {
  std::vector<UINT> buttons;
  std::vector<std::vector<COLORREF>> images;  // images[k] belongs to the k-th non-separator
};

// Icon: square, rows top-down, 0xAARRGGBB pixels.
struct IconResource {
  int size = 0;
  std::vector<std::uint32_t> argb;
};

// Registration, with texts given in UTF-8.
void RegisterMenu(UINT id, MenuResource menu_utf8);
void RegisterAccelerators(UINT id, std::vector<ACCEL> table);
void RegisterToolBar(UINT id, ToolBarResource toolbar);
void RegisterString(UINT id, const char* text_utf8);
void RegisterIcon(UINT id, IconResource icon);

// Lookups; null or FALSE for an id without a resource. Texts in code page 932.
const MenuResource* FindMenu(UINT id);
const std::vector<ACCEL>* FindAccelerators(UINT id);
const ToolBarResource* FindToolBar(UINT id);
const IconResource* FindIcon(UINT id);
BOOL LoadString(UINT id, std::string& text);
std::string LoadString(UINT id);  // empty when there is none
// The n-th "\n"-separated field of a string (the prompt is field 0, the tip field 1).
std::string GetStringField(UINT id, int field);

}  // namespace win
