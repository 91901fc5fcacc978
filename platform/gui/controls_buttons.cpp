// Buttons (push, check, radio, group box) and statics (text, icon, painted).
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "platform/gui/controls.h"
#include "platform/gui/controls_internal.h"
#include "platform/gui/dc.h"
#include "platform/gui/qt_window_internal.h"
#include "platform/gui/resources.h"

namespace win {
namespace {

constexpr UINT kProgramIcon = 128;

void UncheckGroupSiblings(QWidget* radio);

// Windows' non-automatic buttons only report the click; their owner sets the state.
class HostPushButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  // When false, a click leaves the check mark alone but clicked is still emitted, so the parent
  // gets BN_CLICKED and decides.
  bool auto_check = false;

 protected:
  // Qt calls this before it emits clicked, so a BN_CLICKED handler that asks GetCheck already sees
  // the new state.
  void nextCheckState() override {
    if (auto_check) QPushButton::nextCheckState();
  }
};

class HostCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;
  bool auto_check = false;

 protected:
  void nextCheckState() override {
    if (auto_check) QCheckBox::nextCheckState();
  }
};

// A group box as Windows draws it: an etched frame whose top edge runs through
// the middle of the caption, the caption on the face colour over that edge.
class HostGroupBox : public QWidget {
 public:
  using QWidget::QWidget;
  void SetTitle(const QString& title) {
    title_ = title;
    update();
  }
  const QString& title() const { return title_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int edge = metrics.height() / 2;
    // The frame stops two pixels short to leave room for its light copy. In a box 100 pixels wide
    // the dark outline covers x 0 to 98 and the copy, one pixel further on, covers 1 to 99.
    const QRect frame = rect().adjusted(0, edge, -2, -2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1));
    if (title_.isEmpty()) return;
    constexpr int kCaptionIndent = 8;
    constexpr int kCaptionPadding = 2;
    const int width = metrics.horizontalAdvance(title_) + 2 * kCaptionPadding;
    // A 40-pixel title gives a 44-pixel strip from x 6, so the centred text starts at x 8.
    const QRect caption(kCaptionIndent - kCaptionPadding, 0, width, metrics.height());
    // Painted after both outlines, because it wipes out the stretch of edge behind the caption.
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title_);
  }

 private:
  QString title_;
};

// Radio buttons are exclusive within their group (from a group-start control to
// the next), not within their parent as Qt would have it.
class HostRadioButton : public QRadioButton {
 public:
  // With Qt's own exclusivity on, a checked button would refuse setChecked(false), which
  // UncheckGroupSiblings depends on.
  explicit HostRadioButton(QWidget* parent) : QRadioButton(parent) { setAutoExclusive(false); }
  bool auto_check = false;

 protected:
  void nextCheckState() override {
    if (!auto_check) return;
    // Sets rather than toggles, so clicking a checked radio button leaves it checked.
    setChecked(true);
    UncheckGroupSiblings(this);
  }
};

// Walks back from the radio button to the nearest child with the group style, or to the first
// child, then forward to the next group start, and clears the other radio buttons on the way. With
// group starts at children 1 and 4, a click on child 3 clears radio buttons among children 1 and
// 2. The order of the parent's children list therefore decides the groups.
void UncheckGroupSiblings(QWidget* radio) {
  CWnd* self = host::FromWidget(radio);
  CWnd* parent = self ? self->GetParent() : nullptr;
  WndState* parent_state = parent ? parent->state() : nullptr;
  if (!parent_state) return;
  const std::vector<CWnd*>& children = parent_state->children;
  int at = -1;
  for (int i = 0; i < static_cast<int>(children.size()); ++i) {
    if (children[i] == self) at = i;
  }
  if (at < 0) return;
  int first = at;
  while (first > 0 && !(children[first]->state()->style & ctl::kWsGroup)) --first;
  for (int i = first; i < static_cast<int>(children.size()); ++i) {
    // The first child of the range usually has the group style itself, so only a later one ends
    // the range.
    if (i > first && (children[i]->state()->style & ctl::kWsGroup)) break;
    if (i == at) continue;
    // Other kinds of control in the group fail the cast and are left alone. setChecked does not
    // emit clicked, so the cleared buttons send no BN_CLICKED.
    if (auto* other = dynamic_cast<QRadioButton*>(host::OuterWidget(children[i]))) other->setChecked(false);
  }
}

