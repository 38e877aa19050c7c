// What the player's start (no toolkit) hands the windows' module it loads: the command line and,
// when a file given to play sounds already, the engine that plays it.
#pragma once

#include <functional>
#include <string>

class AudioEngine;

struct PlayerStart {
    int argc = 0;
    char** argv = nullptr;
    // Null: the windows make the engine.
    AudioEngine* engine = nullptr;
    // Where that engine's messages go once there are windows to show them.
    std::function<void(const std::string&)>* tellUser = nullptr;
    // Called once the windows' bus connection has asked for the player's name.
    std::function<void()> nameAsked;
};

// The module's entry: the windows, run until the player ends.
extern "C" int vellumtropeRunWindows(PlayerStart& start);
constexpr const char* RunWindowsSymbol = "vellumtropeRunWindows";
