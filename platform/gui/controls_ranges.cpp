// Trackbar, up-down control and progress bar.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <string>

#include "platform/gui/controls.h"
#include "platform/gui/controls_internal.h"
#include "platform/gui/dc.h"
#include "platform/gui/qt_window_internal.h"

namespace win {
namespace {

// A trackbar speaks Windows' notifications: every action moves the thumb first
// and then tells the parent, with the position only for the thumb codes.
class HostSlider : public QSlider {
 public:
  explicit HostSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTracking(true);
    // Clicks beside the thumb arrive here as page steps. Other actions are passed over, since
    // dragging has its own signal below and the keys are handled in keyPressEvent.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
      if (action == SliderPageStepAdd) Send(TB_PAGEDOWN, 0);
      if (action == SliderPageStepSub) Send(TB_PAGEUP, 0);
    });
    // Emitted only while the user holds the thumb, so positions set by the program are not
    // reported as tracking.
    connect(this, &QAbstractSlider::sliderMoved, this, [this](int pos) { Send(TB_THUMBTRACK, pos); });
  }
  // Set once the program has chosen a page size; SetRange then stops deriving one from the range.
  bool page_explicit = false;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Other buttons are ignored on press and release alike, so they cannot start or end an action.
    if (event->button() != Qt::LeftButton) return;
    tracking_ = true;
    QSlider::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !tracking_) return;
    // Read before the base class handles the release, because that lets go of the thumb and
    // isSliderDown would then be false.
    const bool thumb = isSliderDown();
    QSlider::mouseReleaseEvent(event);
    tracking_ = false;
    // Letting go of a held thumb sends its final position and then TB_ENDTRACK; a click beside the
    // thumb sends only TB_ENDTRACK.
    if (thumb) Send(TB_THUMBPOSITION, value());
    Send(TB_ENDTRACK, 0);
  }
  // Does not pass the keys to QSlider, so that each sends its own code. Up goes with Left and
  // lowers the value, Down goes with Right and raises it.
  void keyPressEvent(QKeyEvent* event) override {
    int target = value();
    UINT code;
    switch (event->key()) {
      case Qt::Key_Left:
      case Qt::Key_Up:
        code = TB_LINEUP, target -= singleStep();
        break;
      case Qt::Key_Right:
      case Qt::Key_Down:
        code = TB_LINEDOWN, target += singleStep();
        break;
      case Qt::Key_PageUp:
        code = TB_PAGEUP, target -= pageStep();
        break;
      case Qt::Key_PageDown:
        code = TB_PAGEDOWN, target += pageStep();
        break;
      case Qt::Key_Home:
        code = TB_TOP, target = minimum();
        break;
      case Qt::Key_End:
        code = TB_BOTTOM, target = maximum();
        break;
      default:
        event->ignore();
        // Leaves before Send, as no code has been chosen for this key.
        return;
    }
    // At 95 with a page of 20 and a maximum of 100, Page Down stops at 100. The value is set
    // before the message, so a handler that asks for the position gets the new one; the message
    // goes out even if nothing moved.
    setValue(std::clamp(target, minimum(), maximum()));
    Send(code, 0);
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Left:
      case Qt::Key_Up:
      case Qt::Key_Right:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End:
        // Auto-repeat produces releases of its own while a key is held; skipping them leaves one
        // TB_ENDTRACK, at the real release.
        if (!event->isAutoRepeat()) Send(TB_ENDTRACK, 0);
        break;
      default:
        event->ignore();
    }
  }
  // Accepting the event without acting on it stops the wheel from moving the thumb and from
  // reaching the parent.
  void wheelEvent(QWheelEvent* event) override { event->accept(); }

 private:
  void Send(UINT code, int pos) { ctl::SendScroll(this, WM_HSCROLL, code, pos); }
  bool tracking_ = false;
};

HostSlider* SliderOf(const CWnd* wnd) { return dynamic_cast<HostSlider*>(host::OuterWidget(wnd)); }

// Two arrow buttons with the range and position stored beside them. The buddy is another window's
// widget that this one does not own, and the guarded pointer becomes null when that widget is
// deleted.
class HostUpDown : public QWidget {
 public:
  explicit HostUpDown(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
      // Holding an arrow down repeats the click, and each repeat makes one Step.
      b->setAutoRepeat(true);
      // Clicking an arrow leaves the focus where it was, for instance in the buddy.
      b->setFocusPolicy(Qt::NoFocus);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      layout->addWidget(b);
    }
  }
  QToolButton* up_;
  QToolButton* down_;
  // lower may be greater than upper, which turns the arrows round, so code that clamps must order
  // the two first.
  int lower = 0, upper = 100, pos = 0;
  bool buddy_int = false;
  QPointer<QWidget> buddy;
};

