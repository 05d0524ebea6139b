// Test main with an offscreen Qt application for the update notice.
#include <gtest/gtest.h>

#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    EnsureQApplication();
    return RUN_ALL_TESTS();
}
