#include "engine/HostLookup.h"

#include <netdb.h>

#include <future>
#include <thread>

namespace engine::detail {

Result lookUpHost(const std::string& host, std::chrono::steady_clock::time_point deadline,
                  const std::function<bool()>& wait)
{
    if (host.empty())
        return ResultNetUrl;
    // The lookup runs on its own thread so the caller keeps calling `wait`; a lookup still running
    // at the deadline finishes in the background and its answer is dropped.
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> resolved = answer->get_future();
    std::thread([host, answer] {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const bool ok = getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0;
        if (found)
            freeaddrinfo(found);
        answer->set_value(ok);
    }).detach();

    while (resolved.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        if (std::chrono::steady_clock::now() >= deadline)
            return ResultNetConnect;
        if (!wait())
            return ResultInvalidHandle;
    }
    return resolved.get() ? ResultOk : ResultNetUrl;
}

} // namespace engine::detail
