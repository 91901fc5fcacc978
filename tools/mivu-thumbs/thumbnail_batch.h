#pragma once
// Making a batch of thumbnails on several threads at once. Each thread has a
// creator of its own (its own work buffers); every picture's thumbnail depends on
// that picture alone, so the files are the same for any number of threads.
#include <atomic>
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
  int not_started = 0;   // left when the batch was stopped
};

// Called once per picture, from one thread at a time, with the number of pictures
// done so far (counting this one).
using BatchProgress = std::function<void(int done, const PictureCheck& picture, ThumbResult result)>;

// Makes the thumbnails of the pictures in the store (never a local store) on
// jobs threads. Pictures are taken in list order. Once *stop is true, each thread
// finishes the picture it is making and takes no more: a decode cut short would
// leave its ".Failed" marker, and the next run a black placeholder for a good picture.
BatchCounts MakeThumbnailBatch(const std::vector<PictureCheck>& pictures, const std::string& store, int jobs,
                               const BatchProgress& progress, const std::atomic<bool>* stop = nullptr);
