/*
 * Makes saves fail or stop midway and checks that the earlier settings file is still whole. The
 * obstacles are a file size limit, a folder without write permission, paths that cannot be files,
 * and SIGKILL at a random moment; one more test checks the permissions of saved files. The size
 * limit and the endless saver run in forked children, so the test process itself is not limited or
 * killed. The parent then reads the files that are left.
 */
#include "SettingsTestSupport.h"

#include <algorithm>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using SavingSettings = ScratchFolder;

const std::string oldContent = "<xmlfile><Windows><Window name=\"Playlist\" x=\"1\" /></Windows></xmlfile>\n";

// The count sets the size of the file: 50 records go far past the 100-byte limit used below, and
// 3000 give more than 100000 bytes.
SettingsStore storeWithRecords(const std::string& name, int count)
{
    SettingsStore store;
    store.name = name;
    store.messages["vellumtrope"] = "setting file";
    for (int i = 0; i < count; ++i)
        store.windows.emplace_back(i, -i, i * 2, i * 3, "Window number " + std::to_string(i));
    return store;
}

// Callers compare the whole listing, so a leftover temporary file is noticed whatever its name.
std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `action` in a child process and returns its wait status.
template <typename Action>
int inChild(Action action)
{
    const pid_t child = fork();
    // The child must not return from here, or it would run the rest of the test a second time.
    // _exit also skips exit handlers and the flushing of output buffers copied from the parent.
    if (child == 0) {
        action();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST_F(SavingSettings, AFullDiskLeavesTheOldFileWhole)
{
    writeFile(path(), oldContent);
    // A file size limit fails the write part-way, as a full disk does, for root too.
    const int status = inChild([this] {
        // Going past the limit normally raises SIGXFSZ, which ends the process. With the signal
        // ignored the write fails with an error instead, and save has to deal with it.
        const rlimit limit{100, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
        storeWithRecords("xmlfile", 50).save(path());
    });
    // A normal exit shows that save returned by itself; a child ended by a signal would say
    // nothing about how it handles the error.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readFile(path()), oldContent);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"settings.xml"});    // no temporary file left
}

TEST_F(SavingSettings, AReadOnlyFolderLeavesTheOldFileWhole)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    writeFile(path(), oldContent);
    // Read and search permission stay, so the checks below can still open the file and list the
    // folder. The fixture's destructor gives the rest back before it deletes the folder.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    storeWithRecords("xmlfile", 2).save(path());
    EXPECT_EQ(readFile(path()), oldContent);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"settings.xml"});
}

TEST_F(SavingSettings, APathThatCannotBeAFileIsLeftAlone)
{
    // Two targets that cannot work: settings.xml is a directory with a file in it, and "plain" is
    // a file used as if it were a folder.
    std::filesystem::create_directory(path());
    writeFile(path() + "/inside", oldContent);
    writeFile(path("plain"), oldContent);

    storeWithRecords("xmlfile", 2).save(path());
    storeWithRecords("xmlfile", 2).save(path("plain") + "/settings.xml");

    EXPECT_EQ(readFile(path() + "/inside"), oldContent);
    EXPECT_EQ(readFile(path("plain")), oldContent);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"plain", "settings.xml"}));
}

TEST_F(SavingSettings, PermissionsAreThoseOfTheOldFileOrTheUsualOnes)
{
    // The mask is fixed so that a new file gets 0666 without 022, which is 0644. It belongs to the
    // whole process and is put back before the first ASSERT, which could leave the test early.
    const mode_t previousMask = umask(022);
    storeWithRecords("xmlfile", 1).save(path("new.xml"));
    writeFile(path(), oldContent);
    // Narrower than what the mask would give, so a save that puts a new file in place has to carry
    // the old mode over.
    chmod(path().c_str(), 0600);
    storeWithRecords("xmlfile", 1).save(path());
    umask(previousMask);

    struct stat info {};
    ASSERT_EQ(stat(path("new.xml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    ASSERT_EQ(stat(path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(SavingSettings, AKilledSaveNeverLeavesAPartialFile)
{
    const SettingsStore first = storeWithRecords("first", 3000);
    const SettingsStore second = storeWithRecords("second", 3000);
    // Undisturbed saves give the two complete texts; after a kill the file must equal one of them
    // byte for byte.
    first.save(path("first.xml"));
    second.save(path("second.xml"));
    const std::string firstFile = readFile(path("first.xml"));
    const std::string secondFile = readFile(path("second.xml"));
    ASSERT_GT(firstFile.size(), 100000u);
    first.save(path());

    // The fixed seed repeats the same delays, from 0.5 to 30 milliseconds, though scheduling still
    // shifts the point where each kill lands.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<useconds_t> delay(500, 30000);
    for (int round = 0; round < 40; ++round) {
        const pid_t child = fork();
        if (child == 0) {
            // Alternating the stores makes each save change the content. The loop has no exit;
            // only the kill ends it.
            for (;;) {
                second.save(path());
                first.save(path());
            }
        }
        usleep(delay(random));
        kill(child, SIGKILL);
        // Waits until the child is gone, so nothing can change the file while it is read. The
        // folder listing is not compared here, because a killed process gets no chance to delete
        // its temporary files.
        waitpid(child, nullptr, 0);

        const std::string now = readFile(path());
        ASSERT_TRUE(now == firstFile || now == secondFile) << "round " << round << ": " << now.size() << " bytes";
    }
}

} // namespace
