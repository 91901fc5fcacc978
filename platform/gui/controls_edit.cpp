// Single- and multi-line edits. Windows edits count their text limit in bytes
// (code page 932) and give multi-line text with CR LF line ends.
#include <QLineEdit>
#include <algorithm>
#include <functional>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

#include "platform/cp932.h"
#include "platform/gui/controls.h"
#include "platform/gui/controls_internal.h"
#include "platform/gui/qt_window_internal.h"

namespace win {
namespace {

// The size of the result is what the text limit counts, so a line end in a multi-line edit costs
// two bytes.
std::string ToProgramText(const QString& shown, bool multi_line) {
  QString t = shown;
  if (multi_line) t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return host::FromQString(t);
}

// Pairs are replaced before single CRs are removed, so each CR LF leaves one line end, while a CR
// on its own vanishes without making one.
QString ToShownText(const QString& program, bool multi_line) {
  QString t = program;
  if (multi_line) {
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.remove(QLatin1Char('\r'));
  }
  return t;
}

// What both kinds of edit keep beside the Qt widget.
struct EditData {
  int limit = 0;  // bytes; 0: Windows' own default, which the program never reaches
  bool multi_line = false;
};

class HostLineEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  EditData data;
  QString accepted;  // the text before the user's latest change
};

class HostTextEdit : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  EditData data;
  // Also raised while a refused change is undone, so that textChanged does not take the undo for
  // typing.
  bool applying = false;  // a text set by the program, not typed
  QString accepted;
};

// A text of exactly the limit is allowed: with a limit of 4, two double-byte characters fit and a
// third does not.
bool OverLimit(const EditData& data, const std::string& text) {
  return data.limit > 0 && static_cast<int>(text.size()) > data.limit;
}

// A user's change: refused past the limit, else the window's text and EN_CHANGE.
void UserChanged(QWidget* widget, EditData& data, const QString& shown, QString& accepted,
                 const std::function<void(const QString&)>& restore) {
  const std::string text = ToProgramText(shown, data.multi_line);
  // The check comes before anything is stored, so a refused change leaves accepted and the
  // window's text as they were and sends no EN_CHANGE.
  if (OverLimit(data, text)) {
    restore(accepted);
    return;
  }
  accepted = shown;
  // Stored before the notification, so a parent that handles EN_CHANGE finds the new text in the
  // window's state.
  if (CWnd* wnd = host::FromWidget(widget)) wnd->state()->text = text;
  ctl::Notify(widget, EN_CHANGE);
}

// Byte offset in the program text to a position in the shown text, and back.
int ShownPosition(const QString& shown, bool multi_line, int byte_offset) {
  // A negative offset means the end, which makes SetSel(0, -1) select everything.
  if (byte_offset < 0) return static_cast<int>(shown.size());
  // Finds the shortest beginning that has at least byte_offset bytes. In "a\nb" offset 2 falls
  // between CR and LF; one character gives 1 byte and two give 3, so the answer is position 2,
  // after the line end.
  for (int i = 0; i <= shown.size(); ++i) {
    if (static_cast<int>(ToProgramText(shown.left(i), multi_line).size()) >= byte_offset) return i;
  }
  return static_cast<int>(shown.size());
}
int ByteOffset(const QString& shown, bool multi_line, int position) {
  return static_cast<int>(ToProgramText(shown.left(position), multi_line).size());
}

// This and TextOf give null for a window of another kind, so at most one of them finds an edit and
// the CEdit methods simply try both.
HostLineEdit* LineOf(const CWnd* wnd) { return dynamic_cast<HostLineEdit*>(host::OuterWidget(wnd)); }
HostTextEdit* TextOf(const CWnd* wnd) { return dynamic_cast<HostTextEdit*>(host::OuterWidget(wnd)); }

}  // namespace

