// Test main with an offscreen Qt application for the dialogs and controls;
// the patients made here own their training prescription.
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "training/edcpattrkdat.h"

int main(int argc, char** argv)
{
    TApplicationHost host(argc, argv);
    RegisterPatTrKDat();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
