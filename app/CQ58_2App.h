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
