// A file replaced whole: through a link its target, with the permission
// bits it had; a folder or a fifo is no file to replace.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exception.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Lies(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReplaceFile, KeepsTheFilesPermissionsAndALinksTarget)
{
    TempDir dir;
    const std::string datei = dir.File("buch.dat");
    ReplaceFile(datei, "neu");
    EXPECT_EQ(Lies(datei), "neu");
    EXPECT_EQ(fs::status(datei).permissions(), fs::perms(0644));

    fs::permissions(datei, fs::perms(0640));
    ReplaceFile(datei, "zweites");
    EXPECT_EQ(Lies(datei), "zweites");
    EXPECT_EQ(fs::status(datei).permissions(), fs::perms(0640));

    const std::string link = dir.File("verweis.dat");
    fs::create_symlink("buch.dat", link);
    ReplaceFile(link, "durch den Verweis");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Lies(datei), "durch den Verweis");
    EXPECT_EQ(fs::status(datei).permissions(), fs::perms(0640));

    // A link to a file not there yet makes the file.
    const std::string offen = dir.File("offen.dat");
    fs::create_symlink("neu.dat", offen);
    ReplaceFile(offen, "angelegt");
    EXPECT_TRUE(fs::is_symlink(offen));
    EXPECT_EQ(Lies(dir.File("neu.dat")), "angelegt");
}

TEST(ReplaceFile, WhatIsNoFileStays)
{
    TempDir dir;
    const std::string ordner = dir.File("ordner");
    fs::create_directory(ordner);
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& pfad : {ordner, fifo}) {
        SCOPED_TRACE(pfad);
        EXPECT_THROW(ReplaceFile(pfad, "x"), EFCreateError);
    }
    EXPECT_TRUE(fs::is_directory(ordner));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 2);
}

}  // namespace
