// Feeds arbitrary bytes to the settings loader as a file, then saves what it read and loads that
// back, so the sanitizers watch both directions.
#include "settings/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct ScratchFiles {
    ScratchFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vt-settings-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        input = (folder / "input.xml").string();
        saved = (folder / "saved.xml").string();
    }
    ~ScratchFiles() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    // Set in the constructor: they need the folder made first.
    std::string input;
    std::string saved;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScratchFiles files;
    std::FILE* out = std::fopen(files.input.c_str(), "wb");
    if (!out)
        std::abort();
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    SettingsStore store;
    // No element name read from a file starts with a space: this tells a loaded store from one
    // that load left alone.
    store.name = " untouched";
    store.windows.emplace_back(1, 2, 3, 4, "Old");
    store.load(files.input);
    if (store.name == " untouched")
        return 0;

    // Writing is slow next to parsing, so only stores that came from the input make the round trip.
    store.save(files.saved);
    SettingsStore reloaded;
    reloaded.load(files.saved);
    return 0;
}
