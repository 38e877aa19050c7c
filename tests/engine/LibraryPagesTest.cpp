#include "engine/LibraryPages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// Resident pages this process maps from files and has not changed, in kB.
long residentFileKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssFile:", 0) == 0)
            return std::stol(line.substr(8));
    return -1;
}

// Addresses the loader writes in at start: their page is the process's own, no longer the file's.
const char* const Names[] = {"volume", "pan", "equaliser"};

TEST(LibraryPages, GivesBackCodeAndConstantPagesAndKeepsWhatTheLoaderWrote)
{
    const long before = residentFileKb();
    engine::detail::releaseLibraryPages();
    const long after = residentFileKb();
    ASSERT_GT(before, 0);
    EXPECT_LT(after, before / 2) << before << " kB before, " << after << " kB after";

    // Relocated tables, this program's and the C++ library's (a vtable), read as they did.
    volatile int index = 2;
    EXPECT_STREQ(Names[index], "equaliser");
    try {
        throw std::runtime_error("still here");
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "still here");
    }
}

} // namespace
