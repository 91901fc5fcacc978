// List boxes and drop-down list combo boxes. The items are kept as code page
// 932 strings beside the Qt widget, so searches compare the program's bytes.
#include <QComboBox>
#include <QFocusEvent>
#include <QListWidget>
#include <algorithm>

#include "platform/gui/controls.h"
#include "platform/gui/controls_internal.h"
#include "platform/gui/qt_window_internal.h"

namespace win {
namespace {

// The strings in list and the rows of the widget must keep the same order and number, because the
// CListBox methods use one index for both. Whatever adds or removes a row changes the two
// together.
class HostListBox : public QListWidget {
 public:
  using QListWidget::QListWidget;
  ctl::ItemList list;
  // From the template's Notify style; without it, selection changes and double clicks are not
  // reported.
  bool notify = false;
  bool programmatic = false;  // selection changes made by the program send nothing

 protected:
  void focusInEvent(QFocusEvent* event) override {
    // The base class goes first, so Qt has finished its own focus handling before the parent is
    // told.
    QListWidget::focusInEvent(event);
    ctl::Notify(this, LBN_SETFOCUS);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QListWidget::focusOutEvent(event);
    ctl::Notify(this, LBN_KILLFOCUS);
  }
};

// Keeps list in step with Qt's entries as the list box does, but has no programmatic flag: the
// signal it reports from is emitted only for the user's choices.
class HostComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  ctl::ItemList list;

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QComboBox::focusInEvent(event);
    ctl::Notify(this, CBN_SETFOCUS);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QComboBox::focusOutEvent(event);
    ctl::Notify(this, CBN_KILLFOCUS);
  }
};

// Null when the window is not a list box; the CListBox methods then return LB_ERR or a neutral
// value. ComboOf does the same for combo boxes.
HostListBox* ListOf(const CWnd* wnd) { return dynamic_cast<HostListBox*>(host::OuterWidget(wnd)); }
HostComboBox* ComboOf(const CWnd* wnd) { return dynamic_cast<HostComboBox*>(host::OuterWidget(wnd)); }

// The insertion point of AddString or InsertString; −1 when the index is outside.
int InsertionIndex(const ctl::ItemList& list, int index, const std::string& text, bool add) {
  const int count = static_cast<int>(list.items.size());
  // Only adding respects the sort order. InsertString puts the text where it is told, even in a
  // sorted list.
  if (add) return list.sorted ? list.SortedIndex(text) : count;
  if (index == -1) return count;
  // An index equal to count is valid and appends: with 3 items, 3 is accepted and 4 is not.
  return (index < 0 || index > count) ? -1 : index;
}

}  // namespace

namespace ctl {

BOOL CreateListBox(CWnd* wnd, const ControlTemplate& entry, const RECT& rect, CWnd* parent) {
  QWidget* client = host::ClientWidget(parent);
  if (!client) return FALSE;
  auto* box = new HostListBox(client);
  box->list.sorted = entry.style & ControlStyle::Sort;
  box->notify = entry.style & ControlStyle::Notify;
  box->setSelectionMode(QAbstractItemView::SingleSelection);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setVerticalScrollBarPolicy((entry.style & ControlStyle::VScroll) ? Qt::ScrollBarAsNeeded
                                                                        : Qt::ScrollBarAlwaysOff);
  box->setFocusPolicy((entry.style & ControlStyle::TabStop) ? Qt::StrongFocus : Qt::ClickFocus);
  // Has to come before the items are added, because AddString finds the box through wnd.
  host::AttachControl(wnd, box, parent, entry.id);
  // Qt emits this for the program's changes as well as the user's, so the flag must be up around
  // each call that can move the current row.
  QObject::connect(box, &QListWidget::currentRowChanged, box, [box](int) {
    if (!box->programmatic && box->notify) Notify(box, LBN_SELCHANGE);
  });
  // Comes only from the mouse, so the programmatic flag does not matter here.
  QObject::connect(box, &QListWidget::itemDoubleClicked, box, [box](QListWidgetItem*) {
    if (box->notify) Notify(box, LBN_DBLCLK);
  });
  box->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  box->show();
  // AddString sorts, so the entry's items may be given in any order when the Sort style is set.
  // The cast is unchecked: wnd must be a CListBox.
  for (const std::string& item : entry.items) static_cast<CListBox*>(wnd)->AddString(item.c_str());
  return TRUE;
}

BOOL CreateComboBox(CWnd* wnd, const ControlTemplate& entry, const RECT& rect, CWnd* parent) {
  QWidget* client = host::ClientWidget(parent);
  if (!client) return FALSE;
  auto* combo = new HostComboBox(client);
  combo->list.sorted = entry.style & ControlStyle::Sort;
  combo->setEditable(false);
  combo->setFocusPolicy((entry.style & ControlStyle::TabStop) ? Qt::StrongFocus : Qt::ClickFocus);
  host::AttachControl(wnd, combo, parent, entry.id);
  // activated is emitted when the user picks an item, even the one already chosen, and not for
  // setCurrentIndex, so the program's own changes stay silent.
  QObject::connect(combo, &QComboBox::activated, combo, [combo](int) { Notify(combo, CBN_SELCHANGE); });
  // The template's height is that of the dropped-down list; the box itself is one line.
  const int height = combo->sizeHint().height();
  const int list_height = rect.bottom - rect.top - height;
  const int line = combo->fontMetrics().height() + 2;
  // With a template height of 120, a box of 24 and a line of 16, the list shows 96 / 16 = 6 items.
  // A template height too small for a list, even one that makes list_height negative, still gives
  // 3.
  combo->setMaxVisibleItems(std::max(3, list_height / std::max(1, line)));
  combo->setGeometry(rect.left, rect.top, rect.right - rect.left, height);
  combo->show();
  // wnd must be a CComboBox, and it must already be attached for AddString to find the combo.
  for (const std::string& item : entry.items) static_cast<CComboBox*>(wnd)->AddString(item.c_str());
  return TRUE;
}

}  // namespace ctl

