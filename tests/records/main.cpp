// Test main with an offscreen Qt application, so progress reports run a
// real message pump.
#include <gtest/gtest.h>

#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    EnsureQApplication();
    return RUN_ALL_TESTS();
}
