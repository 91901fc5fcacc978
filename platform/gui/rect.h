#pragma once
// MFC's CPoint, CSize and CRect: the Windows structures with the few helpers the program calls.
#include "platform/wintypes.h"

namespace win {

struct CPoint : POINT {
  constexpr CPoint() = default;
  constexpr CPoint(LONG px, LONG py) : POINT{px, py} {}
  constexpr CPoint(const POINT& p) : POINT(p) {}
  friend constexpr bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
};

struct CSize : SIZE {
  constexpr CSize() = default;
  constexpr CSize(LONG w, LONG h) : SIZE{w, h} {}
  constexpr CSize(const SIZE& s) : SIZE(s) {}
  friend constexpr bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
};

struct CRect : RECT {
  constexpr CRect() = default;
  constexpr CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
  constexpr CRect(const RECT& r) : RECT(r) {}
  constexpr LONG Width() const { return right - left; }
  constexpr LONG Height() const { return bottom - top; }
  constexpr CPoint TopLeft() const { return {left, top}; }
  constexpr CPoint BottomRight() const { return {right, bottom}; }
  constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
  // Left and top inclusive, right and bottom exclusive, as PtInRect.
  constexpr bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  constexpr void OffsetRect(LONG dx, LONG dy) { left += dx, right += dx, top += dy, bottom += dy; }
  constexpr void InflateRect(LONG dx, LONG dy) { left -= dx, right += dx, top -= dy, bottom += dy; }
  constexpr void DeflateRect(LONG dx, LONG dy) { InflateRect(-dx, -dy); }
  friend constexpr bool operator==(const CRect& a, const CRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};

inline bool PtInRect(const RECT* r, POINT p) { return CRect(*r).PtInRect(p); }
inline bool EqualRect(const RECT* a, const RECT* b) { return CRect(*a) == CRect(*b); }
// The intersection; FALSE (and an empty rectangle) when they do not overlap.
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);

}  // namespace win
