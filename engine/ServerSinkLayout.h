// Asks the sound server how many channels one of its sinks has (GStreamer does not tell).
#pragma once

#include <string>

namespace engine::detail {

// The sink's channel count (`sinkName` empty: the server's default sink); 0 when the server does not
// answer within a second or has no such sink.
int serverSinkChannels(const std::string& sinkName);

} // namespace engine::detail
