#pragma once
// Turning a loaded 120 × 120 thumbnail in memory by its orientation code, so that
// the grid shows it the way the user set it; the file is never changed.

constexpr int kThumbPixels = 120;
constexpr int kThumbBlockBytes = kThumbPixels * kThumbPixels;

// The loader's orientation mode 0 … 7 for an orientation code (rotation × 4 +
// mirror × 2 + upside-down); −1 for −1, the code of a picture that failed to decode.
int OrientationModeFromCode(int code);

// Rearranges the 8-bit pixel block that ends where info_trailer begins.
void RotateThumbnail(unsigned char* info_trailer);
