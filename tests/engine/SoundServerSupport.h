// Helpers for tests that need the private sound server (scripts/sound-server.sh) or the demo
// station (scripts/demo-station.sh): finding them, recording a sink's monitor, extra sinks.
#pragma once

#include "EngineTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace enginetest {

inline bool soundServerRunning()
{
    return std::system("pactl info >/dev/null 2>&1") == 0;
}

// One test at a time on a shared service (CTest may run tests in parallel): an exclusive lock on a
// file, held while the object lives. Children (such as a restarted station source) do not inherit it.
class ExclusiveUse {
public:
    explicit ExclusiveUse(const std::string& lockFile)
        : descriptor(open(lockFile.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644))
    {
        EXPECT_GE(descriptor, 0) << lockFile;
        EXPECT_EQ(flock(descriptor, LOCK_EX), 0) << lockFile;
    }
    ~ExclusiveUse()
    {
        if (descriptor >= 0)
            close(descriptor);
    }
    ExclusiveUse(const ExclusiveUse&) = delete;
    ExclusiveUse& operator=(const ExclusiveUse&) = delete;

private:
    int descriptor;
};

// The sound server's sinks are shared by every test that plays or records on them.
inline std::string soundServerLock()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return std::string(runtime ? runtime : "/tmp") + "/vellumtrope-engine-tests.lock";
}

// The output device index whose name is `name`, or -1 when it is not listed within 3 s (the list
// follows the sound server a moment after a change).
inline int driverNamed(engine::System system, const std::string& name)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    do {
        int count = 0;
        system.getNumDrivers(&count);
        for (int index = 0; index < count; ++index) {
            char text[200] = {};
            if (system.getDriverInfo(index, text, sizeof text) == engine::ResultOk && name == text)
                return index;
        }
        playFor(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    return -1;
}

// Records a PulseAudio source (a sink's monitor) as raw stereo 16-bit 44.1 kHz until stopped.
class MonitorRecording {
public:
    // A file of its own per process and source: suites run side by side, and a test may record two.
    explicit MonitorRecording(const std::string& source)
        : path(testing::TempDir() + "monitor-" + std::to_string(getpid()) + "-" + source + ".raw")
    {
        recorder = fork();
        if (recorder == 0) {
            const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            execlp("parec", "parec", "-d", source.c_str(), "--format=s16le", "--channels=2", "--rate=44100",
                   "--latency-msec=20", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The recorder drops roughly its first second.
        playFor(std::chrono::milliseconds(1500));
    }

    ~MonitorRecording()
    {
        stop();
        std::remove(path.c_str());
    }

    // The left channel of what was recorded.
    std::vector<float> stop()
    {
        if (recorder > 0) {
            kill(recorder, SIGTERM);
            waitpid(recorder, nullptr, 0);
            recorder = -1;
        }
        std::ifstream file(path, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
        std::vector<float> left;
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            std::int16_t sample;
            std::memcpy(&sample, &bytes[i], 2);
            left.push_back(sample / 32768.0f);
        }
        return left;
    }

private:
    std::string path;
    pid_t recorder = -1;
};

// The audible stretch of a recording (silence before and after cut off), middle half only.
inline std::vector<float> audibleMiddle(const std::vector<float>& samples)
{
    const auto loud = [](float s) { return std::fabs(s) > 0.05f; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    return first < last ? middleOf({first, last}) : std::vector<float>{};
}

// The output of a shell command.
inline std::string commandOutput(const std::string& command)
{
    std::string text;
    if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, out))
            text += buffer;
        pclose(out);
    }
    return text;
}

// A second null sink on the sound server for as long as the object lives (or until unloaded).
class ExtraSink {
public:
    static constexpr const char* Name = "vt_engine_test";
    static constexpr const char* Description = "VT_Engine_Test_Output";

    explicit ExtraSink(const std::string& name = Name, const std::string& description = Description, int channels = 2)
    {
        const std::string output = commandOutput("pactl load-module module-null-sink sink_name=" + name
                                                 + " sink_properties=device.description=" + description
                                                 + " rate=44100 channels=" + std::to_string(channels));
        if (std::sscanf(output.c_str(), "%d", &module) != 1)
            module = -1;
    }
    ~ExtraSink() { unload(); }
    ExtraSink(const ExtraSink&) = delete;
    ExtraSink& operator=(const ExtraSink&) = delete;
    bool loaded() const { return module >= 0; }
    void unload()
    {
        if (module >= 0)
            std::system(("pactl unload-module " + std::to_string(module)).c_str());
        module = -1;
    }

private:
    int module = -1;
};

// A stream playing on the sound server: the sink it plays on and its channel count.
struct SinkInput {
    std::string sink;
    int channels = 0;
    bool operator==(const SinkInput&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SinkInput& input)
{
    return out << input.sink << " " << input.channels << "ch";
}

// This process's streams on the sound server (other tests may play at the same time).
inline std::vector<SinkInput> sinkInputs()
{
    std::map<std::string, std::string> sinkNames;   // index → name
    std::istringstream sinks(commandOutput("pactl list sinks short"));
    for (std::string line; std::getline(sinks, line);) {
        std::istringstream fields(line);
        std::string index, name;
        fields >> index >> name;
        sinkNames[index] = name;
    }
    // Each stream's block gives its sink, then its format, then the process that plays it.
    const std::string ours = "application.process.id = \"" + std::to_string(getpid()) + "\"";
    std::vector<SinkInput> inputs;
    SinkInput input;
    std::istringstream lines(commandOutput("LC_ALL=C pactl list sink-inputs"));
    for (std::string line; std::getline(lines, line);) {
        const auto value = [&line](const char* key) {
            const std::size_t at = line.find(key);
            return at == std::string::npos ? std::string() : line.substr(at + std::strlen(key));
        };
        if (const std::string sink = value("Sink: "); !sink.empty())
            input = {sinkNames[sink], 0};
        else if (const std::string map = value("Channel Map: "); !map.empty())
            input.channels = 1 + static_cast<int>(std::count(map.begin(), map.end(), ','));
        else if (line.find(ours) != std::string::npos)
            inputs.push_back(input);
    }
    return inputs;
}

// Waits up to `limit` for the server to show exactly `expected` (new streams take a moment).
inline std::vector<SinkInput> sinkInputsOnceThey(const std::vector<SinkInput>& expected,
                                                std::chrono::milliseconds limit = std::chrono::seconds(3))
{
    const auto until = std::chrono::steady_clock::now() + limit;
    std::vector<SinkInput> now = sinkInputs();
    while (now != expected && std::chrono::steady_clock::now() < until) {
        playFor(std::chrono::milliseconds(100));
        now = sinkInputs();
    }
    return now;
}

// The demo station's stream, when the station answers.
inline const char* StationUrl = "http://127.0.0.1:9000/vellumtrope.mp3";

inline bool stationRunning()
{
    return std::system("curl -sf -m 2 -o /dev/null http://127.0.0.1:9000/status-json.xsl") == 0;
}

} // namespace enginetest
