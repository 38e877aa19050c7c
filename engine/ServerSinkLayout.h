// Asks the sound server how many channels one of its sinks has (GStreamer does not tell).
#pragma once

#include <functional>
#include <string>

namespace engine::detail {

// Loads the sound server's client library now; otherwise it loads at the first question.
void loadServerLibrary();

// The sink's channel count (`sinkName` empty: the server's default sink); 0 when the server does not
// answer within a second or has no such sink.
int serverSinkChannels(const std::string& sinkName);

// Asks for the default sink's channel count now, on a thread of its own, so that the first open
// finds it ready or on its way (it needs nothing of GStreamer, so it starts at once).
void askDefaultSinkChannelsAhead();
// The count asked ahead, handed over once: one still on its way is waited for, calling `wait`
// meanwhile (which gives up by answering false). -1 when none was asked, or given up.
int takeDefaultSinkChannelsAskedAhead(const std::function<bool()>& wait = {});
// What was asked ahead no longer holds (the devices changed): it is never handed over.
void forgetDefaultSinkChannelsAskedAhead();

} // namespace engine::detail
