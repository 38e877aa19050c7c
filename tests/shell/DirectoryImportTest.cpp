/*
 * Checks which entries of a folder are offered for import, as full paths in natural order. Each
 * test builds a small tree of files and folders and compares the complete result of
 * importableFiles, so an extra entry fails just as a missing one does.
 */
#include "playlist/DirectoryImport.h"
#include "tests/shell/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(DirectoryImport, TakesAudioEntriesOfTheFolderOnlyWithFullPathsSorted)
{
    TempTree tree;
    // The files are made out of order. The extension has to be the last one and an exact match:
    // .midi is taken, but .mid and .mp3.bak are not.
    for (const char* name : {"old.mp3s/y.midi", "old.mp3s/c.txt", "old.mp3s/b.flac", "old.mp3s/d.mp3.bak",
                             "old.mp3s/x.mid", "old.mp3s/a.MP3"})
        tree.file(name);
    // Entries are chosen by name alone, so a folder called e.ogg is taken like a file. Its content
    // is not, nor is that of sub.
    tree.folder("old.mp3s/e.ogg");
    tree.file("old.mp3s/e.ogg/inner.mp3");
    tree.folder("old.mp3s/sub");
    tree.file("old.mp3s/sub/deeper.wav");
    const auto before = std::filesystem::current_path();

    const std::string folder = tree.path("old.mp3s");
    const std::vector<std::string> expected = {folder + "/a.MP3", folder + "/b.flac", folder + "/e.ogg",
                                               folder + "/y.midi"};
    EXPECT_EQ(importableFiles(folder), expected);
    EXPECT_EQ(importableFiles(folder + "/"), expected);     // no doubled slash
    // Listing a folder must not change the working directory, on which relative paths in the rest
    // of the process depend.
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(DirectoryImport, EveryExtensionInAnyCaseAndNumberedNamesInOrder)
{
    TempTree tree;
    // Written in the expected order: 9 comes before 10 by value, "01 A" before "01 a", and names
    // starting with non-ASCII bytes come last.
    const std::vector<std::string> taken = {"01 A.mp3", "01 a.mp3", "02 b.WAV", "03.Ogg", "9 - nine.mp3", "10.flac",
                                            "11.wma", "12.MIDI", "13.s3m", "B.mp3", "\xC3\xA9t\xC3\xA9.mp3"};
    for (const std::string& name : taken)
        tree.file(name);
    // None of these may appear: the bare "mp3" has no dot, and the space after "song.mp3 " counts
    // as part of the extension.
    for (const char* name : {"mp3", "song.mp4", "song.mp3 ", "song.wav.part"})
        tree.file(name);

    std::vector<std::string> expected;
    for (const std::string& name : taken)
        expected.push_back(tree.path(name));
    EXPECT_EQ(importableFiles(tree.path()), expected);
}

TEST(DirectoryImport, AFolderThatCannotBeReadGivesNothing)
{
    TempTree tree;
    tree.file("plain.mp3");
    // A missing folder, a plain file and an empty path must each give an empty list, not an
    // exception.
    EXPECT_TRUE(importableFiles(tree.path("missing")).empty());
    EXPECT_TRUE(importableFiles(tree.path("plain.mp3")).empty());
    EXPECT_TRUE(importableFiles("").empty());
}

} // namespace
