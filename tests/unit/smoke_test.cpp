/*
 * Checks only that the editor header compiles and SCREEN_ROWS is 25.
 */
#include <gtest/gtest.h>
#include "editor.h"
TEST(Skeleton, Builds) { EXPECT_EQ(zimb::SCREEN_ROWS, 25); }
