// gui-demo [--seconds N] [--toolbar 128|129|130] [--page N]
// The main frame with the program's menu, accelerators, toolbars and status bar,
// and a scroll view that a 100 ms timer draws into with device contexts: a grid
// of cells with names and comments and a DrawDib picture. Commands show their id
// in the status line; the column commands change the grid; the display-mode and
// scrapbook commands switch toolbars. --seconds ends the demo after N seconds.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/cp932.h"
#include "platform/gui/app.h"
#include "platform/gui/controlbars.h"
#include "platform/gui/drawdib.h"
#include "platform/gui/resources.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "tools/gui-demo/demo_pages.h"

// Runs a demo frame window whose contents are painted from a timer rather than from OnDraw. The
// page list is a function-local static, so registrations made during static initialisation find it
// constructed whichever file comes first. main stores the options in globals before starting the
// application. InitInstance then adds the pages to the menu, and creating the document brings up
// the frame and view, which read those globals. In the view, OnDraw only marks the grid as stale,
// and the next timer tick paints it.
std::vector<DemoPage>& DemoPages() {
  static std::vector<DemoPage> pages;
  return pages;
}

namespace {

// Page i has command 40000 + i. The menu, the frame's command map and --page all compute the id
// this way and must agree.
constexpr unsigned kFirstPageCommand = 40000;
constexpr win::UINT_PTR kPaintTimer = 1;
constexpr win::UINT_PTR kEndTimer = 2;

int seconds_to_run = 0;
unsigned start_toolbar = IDR_TOOLBAR_FOLDER;
int page_to_open = 0;

// Literals here are UTF-8, while the font name, comments and status text are passed on as CP932.
std::string Sjis(const char* utf8) { return win::Utf8ToCp932Lossy(utf8); }

class DemoDoc : public win::CDocument {};

class DemoView : public win::CScrollView {
 public:
  DemoView() {
    const unsigned columns[][2] = {{ID_COLUMNS_1, 1},  {ID_COLUMNS_2, 2},   {ID_COLUMNS_3, 3},   {ID_COLUMNS_4, 4},
                                   {ID_COLUMNS_5, 5},  {ID_COLUMNS_6, 6},   {ID_COLUMNS_8, 8},   {ID_COLUMNS_10, 10},
                                   {ID_COLUMNS_12, 12}, {ID_COLUMNS_15, 15}};
    for (auto [id, n] : columns) {
      // The count is copied into the handler, which outlives this loop. It must stay above zero,
      // because PaintGrid divides by it.
      MapCommand(id, [this, n = static_cast<int>(n)] {
        columns_ = n;
        Invalidate(win::TRUE);
      });
    }
    // A picture for DrawDib: a 32-bit gradient, rows bottom-up.
    picture_.resize(kPicW * kPicH);
    for (int y = 0; y < kPicH; ++y) {
      for (int x = 0; x < kPicW; ++x) {
        auto r = static_cast<std::uint32_t>(255 * x / kPicW), g = static_cast<std::uint32_t>(255 * y / kPicH);
        std::uint32_t b = ((x / 8 + y / 8) % 2) ? 200 : 60;
        // The top row goes last in memory: x = 8, y = 0 lands at index 47 * 64 + 8 = 3016, with
        // red 255 * 8 / 64 = 31 and, in an odd 8-pixel square, blue 200.
        picture_[static_cast<std::size_t>((kPicH - 1 - y) * kPicW + x)] = (r << 16) | (g << 8) | b;
      }
    }
    // The positive height declares the rows bottom-up, matching the fill order above. The image
    // size is 64 * 48 * 4 = 12288 bytes.
    header_ = win::BITMAPINFOHEADER{40, kPicW, kPicH, 1, 32, 0, kPicW * kPicH * 4, 0, 0, 0, 0};
  }
  ~DemoView() override {
    if (hdd_ != nullptr) win::DrawDibClose(hdd_);
  }