HostUpDown* UpDownOf(const CWnd* wnd) { return dynamic_cast<HostUpDown*>(host::OuterWidget(wnd)); }

// The buddy's text as a whole number, as the up-down control reads it.
bool ReadBuddy(const HostUpDown* u, int* value) {
  // Without a buddy, or with text that is not a whole number, the result is false and value keeps
  // what the caller put there.
  CWnd* b = u->buddy ? host::FromWidget(u->buddy) : nullptr;
  if (!b) return false;
  return ctl::ParseInteger(b->GetWindowText(), value);
}

void WriteBuddy(HostUpDown* u) {
  // The buddy's text is written only if the template asked for it with SetBuddyInt; otherwise the
  // position is merely stored.
  if (!u->buddy_int || !u->buddy) return;
  if (CWnd* b = host::FromWidget(u->buddy)) b->SetWindowText(std::to_string(u->pos).c_str());
}

struct ProgressData {
  int lower = 0, upper = 100, pos = 0;
};
// A progress bar is a surface window (the program may draw over it); its values
// ride on the widget so that they stay with the window when a member takes it over.
ProgressData ReadProgress(const CWnd* wnd) {
  ProgressData d;
  if (QWidget* w = host::OuterWidget(wnd)) {
    d.lower = w->property("mivu_lower").isValid() ? w->property("mivu_lower").toInt() : 0;
    // A property that was never set would read as 0, which is wrong for the upper end, so validity
    // is tested. The fallbacks agree with the defaults in ProgressData.
    d.upper = w->property("mivu_upper").isValid() ? w->property("mivu_upper").toInt() : 100;
    d.pos = w->property("mivu_pos").toInt();
  }
  return d;
}
void WriteProgress(CWnd* wnd, const ProgressData& d) {
  if (QWidget* w = host::OuterWidget(wnd)) {
    w->setProperty("mivu_lower", d.lower);
    w->setProperty("mivu_upper", d.upper);
    w->setProperty("mivu_pos", d.pos);
  }
}

}  // namespace

namespace ctl {

BOOL CreateTrackbar(CWnd* wnd, const ControlTemplate& entry, const RECT& rect, CWnd* parent) {
  QWidget* client = host::ClientWidget(parent);
  if (!client) return FALSE;
  auto* slider = new HostSlider(client);
  slider->setTickPosition((entry.style & ControlStyle::NoTicks) ? QSlider::NoTicks : QSlider::TicksBelow);
  slider->setFocusPolicy((entry.style & ControlStyle::TabStop) ? Qt::StrongFocus : Qt::ClickFocus);
  slider->setRange(0, 100);
  slider->setPageStep(20);  // Windows' default page is a fifth of the range
  slider->setSingleStep(1);
  host::AttachControl(wnd, slider, parent, entry.id);
  slider->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  slider->show();
  return TRUE;
}

BOOL CreateUpDown(CWnd* wnd, const ControlTemplate& entry, const RECT& rect, CWnd* parent) {
  QWidget* client = host::ClientWidget(parent);
  if (!client) return FALSE;
  auto* updown = new HostUpDown(client);
  updown->buddy_int = entry.style & ControlStyle::SetBuddyInt;
  updown->setFocusPolicy(Qt::NoFocus);
  host::AttachControl(wnd, updown, parent, entry.id);
  QObject::connect(updown->up_, &QToolButton::clicked, updown, [updown] {
    // The window object is looked up at each click instead of being captured, so Step runs on the
    // object the widget belongs to at that moment. The cast needs that object to be a
    // CSpinButtonCtrl.
    if (CWnd* w = host::FromWidget(updown)) static_cast<CSpinButtonCtrl*>(w)->Step(1);
  });
  QObject::connect(updown->down_, &QToolButton::clicked, updown, [updown] {
    if (CWnd* w = host::FromWidget(updown)) static_cast<CSpinButtonCtrl*>(w)->Step(-1);
  });
  updown->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  updown->show();
  return TRUE;
}

BOOL CreateProgress(CWnd* wnd, const ControlTemplate& entry, const RECT& rect, CWnd* parent) {
  if (!wnd->Create("", WS_CHILD | WS_VISIBLE, rect, parent, static_cast<UINT>(entry.id))) return FALSE;
  // The values are properties of the widget, so they can be written only after Create has made it.
  WriteProgress(wnd, ProgressData{});
  wnd->Invalidate();
  return TRUE;
}

}  // namespace ctl