// Null for a group box, which is a plain widget, and for a window without a Qt widget; the CButton
// methods rely on that.
QAbstractButton* ButtonOf(const CWnd* wnd) { return dynamic_cast<QAbstractButton*>(host::OuterWidget(wnd)); }

// Needs a window that has its state, so callers attach the control first. Text set before this
// call does not reach the widget through apply.
void BindText(CWnd* wnd, std::function<void(const QString&)> apply) {
  wnd->state()->apply_text = std::move(apply);
}

// Keeps the sunken edge of a painted static round it: Windows draws that edge
// outside the static's client area, which the program fills edge to edge.
class EdgeFollower : public QObject {
 public:
  // The target owns this filter, but the edge is a sibling of the target that can go separately,
  // hence the guarded pointers.
  EdgeFollower(QWidget* target, QFrame* edge) : QObject(target), target_(target), edge_(edge) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (!edge_ || !target_) return false;
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
        // Growing by one pixel on each side undoes the shrinking in CreateStatic: a target at
        // 11,11 sized 48 by 18 gets an edge at 10,10 sized 50 by 20.
        edge_->setGeometry(target_->geometry().adjusted(-1, -1, 1, 1));
        break;
      case QEvent::Show:
        edge_->show();
        // The edge covers the target's whole area as well, so it has to lie beneath it.
        edge_->stackUnder(target_);
        break;
      case QEvent::Hide:
        edge_->hide();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QPointer<QWidget> target_;
  QPointer<QFrame> edge_;
};

}  // namespace