  void OnInitialUpdate() override {
    // A provisional height; PaintGrid replaces it once the cell size is known.
    SetScrollSizes(win::MM_TEXT, win::SIZE{0, 1300});
    hdd_ = win::DrawDibOpen();
    win::LOGFONT lf;
    win::GetStockLogFont(win::SYSTEM_FONT, &lf);
    std::string face = Sjis("ＭＳ Ｐゴシック");
    // The face name takes 15 bytes in CP932, so strncpy has room to zero the rest, terminator
    // included.
    std::strncpy(lf.lfFaceName, face.c_str(), win::LF_FACESIZE - 1);
    lf.lfHeight = 13;
    font_.CreateFontIndirect(&lf);
    SetTimer(kPaintTimer, 100);
    // Zero or a negative number sets no end timer, and the demo runs until it is closed.
    if (seconds_to_run > 0) SetTimer(kEndTimer, static_cast<win::UINT>(seconds_to_run) * 1000);
  }
  void OnDraw(win::CDC*) override { repaint_ = true; }

 protected:
  win::BOOL OnEraseBkgnd(win::CDC* dc) override {
    // The same colour as an unselected cell's face.
    win::CBrush brush(win::RGB(208, 197, 183));
    FillOutsideRect(dc, &brush);
    return win::TRUE;
  }
  void OnTimer(win::UINT_PTR id) override {
    if (id == kEndTimer) {
      win::PostQuitMessage(0);
      return;
    }
    ++ticks_;
    // A changed scroll position also forces a full paint, since the cells are placed relative to
    // painted_y_.
    if (repaint_ || GetScrollPosition().y != painted_y_) PaintGrid();
    else PaintClock();
  }

 private:
  static constexpr int kPicW = 64, kPicH = 48;

  void PaintGrid() {
    // Both are recorded before any painting: an OnDraw arriving meanwhile sets the flag again, and
    // a position moved by SetScrollSizes differs from painted_y_, so either way the next tick
    // repaints.
    repaint_ = false;
    painted_y_ = GetScrollPosition().y;
    win::CRect client;
    GetClientRect(&client);
    // The lower limit of 20 keeps the cell size positive in a narrow window; the page height below
    // is taken modulo it.
    int cell = std::max(20, (client.Width() - 6) / columns_);
    int rows = 30 / columns_ + 1;
    // The total is at least one pixel more than the client height, so there is always something to
    // scroll. A page is a whole number of rows: height 500 with cell 185 gives 500 - 130 = 370,
    // two rows.
    SetScrollSizes(win::MM_TEXT, win::SIZE{0, std::max<int>(rows * cell + 4, client.Height() + 1)},
                   win::SIZE{0, client.Height() - client.Height() % cell}, win::SIZE{0, cell});
    win::CClientDC dc(this);
    dc.SelectStockObject(win::WHITE_PEN);
    dc.SelectStockObject(win::WHITE_BRUSH);
    dc.Rectangle(&client);
    win::CFont* old_font = dc.SelectObject(&font_);
    dc.SetBkMode(win::TRANSPARENT);
    static const char* kComments[] = {"夏の海", "山の紅葉", "雪景色", "家族の写真", "桜並木", "夜景"};
    for (int i = 0; i < 30; ++i) {
      // With 4 columns and cell 185, i = 5 is column 1 of row 1: x0 = 188, and y0 = 188 less the
      // scroll position.
      int x0 = (i % columns_) * cell + 3, y0 = (i / columns_) * cell + 3 - painted_y_;
      if (y0 + cell < 0 || y0 > client.Height()) continue;
      win::CBrush face(i == current_ ? win::RGB(0, 128, 128) : win::RGB(208, 197, 183));
      dc.SelectObject(&face);
      dc.SelectStockObject(win::NULL_PEN);
      dc.Rectangle(x0 + 2, y0 + 1, x0 + cell - 1, y0 + cell - 2);
      // For a cell of 100 the name ends at 16, the picture covers 16 to 76 and the comment starts
      // at 78, so the three do not overlap.
      win::DrawDibDraw(hdd_, &dc, x0 + cell / 10, y0 + cell / 6, cell * 8 / 10, cell * 6 / 10, &header_,
                       picture_.data(), 0, 0, kPicW, kPicH, 0);
      char name[32];
      std::snprintf(name, sizeof name, "IMG_%04d", i + 1);
      win::RECT label{x0 + 4, y0 + 1, x0 + cell - 6, y0 + cell / 6};
      dc.SetTextColor(win::RGB(0, 0, 0));
      dc.DrawText(name, static_cast<int>(std::strlen(name)), &label, win::DT_RIGHT | win::DT_SINGLELINE);
      std::string comment = Sjis(kComments[i % 6]);
      win::RECT below{x0 + 4, y0 + cell * 78 / 100, x0 + cell - 6, y0 + cell - 2};
      dc.DrawText(comment, &below, win::DT_CENTER | win::DT_WORDBREAK);
      // Takes face out of the device context before its destructor runs at the end of this pass; a
      // GDI brush must not be deleted while selected.
      dc.SelectStockObject(win::WHITE_BRUSH);
    }
    dc.SelectObject(old_font);
  }

