// Test main with an offscreen Qt application: progress reports run a real
// message pump and the findings dialog runs headless.
#include <gtest/gtest.h>

#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    TApplicationHost host(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
