// A settings file kept elsewhere (a dotfiles folder) and reached through symbolic links.
#include "SettingsTestSupport.h"

#include <algorithm>
#include <vector>

namespace {

namespace fs = std::filesystem;
using LinkedSettings = ScratchFolder;

// Differs from anything storeNamed gives, so a save that missed the real file would be noticed.
const std::string oldContent = "<xmlfile><Windows /></xmlfile>\n";

SettingsStore storeNamed(const std::string& name)
{
    SettingsStore store;
    store.name = name;
    store.windows.emplace_back(1, 2, 3, 4, "Playlist");
    return store;
}

// Sorted because directory_iterator promises no order. A link is listed under its own name, and
// subfolders are not entered.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(LinkedSettings, TheLinkStaysAndTheFileItNamesIsReplaced)
{
    const fs::path dotfiles = folder / "dotfiles";
    fs::create_directories(dotfiles / "deeper");
    // The expected bytes come from saving the same store to an ordinary file, which keeps this
    // test independent of the format. That file stays in the folder and so appears in the last
    // listing.
    storeNamed("expected").save(path("plain.xml"));
    const std::string expected = readFile(path("plain.xml"));

    // Each case: the links from settings.xml onwards (the last one names the real file), the real file.
    const struct { const char* name; std::vector<std::string> links; fs::path file; } cases[] = {
        {"absolute", {(dotfiles / "settings.xml").string()}, dotfiles / "settings.xml"},
        {"relative", {"dotfiles/settings.xml"}, dotfiles / "settings.xml"},
        {"chain", {"dotfiles/hop.xml", "deeper/settings.xml"}, dotfiles / "deeper" / "settings.xml"},
    };
    for (const auto& c : cases) {
        // Removes the link itself, not the file it names, and does nothing in the first round,
        // when no link exists yet.
        fs::remove(path());
        fs::remove(dotfiles / "hop.xml");
        writeFile(c.file, oldContent);
        fs::path link = path();
        // Each link is made at the place the one before it points to. A relative target counts
        // from the folder of its own link: settings.xml leads to dotfiles/hop.xml, whose target
        // deeper/settings.xml is then dotfiles/deeper/settings.xml. With an absolute target, the /
        // operator drops the parent path.
        for (const std::string& target : c.links) {
            fs::create_symlink(target, link);
            link = link.parent_path() / target;
        }

        storeNamed("expected").save(path());

        EXPECT_TRUE(fs::is_symlink(path())) << c.name;
        // The link's text must be as it was created, so a relative link may not turn into a
        // resolved path.
        EXPECT_EQ(fs::read_symlink(path()).string(), c.links.front()) << c.name;
        EXPECT_EQ(readFile(c.file), expected) << c.name;
        // symlink_status does not follow links, so the target itself has to be an ordinary file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.file))) << c.name;
        SettingsStore loaded;
        loaded.load(path());
        expectStore(loaded, storeNamed("expected"));
    }
    // No temporary file is left beside the link or beside the file.
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"dotfiles", "plain.xml", "settings.xml"}));
    // hop.xml is the link left by the chain case, and settings.xml the file used by the two cases
    // before it.
    EXPECT_EQ(namesIn(dotfiles), (std::vector<std::string>{"deeper", "hop.xml", "settings.xml"}));
    EXPECT_EQ(namesIn(dotfiles / "deeper"), std::vector<std::string>{"settings.xml"});
}

TEST_F(LinkedSettings, ADanglingLinkGetsItsFileBack)
{
    // The folder exists but the file does not, so the save has to create the file at the link's
    // target.
    fs::create_directory(folder / "dotfiles");
    fs::create_symlink("dotfiles/settings.xml", path());
    storeNamed("restored").save(path());

    EXPECT_TRUE(fs::is_symlink(path()));
    SettingsStore loaded;
    loaded.load((folder / "dotfiles" / "settings.xml").string());
    expectStore(loaded, storeNamed("restored"));

    // A link into a folder that is gone writes nothing and leaves the link as it was.
    fs::create_symlink("gone/settings.xml", path("other.xml"));
    storeNamed("lost").save(path("other.xml"));
    EXPECT_EQ(fs::read_symlink(path("other.xml")), "gone/settings.xml");
    // No "gone" entry appears, so a save does not create missing folders.
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"dotfiles", "other.xml", "settings.xml"}));
}

TEST_F(LinkedSettings, LinksThatLoopWriteNothing)
{
    // The two links name each other, so following them never reaches a file. A link can be created
    // before its target exists, which lets the first one point to b.xml already.
    fs::create_symlink("b.xml", path());
    fs::create_symlink("settings.xml", path("b.xml"));
    storeNamed("never").save(path());

    EXPECT_EQ(fs::read_symlink(path()), "b.xml");
    EXPECT_EQ(fs::read_symlink(path("b.xml")), "settings.xml");
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"b.xml", "settings.xml"}));
}

} // namespace
