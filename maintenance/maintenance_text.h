#pragma once
// What the two maintenance dialogs share: their 100 ms timer, the font and the
// alignments of their texts, and how a scan shows the folders it walks.
#include <functional>
#include <string>

#include "platform/gui/dc.h"
#include "platform/gui/wnd.h"

namespace maintenance_text {

inline constexpr win::UINT_PTR kTimerId = 1;
inline constexpr win::UINT kTimerPeriodMs = 100;

inline constexpr win::UINT kCentred = win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE;
inline constexpr win::UINT kLeftAligned = win::DT_LEFT | win::DT_VCENTER | win::DT_SINGLELINE;

// The dialogs' text font (the face's name is a code page 932 literal, so it
// stays in the .cpp).
void CreateTextFont(win::CFont* font);

// A walk's folder callback that passes on a folder at most every 50 ms: folder
// names flash by during a scan, and drawing each would cost more than the walk.
std::function<void(const std::string&)> EveryFewFolders(std::function<void(const std::string&)> show);

}  // namespace maintenance_text