namespace ctl {

// Fails before making anything when the parent has no client widget. The new widget is a child of
// that client, so Qt deletes it together with its parent.
BOOL CreateEdit(CWnd* wnd, const ControlTemplate& entry, const RECT& rect, CWnd* parent) {
  QWidget* client = host::ClientWidget(parent);
  if (!client) return FALSE;
  QWidget* widget = nullptr;
  const bool read_only = entry.style & ControlStyle::ReadOnly;
  if (entry.style & ControlStyle::MultiLine) {
    auto* edit = new HostTextEdit(client);
    edit->data.multi_line = true;
    edit->setReadOnly(read_only);
    // Tab moves on to the next control instead of typing a tab into the text.
    edit->setTabChangesFocus(true);
    edit->setVerticalScrollBarPolicy((entry.style & ControlStyle::VScroll) ? Qt::ScrollBarAsNeeded
                                                                            : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    host::AttachControl(wnd, edit, parent, entry.id);
    // The function below is kept in the window's state, not in the widget, so it holds a guarded
    // pointer and does nothing once the widget is gone.
    QPointer<HostTextEdit> p(edit);
    wnd->state()->apply_text = [p](const QString& t) {
      if (!p) return;
      // setPlainText fires textChanged. With the flag up the handler below returns at once, so
      // text set by the program is not held to the limit and sends no EN_CHANGE.
      p->applying = true;
      p->accepted = ToShownText(t, true);
      p->setPlainText(p->accepted);
      p->applying = false;
    };
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
      if (edit->applying) return;
      // The old text passed in is not used: setPlainText would clear the undo history and move the
      // cursor to the start, so the change is undone instead.
      UserChanged(edit, edit->data, edit->toPlainText(), edit->accepted, [edit](const QString&) {
        edit->applying = true;
        edit->undo();
        edit->applying = false;
      });
    });
    widget = edit;
  } else {
    auto* edit = new HostLineEdit(client);
    edit->setReadOnly(read_only);
    host::AttachControl(wnd, edit, parent, entry.id);
    QPointer<HostLineEdit> p(edit);
    wnd->state()->apply_text = [p](const QString& t) {
      if (!p) return;
      p->accepted = t;
      p->setText(t);
    };
    // No applying flag is needed here, because QLineEdit emits textEdited for the user's changes
    // and not for setText.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& shown) {
      UserChanged(edit, edit->data, shown, edit->accepted, [edit](const QString& old) {
        // setText moves the caret to the end, so its place is read first and then held within the
        // shorter old text.
        const int caret = edit->cursorPosition();
        edit->setText(old);
        edit->setCursorPosition(std::min(caret, static_cast<int>(old.size())));
      });
    });
    widget = edit;
  }
  // Without the tab stop style the Tab key skips the edit, but a click still gives it the focus.
  widget->setFocusPolicy((entry.style & ControlStyle::TabStop) ? Qt::StrongFocus : Qt::ClickFocus);
  widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  widget->show();
  wnd->SetWindowText(entry.text.c_str());
  return TRUE;
}

bool IsEdit(const CWnd* wnd) { return LineOf(wnd) || TextOf(wnd); }

}  // namespace ctl

// Text that is already longer is not cut; the limit is applied at the next change. Zero or less
// means no limit.
void CEdit::LimitText(int max_bytes) {
  if (HostLineEdit* e = LineOf(this)) e->data.limit = max_bytes;
  if (HostTextEdit* e = TextOf(this)) e->data.limit = max_bytes;
}

int CEdit::GetLimitText() const {
  if (HostLineEdit* e = LineOf(this)) return e->data.limit;
  if (HostTextEdit* e = TextOf(this)) return e->data.limit;
  return 0;
}

void CEdit::SetSel(int start, int end) {
  if (HostLineEdit* e = LineOf(this)) {
    const int a = ShownPosition(e->text(), false, start), b = ShownPosition(e->text(), false, end);
    // Qt takes a length, not an end. For three double-byte characters, bytes 2 to 4 become
    // positions 1 and 2, so one character is selected.
    e->setSelection(a, b - a);
  } else if (HostTextEdit* e = TextOf(this)) {
    const QString shown = e->toPlainText();
    QTextCursor c = e->textCursor();
    // The first call sets both anchor and position, the second moves only the position. The cursor
    // is a copy, so it has to be set back on the edit.
    c.setPosition(ShownPosition(shown, true, start));
    c.setPosition(ShownPosition(shown, true, end), QTextCursor::KeepAnchor);
    e->setTextCursor(c);
  }
}

// With no selection both results are the caret's byte offset; a window that is not an edit gives 0
// and 0.
void CEdit::GetSel(int& start, int& end) const {
  start = end = 0;
  if (HostLineEdit* e = LineOf(this)) {
    const int a = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    const int b = e->hasSelectedText() ? e->selectionEnd() : a;
    start = ByteOffset(e->text(), false, a);
    end = ByteOffset(e->text(), false, b);
  } else if (HostTextEdit* e = TextOf(this)) {
    const QTextCursor c = e->textCursor();
    start = ByteOffset(e->toPlainText(), true, c.selectionStart());
    end = ByteOffset(e->toPlainText(), true, c.selectionEnd());
  }
}

void CEdit::SetReadOnly(BOOL read_only) {
  if (HostLineEdit* e = LineOf(this)) e->setReadOnly(read_only != 0);
  if (HostTextEdit* e = TextOf(this)) e->setReadOnly(read_only != 0);
}

void CEdit::ReplaceSel(const char* text) {
  const QString typed = host::ToQString(text);
  if (HostLineEdit* e = LineOf(this)) {
    if (e->isReadOnly()) return;
    QString shown = e->text();
    const int a = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    const int n = e->hasSelectedText() ? static_cast<int>(e->selectedText().size()) : 0;
    shown.replace(a, n, typed);
    // Checked before the widget is touched, so a replacement that would go past the limit is
    // dropped whole, not cut to fit.
    if (OverLimit(e->data, ToProgramText(shown, false))) return;
    e->setText(shown);
    e->setCursorPosition(a + static_cast<int>(typed.size()));
    // setText does not emit textEdited, so the stored text and EN_CHANGE are seen to here. Nothing
    // needs restoring, as the limit has been checked.
    UserChanged(e, e->data, shown, e->accepted, [](const QString&) {});
  } else if (HostTextEdit* e = TextOf(this)) {
    if (e->isReadOnly()) return;
    e->textCursor().insertText(ToShownText(typed, true));  // textChanged checks the limit
  }
}

}  // namespace win
