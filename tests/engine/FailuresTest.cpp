/*
 * Checks what an open answers when the location is missing, damaged, unreachable or silent, and
 * what still plays from a file cut in half. Most cases go through openResult, which opens one
 * location on a fresh capture system and releases it again. Bad input comes from files written to
 * the test's temporary folder and from TcpStub servers that send fixed bytes or nothing. The last
 * two tests install the process-wide wait hook, which the engine calls while createStream blocks,
 * and clear it before the variables it refers to go out of scope.
 */
#include "EngineTestSupport.h"
#include "TcpStub.h"

#include <filesystem>
#include <fstream>

using namespace enginetest;
using namespace std::chrono_literals;

namespace {

engine::Result openResult(const std::string& location)
{
    engine::System system = captureSystem();
    // A recognisable id, so that a failed open that writes to the handle shows up.
    engine::Sound sound{4242};
    const engine::Result result = system.createStream(location.c_str(), &sound);
    if (result != engine::ResultOk) {
        EXPECT_EQ(sound.id, 4242u) << "a failed open leaves the sound handle alone";
    }
    system.release();
    return result;
}

std::string writeFile(const std::string& name, const std::string& bytes)
{
    const std::string path = testing::TempDir() + name;
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string firstHalfOf(const std::string& name)
{
    std::ifstream whole(fixture(name), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(whole), {}};
    return writeFile("half-" + name, bytes.substr(0, bytes.size() / 2));
}

// A linear congruential generator with a fixed seed gives the same bytes in each run. The first
// state is 214013 + 2531011 = 2745024, and shifted right by 16 it gives the byte 41. The unsigned
// arithmetic wraps, which is well defined.
std::string noise()
{
    std::string bytes(20000, '\0');
    unsigned state = 1;
    for (char& byte : bytes)
        byte = char((state = state * 214013u + 2531011u) >> 16);
    return bytes;
}

TEST(OpenFailures, EachEndsInItsResult)
{
    // The reply stops inside its second header line, so the header never completes.
    TcpStub halfHeader("HTTP/1.0 200 OK\r\nContent-Ty");
    TcpStub notFound("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    TcpStub webPage("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<!DOCTYPE html><html><body>"
                    + std::string(4000, 'x') + "</body></html>");
    const struct {
        std::string location;
        engine::Result expected;
    } table[] = {
        {fixture("no-such-file.mp3"), engine::ResultFileNotFound},
        {"relative/no-such-file.ogg", engine::ResultFileNotFound},
        {"", engine::ResultFileNotFound},
        {"foo://bar/x.mp3", engine::ResultFileNotFound},
        {fixture("notaudio.mp3"), engine::ResultFormat},
        {writeFile("empty.mp3", ""), engine::ResultFormat},
        {writeFile("noise.wav", noise()), engine::ResultFormat},
        {writeFile("header-only.wav", "RIFF\x24\0\0\0WAVEfmt "), engine::ResultFormat},
        {VT_FIXTURE_DIR, engine::ResultFileBad},
        {"http://no-such-host.invalid/x.mp3", engine::ResultNetUrl},
        {"http://127.0.0.1:1/x.mp3", engine::ResultNetConnect},
        {"Http://127.0.0.1:1/x.mp3", engine::ResultNetConnect},
        {halfHeader.url(), engine::ResultNetConnect},
        {notFound.url(), engine::ResultFileNotFound},
        {webPage.url(), engine::ResultFormat},   // it answered: what it sent is no sound
    };
    for (const auto& row : table)
        EXPECT_EQ(openResult(row.location), row.expected) << row.location;
}

TEST(OpenFailures, TruncatedFilesPlayWhatTheyHoldAndEnd)
{
    for (const char* name : {"tone440.mp3", "tone440.flac", "tone440.wav", "tone440.wma"}) {
        engine::System system = captureSystem();
        engine::Sound sound;
        engine::Channel channel;
        ASSERT_EQ(system.createStream(firstHalfOf(name).c_str(), &sound), engine::ResultOk) << name;
        ASSERT_EQ(system.playSound(sound, false, &channel), engine::ResultOk) << name;
        EXPECT_TRUE(waitForEnd(channel, 4s)) << name;
        // More than half a second of sound, so a file that opens but ends at once does not pass.
        EXPECT_GT(channelOf(engine::takeCapturedAudio(), 0).size(), 44100u / 2) << name;
        system.release();
    }
    // Half of this small Ogg file holds no complete audio packet.
    EXPECT_EQ(openResult(firstHalfOf("tone440.ogg")), engine::ResultFormat);
}

TEST(OpenFailures, RelativePathsOpenAgainstTheWorkingFolder)
{
    // The working folder belongs to the whole process. The check between is an EXPECT, which does
    // not leave the test, so the folder is restored even when it fails.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(VT_FIXTURE_DIR);
    EXPECT_EQ(openResult("tone440.ogg"), engine::ResultOk);
    std::filesystem::current_path(previous);
}

TEST(OpenFailures, AServerThatNeverAnswersGivesUpAfterTheBoundCallingTheHookMeanwhile)
{
    TcpStub silent;
    int hookCalls = 0;
    engine::setWaitHook([&] { ++hookCalls; });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(openResult(silent.url()), engine::ResultNetConnect);
    const auto waited = std::chrono::steady_clock::now() - started;
    engine::setWaitHook(nullptr);
    EXPECT_EQ(silent.accepted(), 1);
    // The bound is about ten seconds; the range allows for timer slack and a busy machine.
    EXPECT_GE(waited, 9s);
    EXPECT_LE(waited, 15s);
    EXPECT_GT(hookCalls, 100);   // every few tens of milliseconds over ten seconds
}

TEST(OpenFailures, TheWaitHookMayCallBackInAndEvenReleaseTheOpeningSystem)
{
    // This system plays before the hook is set, so the hook has a live channel to query while the
    // other system is blocked in its open.
    engine::System playingSystem = captureSystem();
    engine::Sound playingSound;
    engine::Channel playingChannel;
    ASSERT_EQ(playingSystem.createStream(fixture("tone440-20s.mp3").c_str(), &playingSound), engine::ResultOk);
    ASSERT_EQ(playingSystem.playSound(playingSound, false, &playingChannel), engine::ResultOk);

    TcpStub silent;
    engine::System opening = captureSystem();
    int hookCalls = 0;
    bool stillPlaying = true;
    engine::setWaitHook([&] {
        // What the player's tick does inside the hook, then a Stop.
        std::uint32_t position = 0;
        float level = 0;
        EXPECT_EQ(playingChannel.getPosition(&position), engine::ResultOk);
        EXPECT_EQ(playingChannel.getWaveData(&level, 1, 0), engine::ResultOk);
        // Once false, it stays false, so a single gap in playback is remembered to the end.
        stillPlaying = isPlaying(playingChannel) && stillPlaying;
        // Releases the system from inside its own createStream. That call must then answer
        // ResultInvalidHandle, as its handle died while it waited.
        if (++hookCalls == 20) {
            EXPECT_EQ(opening.release(), engine::ResultOk);
        }
    });
    engine::Sound sound;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(opening.createStream(silent.url().c_str(), &sound), engine::ResultInvalidHandle);
    engine::setWaitHook(nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "the wait ends with the release";
    // Exactly 20: the hook is not called again after the release.
    EXPECT_EQ(hookCalls, 20);
    EXPECT_TRUE(stillPlaying);
    playingSystem.release();
}

} // namespace
