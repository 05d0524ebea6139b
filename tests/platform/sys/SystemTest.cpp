/*
 * Runs the process and file helpers against the real file system and environment, and checks path
 * strings without touching the disk. The settings and trace tests change environment variables,
 * which belong to the whole process, so each of them puts XDG_CONFIG_HOME back or removes its
 * trace switch before it ends.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "platform/rtl/Exception.h"
#include "platform/sys/DebugTrace.h"
#include "platform/sys/Files.h"
#include "platform/sys/Paths.h"
#include "platform/sys/System.h"
#include "support/SettingsFixture.h"

TEST(ProgramPath, NamesTheTestBinary)
{
    EXPECT_EQ(ProgramName(), "test_platform_sys");
    EXPECT_EQ(ProgramDir() + ProgramName(), ProgramFilePath());
    EXPECT_TRUE(FileExists(ProgramFilePath()));
}

TEST(FileNames, PartsOfAPath)
{
    EXPECT_EQ(ExtractFilePath("/a/b/c.txt"), "/a/b/");
    EXPECT_EQ(ExtractFileName("C:\\Temp\\x.TMP"), "x.TMP");
    // The dot belongs to the folder "a.b"; the file name "c" has none, so the extension is empty.
    EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
    EXPECT_EQ(ChangeFileExt("/t/EDB1.TMP", ".PDF"), "/t/EDB1.PDF");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/t"), "/t/");
}

TEST(FileCopy, OwnerOnlyCopyReplacesAFileAndLeavesNothingOnFailure)
{
    TempDir dir;
    const std::string from = dir.File("quelle"), to = dir.File("kopie");
    WriteFileAtomic(from, "Inhalt", 0644);
    // The old content is longer than the new and its mode is wider, so leftover bytes or a kept
    // 0644 would show in the checks below.
    WriteFileAtomic(to, "alt und länger", 0644);
    CopyFileOwnerOnly(from, to);
    EXPECT_EQ(ReadFileBytes(to), "Inhalt");
    struct stat st {};
    ASSERT_EQ(::stat(to.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_THROW(CopyFileOwnerOnly(dir.File("fehlt"), to), EFOpenError);
    // A missing source is an open error, a missing target folder a create error.
    EXPECT_THROW(CopyFileOwnerOnly(from, dir.File("fehlt/kopie")), EFCreateError);
    EXPECT_FALSE(FileExists(dir.File("fehlt/kopie")));
}

TEST(SettingsFolderChoice, FollowsTheEnvironment)
{
    ScopedSettingsFolder folder;
    EXPECT_EQ(SettingsFolder(), folder.Path());
    std::string saved = folder.Path();
    ::unsetenv("ORVANO_CONFIG_DIR");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Copied, because the setenv below may invalidate the pointer; after it, xdg is only tested
    // for null.
    std::string oldXdg = xdg ? xdg : "";
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    EXPECT_EQ(SettingsFolder(), saved + "/orvano");
    if (xdg)
        ::setenv("XDG_CONFIG_HOME", oldXdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(DebugTraceOutput, WritesOnlyWhenAsked)
{
    ::setenv("ORVANO_DEBUG_TRACE", "1", 1);
    // Every change of the variable is followed by a reset before the next trace.
    ResetDebugTrace();
    testing::internal::CaptureStderr();
    DebugTrace("Wert %d", 42);
    std::string on = testing::internal::GetCapturedStderr();
    ::setenv("ORVANO_DEBUG_TRACE", "0", 1);
    ResetDebugTrace();
    testing::internal::CaptureStderr();
    DebugTrace("Wert %d", 43);
    std::string off = testing::internal::GetCapturedStderr();
    ::unsetenv("ORVANO_DEBUG_TRACE");
    ResetDebugTrace();
    EXPECT_NE(on.find("Wert 42\n"), std::string::npos);
    EXPECT_EQ(off, "");
}
