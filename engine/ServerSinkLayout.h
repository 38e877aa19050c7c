// Asks the sound server how many channels one of its sinks has (GStreamer does not tell).
#pragma once

#include <string>

namespace engine::detail {

// The sink's channel count (`sinkName` empty: the server's default sink); 0 when the server does not
// answer within a second or has no such sink.
int serverSinkChannels(const std::string& sinkName);

// Asks for the default sink's channel count now (on a thread that may wait), so that the first
// open finds it ready; takeDefaultSinkChannelsAskedAhead() hands it over once, -1 when none is.
void askDefaultSinkChannelsAhead();
int takeDefaultSinkChannelsAskedAhead();

} // namespace engine::detail
