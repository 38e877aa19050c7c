/*
 * Checks how the engine treats handles, which are plain ids that the caller keeps after the object
 * is gone. Default, made-up, released and wrong-kind ids all go through expectEveryCallRejected,
 * which makes each listed call and then checks that the output variables kept their values. The
 * remaining tests cover an id that must not come back after a release and bad arguments on a live
 * system. That last test depends on its order, since some answers differ before and after init.
 */
#include "EngineTestSupport.h"

#include <functional>

using namespace enginetest;
using namespace std::chrono_literals;

namespace {

// Every call that takes a handle, made on the given handles; each must answer 36.
void expectEveryCallRejected(engine::System system, engine::Sound sound, engine::Channel channel, engine::EffectUnit unit)
{
    // Marker values: a rejected call must leave its outputs as they were, which is checked after
    // the loop. The lambdas capture by reference, so they write to these same variables.
    std::uint32_t frames = 7;
    std::uint32_t changes = 7;
    float value = 7;
    bool flag = true;
    int count = 7;
    char name[16] = "untouched";
    engine::Sound newSound{12345};
    engine::Channel newChannel{12345};
    engine::EffectUnit newUnit{12345};
    const std::pair<const char*, std::function<engine::Result()>> calls[] = {
        {"getLength", [&] { return sound.getLength(&frames); }},
        {"getDefaults", [&] { return sound.getDefaults(&value); }},
        {"getPaused", [&] { return channel.getPaused(&flag); }},
        {"setPaused", [&] { return channel.setPaused(true); }},
        {"getPosition", [&] { return channel.getPosition(&frames); }},
        {"setPosition", [&] { return channel.setPosition(10); }},
        {"getWaveData", [&] { return channel.getWaveData(&value, 1, 0); }},
        {"setVolume", [&] { return channel.setVolume(0.5f); }},
        {"setMute", [&] { return channel.setMute(true); }},
        {"setPan", [&] { return channel.setPan(0.5f); }},
        {"setParameter", [&] { return unit.setParameter(0, 1000.0f); }},
        {"setBypass", [&] { return unit.setBypass(true); }},
        {"setSpeakerMode", [&] { return system.setSpeakerMode(engine::SpeakerMono); }},
        {"init", [&] { return system.init(1); }},
        {"update", [&] { return system.update(); }},
        {"release", [&] { return system.release(); }},
        {"createStream", [&] { return system.createStream(fixture("tone440.wav").c_str(), &newSound); }},
        {"playSound", [&] { return system.playSound(sound, false, &newChannel); }},
        {"getNumDrivers", [&] { return system.getNumDrivers(&count); }},
        {"getDriverInfo", [&] { return system.getDriverInfo(0, name, sizeof name); }},
        {"setDriver", [&] { return system.setDriver(0); }},
        {"getDriverListChanges", [&] { return system.getDriverListChanges(&changes); }},
        {"getEqualiserUnit", [&] { return system.getEqualiserUnit(0, &newUnit); }},
    };
    for (const auto& [what, call] : calls)
        EXPECT_EQ(call(), engine::ResultInvalidHandle) << what;
    EXPECT_EQ(frames, 7u);
    EXPECT_EQ(value, 7.0f);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(changes, 7u);
    EXPECT_STREQ(name, "untouched");
    EXPECT_EQ(newSound.id, 12345u);
    EXPECT_EQ(newChannel.id, 12345u);
    EXPECT_EQ(newUnit.id, 12345u);

    // Kept out of the table because it does write its output on a dead handle: playing starts true
    // and must become false. A caller that ignores the result, as the isPlaying helper does, then
    // sees a stopped channel.
    bool playing = true;
    EXPECT_EQ(channel.isPlaying(&playing), engine::ResultInvalidHandle);
    EXPECT_FALSE(playing);
}

TEST(Handles, NeverMadeHandlesAreRejected)
{
    // First the handles as a caller holds them before any call has filled them in, then an id the
    // engine did not give out.
    expectEveryCallRejected({}, {}, {}, {});
    expectEveryCallRejected({0xDEADBEEF}, {0xDEADBEEF}, {0xDEADBEEF}, {0xDEADBEEF});
}

TEST(Handles, ReleasingASystemSilencesItAndInvalidatesEverythingItMade)
{
    engine::System system = captureSystem();
    engine::Sound sound;
    engine::Channel channel;
    engine::EffectUnit unit;
    ASSERT_EQ(system.createStream(fixture("tone440-20s.mp3").c_str(), &sound), engine::ResultOk);
    ASSERT_EQ(system.playSound(sound, false, &channel), engine::ResultOk);
    ASSERT_EQ(system.getEqualiserUnit(3, &unit), engine::ResultOk);
    playFor(300ms);
    // Proves that sound was being captured, without which the silence after the release would show
    // nothing.
    ASSERT_FALSE(engine::takeCapturedAudio().samples.empty());

    ASSERT_EQ(system.release(), engine::ResultOk);
    // Discards what was captured up to the release, so anything found after the next 300 ms was
    // produced by a released system.
    engine::takeCapturedAudio();
    playFor(300ms);
    EXPECT_TRUE(engine::takeCapturedAudio().samples.empty());
    expectEveryCallRejected(system, sound, channel, unit);
}

// These ids belong to live objects, so looking up the id alone would find something; the engine
// must also check which kind of object it names. The rejected calls include release and init,
// which would act on a live object if one were accepted.
TEST(Handles, HandlesOfOneKindAreNotAcceptedAsAnother)
{
    engine::System system = captureSystem();
    engine::Sound sound;
    ASSERT_EQ(system.createStream(fixture("short.wav").c_str(), &sound), engine::ResultOk);
    engine::EffectUnit unit;
    ASSERT_EQ(system.getEqualiserUnit(0, &unit), engine::ResultOk);
    // The system's id as a sound, the sound's as a channel, the unit's as a system.
    expectEveryCallRejected(engine::System{unit.id}, engine::Sound{system.id}, engine::Channel{sound.id},
                            engine::EffectUnit{sound.id});
    system.release();
}

TEST(Handles, IdsAreNeverReused)
{
    engine::System first;
    ASSERT_EQ(engine::System::create(&first), engine::ResultOk);
    ASSERT_EQ(first.release(), engine::ResultOk);
    engine::System second;
    ASSERT_EQ(engine::System::create(&second), engine::ResultOk);
    // The old handle still holds its id. If the second system had received the same one, releasing
    // the first again would destroy the second.
    EXPECT_NE(second.id, first.id);
    EXPECT_EQ(first.release(), engine::ResultInvalidHandle);
    EXPECT_EQ(second.release(), engine::ResultOk);
}

TEST(Handles, BadArgumentsOnLiveObjects)
{
    engine::System system;
    ASSERT_EQ(engine::System::create(&system), engine::ResultOk);
    // The system is not initialised yet, but the null output pointer is reported first. The next
    // open, with a valid pointer, gets ResultNotInitialised.
    EXPECT_EQ(system.createStream(fixture("tone440.wav").c_str(), nullptr), engine::ResultInvalidParam);
    engine::Sound sound;
    EXPECT_EQ(system.createStream(fixture("tone440.wav").c_str(), &sound), engine::ResultNotInitialised);
    // Must come before init, after which setSpeakerMode answers ResultAlreadyInitialised, even for
    // a valid mode.
    EXPECT_EQ(system.setSpeakerMode(8), engine::ResultInvalidParam);
    // The refused init leaves the system uninitialised, so init(1) can still succeed.
    EXPECT_EQ(system.init(0), engine::ResultInvalidParam);
    ASSERT_EQ(system.init(1), engine::ResultOk);
    EXPECT_EQ(system.init(1), engine::ResultAlreadyInitialised);
    EXPECT_EQ(system.setSpeakerMode(engine::SpeakerMono), engine::ResultAlreadyInitialised);
    EXPECT_EQ(system.createStream(nullptr, &sound), engine::ResultInvalidParam);
    engine::EffectUnit unit;
    // Equaliser units run from 0 to 9: the indices just outside, 10 and -1, are refused, and 9 is
    // accepted below.
    EXPECT_EQ(system.getEqualiserUnit(10, &unit), engine::ResultInvalidParam);
    EXPECT_EQ(system.getEqualiserUnit(-1, &unit), engine::ResultInvalidParam);
    ASSERT_EQ(system.getEqualiserUnit(9, &unit), engine::ResultOk);
    EXPECT_EQ(unit.setParameter(3, 1.0f), engine::ResultInvalidParam);
    // NaN compares false with every number, so a range check written with less-than and
    // greater-than alone would let it through.
    EXPECT_EQ(unit.setParameter(2, NAN), engine::ResultInvalidParam);
    int count = 0;
    ASSERT_EQ(system.getNumDrivers(&count), engine::ResultOk);
    char name[8];
    // The count is the first index past the end. Reading it from the system keeps the check right
    // on a machine with any number of devices.
    EXPECT_EQ(system.getDriverInfo(count, name, sizeof name), engine::ResultInvalidParam);
    EXPECT_EQ(system.getDriverInfo(0, nullptr, 8), engine::ResultInvalidParam);
    EXPECT_EQ(system.setDriver(count), engine::ResultInvalidParam);
    EXPECT_EQ(system.setDriver(-1), engine::ResultInvalidParam);
    EXPECT_EQ(system.release(), engine::ResultOk);
}

} // namespace
