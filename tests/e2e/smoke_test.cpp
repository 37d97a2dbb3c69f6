/*
 * Checks only that ZIMB_BINARY is not empty, without starting the editor.
 */
#include <gtest/gtest.h>
TEST(E2ESkeleton, BinaryPathKnown) { EXPECT_NE(std::string(ZIMB_BINARY), ""); }
