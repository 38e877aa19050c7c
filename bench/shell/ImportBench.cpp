// Cost of "Directory" on a large folder: listing, sorting and appending every file to the playlist
// window, each append fitting both columns to their widest cell. And of "Browse" on one: the open
// dialog lists the folder and shows it. The folders are made once.
#include "app/CQ58_2Dlg.h"
#include "playlist/Playlist.h"
#include "shell/CFileDropListCtrl.h"
#include "shell/FileOpenDialog.h"
#include "tests/support/FakeEngine.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

namespace {

// One folder per size, filled with empty files named like ripped tracks, made on first use.
const std::string& folderOf(int count)
{
    static QTemporaryDir root;
    static std::map<int, std::string> made;
    if (const auto found = made.find(count); found != made.end())
        return found->second;
    const std::string folder = root.path().toStdString() + "/" + std::to_string(count);
    mkdir(folder.c_str(), 0755);
    for (int i = 0; i < count; ++i) {
        char name[96];
        std::snprintf(name, sizeof name, "/%06d Some Artist - A Track With A Longer Title.mp3", count - i);
        close(open((folder + name).c_str(), O_CREAT | O_WRONLY, 0644));
    }
    return made[count] = folder;
}

void BM_ImportFolder(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    const std::string& folder = folderOf(count);
    FakeEngine fake;
    CQ58_2Dlg window(fake, "/nonexistent/settings.xml");
    window.OnInitDialog();
    for (auto _ : state)
        window.playlist->importFolder(folder);
    if (window.playlist->list->GetItemCount() != count)
        state.SkipWithError("not every file was appended");
    state.counters["us_per_file"] = benchmark::Counter(static_cast<double>(count),
                                                        benchmark::Counter::kIsIterationInvariantRate
                                                            | benchmark::Counter::kInvert);
}
// One iteration each: every run starts from an empty playlist.
BENCHMARK(BM_ImportFolder)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BrowseFolder(benchmark::State& state)
{
    const std::string& folder = folderOf(static_cast<int>(state.range(0)));
    FileOpenDialog dialog(nullptr, {{QStringLiteral("Audio (*.mp3)"), {"*.mp3"}}});
    dialog.show();
    for (auto _ : state) {
        dialog.setFolder(folder);
        QApplication::processEvents();   // laid out and painted, as the user sees it
    }
}
BENCHMARK(BM_BrowseFolder)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
