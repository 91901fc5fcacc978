#pragma once
// Which vector instructions the thumbnail engine's loops use. The processor's
// widest level is used unless a lower one is asked for, so that the tests run
// every path on any machine: thumbnails must be the same bytes on all of them.
enum class VectorLevel { kScalar, kSse2, kSsse3, kAvx2 };

// The widest level this processor runs (kScalar off x86-64).
VectorLevel ProcessorVectorLevel();
// The level in effect: the processor's, or less when limited.
VectorLevel CurrentVectorLevel();
// From now on no code above level runs (nor above the processor's); returns the
// level now in effect.
VectorLevel LimitVectorLevel(VectorLevel level);
const char* VectorLevelName(VectorLevel level);
