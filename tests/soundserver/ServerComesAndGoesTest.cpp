// The output follows a sound server that starts after the engine and one that goes and comes back,
// again and again: its sinks are listed afresh, a chosen one opens on it, a sound playing or paused
// when it restarts goes on where it was, and one whose server stays away ends (it does not play on
// unheard). A server that hangs holds no call for long.
#include "tests/engine/SoundServerSupport.h"

#include <stdlib.h>

#include <filesystem>

using namespace enginetest;
using namespace std::chrono_literals;

namespace {

// A headless sound server in a folder of its own, with the null sinks given, for this process and
// what it starts.
class OwnServer {
public:
    OwnServer()
    {
        char folder[] = "/tmp/vt-own-server-XXXXXX";
        root = mkdtemp(folder);
        setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        setenv("PULSE_RUNTIME_PATH", (root + "/pulse").c_str(), 1);
        setenv("PULSE_STATE_PATH", (root + "/state").c_str(), 1);
        unsetenv("PULSE_SERVER");
    }
    ~OwnServer()
    {
        stop();
        std::filesystem::remove_all(root);
    }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    // Sinks as (name, description), the first the default, each of `channels`.
    bool start(const std::vector<std::pair<std::string, std::string>>& sinks, int channels = 2)
    {
        std::ofstream script(root + "/server.pa");
        script << "load-module module-native-protocol-unix auth-anonymous=1\n";
        for (const auto& [name, description] : sinks)
            script << "load-module module-null-sink sink_name=" << name << " rate=44100 channels=" << channels
                   << " sink_properties=device.description=" << description << "\n";
        script << "set-default-sink " << sinks.front().first << "\n";
        script.close();
        return std::system(("pulseaudio -n -F " + root + "/server.pa --daemonize=yes --exit-idle-time=-1"
                            " --use-pid-file=yes --realtime=no --high-priority=no --log-target=file:" + root
                            + "/server.log </dev/null >/dev/null 2>&1 && for i in $(seq 50); do"
                              " pactl info >/dev/null 2>&1 && exit 0; sleep 0.1; done; exit 1").c_str())
            == 0;
    }
    // Stops the server's process as a hung one (SIGSTOP), or lets it go on (SIGCONT).
    void freeze(bool frozen)
    {
        std::system(("kill -" + std::string(frozen ? "STOP" : "CONT") + " $(cat " + root + "/pulse/pid)").c_str());
    }
    void stop()
    {
        std::system(("pid=$(cat " + root + "/pulse/pid 2>/dev/null) && kill $pid 2>/dev/null &&"
                     " while kill -0 $pid 2>/dev/null; do sleep 0.05; done").c_str());
    }

private:
    std::string root;
};

// A sound started on `system`: it must reach the server as this process's one stream, `heard`.
engine::Channel playsAs(engine::System system, const SinkInput& heard, const char* when = "")
{
    engine::Sound sound;
    engine::Channel channel;
    EXPECT_EQ(system.createStream(fixture("tone440-20s.mp3").c_str(), &sound), engine::ResultOk) << when;
    EXPECT_EQ(system.playSound(sound, false, &channel), engine::ResultOk) << when;
    EXPECT_EQ(sinkInputsOnceThey({heard}), (std::vector<SinkInput>{heard})) << when;
    return channel;
}

// A sound on the default output: it must reach the server as this process's stream on `sink`, and
// end once the server goes.
void playsUntilTheServerGoes(engine::System system, OwnServer& server, const std::string& sink, const char* when)
{
    const engine::Channel channel = playsAs(system, {sink, 2}, when);
    server.stop();
    EXPECT_TRUE(waitForEnd(channel, 5s)) << when << ": the sound played on after the server went";
}

// A system on the default output, as the player starts one.
void startSystem(engine::System& system)
{
    engine::setCaptureOutput(false);
    ASSERT_EQ(engine::System::create(&system), engine::ResultOk);
    ASSERT_EQ(system.init(1), engine::ResultOk);
}

// An open on a hung server ends within its bound, with the wait hook called throughout, and says
// whose fault it is.
void opensWithinTheBoundOnAHungServer(engine::System system, const char* when)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration largestGap{};
    Clock::time_point lastCall = Clock::now();
    engine::setWaitHook([&] {
        largestGap = std::max(largestGap, Clock::now() - lastCall);
        lastCall = Clock::now();
    });
    const auto began = Clock::now();
    engine::Sound sound;
    EXPECT_EQ(system.createStream(fixture("tone440-20s.mp3").c_str(), &sound), engine::ResultOutput) << when;
    EXPECT_LT(Clock::now() - began, 12s) << when;
    EXPECT_LT(largestGap, 250ms) << when;
    engine::setWaitHook(nullptr);
}

// Each test has a sound server of its own, not running until started, and a system to play on it.
class SoundServerComesAndGoes : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::system("command -v pulseaudio >/dev/null") != 0)
            GTEST_SKIP() << "no pulseaudio";
    }
    // The server with one sink, "first", then the system on it.
    void startBoth()
    {
        ASSERT_TRUE(server.start({{"first", "First"}}));
        ASSERT_NO_FATAL_FAILURE(startSystem(system));
    }

    OwnServer server;
    engine::System system;
};

