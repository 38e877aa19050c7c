/*
 * Fixes the exact text a store is saved as, and what survives a trip through save and load. The
 * writing tests compare whole files byte for byte, so indentation, attribute order and the comment
 * line are all part of the contract. The round-trip tests save one store, load the file into
 * another and compare the two. Each test has its own scratch folder, where path() names the
 * settings file.
 */
#include "SettingsTestSupport.h"

#include <climits>

namespace {

using SettingsFile = ScratchFolder;

// Saved, this store must give exactly exampleFile, so the two change together. The name appears
// twice in the file, as the root element and inside the comment.
SettingsStore exampleStore()
{
    SettingsStore store;
    store.name = "xmlfile";
    store.messages["vellumtrope"] = "setting file";
    store.windows.emplace_back(412, 260, 334, 162, "Vellumtrope");
    store.windows.emplace_back(752, 98, 349, 540, "Playlist");
    return store;
}

const char* const exampleFile =
    "<?xml version=\"1.0\" ?>\n"
    "<xmlfile>\n"
    "    <!-- Settings for xmlfile -->\n"
    "    <Messages>\n"
    "        <vellumtrope>setting file</vellumtrope>\n"
    "    </Messages>\n"
    "    <Windows>\n"
    "        <Window name=\"Vellumtrope\" x=\"412\" y=\"260\" w=\"334\" h=\"162\" />\n"
    "        <Window name=\"Playlist\" x=\"752\" y=\"98\" w=\"349\" h=\"540\" />\n"
    "    </Windows>\n"
    "</xmlfile>\n";

TEST_F(SettingsFile, ExampleStoreIsWrittenByteForByte)
{
    exampleStore().save(path());
    EXPECT_EQ(readFile(path()), exampleFile);
}

TEST_F(SettingsFile, EmptyStoreWritesEmptySections)
{
    SettingsStore store;
    store.name = "xmlfile";
    store.save(path());
    // Both sections are written even when they hold nothing, as self-closing elements.
    EXPECT_EQ(readFile(path()),
              "<?xml version=\"1.0\" ?>\n"
              "<xmlfile>\n"
              "    <!-- Settings for xmlfile -->\n"
              "    <Messages />\n"
              "    <Windows />\n"
              "</xmlfile>\n");
}

TEST_F(SettingsFile, SaveReplacesALongerOldFileWhole)
{
    // The old file is longer than the new one, so a save that wrote over it without cutting it
    // would leave x characters after the root's end tag.
    writeFile(path(), std::string(5000, 'x'));
    exampleStore().save(path());
    EXPECT_EQ(readFile(path()), exampleFile);
}

TEST_F(SettingsFile, LoadingWhatWasSavedGivesTheSameStore)
{
    SettingsStore saved;
    saved.name = "root";
    // The values cover characters that XML has to escape, multi-byte text, the limits of int and
    // an empty name. Two records share the name "Twin" and both must come back in their places, so
    // records are a list and not keyed by name.
    saved.messages = {{"alpha", "one"}, {"beta", "quote \" amp & lt < apostrophe '"}, {"gamma", "ä ß 日本"}};
    saved.windows = {{-1920, -40, 800, 600, "Left monitor"},
                     {INT_MIN, INT_MAX, 0, -1, "Say \"hi\" & <go>"},
                     {10, 20, 30, 40, "Twin"},
                     {50, 60, 70, 80, "Twin"},
                     {0, 0, 100, 100, ""}};
    saved.save(path());
    EXPECT_NE(readFile(path()).find("x=\"-1920\""), std::string::npos);

    SettingsStore loaded;
    loaded.windows.emplace_back();    // loading replaces, never appends
    loaded.load(path());
    expectStore(loaded, saved);
}

TEST_F(SettingsFile, WhiteSpaceInMessagesIsCondensed)
{
    SettingsStore saved;
    saved.name = "root";
    // Control characters are written as character references, so they come back as they were.
    saved.messages = {{"spaced", "  two   words  and  more  "}, {"controls", "a\n\tb"}, {"blank", "   "}};
    saved.save(path());

    SettingsStore loaded;
    loaded.load(path());
    // Runs of spaces shrink to one and the ends are trimmed. "blank" shrinks to nothing, and a
    // message without text is not loaded at all, so its key is missing here.
    EXPECT_EQ(loaded.messages,
              (std::map<std::string, std::string>{{"spaced", "two words and more"}, {"controls", "a\n\tb"}}));
}

} // namespace
