#pragma once
// The EXIF Orientation tag of a JPEG's APP1 segment, and the thumbnail trailer's
// orientation code that shows such a picture upright.
#include <cstddef>

// The Orientation tag (0x0112) of the first image directory of an APP1 segment.
// segment: the segment's bytes after its two length bytes ("Exif", two zeros, a
// TIFF header). 1 … 8, or 0 when the segment is no EXIF block, holds no such tag
// or is damaged; never reads outside the length bytes given.
int ReadExifOrientation(const unsigned char* segment, std::size_t length);

// The code r × 4 + m × 2 + u (rotation clockwise in quarter turns, then the
// left-right mirror and the upside-down flip) that undoes EXIF orientation 2 … 8;
// 0 for 1 and for anything else.
int OrientationCodeForExif(int exif_orientation);