// Trackbar.

void CSliderCtrl::SetRange(int min, int max, BOOL redraw) {
  HostSlider* s = SliderOf(this);
  if (!s) return;
  // A new range can push the value inside it; with signals blocked, nothing connected to the
  // slider takes that for an action by the user.
  s->blockSignals(true);
  s->setRange(min, max);
  // A range of 0 to 50 gives a page of 10. For 0 to 3 the division gives 0, so the page is raised
  // to 1.
  if (!s->page_explicit) s->setPageStep(std::max(1, (max - min) / 5));
  s->blockSignals(false);
  if (redraw) s->update();
}
// Keeps the other end as it is, unless min is above it: Qt then raises the maximum to min.
void CSliderCtrl::SetRangeMin(int min, BOOL redraw) { SetRange(min, GetRangeMax(), redraw); }
void CSliderCtrl::SetRangeMax(int max, BOOL redraw) { SetRange(GetRangeMin(), max, redraw); }
int CSliderCtrl::GetRangeMin() const { return SliderOf(this) ? SliderOf(this)->minimum() : 0; }
int CSliderCtrl::GetRangeMax() const { return SliderOf(this) ? SliderOf(this)->maximum() : 0; }

// Qt holds pos within the range. The parent is told nothing, since only the user's actions are
// reported.
void CSliderCtrl::SetPos(int pos) {
  HostSlider* s = SliderOf(this);
  if (!s) return;
  s->blockSignals(true);
  s->setValue(pos);
  s->blockSignals(false);
}
// Uses sliderPosition, not value: Qt emits its action and drag signals after moving the slider
// position but before updating the value, so a handler called from them would otherwise read the
// old position.
int CSliderCtrl::GetPos() const { return SliderOf(this) ? SliderOf(this)->sliderPosition() : 0; }

int CSliderCtrl::SetPageSize(int size) {
  HostSlider* s = SliderOf(this);
  if (!s) return 0;
  const int old = s->pageStep();
  // Recorded even if size equals the present page, so later changes of range keep it.
  s->page_explicit = true;
  s->setPageStep(size);
  return old;
}
int CSliderCtrl::GetPageSize() const { return SliderOf(this) ? SliderOf(this)->pageStep() : 0; }
int CSliderCtrl::SetLineSize(int size) {
  HostSlider* s = SliderOf(this);
  if (!s) return 0;
  const int old = s->singleStep();
  s->setSingleStep(size);
  return old;
}
int CSliderCtrl::GetLineSize() const { return SliderOf(this) ? SliderOf(this)->singleStep() : 0; }

// Up-down control.

void CSpinButtonCtrl::SetRange(int lower, int upper) {
  // The ends are stored as given, in either order. The position is not adjusted until the next
  // SetPos or Step.
  if (HostUpDown* u = UpDownOf(this)) u->lower = lower, u->upper = upper;
}
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  HostUpDown* u = UpDownOf(this);
  lower = u ? u->lower : 0;
  upper = u ? u->upper : 0;
}

int CSpinButtonCtrl::SetPos(int pos) {
  HostUpDown* u = UpDownOf(this);
  if (!u) return 0;
  const int old = u->pos;
  // std::clamp needs its low end first, so the ends are ordered: with lower 100 and upper 0, a
  // position of 150 becomes 100.
  u->pos = std::clamp(pos, std::min(u->lower, u->upper), std::max(u->lower, u->upper));
  WriteBuddy(u);
  return old;
}

int CSpinButtonCtrl::GetPos() const {
  HostUpDown* u = UpDownOf(this);
  if (!u) return 0;
  if (!u->buddy_int || !u->buddy) return u->pos;
  int value = 0;
  // A number typed into the buddy is returned as it stands, even outside the range. If the text
  // cannot be read, the stored position comes back with bit 16 set as an error mark: 5 becomes
  // 65541.
  return ReadBuddy(u, &value) ? value : (u->pos | 0x10000);
}

