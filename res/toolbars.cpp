/*
 * Draws the toolbar button pictures in code and registers three toolbars with them.
 * RegisterToolBarResources passes lists of command ids to MakeToolBar, which asks ButtonImage for
 * a picture of each id that is not a separator. ButtonImage either computes a column button
 * through ColumnImage or decodes letter art from Pictures through FromArt. Every image is a
 * row-by-row vector of kW * kH colours, in which kToolTransparent marks the pixels left to the
 * bar's background.
 */
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/resources.h"
#include "res/resource_ids.h"
#include "res/resources.h"

namespace {

using win::COLORREF;
using win::RGB;

// The letter art below is written 16 letters wide and 15 rows high, so it has to be redrawn if the
// window layer's button size changes.
constexpr int kW = win::kToolButtonWidth;
// Art takes its row count from this. A picture with more rows does not compile, while one with
// fewer gets empty rows at the bottom, which FromArt leaves transparent.
constexpr int kH = win::kToolButtonHeight;
using Art = std::array<std::string_view, kH>;
using Image = std::vector<COLORREF>;

// One letter a colour; '.' is the bar's background.
COLORREF ColourOf(char c) {
  switch (c) {
    case 'k': return RGB(0, 0, 0);
    case 'w': return RGB(255, 255, 255);
    case 'y': return RGB(255, 224, 96);
    case 'o': return RGB(232, 140, 0);
    case 'r': return RGB(200, 32, 32);
    case 'g': return RGB(0, 150, 0);
    case 'b': return RGB(0, 64, 200);
    case 'c': return RGB(120, 180, 255);
    case 'd': return RGB(96, 96, 96);
    // Any letter without a case ends up here too, so a mistyped letter in a picture shows as a
    // hole and raises no error.
    default: return win::kToolTransparent;
  }
}

// Starts from a fully transparent image and overwrites it pixel by pixel, so whatever the art does
// not cover stays transparent.
Image FromArt(const Art& art) {
  Image image(kW * kH, win::kToolTransparent);
  for (int y = 0; y < kH; ++y) {
    // The length test keeps art[y][x] inside the row, since string_view does not check its index.
    // A short row leaves its right end transparent and a long one is cut at kW.
    for (int x = 0; x < kW && x < static_cast<int>(art[y].size()); ++x) {
      image[static_cast<std::size_t>(y * kW + x)] = ColourOf(art[y][x]);
    }
  }
  return image;
}

// Digits of 4 × 7 pixels for the column buttons.
const std::array<std::string_view, 7> kDigits[10] = {
    {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."}, {"..#.", ".##.", "..#.", "..#.", "..#.", "..#.", ".###"},
    {".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"}, {".##.", "#..#", "...#", ".##.", "...#", "#..#", ".##."},
    {"..#.", ".##.", "#.#.", "#.#.", "####", "..#.", "..#."}, {"####", "#...", "###.", "...#", "...#", "#..#", ".##."},
    {".##.", "#...", "###.", "#..#", "#..#", "#..#", ".##."}, {"####", "...#", "..#.", "..#.", ".#..", ".#..", ".#.."},
    {".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##."}, {".##.", "#..#", "#..#", ".###", "...#", "...#", ".##."},
};

// A column button: a small grid of that many columns over the number.
Image ColumnImage(int columns) {
  Image image(kW * kH, win::kToolTransparent);
  auto put = [&](int x, int y, COLORREF c) {
    // Pixels outside the button are dropped, so a cell or digit that does not fit is clipped and
    // never written past the vector or into the next row.
    if (x >= 0 && x < kW && y >= 0 && y < kH) image[static_cast<std::size_t>(y * kW + x)] = c;
  };
  // Cells across the top: as many as fit, one pixel each plus a gap, up to 15 in 16 pixels.
  int shown = std::min(columns, 15);
  // The column count must be at least 1, because it divides here. Four columns give a pitch of 4,
  // that is cells 3 pixels wide with a gap of 1; eight give a pitch of 2. From nine on the pitch
  // is 1, the cells touch, and only the length of the bar grows with the count.
  int pitch = std::max(1, 16 / shown);
  // The gap after the last cell does not count towards the width being centred. On a button 16
  // wide, six columns at pitch 2 take 11 pixels and start at x = 2.
  int start = (kW - (shown * pitch - (pitch > 1 ? 1 : 0))) / 2;
  for (int i = 0; i < shown; ++i) {
    for (int w = 0; w < std::max(1, pitch - 1); ++w) {
      for (int y = 1; y <= 4; ++y) put(start + i * pitch + w, y, RGB(0, 64, 200));
    }
  }
  std::string number = std::to_string(columns);
  // Each digit takes 4 pixels plus a gap of 1, less the gap after the last. "15" is 9 wide and
  // starts at x = 3 on a 16-pixel button, a single digit at x = 6.
  int width = static_cast<int>(number.size()) * 5 - 1;
  int x0 = (kW - width) / 2;
  for (std::size_t d = 0; d < number.size(); ++d) {
    // This indexing relies on the text holding digits only, which is true for a count that is not
    // negative.
    const auto& glyph = kDigits[number[d] - '0'];
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 4; ++x) {
        // The digits fill rows 7 to 13 and so stay clear of the cells in rows 1 to 4.
        if (glyph[y][x] == '#') put(x0 + static_cast<int>(d) * 5 + x, 7 + y, RGB(0, 0, 0));
      }
    }
  }
  return image;
}

