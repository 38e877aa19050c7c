// The file a start of the program plays at once, decided before any library is loaded: the same
// rule for the launcher (which starts its decoding) and the player (which starts its sound).
#pragma once

#include <string>

namespace engine::detail {

// The first argument as a full path, when every argument is a location (options are the player's
// to read) and it names a regular file. Empty otherwise.
std::string fileToPlay(int argc, char** argv);

} // namespace engine::detail
