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

// The output device index whose name is `name`, or -1.
inline int driverNamed(engine::System system, const std::string& name)
{
    int count = 0;
    system.getNumDrivers(&count);
    for (int index = 0; index < count; ++index) {
        char text[200] = {};
        if (system.getDriverInfo(index, text, sizeof text) == engine::ResultOk && name == text)
            return index;
    }
    return -1;
}

// Records a PulseAudio source (a sink's monitor) as raw stereo 16-bit 44.1 kHz until stopped.
class MonitorRecording {
public:
    explicit MonitorRecording(const std::string& source) : path(testing::TempDir() + "monitor.raw")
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

    ~MonitorRecording() { stop(); }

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

// A second null sink on the sound server for as long as the object lives.
class ExtraSink {
public:
    static constexpr const char* Name = "vt_engine_test";
    static constexpr const char* Description = "VT_Engine_Test_Output";

    ExtraSink()
    {
        FILE* out = popen("pactl load-module module-null-sink sink_name=vt_engine_test "
                          "sink_properties=device.description=VT_Engine_Test_Output rate=44100 channels=2",
                          "r");
        if (out) {
            if (std::fscanf(out, "%d", &module) != 1)
                module = -1;
            pclose(out);
        }
    }
    ~ExtraSink()
    {
        if (module >= 0)
            std::system(("pactl unload-module " + std::to_string(module)).c_str());
    }
    bool loaded() const { return module >= 0; }

private:
    int module = -1;
};

// The demo station's stream, when the station answers.
inline const char* StationUrl = "http://127.0.0.1:9000/vellumtrope.mp3";

inline bool stationRunning()
{
    return std::system("curl -sf -m 2 -o /dev/null http://127.0.0.1:9000/status-json.xsl") == 0;
}

} // namespace enginetest