TEST_F(SoundServerComesAndGoes, ItsSinksAreListedAfreshAndSoundsEndWhenItGoes)
{
    ASSERT_NO_FATAL_FAILURE(startSystem(system));   // the server not running yet
    EXPECT_EQ(driverNamed(system, "First"), -1);

    ASSERT_TRUE(server.start({{"first", "First"}}));
    EXPECT_GT(driverNamed(system, "First"), 0) << "a server started after the engine";
    engine::prepareOutput();   // as the player does: an output held ready, sharing its connection
    playFor(1s);
    playsUntilTheServerGoes(system, server, "first", "first server");
    ASSERT_TRUE(server.start({{"first", "First"}, {"second", "Second"}}));
    playsUntilTheServerGoes(system, server, "first", "after a restart");

    ASSERT_TRUE(server.start({{"first", "First"}, {"second", "Second"}}));
    const int second = driverNamed(system, "Second");
    ASSERT_GT(second, 0) << "a sink of the restarted server";
    ASSERT_EQ(system.setDriver(second), engine::ResultOk);
    playsAs(system, {"second", 2});
    system.release();
}

// The default sink's layout is asked as the player starts, side by side with its first open,
// which must then play in that layout.
TEST_F(SoundServerComesAndGoes, TheFirstOpenPlaysInTheLayoutOfTheDefaultSinkAskedAhead)
{
    ASSERT_TRUE(server.start({{"surround", "Surround"}}, 6));
    engine::prepareOutput();
    ASSERT_NO_FATAL_FAILURE(startSystem(system));
    playsAs(system, {"surround", 6});
    system.release();
}

unsigned positionOf(engine::Channel channel)
{
    unsigned frames = 0;
    channel.getPosition(&frames);
    return frames;
}

// Before, the sound ended with the server, so the playlist moved on: a paused one on resume.
TEST_F(SoundServerComesAndGoes, ASoundGoesOnWhereItWasOnceItsServerRestarts)
{
    ASSERT_NO_FATAL_FAILURE(startBoth());
    engine::prepareOutput();   // its held connection dies with the server too
    engine::Sound sound;
    engine::Channel channel;
    ASSERT_EQ(system.createStream(fixture("tone440-20s.mp3").c_str(), &sound), engine::ResultOk);
    ASSERT_EQ(system.playSound(sound, false, &channel), engine::ResultOk);
    ASSERT_EQ(sinkInputsOnceThey({{"first", 2}}), (std::vector<SinkInput>{{"first", 2}}));
    constexpr unsigned Second = 44100;

    for (const bool paused : {false, true}) {
        const char* when = paused ? "paused" : "playing";
        playFor(paused ? 1s : 5s);
        channel.setPaused(paused);
        const unsigned before = positionOf(channel);
        server.stop();
        ASSERT_TRUE(server.start({{"first", "First"}})) << when;
        // Polled as the player's tick does.
        if (paused) {
            EXPECT_FALSE(waitForEnd(channel, 1s)) << when;
            EXPECT_NEAR(positionOf(channel), before, Second / 100) << "a paused sound stays where it was";
            channel.setPaused(false);
        }
        EXPECT_FALSE(waitForEnd(channel, 4s)) << when << ": it goes on";
        EXPECT_EQ(sinkInputs(), (std::vector<SinkInput>{{"first", 2}})) << when;
        const unsigned after = positionOf(channel);
        EXPECT_GT(after, before + Second) << when << ": it plays on";
        EXPECT_LT(after, before + 5 * Second) << when << ": from where it was";
    }
    system.release();
}

// Before, a pause waited 30 s on the hung server, a stop 90 s, and an open said after 30 s that the
// file was bad.
TEST_F(SoundServerComesAndGoes, AServerThatHangsHoldsNoCallForLong)
{
    using Clock = std::chrono::steady_clock;
    ASSERT_NO_FATAL_FAILURE(startBoth());
    engine::Sound sound;
    engine::Channel channel;
    ASSERT_EQ(system.createStream(fixture("tone440-20s.mp3").c_str(), &sound), engine::ResultOk);
    ASSERT_EQ(system.playSound(sound, false, &channel), engine::ResultOk);
    ASSERT_EQ(sinkInputsOnceThey({{"first", 2}}), (std::vector<SinkInput>{{"first", 2}}));

    server.freeze(true);
    playFor(500ms);
    auto began = Clock::now();
    channel.setPaused(true);
    EXPECT_LT(Clock::now() - began, 5s) << "the pause waited on the hung server";
    bool playing = true;
    channel.isPlaying(&playing);
    EXPECT_FALSE(playing) << "a channel whose output does not answer has ended";
    began = Clock::now();
    system.release();
    EXPECT_LT(Clock::now() - began, 1s) << "the stop waited on the hung server";

    engine::System again;
    ASSERT_NO_FATAL_FAILURE(startSystem(again));
    opensWithinTheBoundOnAHungServer(again, "its sounds' outputs left waiting on it");

    // Once the server answers again, what was left of those streams is gone and a sound plays.
    server.freeze(false);
    ASSERT_EQ(again.createStream(fixture("tone440-20s.mp3").c_str(), &sound), engine::ResultOk);
    ASSERT_EQ(again.playSound(sound, false, &channel), engine::ResultOk);
    EXPECT_EQ(sinkInputsOnceThey({{"first", 2}}), (std::vector<SinkInput>{{"first", 2}}));
    again.release();
}

// With no output of the process connected to it (none held ready, none playing, as after a
// restart), an open asks the hung server anew: before, that held the caller for half a minute
// with the wait hook silent.
TEST_F(SoundServerComesAndGoes, AnOpenAsksAHungServerWithinItsBound)
{
    ASSERT_NO_FATAL_FAILURE(startBoth());
    EXPECT_GT(driverNamed(system, "First"), 0);   // the devices listed, as the player does at start
    server.freeze(true);
    opensWithinTheBoundOnAHungServer(system, "nothing of ours connected to it");
    server.freeze(false);
    system.release();
}

} // namespace