// Only the link changes; the new buddy's text is not written until the next SetPos or Step. Null
// removes the buddy.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
  HostUpDown* u = UpDownOf(this);
  if (!u) return nullptr;
  CWnd* old = u->buddy ? host::FromWidget(u->buddy) : nullptr;
  u->buddy = buddy ? host::OuterWidget(buddy) : nullptr;
  return old;
}

CWnd* CSpinButtonCtrl::GetBuddy() const {
  HostUpDown* u = UpDownOf(this);
  return u && u->buddy ? host::FromWidget(u->buddy) : nullptr;
}

void CSpinButtonCtrl::Step(int delta) {
  HostUpDown* u = UpDownOf(this);
  if (!u) return;
  // An arrow starts from what the buddy shows, typed or not, and stays in the range.
  int current = u->pos;
  // If the text cannot be read, current keeps the stored position.
  if (u->buddy_int) ReadBuddy(u, &current);
  // The up arrow always heads for upper. With lower 10 and upper 0 the direction is -1, so a step
  // up from 5 gives 4.
  const int direction = u->lower <= u->upper ? 1 : -1;
  // With a range of 0 to 100 and 500 typed in the buddy, either arrow leads to 100.
  u->pos = std::clamp(current + delta * direction, std::min(u->lower, u->upper), std::max(u->lower, u->upper));
  WriteBuddy(u);
  // The position and the buddy are already up to date, so the parent's handler sees the new value.
  // The end message follows each step, including those repeated while an arrow is held.
  ctl::SendScroll(u, WM_VSCROLL, SB_THUMBPOSITION, u->pos);
  ctl::SendScroll(u, WM_VSCROLL, SB_ENDSCROLL, u->pos);
}

// Progress bar.

void CProgressCtrl::SetRange32(int lower, int upper) {
  // Reads all three values and writes them back so that pos survives. It is not moved into the new
  // range until SetPos is called.
  ProgressData d = ReadProgress(this);
  d.lower = lower;
  d.upper = upper;
  WriteProgress(this, d);
  Invalidate();
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
  const ProgressData d = ReadProgress(this);
  lower = d.lower;
  upper = d.upper;
}

int CProgressCtrl::SetPos(int pos) {
  ProgressData d = ReadProgress(this);
  const int old = d.pos;
  // The ends are put in order first, so a reversed range still clamps.
  d.pos = std::clamp(pos, std::min(d.lower, d.upper), std::max(d.lower, d.upper));
  WriteProgress(this, d);
  Invalidate();
  return old;
}

int CProgressCtrl::GetPos() const { return ReadProgress(this).pos; }

void CProgressCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  // Fills the whole area first, because OnEraseBkgnd leaves the background to this function.
  dc.FillSolidRect(&r, ctl::FaceColor());
  // A sunken edge: dark above and left, white below and right.
  dc.FillSolidRect(r.left, r.top, r.Width(), 1, RGB(128, 128, 128));
  dc.FillSolidRect(r.left, r.top, 1, r.Height(), RGB(128, 128, 128));
  dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, RGB(255, 255, 255));
  dc.FillSolidRect(r.right - 1, r.top, 1, r.Height(), RGB(255, 255, 255));
  const ProgressData d = ReadProgress(this);
  const int span = d.upper - d.lower;
  // An empty or reversed range, or a bar with no room inside the edge, shows just the frame. This
  // also keeps the division below from dividing by zero.
  if (span <= 0 || r.Width() <= 4) return;
  const int inner = r.Width() - 4;
  // Multiplied in 64 bits so that a wide range cannot overflow. For a range of 0 to 100, position
  // 50 and an inner width of 196, 98 pixels are filled.
  const int filled = static_cast<int>(static_cast<long long>(inner) * (d.pos - d.lower) / span);
  // Blocks as the Windows bar draws them, in the selection colour.
  const int block = std::max(2, (r.Height() - 4) * 2 / 3);
  // At a height of 20 a block is 16 * 2 / 3 = 10 wide and starts every 12 pixels. With 98 pixels
  // to fill, the last block starts at 96 and is cut to 2, so the bar ends exactly at the position.
  for (int x = 0; x < filled; x += block + 2) {
    dc.FillSolidRect(r.left + 2 + x, r.top + 2, std::min(block, filled - x), r.Height() - 4, RGB(0, 0, 128));
  }
}

BOOL CProgressCtrl::OnEraseBkgnd(CDC*) { return TRUE; }  // OnPaint covers every pixel

}  // namespace win
