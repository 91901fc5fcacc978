#pragma once
// Helpers for driving real windows headless: pumping the queue and synthetic input.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <chrono>
#include <thread>

#include "platform/gui/app.h"
#include "platform/gui/qt_window_internal.h"

namespace gui_test {

// Pumps messages until cond() holds or the time is up; the last answer of cond().
template <class Condition>
bool PumpUntil(Condition cond, int timeout_ms = 2000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    win::PumpWaitingMessages();
    if (cond()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

inline void SendKey(win::CWnd* wnd, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = {}, bool autorepeat = false) {
  QKeyEvent event(type, key, modifiers, text, autorepeat);
  QCoreApplication::sendEvent(win::host::ClientWidget(wnd), &event);
}

inline void SendMouse(win::CWnd* wnd, QEvent::Type type, Qt::MouseButton button, QPoint at,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* client = win::host::ClientWidget(wnd);
  QMouseEvent event(type, QPointF(at), QPointF(client->mapToGlobal(at)), button, buttons, modifiers);
  QCoreApplication::sendEvent(client, &event);
}

}  // namespace gui_test
