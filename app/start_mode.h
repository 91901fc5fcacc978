#pragma once
// Which folder a run starts on, read from the profile and the disk.

#include "res/resource_ids.h"

constexpr int kToolbarFolder = IDR_TOOLBAR_FOLDER;        // an ordinary folder, overlap mode
constexpr int kToolbarTile = IDR_TOOLBAR_TILE;            // tile mode
constexpr int kToolbarScrapbook = IDR_TOOLBAR_SCRAPBOOK;  // the scrapbook, overlap mode

// kToolbarFolder only when the scrapbook exists and is empty, the last folder
// exists and holds JPEG files, and the previous run ended in order; otherwise
// kToolbarScrapbook, so that a folder that made the program fail is not loaded again.
int ChooseStartToolbar();
