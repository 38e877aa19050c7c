#include "SoundServerSupport.h"

#include <csignal>

using namespace enginetest;
using namespace std::chrono_literals;

namespace {

class Station : public testing::Test {
protected:
    void SetUp() override
    {
        if (!stationRunning())
            GTEST_SKIP() << "the demo station is not running: scripts/demo-station.sh start";
        system = captureSystem();
    }
    void TearDown() override
    {
        system.release();
        restartSource();   // leave the station as it was found
    }

    static void restartSource()
    {
        ASSERT_EQ(std::system((std::string(VT_SOURCE_DIR) + "/scripts/demo-station.sh start >/dev/null").c_str()), 0);
    }

    static void killSource()
    {
        std::ifstream pidFile(stationDir() + "/source.pid");
        pid_t pid = 0;
        ASSERT_TRUE(pidFile >> pid) << "source.pid in " << stationDir();
        ASSERT_EQ(kill(pid, SIGKILL), 0);
    }

    void play()
    {
        ASSERT_EQ(system.createStream(StationUrl, &sound), engine::ResultOk);
        ASSERT_EQ(system.playSound(sound, false, &channel), engine::ResultOk);
        playFor(1s);
        ASSERT_GT(rms(channelOf(engine::takeCapturedAudio(), 0)), 0.001) << "the station is heard";
    }

    engine::System system;
    engine::Sound sound;
    engine::Channel channel;
};

TEST_F(Station, PlaysWithUnknownLengthAndCannotSeek)
{
    play();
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

TEST_F(Station, ADroppedStreamReconnectsAndPlaysOnWhenTheSourceReturns)
{
    play();
    killSource();
    restartSource();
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

TEST_F(Station, ADroppedStreamEndsAfterTheRetriesWhenTheSourceStaysAway)
{
    play();
    killSource();
    // The listener notices in about 2 s; three retries take 3.5 s plus their own attempts.
    const auto dropped = std::chrono::steady_clock::now();
    EXPECT_TRUE(waitForEnd(channel, 20s));
    EXPECT_GT(std::chrono::steady_clock::now() - dropped, 3500ms) << "not ended before the retries";
}

} // namespace
