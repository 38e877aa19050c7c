// Asks the sound server how many channels one of its sinks has and which samples it takes
// (GStreamer does not tell).
#pragma once

#include <string>

namespace engine::detail {

struct SinkLayout {
    int channels = 0;     // 0 when unknown
    std::string format;   // GStreamer's name for the sink's sample format ("S16LE"), empty when unknown
};

// The layout of a sink (`sinkName` empty: the server's default sink); unknown when the server does
// not answer within a second or has no such sink.
SinkLayout serverSinkLayout(const std::string& sinkName);

} // namespace engine::detail
