#pragma once
// Median-cut reduction of a 24-bit picture to an 8-bit one with its own palette of at
// most 256 colours, over colours reduced to 6 bits per component, without dithering.
#include "platform/bitmap.h"

// source_header: a 24-bit picture of biWidth × biHeight pixels; source_pixels: its
// pixels (blue, green, red), rows contiguous, biWidth × 3 bytes each.
// target: receives the source header made 8-bit (biClrUsed always 256) and the
// palette, ordered as a chain of similar colours from the darkest; entries past the
// colours found are zero. target_pixels: biWidth × biHeight palette indices, in the
// order of the source pixels.
// Out of memory ends the process with a "lvgamut: ..." message on stderr and exit
// status 1, as the thumbnail creator cannot go on without its palette.
void QuantizeColors(const win::BITMAPINFOHEADER* source_header, const unsigned char* source_pixels,
                    win::BITMAPINFO256* target, unsigned char* target_pixels);