namespace ctl {

// Picks the Qt widget for the entry's kind, attaches it to wnd, binds the text and only then sets
// the caption, so that the caption passes through the binding to the widget. Returns FALSE, with
// nothing created, when the parent has no client widget.
BOOL CreateButton(CWnd* wnd, const ControlTemplate& entry, const RECT& rect, CWnd* parent) {
  QWidget* client = host::ClientWidget(parent);
  if (!client) return FALSE;
  QAbstractButton* button = nullptr;
  const bool auto_check = entry.style & ControlStyle::AutoCheck;
  if (entry.kind == ControlKind::GroupBox) {
    auto* box = new HostGroupBox(client);
    // The box covers the controls it groups, so mouse events must pass through it.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    host::AttachControl(wnd, box, parent, entry.id);
    QPointer<HostGroupBox> p(box);
    BindText(wnd, [p](const QString& t) {
      if (p) p->SetTitle(t);
    });
    box->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    box->lower();  // behind the controls it groups
    box->show();
    wnd->SetWindowText(entry.text.c_str());
    return TRUE;
  }
  // A push-like check box is a checkable push button here, which is why IsPushButton also asks
  // whether the button is checkable.
  if (entry.kind == ControlKind::PushButton ||
      (entry.kind == ControlKind::CheckBox && (entry.style & ControlStyle::PushLike))) {
    auto* b = new HostPushButton(client);
    b->auto_check = auto_check;
    // Otherwise Qt would make a button in a dialog the default one as soon as it got the focus;
    // here only setDefault decides.
    b->setAutoDefault(false);
    b->setCheckable(entry.kind == ControlKind::CheckBox);
    b->setDefault(entry.style & ControlStyle::DefaultButton);
    b->setFlat(entry.style & ControlStyle::Flat);
    button = b;
  } else if (entry.kind == ControlKind::CheckBox) {
    auto* b = new HostCheckBox(client);
    b->auto_check = auto_check;
    button = b;
  } else {
    auto* b = new HostRadioButton(client);
    b->auto_check = auto_check;
    button = b;
  }
  // Without the tab stop the Tab key skips the button, but a click still focuses it.
  button->setFocusPolicy((entry.style & ControlStyle::TabStop) ? Qt::StrongFocus : Qt::ClickFocus);
  host::AttachControl(wnd, button, parent, entry.id);
  // The binding is held by the window's state and may be called after the widget is gone; the
  // guarded pointer then makes it do nothing.
  QPointer<QAbstractButton> p(button);
  BindText(wnd, [p](const QString& t) {
    if (p) p->setText(t);
  });
  // clicked comes from the user or from click(), not from setChecked, so SetCheck sends no
  // notification.
  QObject::connect(button, &QAbstractButton::clicked, button, [button] { Notify(button, BN_CLICKED); });
  button->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  button->show();
  wnd->SetWindowText(entry.text.c_str());
  return TRUE;
}

// Draws background, frame and text straight into the static's kept surface, once, instead of on
// each paint event. Calling it again covers whatever the program has drawn there.
static void PaintStaticLook(CWnd* wnd) {
  WndState* state = wnd->state();
  if (!state) return;
  CClientDC dc(wnd);
  if (!dc.IsValid()) return;
  CRect r;
  wnd->GetClientRect(&r);
  const DWORD type = state->style & kSsTypeMask;
  dc.FillSolidRect(&r, type == kSsWhiteRect ? RGB(255, 255, 255) : FaceColor());
  // The null brush keeps the inside unfilled, and the old pen goes back before the local pen is
  // destroyed.
  auto outline = [&](int inset_left, int inset_top, int inset_right, int inset_bottom, COLORREF c) {
    CPen pen(PS_SOLID, 1, c);
    CPen* old_pen = dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(r.left + inset_left, r.top + inset_top, r.right - inset_right, r.bottom - inset_bottom);
    dc.SelectObject(old_pen);
  };
  if (type == kSsEtchedFrame) {
    // A groove: a gray line with a white one one pixel further in and down.
    outline(1, 1, 0, 0, RGB(255, 255, 255));
    // On a 20 by 10 client the white rectangle is given 1,1,20,10 and this one 0,0,19,9. Gray
    // comes second, so it wins where the two lines cross.
    outline(0, 0, 1, 1, RGB(128, 128, 128));
  } else if (type == kSsGrayFrame) {
    outline(0, 0, 0, 0, RGB(128, 128, 128));
  } else if (type == kSsWhiteFrame) {
    outline(0, 0, 0, 0, RGB(255, 255, 255));
  }
  const std::string text = wnd->GetWindowText();
  if (!text.empty()) {
    dc.SetBkMode(TRANSPARENT);
    if (CFont* font = wnd->GetFont()) dc.SelectObject(font);
    // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
    UINT format = DT_SINGLELINE | DT_NOPREFIX;
    if ((state->style & kSsTypeMask) == kSsCenter) format |= DT_CENTER;
    if ((state->style & kSsTypeMask) == kSsRight) format |= DT_RIGHT;
    dc.DrawText(text, &r, format);
  }
}

BOOL CreateStatic(CWnd* wnd, const ControlTemplate& entry, const RECT& rect, CWnd* parent) {
  QWidget* client = host::ClientWidget(parent);
  if (!client) return FALSE;
  const unsigned s = entry.style;
  if (entry.kind == ControlKind::Static && (s & ControlStyle::Painted)) {
    // The look is one value, not a set of flags, so each later match replaces the earlier one.
    // Centred text with a gray frame ends up as a gray frame with left-aligned text.
    DWORD look = 0;
    if (s & ControlStyle::Centre) look = kSsCenter;
    if (s & ControlStyle::Right) look = kSsRight;
    if (s & ControlStyle::FrameEtched) look = kSsEtchedFrame;
    if (s & ControlStyle::FrameGray) look = kSsGrayFrame;
    if (s & ControlStyle::FrameWhite) look = kSsWhiteFrame;
    if (s & ControlStyle::FillWhite) look = kSsWhiteRect;
    CRect r(rect);
    // Makes room for the edge, which takes the full template rectangle while the client area lies
    // one pixel inside it.
    if (s & ControlStyle::Sunken) r.DeflateRect(1, 1);
    if (!wnd->Create(entry.text.c_str(), WS_CHILD | WS_VISIBLE | look | ((s & ControlStyle::Sunken) ? kSsSunken : 0),
                     r, parent, static_cast<UINT>(entry.id))) {
      return FALSE;
    }
    if (s & ControlStyle::Sunken) {
      auto* edge = new QFrame(client);
      edge->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      edge->setLineWidth(1);
      edge->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
      QWidget* target = host::OuterWidget(wnd);
      edge->stackUnder(target);
      edge->show();
      // Installed after both have their first geometry; from here on the edge follows moves,
      // resizes, showing and hiding.
      target->installEventFilter(new EdgeFollower(target, edge));
    }
    PaintStaticLook(wnd);
    return TRUE;
  }
  auto* label = new QLabel(client);
  label->setTextFormat(Qt::PlainText);
  label->setFocusPolicy(Qt::NoFocus);
  if (entry.kind == ControlKind::Icon) {
    label->setAlignment(Qt::AlignCenter);
    // The entry's id does not choose the picture: each icon control gets the program icon, or the
    // style's information icon when that resource is absent or empty.
    if (const IconResource* icon = FindIcon(kProgramIcon); icon && icon->size > 0) {
      // This QImage only borrows the resource's bytes, four to a pixel, so a 48-pixel icon has
      // rows of 192 bytes. copy() then takes pixels of its own.
      QImage image(reinterpret_cast<const uchar*>(icon->argb.data()), icon->size, icon->size,
                   icon->size * 4, QImage::Format_ARGB32);
      label->setPixmap(QPixmap::fromImage(image.copy()).scaled(32, 32));
    } else {
      label->setPixmap(label->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    }
  } else {
    Qt::Alignment align = Qt::AlignTop | Qt::AlignLeft;
    if (s & ControlStyle::Centre) align = Qt::AlignTop | Qt::AlignHCenter;
    if (s & ControlStyle::Right) align = Qt::AlignTop | Qt::AlignRight;
    label->setAlignment(align);
  }
  // A label has one frame, so the first match wins: sunken before etched, etched before gray or
  // white.
  if (s & ControlStyle::Sunken) {
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  } else if (s & ControlStyle::FrameEtched) {
    label->setFrameStyle(QFrame::Box | QFrame::Sunken);
  } else if (s & (ControlStyle::FrameGray | ControlStyle::FrameWhite)) {
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette pal = label->palette();
    // A plain box frame is drawn in the WindowText colour, so the palette carries the frame's
    // colour.
    pal.setColor(QPalette::WindowText, (s & ControlStyle::FrameGray) ? QColor(128, 128, 128) : QColor(Qt::white));
    label->setPalette(pal);
  }
  if (s & ControlStyle::FillWhite) {
    // A label does not paint its background by itself; without this the white Window colour would
    // not show.
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, Qt::white);
    label->setPalette(pal);
  }
  host::AttachControl(wnd, label, parent, entry.id);
  // Setting a text on a label removes its pixmap, so an icon's window text is kept away from the
  // widget.
  if (entry.kind != ControlKind::Icon) {
    QPointer<QLabel> p(label);
    BindText(wnd, [p](const QString& t) {
      if (p) p->setText(t);
    });
  }
  label->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  label->show();
  wnd->SetWindowText(entry.text.c_str());
  return TRUE;
}

// False for check boxes that look like push buttons, and for a push button that SetCheck has made
// checkable.
bool IsPushButton(const CWnd* wnd) {
  auto* b = dynamic_cast<HostPushButton*>(host::OuterWidget(wnd));
  return b && !b->isCheckable();
}

bool IsRadioButton(const CWnd* wnd) { return dynamic_cast<QRadioButton*>(host::OuterWidget(wnd)) != nullptr; }

}  // namespace ctl

