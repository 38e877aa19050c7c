/*
 * Checks output device selection against the engine's driver list: the default entry at index 0, a
 * stream that changes sink while playing, and playback with no sound server to reach. The tests
 * get their system from deviceSystem, which turns capture off so that the sound goes to a driver.
 * The sink test records the monitors of two sinks and measures the tone in each recording. The
 * last test points PULSE_SERVER at a socket that does not exist and puts the variable back
 * afterwards.
 */
#include "SoundServerSupport.h"

using namespace enginetest;
using namespace std::chrono_literals;

namespace {

// The capture switch is shared by the whole process, so an earlier captureSystem may have left it
// on. Driver 0 makes no setDriver call, which leaves the engine's own default in place.
engine::System deviceSystem(int driver = 0)
{
    engine::setCaptureOutput(false);
    engine::System system;
    EXPECT_EQ(engine::System::create(&system), engine::ResultOk);
    if (driver != 0) {
        EXPECT_EQ(system.setDriver(driver), engine::ResultOk);
    }
    EXPECT_EQ(system.init(1), engine::ResultOk);
    return system;
}

TEST(Devices, IndexZeroIsTheDefaultOutput)
{
    engine::System system = deviceSystem();
    int count = 0;
    ASSERT_EQ(system.getNumDrivers(&count), engine::ResultOk);
    EXPECT_GE(count, 1);
    char name[200];
    ASSERT_EQ(system.getDriverInfo(0, name, sizeof name), engine::ResultOk);
    EXPECT_STREQ(name, "Default output");
    // Four bytes hold three characters and the terminating zero, and a cut name still answers
    // ResultOk.
    char tiny[4];
    ASSERT_EQ(system.getDriverInfo(0, tiny, sizeof tiny), engine::ResultOk);
    EXPECT_STREQ(tiny, "Def") << "cut to the buffer";
    EXPECT_EQ(system.setDriver(0), engine::ResultOk);
    system.release();
}

TEST(Devices, TheToneIsHeardOnTheChosenSinkAndFollowsItWhenMoved)
{
    if (!soundServerRunning())
        GTEST_SKIP() << "no sound server: start scripts/sound-server.sh and eval its env";
    const ExclusiveUse exclusive(soundServerLock());
    ExtraSink second;
    ASSERT_TRUE(second.loaded());
    // A short-lived system turns sink names into indices. It is made after the extra sink has
    // loaded, so that this sink is in its list.
    engine::System probe = deviceSystem();
    const int nullSink = driverNamed(probe, "CI_Null_Output");
    const int secondSink = driverNamed(probe, ExtraSink::Description);
    probe.release();
    // Index 0 would be the default output, for which deviceSystem chooses no driver.
    ASSERT_GT(nullSink, 0) << "the server's null sink is listed";
    ASSERT_GT(secondSink, 0);

    MonitorRecording onNull("ci_null.monitor");
    MonitorRecording onSecond(std::string(ExtraSink::Name) + ".monitor");
    engine::System system = deviceSystem(nullSink);
    engine::Sound sound;
    engine::Channel channel;
    ASSERT_EQ(system.createStream(fixture("tone440-20s.mp3").c_str(), &sound), engine::ResultOk);
    ASSERT_EQ(system.playSound(sound, false, &channel), engine::ResultOk);
    playFor(2s);
    const std::vector<float> heardOnNull = onNull.stop();
    ASSERT_EQ(system.setDriver(secondSink), engine::ResultOk);
    playFor(2s);
    EXPECT_TRUE(isPlaying(channel));
    std::uint32_t position = 0;
    EXPECT_EQ(channel.getPosition(&position), engine::ResultOk);
    // About four seconds have played, some 176400 frames. A restart at the move would leave only
    // about 88200, below the 132300 asked for.
    EXPECT_GT(position, 44100u * 3) << "kept playing through the move";
    const std::vector<float> heardOnSecond = onSecond.stop();
    system.release();

    EXPECT_NEAR(frequency(audibleMiddle(heardOnNull), 44100), 440.0, 3.0);
    // This recording began before the move, so only its last 44100 samples count. The min keeps
    // the start iterator in range when fewer were recorded.
    const std::vector<float> afterMove(heardOnSecond.end() - std::min<std::size_t>(heardOnSecond.size(), 44100),
                                       heardOnSecond.end());
    EXPECT_GT(rms(afterMove), 0.02);
    EXPECT_NEAR(frequency(afterMove, 44100), 440.0, 3.0);
}

TEST(Devices, WithoutASoundServerTheDefaultOutputStillPlaysInRealTime)
{
    const char* server = std::getenv("PULSE_SERVER");
    // Copied, because setenv may invalidate the pointer getenv returned.
    const std::string kept = server ? server : "";
    setenv("PULSE_SERVER", "unix:/nonexistent/vellumtrope-no-server", 1);
    engine::System system = deviceSystem();
    engine::Sound sound;
    engine::Channel channel;
    EXPECT_EQ(system.createStream(fixture("tone440.wav").c_str(), &sound), engine::ResultOk);
    EXPECT_EQ(system.playSound(sound, false, &channel), engine::ResultOk);
    playFor(500ms);
    std::uint32_t position = 0;
    EXPECT_EQ(channel.getPosition(&position), engine::ResultOk);
    EXPECT_TRUE(isPlaying(channel));
    // Half a second is about 22050 frames; the limits of 11025 and 44100 leave room for a slow
    // start.
    EXPECT_GT(position, 44100u / 4) << "a silent output that keeps time";
    EXPECT_LT(position, 44100u) << "not faster than real time";
    system.release();
    if (server)
        setenv("PULSE_SERVER", kept.c_str(), 1);
    else
        unsetenv("PULSE_SERVER");
}

} // namespace
