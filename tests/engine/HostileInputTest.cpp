// Files and servers that crash, hang or confuse GStreamer: the engine survives each, answers
// within its bound without leaving the caller waiting, and the next sound plays.
#include "DecoderProcesses.h"
#include "EngineTestSupport.h"
#include "HttpTestServer.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace enginetest;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

std::string fifo()
{
    const std::string path = testing::TempDir() + "no-writer.mp3";
    std::filesystem::remove(path);
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
}

// One open as the player makes it: how long it took and the longest the caller went without its
// wait hook being called.
struct Opened {
    engine::Result result;
    Clock::duration took;
    Clock::duration longestWithoutHook;
};

Opened openTimed(engine::System system, const std::string& location, engine::Sound* sound)
{
    auto last = Clock::now();
    Clock::duration longest{};
    engine::setWaitHook([&] {
        const auto now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    const auto started = Clock::now();
    const engine::Result result = system.createStream(location.c_str(), sound);
    const auto ended = Clock::now();
    engine::setWaitHook(nullptr);
    return {result, ended - started, std::max(longest, ended - last)};
}

void expectNextSoundPlays(engine::System system)
{
    engine::Sound sound;
    engine::Channel channel;
    ASSERT_EQ(system.createStream(fixture("tone440.wav").c_str(), &sound), engine::ResultOk);
    ASSERT_EQ(system.playSound(sound, false, &channel), engine::ResultOk);
    playFor(500ms);
    EXPECT_GT(rms(channelOf(engine::takeCapturedAudio(), 0)), 0.01) << "the next sound is heard";
}

struct Case {
    const char* name;
    std::string location;
    engine::Result open;
    engine::Result openOr;       // a second outcome that is just as right (a crash or a hang)
    Clock::duration openBound;   // the open answers within this
    Clock::duration endBound;    // an opened sound ends within this once playing
};

TEST(HostileInput, TheEngineOutlivesEachAndTheNextSoundPlays)
{
    HttpTestServer http;
    const Case cases[] = {
        {"fifo", fifo(), engine::ResultNotRegularFile, engine::ResultNotRegularFile, 1s, {}},
        {"character device", "/dev/zero", engine::ResultNotRegularFile, engine::ResultNotRegularFile, 1s, {}},
        // GStreamer's own fault (an invalid rate) fails or kills the decoder as it prerolls.
        {"vorbis rate", fixture("vorbis-rate.ogg"), engine::ResultFormat, engine::ResultFormat, 3s, {}},
        // midiparse crashes or spins for ever, flacparse takes many seconds: the open's bound
        // ends a decoder that does not answer.
        {"midi track length", fixture("midi-endless.mid"), engine::ResultFileBad, engine::ResultFormat, 12s, {}},
        {"flac metadata blocks", fixture("flac-blocks.flac"), engine::ResultFileBad, engine::ResultFileBad, 12s, {}},
        {"header-only wav", fixture("header-only.wav"), engine::ResultOk, engine::ResultOk, 3s, 8s},
        {"finite http file", http.url("/finite.mp3"), engine::ResultOk, engine::ResultOk, 3s, 5s},
        {"finite http file, scheme in capitals", "HTTP" + http.url("/finite.mp3").substr(4), engine::ResultOk,
         engine::ResultOk, 3s, 5s},
        // Each connection drops: three drops are reconnected, the fourth ends the channel.
        {"drop on every connection", http.url("/drop.mp3"), engine::ResultOk, engine::ResultOk, 3s, 20s},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        engine::System system = captureSystem();
        engine::Sound sound;
        const Opened opened = openTimed(system, row.location, &sound);
        EXPECT_TRUE(opened.result == row.open || opened.result == row.openOr) << opened.result;
        EXPECT_LT(opened.took, row.openBound);
        // Called every 10 ms or so; the bound is generous for a busy machine.
        EXPECT_LT(opened.longestWithoutHook, 500ms) << "the caller's wait hook keeps being called";
        if (opened.result == engine::ResultOk) {
            engine::Channel channel;
            ASSERT_EQ(system.playSound(sound, false, &channel), engine::ResultOk);
            EXPECT_TRUE(waitForEnd(channel, std::chrono::duration_cast<std::chrono::milliseconds>(row.endBound)));
        }
        const auto releasing = Clock::now();
        EXPECT_EQ(system.release(), engine::ResultOk);
        EXPECT_LT(Clock::now() - releasing, 500ms) << "a release never waits on a stuck decoder";
        engine::System next = captureSystem();
        expectNextSoundPlays(next);
        next.release();
    }
    EXPECT_EQ(http.requests("/finite.mp3"), 2) << "a finished download is not fetched again";
    EXPECT_EQ(http.requests("/drop.mp3"), 4);
}

TEST(HostileInput, AFactoryThatEndedIsReplacedForTheNextOpen)
{
    engine::System system = captureSystem();
    std::vector<pid_t> killed;
    for (auto until = Clock::now() + 5s; Clock::now() < until && killed.empty(); playFor(20ms))
        killed = factories();
    ASSERT_FALSE(killed.empty()) << "no decoder factory started";
    // Its whole family: a decoder forked a moment ago does not carry its name yet.
    for (pid_t factory : std::vector<pid_t>(killed))
        for (pid_t child : childrenOf(factory))
            killed.push_back(child);
    for (pid_t pid : killed)
        kill(pid, SIGKILL);
    for (auto until = Clock::now() + 5s; Clock::now() < until && !std::all_of(killed.begin(), killed.end(), ended);)
        playFor(20ms);
    // One forked between the count and the kill ends as soon as it runs and finds its factory gone.
    playFor(200ms);
    expectNextSoundPlays(system);
    EXPECT_EQ(factories().size(), 1u) << "one new factory";
    system.release();
}

// Its factory's end kills a decoder as it is forked, possibly after the engine took it as alive.
TEST(HostileInput, ADecoderThatEndsBeforeReadingTheLocationIsReplaced)
{
    engine::System system = captureSystem();
    std::vector<pid_t> waiting;
    // Those of earlier sounds may still be ending.
    for (auto until = Clock::now() + 5s; Clock::now() < until && waiting.size() != 1; playFor(20ms))
        waiting = decoders();
    ASSERT_EQ(waiting.size(), 1u) << "one decoder waits for the next open";
    // Stopped, it is taken and sent the location; killed, it ends with the location unread.
    kill(waiting[0], SIGSTOP);
    engine::setWaitHook([&] { kill(waiting[0], SIGKILL); });
    engine::Sound sound;
    const engine::Result opened = system.createStream(fixture("tone440.wav").c_str(), &sound);
    engine::setWaitHook(nullptr);
    kill(waiting[0], SIGKILL);
    ASSERT_EQ(opened, engine::ResultOk);
    engine::Channel channel;
    ASSERT_EQ(system.playSound(sound, false, &channel), engine::ResultOk);
    playFor(500ms);
    EXPECT_GT(rms(channelOf(engine::takeCapturedAudio(), 0)), 0.01) << "the sound is heard";
    system.release();
}

TEST(HostileInput, ADecoderThatStopsProducingEndsTheChannel)
{
    engine::System system = captureSystem();
    engine::Sound sound;
    engine::Channel channel;
    ASSERT_EQ(system.createStream(fixture("tone440-20s.mp3").c_str(), &sound), engine::ResultOk);
    ASSERT_EQ(system.playSound(sound, false, &channel), engine::ResultOk);
    playFor(300ms);
    const std::vector<pid_t> stopped = decoders();
    ASSERT_FALSE(stopped.empty());
    for (pid_t pid : stopped)
        kill(pid, SIGSTOP);
    // What was already decoded plays out, then the position stands still for five seconds.
    playFor(3s);
    EXPECT_TRUE(isPlaying(channel)) << "not ended before the position stood still long enough";
    EXPECT_TRUE(waitForEnd(channel, 6s));
    for (pid_t pid : stopped)
        kill(pid, SIGCONT);
    system.release();
    engine::System next = captureSystem();
    expectNextSoundPlays(next);
    next.release();
}

TEST(HostileInput, ADroppingStreamCountsAsPlayingWhileItReconnects)
{
    HttpTestServer http;
    engine::System system = captureSystem();
    engine::Sound sound;
    engine::Channel channel;
    ASSERT_EQ(system.createStream(http.url("/drop.mp3").c_str(), &sound), engine::ResultOk);
    ASSERT_EQ(system.playSound(sound, false, &channel), engine::ResultOk);
    // Half a second of audio per connection, then half a second of waiting: playing throughout
    // the first reconnections.
    const auto until = Clock::now() + 2s;
    while (Clock::now() < until) {
        ASSERT_TRUE(isPlaying(channel));
        playFor(20ms);
    }
    EXPECT_GE(http.requests("/drop.mp3"), 2);
    system.release();
}

} // namespace
