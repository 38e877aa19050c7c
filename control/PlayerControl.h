// What the player offers to everything that drives it without owning it: the playlist and mixer
// windows, and the desktop side (command line, single-instance hand-over, MPRIS). The player window
// implements it; keeping it here, below every window, lets each library link in one direction.
#pragma once

#include "engine/EngineApi.h"

#include <cstdint>
#include <string>
#include <vector>

class PlayerControl {
public:
    enum class PlaybackState { Stopped, Playing, Paused };

    virtual ~PlayerControl() = default;

    // The location Play starts; the playlist sets it before startTrack.
    std::string location;
    // True once the location opened; the tick moves the playlist on when it stops playing.
    bool trackStarted = false;
    // True while startTrack waits for a location to open; the event loop turns meanwhile, so a
    // caller that would start another must wait.
    bool opening = false;

    // Opens and plays the current location.
    virtual void startTrack() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    // Appends the locations to the playlist in order and plays the first, as the playlist would.
    virtual void openLocations(const std::vector<std::string>& locations) = 0;
    virtual PlaybackState playbackState() = 0;
    // In sample frames of the sound's own rate.
    virtual int getPosition() = 0;
    // The mixer's volume (0..1); setting it moves the mixer's slider as well.
    virtual float mixerVolume() = 0;
    virtual void changeMixerVolume(float volume) = 0;
    // What the current sound's tags say so far (a radio stream's title changes while it plays).
    virtual engine::SoundTags currentTags() = 0;
    // Brings the player's windows to the front.
    virtual void raiseWindows() = 0;
    // Ends the program as closing the main window does (window positions are written).
    virtual void quit() = 0;

    // Forwarding operations: the mixer reaches the engine only through these.
    virtual void stop() = 0;
    virtual void togglePause() = 0;
    virtual int getLength() = 0;
    virtual int getDefaultFrequency() = 0;
    virtual void seek(int samples) = 0;
    virtual void setVolume(float volume) = 0;
    virtual void setMute(bool mute) = 0;
    virtual void setPan(float pan) = 0;
    virtual int getDriverCount() = 0;
    virtual std::string getDriverName(int index) = 0;
    virtual void setDriver(int index) = 0;
    // Moves whenever output devices come or go, so the mixer knows to list them again.
    virtual std::uint32_t getDriverListChanges() = 0;
    // Where the sound goes now: the chosen device, or the default output while it is gone.
    virtual int getCurrentDriver() = 0;
    virtual void setSpeakerMode(int mode) = 0;
    virtual void setEqualiserBand(int band, float centre, float width, float gain) = 0;
    virtual void setEqualiserBypass(bool bypass) = 0;

protected:
    PlayerControl() = default;
    PlayerControl(const PlayerControl&) = default;
    PlayerControl& operator=(const PlayerControl&) = default;
};