int CButton::GetCheck() const {
  QAbstractButton* b = ButtonOf(this);
  return b && b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// A plain push button becomes checkable on the first call. Values other than BST_CHECKED clear the
// mark, and checking a radio button here does not clear the others of its group.
void CButton::SetCheck(int check) {
  QAbstractButton* b = ButtonOf(this);
  if (!b) return;
  if (!b->isCheckable()) b->setCheckable(true);
  b->setChecked(check == BST_CHECKED);
}

void CButton::SetButtonStyleDefault(BOOL is_default) {
  if (auto* b = dynamic_cast<QPushButton*>(host::OuterWidget(this))) b->setDefault(is_default != 0);
}

BOOL CButton::IsDefaultButton() const {
  auto* b = dynamic_cast<QPushButton*>(host::OuterWidget(this));
  return b && b->isDefault();
}

void CButton::Click() {
  // Goes through nextCheckState and clicked like a mouse click; a disabled button ignores it.
  if (QAbstractButton* b = ButtonOf(this); b && b->isEnabled()) b->click();
}

void CStatic::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // A painted static is redrawn from its style and text at the new size, so a program's own
  // drawing has to be made again after a resize. Label statics repaint themselves.
  if (state() && state()->kind == WindowKind::kSurface) ctl::PaintStaticLook(this);
}

// Returning TRUE reports the background as done, which stops the default erase from covering the
// surface.
BOOL CStatic::OnEraseBkgnd(CDC* dc) {
  // A painted static keeps what was drawn into it.
  if (state() && state()->kind == WindowKind::kSurface) return TRUE;
  return CWnd::OnEraseBkgnd(dc);
}

}  // namespace win
