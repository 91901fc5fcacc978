#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <atomic>
#include <cstring>
#include <map>

#include "platform/cp932.h"
#include "platform/host_name_form.h"
#include "platform/gui/app.h"
#include "platform/gui/qt_dc_internal.h"
#include "platform/gui/qt_window_internal.h"

namespace win {

namespace {

// Wakes posted by WakeMessageLoop and not yet delivered.
std::atomic<bool> wake_posted{false};

// Receives the wakes: the delivery itself is the point, as the loop goes idle after it.
class WakeReceiver : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    wake_posted.store(false);
    return true;
  }
};

WakeReceiver* wake_receiver = nullptr;

}  // namespace

void WakeMessageLoop() {
  if (wake_receiver == nullptr || wake_posted.exchange(true)) return;
  QCoreApplication::postEvent(wake_receiver, new QEvent(QEvent::User));
}

}  // namespace win

namespace win::host {

void EnsureApplication(int argc, char** argv) {
  if (QCoreApplication::instance() != nullptr) return;
  // Kept for the life of the process: windows owned by static objects may still be
  // destroyed after main returns, and Qt must outlive them.
  static int stored_argc = 1;
  static char program_name[] = "mivu";
  static char* default_argv[] = {program_name, nullptr};
  static char** stored_argv = default_argv;
  if (argc > 0 && argv != nullptr) {
    stored_argc = argc;
    stored_argv = argv;
  }
  auto* app = new QApplication(stored_argc, stored_argv);
  app->setQuitOnLastWindowClosed(false);  // the program ends through PostQuitMessage
  // MFC's idle processing: the application's OnIdle whenever the queue has emptied.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [] {
    if (CWinApp* program = AfxGetApp()) program->OnIdle();
  });
  // Created here, on the user-interface thread, and kept for the life of the
  // process like the application itself.
  wake_receiver = new WakeReceiver;
  // The standard dialogs borrowed from Qt (colours, folders) speak Japanese like
  // the rest of the program.
  static QTranslator qt_japanese;
  if (qt_japanese.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qt_japanese);
  // Menus, tips and the status line in the Japanese system's interface font,
  // "ＭＳ Ｐゴシック" 9 point.
  QFont interface_font(QStringLiteral("IPAPGothic"));
  interface_font.setPixelSize(12);
  QApplication::setFont(interface_font);
}

QString ToQString(const char* cp932, int length) {
  if (cp932 == nullptr) return {};
  std::string_view text = length < 0 ? std::string_view(cp932) : std::string_view(cp932, length);
  return QString::fromStdString(ProgramTextToScreenText(text));
}

QString ToQString(const std::string& cp932) { return QString::fromStdString(ProgramTextToScreenText(cp932)); }

// What the user types reaches a name as its real characters, so it takes the
// names' form: a character code page 932 lacks becomes an escape, not "?".
std::string FromQString(const QString& text) { return HostTextToProgramText(text.toStdString()); }

QColor ToQColor(COLORREF color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }

QString HostFontFamily(const char* face_cp932) {
  // The Japanese Windows faces the program names, and their metric-compatible IPA fonts.
  static const std::map<std::string, QString> kFaces = {
      {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐ明朝", "IPAPMincho"},
      {"ＭＳ 明朝", "IPAMincho"},       {"System", "IPAPGothic"},     {"", "IPAPGothic"},
  };
  std::string face = Cp932ToUtf8Lossy(face_cp932 != nullptr ? face_cp932 : "");
  auto it = kFaces.find(face);
  if (it != kFaces.end()) return it->second;
  return QString::fromStdString(face);
}

QFont ToQFont(const LOGFONT& lf) {
  EnsureApplication();
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  QFont font(HostFontFamily(face));
  font.setWeight(lf.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  LONG height = lf.lfHeight == 0 ? 16 : lf.lfHeight;
  if (height < 0) {
    font.setPixelSize(-height);  // character (em) height
  } else {
    // A positive height is the cell height, ascent plus descent: scale the em size by
    // the face's ratio, then make sure the cell does not exceed it.
    QFont probe = font;
    probe.setPixelSize(100);
    QFontMetricsF metrics(probe);
    double cell_per_em = (metrics.ascent() + metrics.descent()) / 100.0;
    int size = std::max(1, static_cast<int>(height / (cell_per_em > 0 ? cell_per_em : 1.0) + 0.5));
    font.setPixelSize(size);
    while (size > 1 && QFontMetrics(font).height() > height) font.setPixelSize(--size);
  }
  return font;
}

QFont ToQFont(const CFont* font) {
  if (font != nullptr && font->data() != nullptr) return font->data()->font;
  return StockFont(SYSTEM_FONT)->data()->font;
}

}  // namespace win::host