  // Outside paints: a small clock in the corner, drawn straight into the window.
  void PaintClock() {
    win::CClientDC dc(this);
    win::CRect client;
    GetClientRect(&client);
    win::RECT box{client.right - 70, client.bottom - 22, client.right - 4, client.bottom - 4};
    // Filling the box first wipes the previous digits, as the text alone would be drawn over them.
    dc.FillSolidRect(&box, win::RGB(255, 255, 224));
    char text[32];
    // A tick is a tenth of a second, so 37 ticks show as "3.7 s". It counts timer messages, not
    // real time, and falls behind if they come late.
    std::snprintf(text, sizeof text, "%d.%d s", ticks_ / 10, ticks_ % 10);
    dc.SetTextColor(win::RGB(0, 0, 128));
    dc.DrawText(text, static_cast<int>(std::strlen(text)), &box, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE);
  }

  win::HDRAWDIB hdd_ = nullptr;
  std::vector<std::uint32_t> picture_;
  win::BITMAPINFOHEADER header_{};
  win::CFont font_;
  int columns_ = 4;
  // Index of the cell painted teal.
  int current_ = 0;
  int ticks_ = 0;
  int painted_y_ = -1;
  bool repaint_ = true;
};

class DemoFrame : public win::CFrameWnd {
 public:
  DemoFrame() {
    // Captures only the frame pointer, so the copies held by the command handlers stay valid after
    // the constructor returns.
    auto show_id = [this](unsigned id) {
      std::string text = Sjis("コマンド ") + std::to_string(id);
      status_.SetWindowText(text.c_str());
    };
    for (unsigned id : {ID_OPEN_FOLDER, ID_OPEN_FROM_LIST, ID_CHOOSE_DESTINATION, ID_MOVE_TO_DESTINATION,
                        ID_FOLDER_SCRAPBOOK_MOVE, ID_AUTO_PLAY, ID_BULK_THUMBNAILS, ID_PURGE_THUMBNAILS, ID_SETTINGS,
                        ID_HELP_VIEWER, ID_HELP_KEY, ID_OPEN_FOLDER_BUTTON, ID_OPEN_FROM_LIST_BUTTON,
                        ID_MOVE_TO_SCRAPBOOK, ID_MOVE_TO_DESTINATION_BUTTON, ID_RELOAD, ID_MOVE_TO_FOLDER_BEHIND,
                        ID_SEND_BACK}) {
      MapCommand(id, [show_id, id] { show_id(id); });
    }
    MapCommand(ID_TILE_MODE, [this] { toolbar_.LoadToolBar(IDR_TOOLBAR_TILE); });
    MapCommand(ID_OVERLAP_MODE, [this] { toolbar_.LoadToolBar(IDR_TOOLBAR_FOLDER); });
    MapCommand(ID_TOGGLE_DISPLAY_MODE, [this] { toolbar_.LoadToolBar(IDR_TOOLBAR_TILE); });
    MapCommand(ID_SHOW_SCRAPBOOK, [this] { toolbar_.LoadToolBar(IDR_TOOLBAR_SCRAPBOOK); });
    MapCommand(ID_TOGGLE_SCRAPBOOK, [this] { toolbar_.LoadToolBar(IDR_TOOLBAR_SCRAPBOOK); });
    MapCommand(ID_CLOSE_SCRAPBOOK, [this] { toolbar_.LoadToolBar(IDR_TOOLBAR_FOLDER); });
    MapCommand(ID_EXIT, [] { win::PostQuitMessage(0); });
    // The handlers are mapped once, here, so a page has to be registered before the frame is
    // constructed.
    for (std::size_t i = 0; i < DemoPages().size(); ++i) {
      MapCommand(kFirstPageCommand + static_cast<unsigned>(i), [this, i] { DemoPages()[i].open(this); });
    }
  }

