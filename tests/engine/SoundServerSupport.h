// Helpers for tests that need the private sound server (scripts/sound-server.sh) or the demo
// station (scripts/demo-station.sh): finding them, recording a sink's monitor, extra sinks.
#pragma once

#include "EngineTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

inline std::string stationDir()
{
    const char* dir = std::getenv("STATION_DIR");
    return dir ? dir : std::string(VT_SOURCE_DIR) + "/.station";
}

} // namespace enginetest
