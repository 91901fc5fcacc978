#pragma once
// Making a batch of thumbnails on several threads at once. Each thread has a
// creator of its own (its own work buffers); every picture's thumbnail depends on
// that picture alone, so the files are the same for any number of threads.
#include <functional>
#include <string>
#include <vector>

#include "thumbs/thumb_maker.h"
#include "tools/mivu-thumbs/picture_scan.h"

struct BatchCounts {
  int made = 0;
  int placeholders = 0;  // an earlier attempt had not finished: a black placeholder
  int failed = 0;        // could not be decoded: the marker stays
  int not_written = 0;   // the store refused the file
};

// Called once per picture, from one thread at a time, with the number of pictures
// done so far (counting this one).
using BatchProgress = std::function<void(int done, const PictureCheck& picture, ThumbResult result)>;

// Makes the thumbnails of the pictures in the store (never a local store) on
// jobs threads. Pictures are taken in list order.
BatchCounts MakeThumbnailBatch(const std::vector<PictureCheck>& pictures, const std::string& store, int jobs,
                               const BatchProgress& progress);
