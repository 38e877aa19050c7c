// The application object: runs the player window until it ends.
#pragma once

class AudioEngine;

class CQ58_2App {
public:
    // Runs the player window modally; false tells the caller the application is over.
    bool InitInstance(AudioEngine& engine);
};
