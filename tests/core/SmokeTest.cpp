/*
 * Checks that a runtime with no scene steps and counts three frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"

TEST(Smoke, RuntimeRunsFrames) {
    engine::Runtime rt;
    rt.runFrames(3);
    EXPECT_EQ(rt.time().frame, 3);
}
