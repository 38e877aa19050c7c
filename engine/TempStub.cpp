// TEMPORARY stand-in until the real piece lands; delete then.
#include "engine/EngineApi.h"
namespace engine {
// Only 36 and 23 have a text of their own; any other value, 0 included, gives "Unknown error."
const char* resultText(Result r) { return r == 36 ? "An invalid object handle was used. " : r == 23 ? "File not found. " : "Unknown error."; }
// The 36 comes back with the output untouched, so a caller must check the result before reading
// the length.
Result Sound::getLength(std::uint32_t*) const { return 36; }
Result Sound::getDefaults(float*) const { return 36; }
Result Channel::getPaused(bool*) const { return 36; }
Result Channel::setPaused(bool) const { return 36; }
Result Channel::getPosition(std::uint32_t*) const { return 36; }
Result Channel::setPosition(std::uint32_t) const { return 36; }
// Written even though the call fails: a caller that ignores the result still reads false, and `p`
// must not be null.
Result Channel::isPlaying(bool* p) const { *p = false; return 36; }
Result Channel::getWaveData(float*, int, int) const { return 36; }
Result Channel::setVolume(float) const { return 36; }
Result Channel::setMute(bool) const { return 36; }
Result Channel::setPan(float) const { return 36; }
Result EffectUnit::setParameter(int, float) const { return 36; }
Result EffectUnit::setBypass(bool) const { return 36; }
// Start-up succeeds, with id 1, so a caller gets as far as asking for a stream.
Result System::create(System* s) { s->id = 1; return 0; }
Result System::setSpeakerMode(int) const { return 0; }
Result System::init(int) const { return 0; }
Result System::update() const { return 0; }
Result System::release() const { return 0; }
// Every path is answered with 23, and the Sound stays as the caller had it.
Result System::createStream(const char*, Sound*) const { return 23; }
Result System::playSound(Sound, bool, Channel*) const { return 36; }
Result System::getNumDrivers(int* c) const { *c = 1; return 0; }
Result System::getDriverInfo(int, char* n, int) const { n[0] = 'x'; n[1] = 0; return 0; }
Result System::setDriver(int) const { return 0; }
Result System::getEqualiserUnit(int, EffectUnit*) const { return 0; }
void setWaitHook(std::function<void()>) {}
void setCaptureOutput(bool) {}
CapturedAudio takeCapturedAudio() { return {}; }
}