// The map is built on the first call and lives until the program ends, so the returned reference
// and iterators into it stay valid. Its string views point at literals and own nothing.
const std::map<unsigned, Art>& Pictures() {
  static const std::map<unsigned, Art> pictures = {
      {ID_OPEN_FOLDER_BUTTON,  // a folder
       Art{"................", "................", "..kkkk..........", ".kyyyyk.........", ".kyyyyykkkkkkk..",
           ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.",
           ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.", ".kkkkkkkkkkkkkk.", "................", "................"}},
      {ID_OPEN_FROM_LIST_BUTTON,  // a list of folders
       Art{"................", ".kkkkkkkkkkkkk..", ".kwwwwwwwwwwwk..", ".kwyykddddddwk..", ".kwwwwwwwwwwwk..",
           ".kwyykddddddwk..", ".kwwwwwwwwwwwk..", ".kwyykddddddwk..", ".kwwwwwwwwwwwk..", ".kwyykddddddwk..",
           ".kwwwwwwwwwwwk..", ".kwyykddddddwk..", ".kwwwwwwwwwwwk..", ".kkkkkkkkkkkkk..", "................"}},
      {ID_TILE_MODE,  // the screen split into the grid and a square picture
       Art{"................", "kkkkkkkkkkkkkkkk", "kccccccckwwwwwwk", "kcbcbcbckwgggwwk", "kccccccckwggggwk",
           "kcbcbcbckwgggggk", "kccccccckwwwwwwk", "kcbcbcbckwwwwwwk", "kccccccckwwwwwwk", "kcbcbcbckwwwwwwk",
           "kccccccckwwwwwwk", "kcbcbcbckwwwwwwk", "kccccccckwwwwwwk", "kkkkkkkkkkkkkkkk", "................"}},
      {ID_OVERLAP_MODE,  // two overlapping windows
       Art{"................", "kkkkkkkkkk......", "kbbbbbbbbk......", "kwwwwwwwwk......", "kwwwwkkkkkkkkkk.",
           "kwwwwkbbbbbbbbk.", "kwwwwkwwwwwwwwk.", "kwwwwkwwwwwwwwk.", "kkkkkkwwwwwwwwk.", ".....kwwwwwwwwk.",
           ".....kwwwwwwwwk.", ".....kwwwwwwwwk.", ".....kkkkkkkkkk.", "................", "................"}},
      {ID_SHOW_SCRAPBOOK,  // the scrapbook: a red book
       Art{"................", "...kkkkkkkkkk...", "..krrrrrrrrrk...", "..krrrrrrrrrk...", "..krrwwwwwrrk...",
           "..krrwwwwwrrk...", "..krrrrrrrrrk...", "..krrrrrrrrrk...", "..krrrrrrrrrk...", "..krrrrrrrrrk...",
           "..krrrrrrrrrk...", "..kkkkkkkkkkkk..", "...kwwwwwwwwwk..", "....kkkkkkkkkk..", "................"}},
      {ID_MOVE_TO_SCRAPBOOK,  // an arrow down into the book
       Art{"......ggg.......", "......ggg.......", "......ggg.......", "....ggggggg.....", ".....ggggg......",
           "......ggg.......", ".......g........", "..kkkkkkkkkkk...", "..krrrrrrrrrk...", "..krrwwwwwrrk...",
           "..krrrrrrrrrk...", "..krrrrrrrrrk...", "..kkkkkkkkkkkk..", "...kwwwwwwwwwk..", "....kkkkkkkkkk.."}},
      {ID_MOVE_TO_DESTINATION_BUTTON,  // an arrow into a folder
       Art{"................", "................", ".........kkk....", "........kyyyk...", "....g...kyyyykkk",
           "....gg..kyyyyyyk", "ggggggg.kyyyyyyk", "gggggggggyyyyyyk", "ggggggg.kyyyyyyk", "....gg..kyyyyyyk",
           "....g...kyyyyyyk", "........kkkkkkkk", "................", "................", "................"}},
      {ID_RELOAD,  // a circular arrow
       Art{"................", ".....bbbbb......", "...bb.....bb.b..", "..b.........bb..", "..b........bbb..",
           ".b.......bbbbb..", ".b..............", ".b..............", ".b...........b..", ".b...........b..",
           "..b.........b...", "..bb.......bb...", "...bb.....bb....", ".....bbbbb......", "................"}},
      {ID_HELP_KEY,  // a question mark
       Art{"................", ".....kkkkkk.....", "....kbbbbbbk....", "...kbbwwwwbbk...", "..kbbwwbbwwbbk..",
           "..kbbbbbbwwbbk..", "..kbbbbbwwbbbk..", "..kbbbbwwbbbbk..", "..kbbbbwwbbbbk..", "..kbbbbbbbbbbk..",
           "..kbbbbwwbbbbk..", "...kbbbwwbbbk...", "....kbbbbbbk....", ".....kkkkkk.....", "................"}},
      {ID_CLOSE_SCRAPBOOK,  // back from the book to the folder behind it
       Art{"................", "........kkk.....", ".......kyyyk....", ".......kyyyykkk.", ".......kyyyyyyk.",
           "..b....kyyyyyyk.", ".bb....kyyyyyyk.", "bbbbbbbkyyyyyyk.", ".bb....kyyyyyyk.", "..b....kkkkkkkk.",
           "..kkkkkkk.......", "..krrrrrk.......", "..krwwwrk.......", "..krrrrrk.......", "..kkkkkkk......."}},
      {ID_MOVE_TO_FOLDER_BEHIND,  // from the book to the folder behind
       Art{"................", "..........kkk...", ".........kyyyk..", ".........kyyyykk", "kkkkkk...kyyyyyk",
           "krrrrk.g.kyyyyyk", "krwwrk.ggkyyyyyk", "krrrrkgggyyyyyyk", "krrrrk.ggkyyyyyk", "krrrrk.g.kyyyyyk",
           "kkkkkk...kkkkkkk", "................", "................", "................", "................"}},
      {ID_SEND_BACK,  // a U-turn: back where it came from
       Art{"................", "....oooooooo....", "...oo......oo...", "..oo........oo..", "..o..........o..",
           "..o..........o..", "..o..........o..", "..o..........o..", "ooooo........o..", ".ooo.........o..",
           "..o..........o..", "..............o.", "kkkkkk....kkkkkk", "kyyyyk....kyyyyk", "kkkkkk....kkkkkk"}},
  };
  return pictures;
}

// A new toolbar command needs an entry either in kColumns or in Pictures. The two share no id, so
// the order of the lookups does not affect the result.
Image ButtonImage(unsigned command) {
  static const std::map<unsigned, int> kColumns = {
      {ID_COLUMNS_1, 1}, {ID_COLUMNS_2, 2}, {ID_COLUMNS_3, 3},   {ID_COLUMNS_4, 4},   {ID_COLUMNS_5, 5},
      {ID_COLUMNS_6, 6}, {ID_COLUMNS_8, 8}, {ID_COLUMNS_10, 10}, {ID_COLUMNS_12, 12}, {ID_COLUMNS_15, 15},
  };
  if (auto it = kColumns.find(command); it != kColumns.end()) return ColumnImage(it->second);
  if (auto it = Pictures().find(command); it != Pictures().end()) return FromArt(it->second);
  return Image(kW * kH, RGB(255, 0, 255));  // a command without a picture shows as magenta
}

win::ToolBarResource MakeToolBar(std::vector<unsigned> buttons) {
  win::ToolBarResource bar;
  for (unsigned id : buttons) {
    bar.buttons.push_back(id);
    // A separator takes a place in buttons but adds no image, so the two lists run at different
    // indexes. In the tile toolbar ID_OVERLAP_MODE is button 3 but image 2; whoever pairs them
    // must count only the ids that are not 0.
    if (id != 0) bar.images.push_back(ButtonImage(id));
  }
  return bar;
}

}  // namespace

void RegisterToolBarResources() {
  constexpr unsigned kSep = 0;
  // Positions count separators. Position 5 here is ID_SHOW_SCRAPBOOK and in the scrapbook toolbar
  // ID_CLOSE_SCRAPBOOK; the program start test tells the two bars apart by it, so inserting a
  // button before it breaks that test.
  win::RegisterToolBar(IDR_TOOLBAR_FOLDER,
                       MakeToolBar({ID_OPEN_FOLDER_BUTTON, ID_OPEN_FROM_LIST_BUTTON, kSep, ID_TILE_MODE, kSep,
                                    ID_SHOW_SCRAPBOOK, ID_MOVE_TO_SCRAPBOOK, ID_MOVE_TO_DESTINATION_BUTTON, ID_RELOAD,
                                    kSep, ID_COLUMNS_1, ID_COLUMNS_2, ID_COLUMNS_3, ID_COLUMNS_4, ID_COLUMNS_5,
                                    ID_COLUMNS_6, ID_COLUMNS_8, ID_COLUMNS_10, ID_COLUMNS_12, ID_COLUMNS_15, kSep,
                                    ID_HELP_KEY}));
  // Tile mode offers one to six columns only, and its mode button leads back to overlap mode.
  win::RegisterToolBar(IDR_TOOLBAR_TILE,
                       MakeToolBar({ID_OPEN_FOLDER_BUTTON, ID_OPEN_FROM_LIST_BUTTON, kSep, ID_OVERLAP_MODE,
                                    ID_COLUMNS_1, ID_COLUMNS_2, ID_COLUMNS_3, ID_COLUMNS_4, ID_COLUMNS_5, ID_COLUMNS_6,
                                    ID_HELP_KEY}));
  // Where the folder toolbar moves pictures into the scrapbook, this one moves them out: to the
  // folder behind, back to their origin, or to the chosen destination.
  win::RegisterToolBar(IDR_TOOLBAR_SCRAPBOOK,
                       MakeToolBar({ID_OPEN_FOLDER_BUTTON, ID_OPEN_FROM_LIST_BUTTON, kSep, ID_TILE_MODE, kSep,
                                    ID_CLOSE_SCRAPBOOK, ID_MOVE_TO_FOLDER_BEHIND, ID_SEND_BACK,
                                    ID_MOVE_TO_DESTINATION_BUTTON, kSep, ID_COLUMNS_1, ID_COLUMNS_2, ID_COLUMNS_3,
                                    ID_COLUMNS_4, ID_COLUMNS_5, ID_COLUMNS_6, ID_COLUMNS_8, ID_COLUMNS_10,
                                    ID_COLUMNS_12, ID_COLUMNS_15, kSep, ID_HELP_KEY}));
}