// List box.

static int ListInsert(CWnd* wnd, int index, const char* text, bool add) {
  // Shared by AddString and InsertString; returns the index where the text ended up, or LB_ERR. A
  // null text is stored as an empty string.
  HostListBox* box = ListOf(wnd);
  if (!box) return LB_ERR;
  const std::string t = text ? text : "";
  const int at = InsertionIndex(box->list, index, t, add);
  if (at < 0) return LB_ERR;
  box->list.items.insert(box->list.items.begin() + at, t);
  // Inserting a row can change the current row number, which would otherwise be sent to the parent
  // as a selection by the user.
  box->programmatic = true;
  box->insertItem(at, host::ToQString(t));
  box->programmatic = false;
  return at;
}

// The index is not used when adding; the place comes from the sort order or the end of the list.
int CListBox::AddString(const char* text) { return ListInsert(this, -1, text, true); }
int CListBox::InsertString(int index, const char* text) { return ListInsert(this, index, text, false); }

// Returns the number of items left, not the index.
int CListBox::DeleteString(int index) {
  HostListBox* box = ListOf(this);
  if (!box || index < 0 || index >= static_cast<int>(box->list.items.size())) return LB_ERR;
  box->list.items.erase(box->list.items.begin() + index);
  box->programmatic = true;
  // takeItem only detaches the item and passes ownership to the caller, so it must be deleted
  // here. Losing the current row also moves the current one, hence the flag.
  delete box->takeItem(index);
  box->programmatic = false;
  return static_cast<int>(box->list.items.size());
}

void CListBox::ResetContent() {
  HostListBox* box = ListOf(this);
  if (!box) return;
  box->list.items.clear();
  // Clearing changes the current row too, so the parent is kept from hearing of it.
  box->programmatic = true;
  box->clear();
  box->programmatic = false;
}

int CListBox::GetCount() const {
  HostListBox* box = ListOf(this);
  return box ? static_cast<int>(box->list.items.size()) : LB_ERR;
}

int CListBox::GetCurSel() const {
  HostListBox* box = ListOf(this);
  if (!box) return LB_ERR;
  QListWidgetItem* item = box->currentItem();
  // Qt can have a current item that is not selected, so being current is not enough to count as
  // the selection.
  return item && item->isSelected() ? box->currentRow() : LB_ERR;
}

// An index outside the list, such as -1, clears the selection and returns LB_ERR, even when
// clearing was the purpose. The parent gets no LBN_SELCHANGE.
int CListBox::SetCurSel(int index) {
  HostListBox* box = ListOf(this);
  if (!box) return LB_ERR;
  box->programmatic = true;
  const bool inside = index >= 0 && index < static_cast<int>(box->list.items.size());
  if (inside) {
    box->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    box->scrollToItem(box->item(index));
  } else {
    // Qt keeps the selection and the current row apart, so both are cleared.
    box->clearSelection();
    box->setCurrentRow(-1);
  }
  box->programmatic = false;
  return inside ? index : LB_ERR;
}

// Returns the length in bytes of the code page 932 string. On a bad index, text is left as it was.
int CListBox::GetText(int index, std::string& text) const {
  HostListBox* box = ListOf(this);
  if (!box || index < 0 || index >= static_cast<int>(box->list.items.size())) return LB_ERR;
  text = box->list.items[index];
  return static_cast<int>(text.size());
}

// A bad index gives an empty string, which looks the same as an empty item; the other form of
// GetText tells them apart.
std::string CListBox::GetText(int index) const {
  std::string text;
  GetText(index, text);
  return text;
}

int CListBox::GetTextLen(int index) const {
  std::string text;
  return GetText(index, text);
}

int CListBox::FindString(int start, const char* prefix) const {
  HostListBox* box = ListOf(this);
  return box ? box->list.Find(start, prefix ? prefix : "", false) : LB_ERR;
}

int CListBox::FindStringExact(int start, const char* text) const {
  HostListBox* box = ListOf(this);
  return box ? box->list.Find(start, text ? text : "", true) : LB_ERR;
}

