/*
 * Sorts key messages between the view and the default handling; the returned bool tells the caller
 * whether the default handling still has to run.
 */
#include "viewer/viewer_keys.h"

#include "platform/gui/messages.h"

bool ForwardKeyDownToView(ViewerHost& host, win::UINT key) {
  switch (key) {
    case win::VK_RETURN:
      host.ViewKeyDown(key);
      return false;
    case win::VK_SHIFT:
    case win::VK_INSERT:
    case win::VK_DELETE:
      host.ViewKeyDown(key);
      return true;
    default:
      return true;
  }
}

bool ForwardKeyUpToView(ViewerHost& host, win::UINT key, bool pressed_here) {
  switch (key) {
    case win::VK_TAB:
    case win::VK_SHIFT:
      host.ViewKeyUp(key);
      return false;
    case win::VK_SPACE:
    case win::VK_PRIOR:
    case win::VK_NEXT:
    case win::VK_END:
    case win::VK_HOME:
    case win::VK_LEFT:
    case win::VK_UP:
    case win::VK_RIGHT:
    case win::VK_DOWN:
      // A release whose press went to another window still returns false, so neither the view nor
      // the default handling acts on it.
      if (pressed_here) host.ViewKeyDown(key);
      return false;
    default:
      return true;
  }
}
