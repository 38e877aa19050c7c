// Name resolution ahead of a network open: GStreamer's HTTP source reports an unknown host and a
// refused connection alike, so the library tells them apart itself.
#pragma once

#include "engine/EngineApi.h"

#include <chrono>
#include <functional>
#include <string>

namespace engine::detail {

// ResultOk when `host` resolves, ResultNetUrl when it cannot, ResultNetConnect when the deadline
// passes first. Calls `wait` repeatedly meanwhile; when it answers false, gives up with
// ResultInvalidHandle.
Result lookUpHost(const std::string& host, std::chrono::steady_clock::time_point deadline,
                  const std::function<bool()>& wait);

} // namespace engine::detail
