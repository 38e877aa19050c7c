// Starting the decoder factory and asking it for a decoder. No GStreamer here: the launcher does
// this before the player's libraries are loaded, so that a file given to play starts decoding at once.
#pragma once

#include "engine/DecoderProtocol.h"

#include <sys/types.h>

#include <string>

namespace engine::detail {

// The decoders' executable: $VT_DECODER, else found beside the program.
const std::string& decoderExecutable();

struct SpawnedFactory {
    pid_t pid = -1;
    int control = -1;   // the player's end of the factory's socket
};

// A new factory process with `environment`; pid -1 when none could be started.
SpawnedFactory spawnFactory(char* const* environment);

struct AskedDecoder {
    int channel = -1;   // the player's end of the decoder's channel
    int errors = -1;    // the decoder's stderr, to read from
};

// Sends the factory a request for a decoder; false (and nothing left open) when it did not take it.
// Never waits: the factory takes requests as fast as it forks.
bool askDecoder(int control, decoder::Start how, AskedDecoder* asked);

// A factory and a decoder already at work on `uri`, started by the launcher and handed to the
// player it becomes (through the environment and descriptors that outlive the exec).
struct OpenedAhead {
    SpawnedFactory factory;
    AskedDecoder decoder;
    std::string uri;
};

// Starts a factory (with `environment`) and a decoder opening `uri`, to be handed over; false when
// none could be.
bool openAheadForHandOver(const std::string& uri, char* const* environment);
// The hand-over, if there is one (taken once: it is removed from the environment).
bool takeHandedOver(OpenedAhead* taken);

} // namespace engine::detail
