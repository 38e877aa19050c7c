// The engine without any window: plays one location for a while, as the baseline the whole program
// is compared against. Prints "playing" once the sound has started, then keeps it playing.
#include "engine/AudioEngine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LOCATION SECONDS\n", argv[0]);
        return 2;
    }
    AudioEngine engine([](const std::string& text) { std::cerr << text << '\n'; });
    if (!engine.openAndPlay(argv[1]))
        return 1;
    std::cout << "playing" << std::endl;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    // Poll only as often as needed to notice the end: the baseline should cost what playing costs.
    while (std::chrono::steady_clock::now() < end && engine.isPlaying())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return 0;
}