// Goes through SetCurSel, so the parent is not notified. If nothing matches, the present selection
// stays.
int CListBox::SelectString(int start, const char* prefix) {
  const int found = FindString(start, prefix);
  if (found != LB_ERR) SetCurSel(found);
  return found;
}

int CListBox::GetTopIndex() const {
  HostListBox* box = ListOf(this);
  if (!box || box->count() == 0) return 0;
  // Asks for the item just inside the top left corner, so a row that is only partly scrolled out
  // at the top still counts as the top one.
  QListWidgetItem* top = box->itemAt(1, 1);
  return top ? box->row(top) : 0;
}

// Returns 0, not the index, on success. Near the end of the list there may not be enough rows
// below to bring this one right to the top, so GetTopIndex can then give a smaller number.
int CListBox::SetTopIndex(int index) {
  HostListBox* box = ListOf(this);
  if (!box || index < 0 || index >= box->count()) return LB_ERR;
  box->scrollToItem(box->item(index), QAbstractItemView::PositionAtTop);
  return 0;
}

// Combo box.

static int ComboInsert(CWnd* wnd, int index, const char* text, bool add) {
  HostComboBox* combo = ComboOf(wnd);
  if (!combo) return CB_ERR;
  const std::string t = text ? text : "";
  const int at = InsertionIndex(combo->list, index, t, add);
  if (at < 0) return CB_ERR;
  combo->list.items.insert(combo->list.items.begin() + at, t);
  // Read before inserting, because Qt selects an item by itself when the first one enters an empty
  // combo box. Afterwards the same item is chosen again: with current 2, an insertion at 1 makes
  // it 3 and one at 5 leaves it 2.
  const int current = combo->currentIndex();
  combo->insertItem(at, host::ToQString(t));
  // Windows leaves a combo box without a selection until one is made.
  combo->setCurrentIndex(current >= at ? current + 1 : current);
  if (current < 0) combo->setCurrentIndex(-1);
  return at;
}

int CComboBox::AddString(const char* text) { return ComboInsert(this, -1, text, true); }
int CComboBox::InsertString(int index, const char* text) { return ComboInsert(this, index, text, false); }

// Returns the number of items left, or CB_ERR for an index outside the list.
int CComboBox::DeleteString(int index) {
  HostComboBox* combo = ComboOf(this);
  if (!combo || index < 0 || index >= static_cast<int>(combo->list.items.size())) return CB_ERR;
  combo->list.items.erase(combo->list.items.begin() + index);
  combo->removeItem(index);
  return static_cast<int>(combo->list.items.size());
}

void CComboBox::ResetContent() {
  HostComboBox* combo = ComboOf(this);
  if (!combo) return;
  // Both copies are emptied together, so that indexes go on meaning the same item in each.
  combo->list.items.clear();
  combo->clear();
}

int CComboBox::GetCount() const {
  HostComboBox* combo = ComboOf(this);
  return combo ? static_cast<int>(combo->list.items.size()) : CB_ERR;
}

int CComboBox::GetCurSel() const {
  HostComboBox* combo = ComboOf(this);
  // Qt gives -1 when nothing is chosen, which becomes CB_ERR.
  return combo && combo->currentIndex() >= 0 ? combo->currentIndex() : CB_ERR;
}

// An index outside the list leaves the box without a selection and returns CB_ERR. No
// CBN_SELCHANGE is sent, as setCurrentIndex does not emit activated.
int CComboBox::SetCurSel(int index) {
  HostComboBox* combo = ComboOf(this);
  if (!combo) return CB_ERR;
  const bool inside = index >= 0 && index < static_cast<int>(combo->list.items.size());
  combo->setCurrentIndex(inside ? index : -1);
  return inside ? index : CB_ERR;
}

// Gives the stored bytes rather than Qt's text, and their length as the result; text is unchanged
// on CB_ERR.
int CComboBox::GetLBText(int index, std::string& text) const {
  HostComboBox* combo = ComboOf(this);
  if (!combo || index < 0 || index >= static_cast<int>(combo->list.items.size())) return CB_ERR;
  text = combo->list.items[index];
  return static_cast<int>(text.size());
}

std::string CComboBox::GetLBText(int index) const {
  std::string text;
  GetLBText(index, text);
  return text;
}

int CComboBox::GetLBTextLen(int index) const {
  std::string text;
  return GetLBText(index, text);
}

int CComboBox::FindString(int start, const char* prefix) const {
  HostComboBox* combo = ComboOf(this);
  // Find reports failure as LB_ERR, which can be passed on because CB_ERR has the same value, -1.
  return combo ? combo->list.Find(start, prefix ? prefix : "", false) : CB_ERR;
}

int CComboBox::FindStringExact(int start, const char* text) const {
  HostComboBox* combo = ComboOf(this);
  return combo ? combo->list.Find(start, text ? text : "", true) : CB_ERR;
}

// Like the list box version, it changes nothing when no item matches and sends the parent no
// message when one does.
int CComboBox::SelectString(int start, const char* prefix) {
  const int found = FindString(start, prefix);
  if (found != CB_ERR) SetCurSel(found);
  return found;
}

}  // namespace win
