/*
 * Builds the toolbar and the status bar as Qt frames inside the parent's client widget and
 * registers them with a parent CFrameWnd, which then lays itself out again. The toolbar's layout
 * is its only list of items: LoadToolBar puts buttons and separators in front of a trailing
 * stretch and tags each with its command id, and the query methods read them back from there. A
 * click travels to the parent as WM_COMMAND, while hovering changes the frame's message text. The
 * status bar has a single label that shows the window text.
 */
#include "platform/gui/controlbars.h"

#include <QEnterEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include "platform/gui/host_widget.h"
#include "platform/gui/resources.h"

namespace win {

namespace {

constexpr int kButtonWidth = 23;  // a 16 × 15 image with the bar's 7-pixel padding, as MFC's
constexpr int kButtonHeight = 22;
constexpr int kSeparatorWidth = 8;

// Pixels are stored row by row, so with 16-pixel rows x 3 of row 2 is pixel 35. A list that is too
// short leaves the rest of the image transparent, and the value 0 written for transparent pixels
// has zero alpha.
QPixmap ButtonImage(const std::vector<COLORREF>& pixels) {
  QImage image(kToolButtonWidth, kToolButtonHeight, QImage::Format_ARGB32);
  for (int y = 0; y < kToolButtonHeight; ++y) {
    for (int x = 0; x < kToolButtonWidth; ++x) {
      std::size_t i = static_cast<std::size_t>(y * kToolButtonWidth + x);
      COLORREF c = i < pixels.size() ? pixels[i] : kToolTransparent;
      image.setPixel(x, y, c == kToolTransparent ? 0 : qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
  }
  return QPixmap::fromImage(image);
}

// Null when the bar has no parent or its parent is not a frame; callers test for that.
CFrameWnd* FrameOf(CWnd* bar) { return dynamic_cast<CFrameWnd*>(bar->GetParent()); }

// Fly-by help: the command's prompt in the status line while the pointer rests on a button.
// The bar is found through the button's parent, so a bar already destroyed is never touched.
class FlyByFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returns false on every path, so the button still gets the event and draws its own hover look.
  // Leaving a button brings back the idle message.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Enter && event->type() != QEvent::Leave) return false;
    auto* button = qobject_cast<QWidget*>(object);
    auto* bar = dynamic_cast<CToolBar*>(host::FromWidget(button != nullptr ? button->parentWidget() : nullptr));
    if (bar == nullptr || (bar->GetBarStyle() & CBRS_FLYBY) == 0) return false;
    CFrameWnd* frame = FrameOf(bar);
    if (frame == nullptr) return false;
    if (event->type() == QEvent::Enter) frame->SetMessageText(object->property("mivuCmd").toUInt());
    else frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    return false;
  }
};

}  // namespace

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
  QWidget* client = host::ClientWidget(parent);
  if (client == nullptr || IsWindow()) return FALSE;
  auto* bar = new QFrame(client);
  bar->setFrameShape(QFrame::NoFrame);
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(0);
  // The stretch holds the buttons to the left and must stay the last layout item: LoadToolBar
  // inserts before it and GetCount subtracts it.
  layout->addStretch(1);
  // 22 + 6 = 28 pixels, of which the layout's upper and lower margins take 4.
  bar->setFixedHeight(kButtonHeight + 6);
  host::AttachControl(this, bar, parent, static_cast<int>(id));
  bar_style_ = style & ~(WS_CHILD | WS_VISIBLE);
  if (style & WS_VISIBLE) bar->show();
  if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) {
    // Set before RecalcLayout, so the frame already knows the bar when it shares out its space.
    frame->toolbar_ = this;
    frame->RecalcLayout();
  }
  return TRUE;
}

void CToolBar::SetBarStyle(DWORD style) {
  // Stored as given, while Create takes WS_CHILD and WS_VISIBLE out first.
  bar_style_ = style;
  LoadToolBar(0);  // only refreshes the tips when no resource is given
}

