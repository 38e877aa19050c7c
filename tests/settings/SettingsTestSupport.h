// A scratch folder per test and helpers to read and write whole files and compare stores.
#pragma once

#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

// Comparing the vectors of records in expectStore rests on this. A field added to WindowSettings
// has to be added here too, or differences in it go unnoticed.
inline bool operator==(const WindowSettings& a, const WindowSettings& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.name == b.name;
}

// Makes a failed comparison readable, for example {1,2,3,4,"Old"}.
inline std::ostream& operator<<(std::ostream& out, const WindowSettings& w)
{
    return out << '{' << w.x << ',' << w.y << ',' << w.w << ',' << w.h << ",\"" << w.name << "\"}";
}

// Uses EXPECT and not ASSERT, so one failure reports all members that differ.
inline void expectStore(const SettingsStore& actual, const SettingsStore& expected)
{
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.messages, expected.messages);
    EXPECT_EQ(actual.windows, expected.windows);
}

inline std::string readFile(const std::filesystem::path& path)
{
    // Binary mode keeps line ends as they are. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& content)
{
    // Replaces old content. The temporary stream closes at the end of the statement, so the file
    // is complete on return.
    std::ofstream(path, std::ios::binary) << content;
}

class ScratchFolder : public ::testing::Test {
protected:
    ScratchFolder()
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "vt-settings-XXXXXX").string();
        folder = mkdtemp(pattern.data());
    }
    ~ScratchFolder() override
    {
        std::error_code ignored;
        // A test may have taken write permission away, which would stop the removal. The error
        // codes keep the destructor from throwing.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(folder, ignored);
    }
    std::string path(const char* name = "settings.xml") const { return (folder / name).string(); }

    std::filesystem::path folder;
};
