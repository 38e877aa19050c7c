#include "SoundServerSupport.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <csignal>
#include <filesystem>
#include <memory>

using namespace enginetest;
using namespace std::chrono_literals;

namespace {

void expectStationPlays(engine::System system, const std::string& url, engine::Sound* sound, engine::Channel* channel)
{
    ASSERT_EQ(system.createStream(url.c_str(), sound), engine::ResultOk);
    ASSERT_EQ(system.playSound(*sound, false, channel), engine::ResultOk);
    playFor(1s);
    ASSERT_GT(rms(channelOf(engine::takeCapturedAudio(), 0)), 0.001) << "the station is heard";
}

// Tests that only listen share the demo station on port 9000.
class Station : public testing::Test {
protected:
    void SetUp() override
    {
        if (!stationRunning())
            GTEST_SKIP() << "the demo station is not running: scripts/demo-station.sh start";
        system = captureSystem();
    }
    void TearDown() override { system.release(); }

    engine::System system;
    engine::Sound sound;
    engine::Channel channel;
};

TEST_F(Station, PlaysWithUnknownLengthAndCannotSeek)
{
    expectStationPlays(system, StationUrl, &sound, &channel);
    std::uint32_t length = 0;
    EXPECT_EQ(sound.getLength(&length), engine::ResultOk);
    EXPECT_EQ(length, engine::UnknownLength);
    float rate = 0;
    EXPECT_EQ(sound.getDefaults(&rate), engine::ResultOk);
    EXPECT_EQ(rate, 44100.0f);
    EXPECT_EQ(channel.setPosition(1000), engine::ResultFileCouldNotSeek);
    EXPECT_TRUE(isPlaying(channel));
}

TEST_F(Station, AnUnknownMountIsNotFound)
{
    engine::Sound missing;
    EXPECT_EQ(system.createStream("http://127.0.0.1:9000/nothing.mp3", &missing), engine::ResultFileNotFound);
}

// A free TCP port on the loopback address (free when asked; nothing else here takes ports at random).
int freePort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}

// Tests that stop a station's source run a station of their own on a free port, so a station
// that someone else listens to is never touched.
class OwnStation : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::system("command -v icecast2 >/dev/null && command -v ffmpeg >/dev/null") != 0)
            GTEST_SKIP() << "icecast2 and ffmpeg are needed for a station of the test's own";
        port = freePort();
        dir = testing::TempDir() + "station-" + std::to_string(port);
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::all);   // Icecast may run as its own user
        ASSERT_EQ(station("start"), 0) << "own station on port " << port;
        system = captureSystem();
    }
    void TearDown() override
    {
        system.release();
        station("stop");
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    int station(const std::string& command) const
    {
        return std::system(("STATION_PORT=" + std::to_string(port) + " STATION_DIR='" + dir + "' '" VT_SOURCE_DIR
                            "/scripts/demo-station.sh' " + command + " >/dev/null")
                               .c_str());
    }

    void killSource() const
    {
        std::ifstream pidFile(dir + "/source.pid");
        pid_t pid = 0;
        ASSERT_TRUE(pidFile >> pid) << "source.pid in " << dir;
        ASSERT_EQ(kill(pid, SIGKILL), 0);
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/vellumtrope.mp3"; }

    int port = 0;
    std::string dir;
    engine::System system;
    engine::Sound sound;
    engine::Channel channel;
};

TEST_F(OwnStation, ADroppedStreamReconnectsAndPlaysOnWhenTheSourceReturns)
{
    expectStationPlays(system, url(), &sound, &channel);
    killSource();
    ASSERT_EQ(station("start"), 0);
    // Through the drop and the reconnection the channel never counts as ended.
    const auto until = std::chrono::steady_clock::now() + 8s;
    while (std::chrono::steady_clock::now() < until) {
        ASSERT_TRUE(isPlaying(channel));
        playFor(50ms);
    }
    engine::takeCapturedAudio();
    playFor(1s);
    EXPECT_GT(rms(channelOf(engine::takeCapturedAudio(), 0)), 0.001) << "sound again after reconnecting";
}

TEST_F(OwnStation, ADroppedStreamEndsAfterTheRetriesWhenTheSourceStaysAway)
{
    expectStationPlays(system, url(), &sound, &channel);
    killSource();
    // The listener notices in about 2 s; three retries take 3.5 s plus their own attempts.
    const auto dropped = std::chrono::steady_clock::now();
    EXPECT_TRUE(waitForEnd(channel, 20s));
    EXPECT_GT(std::chrono::steady_clock::now() - dropped, 3500ms) << "not ended before the retries";
}

} // namespace
