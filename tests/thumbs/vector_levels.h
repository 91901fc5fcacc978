#pragma once
// Runs a check once at every vector level this processor has, the scalar code
// first, so that each path the engine may take on some machine is tested here.
#include <gtest/gtest.h>

#include "thumbs/vector_level.h"

namespace thumb_reference {

template <class Check>
void AtEveryVectorLevel(Check check) {
  for (int l = 0; l <= static_cast<int>(ProcessorVectorLevel()); ++l) {
    const VectorLevel level = LimitVectorLevel(static_cast<VectorLevel>(l));
    ASSERT_EQ(static_cast<int>(level), l);
    SCOPED_TRACE(VectorLevelName(level));
    check();
  }
  LimitVectorLevel(ProcessorVectorLevel());
}

}  // namespace thumb_reference
