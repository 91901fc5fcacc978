#pragma once
// Making a batch of thumbnails on several threads at once. Each thread has a
// creator of its own (its own work buffers and store choice); every picture's
// thumbnail depends on that picture alone, so the files are the same for any
// number of threads.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "thumbs/picture_check.h"
#include "thumbs/thumb_maker.h"

struct BatchCounts {
  int made = 0;
  int placeholders = 0;  // an earlier attempt had not finished: a black placeholder
  int broken = 0;        // could not be decoded: a black placeholder stands for it
  int not_written = 0;   // the store refused the file
  int not_started = 0;   // left when the batch was stopped
  bool local_store_made = false;  // a creator made the local store of a removable drive
  std::string first_broken;       // the path of the first picture that could not be decoded
};

// Where the creators write: the main store, or a removable drive's own store as
// the program chooses it ("USE_LOCAL_FOLDER").
struct BatchStores {
  std::string main_store;
  bool use_local_folder = false;
};

// Called once per picture, from one thread at a time, with the number of pictures
// done so far (counting this one).
using BatchProgress = std::function<void(int done, const PictureCheck& picture, ThumbResult result)>;

// Makes the thumbnails of the pictures on jobs threads, each with the full marker
// protocol. Pictures are taken in list order. Once *stop is true, each thread
// finishes the picture it is making and takes no more: a decode cut short would
// leave its ".Failed" marker, and the next run a black placeholder for a good picture.
BatchCounts MakeThumbnailBatch(const std::vector<PictureCheck>& pictures, const BatchStores& stores, int jobs,
                               const BatchProgress& progress, const std::atomic<bool>* stop = nullptr);
