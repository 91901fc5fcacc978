#pragma once
// Which folder a run starts on, read from the profile and the disk.

constexpr int kToolbarFolder = 128;     // an ordinary folder, overlap mode
constexpr int kToolbarTile = 129;       // tile mode
constexpr int kToolbarScrapbook = 130;  // the scrapbook, overlap mode

// kToolbarFolder only when the scrapbook exists and is empty, the last folder
// exists and holds JPEG files, and the previous run ended in order; otherwise
// kToolbarScrapbook, so that a folder that made the program fail is not loaded again.
int ChooseStartToolbar();