 protected:
  win::BOOL PreCreateWindow(win::CREATESTRUCT& cs) override {
    cs.x = 40, cs.y = 40, cs.cx = 760, cs.cy = 600;
    return CFrameWnd::PreCreateWindow(cs);
  }
  int OnCreate(win::LPCREATESTRUCT cs) override {
    // The base class goes first because the bars are created as children of this window. Returning
    // -1 abandons the window's creation.
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (!toolbar_.Create(this) || !toolbar_.LoadToolBar(start_toolbar)) return -1;
    static const win::UINT indicators[] = {win::ID_SEPARATOR};
    if (!status_.Create(this) || !status_.SetIndicators(indicators, 1)) return -1;
    toolbar_.SetBarStyle(toolbar_.GetBarStyle() | win::CBRS_TOOLTIPS | win::CBRS_FLYBY | win::CBRS_SIZE_DYNAMIC);
    return 0;
  }

 private:
  win::CToolBar toolbar_;
  win::CStatusBar status_;
};

class DemoApp : public win::CWinApp {
 public:
  win::BOOL InitInstance() override {
    RegisterProgramResources();
    if (!DemoPages().empty()) {
      // The extra pages as a third popup of menu 128.
      win::MenuResource menu = *win::FindMenu(IDR_MAINFRAME);
      for (auto& popup : menu.popups) {
        // The page titles are UTF-8, so the existing CP932 texts are converted to give the whole
        // menu one encoding.
        popup.text = win::Cp932ToUtf8Lossy(popup.text);
        for (auto& item : popup.items) item.text = win::Cp932ToUtf8Lossy(item.text);
      }
      win::PopupResource pages{"デモ(&D)", {}};
      for (std::size_t i = 0; i < DemoPages().size(); ++i) {
        pages.items.push_back({DemoPages()[i].title_utf8, kFirstPageCommand + static_cast<unsigned>(i)});
      }
      menu.popups.push_back(pages);
      win::RegisterMenu(IDR_MAINFRAME, menu);
    }
    m_pszAppName = win::LoadString(win::AFX_IDS_APP_TITLE);
    AddDocTemplate(win::CSingleDocTemplate::Make<DemoDoc, DemoFrame, DemoView>(IDR_MAINFRAME));
    // Left at its defaults instead of being filled from the command line, so the demo's own
    // options are not taken for a document to open.
    win::CCommandLineInfo info;
    if (!ProcessShellCommand(info)) return win::FALSE;
    if (page_to_open > 0 && static_cast<std::size_t>(page_to_open) <= DemoPages().size()) {
      // Posted, not called directly, so that the page opens from the message loop after
      // InitInstance has returned; a modal page would otherwise hold up startup. Page 1 becomes
      // command 40000, and numbers outside the list are ignored.
      m_pMainWnd->PostMessage(win::WM_COMMAND, win::MAKEWPARAM(kFirstPageCommand + page_to_open - 1, 0), 0);
    }
    return win::TRUE;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Stopping one short guarantees each option a value; an option in last place is ignored. A value
  // that is not a number reads as 0, which for --seconds means no limit and for --page no page.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds_to_run = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--toolbar") == 0) start_toolbar = static_cast<unsigned>(std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--page") == 0) page_to_open = std::atoi(argv[++i]);
  }
  DemoApp app;
  return win::AfxWinMain(argc, argv);
}
