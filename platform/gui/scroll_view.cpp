#include <QScrollBar>
#include <algorithm>
#include <cstdlib>

#include "platform/gui/app.h"
#include "platform/gui/host_widget.h"

namespace win {

const SIZE CScrollView::sizeDefault{0, 0};

BOOL CScrollView::Create(const char* window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                         DWORD ex_style) {
  if (!CView::Create(window_name, style | WS_VSCROLL, rect, parent, id, ex_style)) return FALSE;
  QScrollBar* bar = host::VerticalScrollBar(this);
  if (bar == nullptr) return TRUE;
  if (QWidget* client = host::ClientWidget(this)) client->setFocusPolicy(Qt::ClickFocus);
  // The bar tells the view what the user did; only the view moves it (SB_… then
  // ScrollToPosition), as a Windows scroll bar that waits for SetScrollPos.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, bar](int action) {
    UINT code;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
      case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
      case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
      case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
      case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
      case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
      case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
      default: return;
    }
    SendBarScroll(code, bar->sliderPosition());
    bar->setSliderPosition(pos_.y);
  });
  QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [this, bar] {
    SendBarScroll(SB_THUMBPOSITION, bar->sliderPosition());
    SendMessage(WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    bar->setSliderPosition(pos_.y);
  });
  UpdateBars();
  return TRUE;
}

void CScrollView::SendBarScroll(UINT code, int position) {
  // The message has room for 16 bits of position, as on Windows; the thumb's
  // whole position stays at hand for OnVScroll, as GetScrollInfo's track position.
  bar_track_pos_ = position;
  SendMessage(WM_VSCROLL, MAKEWPARAM(code, static_cast<unsigned>(position)), 0);
  bar_track_pos_ = -1;
}

void CScrollView::SetScrollSizes(int, SIZE total, const SIZE& page, const SIZE& line) {
  total_ = SIZE{std::max<LONG>(0, total.cx), std::max<LONG>(0, total.cy)};
  page_default_ = &page == &sizeDefault || (page.cx == 0 && page.cy == 0);
  line_default_ = &line == &sizeDefault || (line.cx == 0 && line.cy == 0);
  // MFC's defaults: a page is a tenth of the total, a line a tenth of a page.
  page_ = page_default_ ? SIZE{total_.cx / 10, total_.cy / 10} : page;
  // With a total height of 2000 the defaults are a page of 200 and a line of 20; below 100 the
  // line rounds down to 0.
  line_ = line_default_ ? SIZE{page_.cx / 10, page_.cy / 10} : line;
  UpdateBars();
}

void CScrollView::UpdateBars() {
  static bool inside = false;  // showing the bar resizes the client, which calls here again
  QScrollBar* bar = host::VerticalScrollBar(this);
  if (bar == nullptr || inside) return;
  inside = true;
  RECT client;
  GetClientRect(&client);
  int height = client.bottom;
  bool need = total_.cy > height;
  // isHidden is the bar's own flag; isVisible would also be false while a parent is hidden. The
  // layout is redone only on a change.
  if (need == bar->isHidden()) {
    bar->setVisible(need);
    if (auto* outer = dynamic_cast<HostWidget*>(host::OuterWidget(this))) outer->LayoutParts();
    GetClientRect(&client);
    height = client.bottom;
  }
  int max = std::max<int>(0, total_.cy - height);
  {
    QSignalBlocker block(bar);
    bar->setRange(0, max);
    bar->setPageStep(std::max(1, height));
    bar->setSingleStep(std::max<int>(1, line_.cy));
    bar->setValue(std::min<int>(pos_.y, max));
  }
  inside = false;
  // Runs after inside is cleared. A total of 1000 in a client grown from 300 to 400 lowers max
  // from 700 to 600, so an offset of 700 moves back by 100.
  if (pos_.y > max) ScrollToPosition(POINT{pos_.x, max});
}

CPoint CScrollView::GetScrollPosition() const { return CPoint(pos_); }

CSize CScrollView::GetTotalSize() const { return CSize(total_); }

void CScrollView::ScrollToPosition(POINT point) {
  RECT client;
  GetClientRect(&client);
  int max = std::max<int>(0, total_.cy - client.bottom);
  int y = std::clamp<int>(point.y, 0, max);
  // Going from 100 to 140 gives dy = -40: the surface moves up and 40 rows are uncovered at the
  // bottom. point.x is ignored.
  int dy = pos_.y - y;
  pos_.y = y;
  if (QScrollBar* bar = host::VerticalScrollBar(this)) {
    QSignalBlocker block(bar);
    bar->setValue(y);
  }
  if (dy != 0) ScrollWindow(0, dy);
}

void CScrollView::FillOutsideRect(CDC* dc, CBrush* brush) {
  // As MFC: the strip right of the total width, then the strip below the total height.
  RECT client;
  GetClientRect(&client);
  RECT right = client;
  right.left = total_.cx;
  if (right.left < right.right && right.top < right.bottom) dc->FillRect(&right, brush);
  RECT bottom = client;
  bottom.right = total_.cx;
  bottom.top = total_.cy;
  if (bottom.left < bottom.right && bottom.top < bottom.bottom) dc->FillRect(&bottom, brush);
}

void CScrollView::OnPrepareDC(CDC* dc) { dc->SetViewportOrg(-pos_.x, -pos_.y); }

void CScrollView::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  RECT client;
  GetClientRect(&client);
  int y = pos_.y;
  int max = std::max<int>(0, total_.cy - client.bottom);
  switch (code) {
    case SB_LINEUP: y -= line_.cy; break;
    case SB_LINEDOWN: y += line_.cy; break;
    case SB_PAGEUP: y -= page_.cy; break;
    case SB_PAGEDOWN: y += page_.cy; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      y = bar_track_pos_ >= 0 ? bar_track_pos_ : static_cast<int>(pos);
      break;
    case SB_TOP: y = 0; break;
    case SB_BOTTOM: y = max; break;
    default: return;
  }
  ScrollToPosition(POINT{pos_.x, y});
}

BOOL CScrollView::OnMouseWheel(UINT, short delta, CPoint) {
  // Three lines a notch of 120, at most a page, as MFC scrolls with the wheel; a
  // fine wheel's smaller deltas add up, the part of a pixel kept for the next.
  constexpr int kNotch = 120;
  constexpr int kLinesPerNotch = 3;
  const int line = std::max<int>(1, line_.cy);
  const int turn = -static_cast<int>(delta) * kLinesPerNotch * line;
  if ((wheel_remainder_ > 0 && turn < 0) || (wheel_remainder_ < 0 && turn > 0))
    wheel_remainder_ = 0;  // turned back
  wheel_remainder_ += turn;
  int amount = wheel_remainder_ / kNotch;
  wheel_remainder_ -= amount * kNotch;
  if (page_.cy > 0 && std::abs(amount) > page_.cy) {
    amount = std::clamp<int>(amount, -page_.cy, page_.cy);
    wheel_remainder_ = 0;
  }
  if (amount != 0) ScrollToPosition(POINT{pos_.x, pos_.y + amount});
  return TRUE;
}

void CScrollView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  UpdateBars();
}

}  // namespace win
