/*
 * Runs all GoogleTest tests on Qt's offscreen platform, chosen before the application object
 * exists.
 */
#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    TApplicationHost host(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
