// Which locations are internet streams: http:// and https://, the scheme in any case; anything else
// names a path. One rule for the engine and for everything that hands it locations (header only,
// so that those need not link the engine).
#pragma once

#include <algorithm>
#include <string_view>

namespace engine {

inline bool isNetworkLocation(std::string_view location)
{
    const auto hasScheme = [location](std::string_view scheme) {
        return location.size() >= scheme.size()
            && std::equal(scheme.begin(), scheme.end(), location.begin(), [](char wanted, char given) {
                   return wanted == (given >= 'A' && given <= 'Z' ? static_cast<char>(given - 'A' + 'a') : given);
               });
    };
    return hasScheme("http://") || hasScheme("https://");
}

} // namespace engine