BOOL CToolBar::LoadToolBar(UINT resource_id) {
  QWidget* bar = host::OuterWidget(this);
  if (bar == nullptr) return FALSE;
  auto* layout = static_cast<QHBoxLayout*>(bar->layout());
  if (resource_id != 0) {
    const ToolBarResource* resource = FindToolBar(resource_id);
    // Returns before anything is removed, so an unknown resource leaves the present buttons in
    // place.
    if (resource == nullptr) return FALSE;
    // Stops at one item, the stretch. takeAt only detaches the layout item, so the widget and the
    // item each need their own delete.
    while (layout->count() > 1) {
      QLayoutItem* item = layout->takeAt(0);
      delete item->widget();
      delete item;
    }
    // Counts buttons only, since separators have no image: in the row button, separator, button,
    // the last one sits at index 2 but uses image 1.
    std::size_t image = 0;
    int index = 0;
    for (UINT id : resource->buttons) {
      QWidget* item;
      if (id == ID_SEPARATOR) {
        auto* separator = new QFrame(bar);
        separator->setFrameShape(QFrame::VLine);
        separator->setFrameShadow(QFrame::Sunken);
        separator->setFixedSize(kSeparatorWidth, kButtonHeight);
        item = separator;
      } else {
        auto* button = new QToolButton(bar);
        button->setAutoRaise(true);
        button->setFixedSize(kButtonWidth, kButtonHeight);
        button->setIconSize(QSize(kToolButtonWidth, kToolButtonHeight));
        if (image < resource->images.size()) button->setIcon(QIcon(ButtonImage(resource->images[image])));
        ++image;
        // A click must not take the keyboard focus from the view or control that has it.
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QToolButton::clicked, button, [this, id] {
          // A Shift-click is a command too (Shift changes what some commands do).
          host::NoteModifiers(QGuiApplication::keyboardModifiers());
          if (CWnd* frame = GetParent()) frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        });
        // The button is the filter's parent, so both go together when the bar is reloaded.
        button->installEventFilter(new FlyByFilter(button));
        item = button;
      }
      item->setProperty("mivuCmd", id);
      layout->insertWidget(index++, item);
    }
  }
  // Runs for new and existing items alike, which is how SetBarStyle turns tips on or off. Without
  // CBRS_TOOLTIPS the empty string removes a tip set earlier.
  for (int i = 0; i < layout->count(); ++i) {
    QWidget* item = layout->itemAt(i)->widget();
    if (item == nullptr) continue;
    UINT id = item->property("mivuCmd").toUInt();
    item->setToolTip(id != 0 && (bar_style_ & CBRS_TOOLTIPS) ? host::ToQString(GetStringField(id, 1)) : QString());
  }
  // Fresh buttons start out enabled; the command update brings them to their real state at once.
  if (CFrameWnd* frame = FrameOf(this)) frame->UpdateCommandUI();
  return TRUE;
}

int CToolBar::GetCount() const {
  QWidget* bar = host::OuterWidget(this);
  return bar != nullptr ? bar->layout()->count() - 1 : 0;
}

UINT CToolBar::GetItemID(int index) const {
  QWidget* bar = host::OuterWidget(this);
  // An index outside the bar gives the same answer as a separator.
  if (bar == nullptr || index < 0 || index >= GetCount()) return ID_SEPARATOR;
  return bar->layout()->itemAt(index)->widget()->property("mivuCmd").toUInt();
}

void CToolBar::GetItemRect(int index, RECT* rect) const {
  *rect = RECT{};
  QWidget* bar = host::OuterWidget(this);
  if (bar == nullptr || index < 0 || index >= GetCount()) return;
  // Item positions are computed lazily, so a pending layout is carried out before the geometry is
  // read.
  bar->layout()->activate();
  QRect r = bar->layout()->itemAt(index)->widget()->geometry();
  *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Looks at the first item with this id; an id that is not on the bar counts as disabled.
BOOL CToolBar::IsButtonEnabled(UINT id) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (GetItemID(i) == id) return host::OuterWidget(this)->layout()->itemAt(i)->widget()->isEnabled();
  }
  return FALSE;
}

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
  QWidget* client = host::ClientWidget(parent);
  if (client == nullptr || IsWindow()) return FALSE;
  auto* bar = new QFrame(client);
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(2, 2, 16, 2);
  auto* pane = new QLabel(bar);
  pane->setFrameShape(QFrame::Panel);
  pane->setFrameShadow(QFrame::Sunken);
  // Plain text keeps Qt from reading markup in a message.
  pane->setTextFormat(Qt::PlainText);
  pane->setContentsMargins(2, 0, 2, 0);
  layout->addWidget(pane, 1);
  bar->setFixedHeight(pane->fontMetrics().height() + 10);
  host::AttachControl(this, bar, parent, static_cast<int>(id));
  // Connects the window text to the label. It has to be in place before SetIndicators or
  // SetPaneText sets a text, or the label would not follow.
  state()->apply_text = [pane](const QString& text) { pane->setText(text); };
  if (style & WS_VISIBLE) bar->show();
  if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) {
    frame->status_bar_ = this;
    frame->RecalcLayout();
  }
  return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  // Any other set of indicators is refused and the pane keeps its text.
  if (!IsWindow() || count != 1 || ids == nullptr || ids[0] != ID_SEPARATOR) return FALSE;
  SetWindowText(LoadString(AFX_IDS_IDLEMESSAGE).c_str());
  return TRUE;
}

BOOL CStatusBar::SetPaneText(int index, const char* text, BOOL) {
  if (index != 0 || !IsWindow()) return FALSE;
  SetWindowText(text);
  return TRUE;
}

}  // namespace win
