/*
 * Finds the processor's widest vector level once and keeps the level in effect in one atomic,
 * which starts there. Readers load it each time, so a limit set later takes effect at their next
 * load.
 */
#include "thumbs/vector_level.h"

#include <algorithm>
#include <atomic>

namespace {

VectorLevel DetectLevel() {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return VectorLevel::kAvx2;
  if (__builtin_cpu_supports("ssse3")) return VectorLevel::kSsse3;
  return VectorLevel::kSse2;  // all that x86-64 promises
#else
  return VectorLevel::kScalar;
#endif
}

// Read for every picture component by every thread that makes thumbnails.
std::atomic<VectorLevel>& LevelInEffect() {
  static std::atomic<VectorLevel> level{ProcessorVectorLevel()};
  return level;
}

}  // namespace

VectorLevel ProcessorVectorLevel() {
  static const VectorLevel level = DetectLevel();
  return level;
}

VectorLevel CurrentVectorLevel() { return LevelInEffect().load(std::memory_order_relaxed); }

// Measured against the processor's level, not the current one, so a later kAvx2 lifts an earlier
// kSsse3 limit. std::min needs the enumerators in rising order.
VectorLevel LimitVectorLevel(VectorLevel level) {
  const VectorLevel limited = std::min(level, ProcessorVectorLevel());
  LevelInEffect().store(limited, std::memory_order_relaxed);
  return limited;
}

const char* VectorLevelName(VectorLevel level) {
  switch (level) {
    case VectorLevel::kScalar: return "scalar";
    case VectorLevel::kSse2: return "SSE2";
    case VectorLevel::kSsse3: return "SSSE3";
    case VectorLevel::kAvx2: return "AVX2";
  }
  return "?";
}
