#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(TempFolder, EachIsFreshAndSeparate) {
    const TempFolder a;
    const TempFolder b;
    EXPECT_NE(a.Dir(), b.Dir());
    for (const TempFolder* t : {&a, &b}) {
        EXPECT_TRUE(fs::is_directory(t->Dir()));
        EXPECT_TRUE(fs::is_empty(t->Dir()));
        EXPECT_EQ(t->Folder(), t->Dir().string() + "/");
        EXPECT_EQ(t->Path("x.txt"), t->Folder() + "x.txt");
        EXPECT_NE(t->Dir().filename().string().find("TempFolder.EachIsFreshAndSeparate"),
                  std::string::npos);
    }
}

TEST(TempFolder, WritesAndReadsBytesAsTheyAre) {
    const TempFolder t;
    const std::string bytes("a\r\nb\0c\x1A\xFF", 8);
    t.Write("f.bin", bytes);
    EXPECT_EQ(fs::file_size(t.Path("f.bin")), bytes.size());
    EXPECT_EQ(t.Read("f.bin"), bytes);
    t.Write("f.bin", "short");  // a second write replaces, never appends
    EXPECT_EQ(t.Read("f.bin"), "short");
}

// A test that locked its folder against writing must still leave nothing behind.
TEST(TempFolder, GoesWithEverythingInItEvenWhenReadOnly) {
    fs::path dir;
    {
        const TempFolder t;
        dir = t.Dir();
        fs::create_directories(t.Path("sub/deeper"));
        t.Write("sub/deeper/f.txt", "x");
        t.Write("top.txt", "y");
        fs::permissions(t.Path("sub/deeper"), fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(t.Path("sub"), fs::perms::none);
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_FALSE(fs::exists(dir));
}
