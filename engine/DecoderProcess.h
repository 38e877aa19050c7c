// One decoder process (engine/worker/) and the player's ends of its channel and its stderr.
// Decoders are forked by a factory process started once; one idle decoder is kept started ahead of
// need, so opening a sound costs no process start.
#pragma once

#include "engine/DecoderProtocol.h"

#include <cstddef>
#include <memory>
#include <string>

namespace engine::detail {

struct DecoderIdentity;

class DecoderProcess {
public:
    // The process opened ahead for `uri`, else the waiting process (a new one when there is none or
    // it died). Null when no decoder can be started.
    static std::unique_ptr<DecoderProcess> take(const std::string& uri);
    // Starts a process now and has it open `uri` at once, for a sound about to be played: the next
    // take() for `uri` gets it already at work. A later call replaces it; take() for another
    // location ends it.
    static void openAhead(const std::string& uri);
    // Takes over the factory and the decoder that the launcher started (if it did) as openAhead()
    // would have them; true when that decoder was opened for `uri`.
    static bool adoptOpenedAhead(const std::string& uri);
    // Starts the waiting process in the background if there is none yet (take waits for it). Called
    // once an open is over, so that the new process's start-up does not compete with the open.
    static void prepare();

    // Kills the process (the factory reaps it).
    ~DecoderProcess();
    DecoderProcess(const DecoderProcess&) = delete;
    DecoderProcess& operator=(const DecoderProcess&) = delete;

    int channel() const { return channelFd; }
    int errors() const { return errorsFd; }
    // Never waits: a process that does not take a command at once counts as stuck (false).
    bool command(decoder::Command kind, const void* payload, std::size_t size) const;
    // Has the process open `uri`, unless it was opened ahead for it.
    bool open(const std::string& uri);
    // Ends the process now (its channel then reads as closed).
    void kill();

private:
    DecoderProcess(std::shared_ptr<DecoderIdentity> identity, int channelFd, int errorsFd)
        : identity(std::move(identity)), channelFd(channelFd), errorsFd(errorsFd) {}
    static std::unique_ptr<DecoderProcess> start(decoder::Start how = decoder::Start::Ready);
    bool alive() const;

    // Told by the factory once it has forked the process; a kill may come first.
    std::shared_ptr<DecoderIdentity> identity;
    int channelFd;
    int errorsFd;
    std::string openedUri;
};

} // namespace engine::detail
