// The application object: runs the player window until it ends.
#pragma once

#include <functional>

class AudioEngine;
class PlayerControl;

class CQ58_2App {
public:
    // Runs the player window modally; `ready` is called once its companion windows exist, just
    // before it shows. False tells the caller the application is over.
    bool InitInstance(AudioEngine& engine, const std::function<void(PlayerControl&)>& ready = {});
};

// Ends the process once the settings are written: tearing down the sound, the sound server's
// connection, GStreamer and Qt kept it alive for seconds, and the system frees it all at once.
[[noreturn]] void endProcess();
