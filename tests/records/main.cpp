// Test main with an offscreen Qt application, so progress reports run a
// real message pump and the dialogs get their key events; the application
// ends before the program's static objects.
#include <gtest/gtest.h>

#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    TApplicationHost host(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
