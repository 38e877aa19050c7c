// The decoders' plugin list as a decoder factory records it, in a cache folder of the test's own.
#pragma once

#include "engine/DecoderPlugins.h"
#include "engine/GstSetup.h"
#include "engine/spawn/DecoderSpawn.h"

#include <glib.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace enginetest {

inline std::string readFile(const std::string& path)
{
    gchar* contents = nullptr;
    if (!g_file_get_contents(path.c_str(), &contents, nullptr, nullptr))
        return {};
    std::string text = contents;
    g_free(contents);
    return text;
}

// What a factory started with XDG_CACHE_HOME=`cacheHome` leaves in the decoders' plugin file once it
// has set itself up ("" for no file). A factory that finds a list of today's plugin folders there
// uses it and leaves it as it is.
inline std::string factoryRecordIn(const std::string& cacheHome)
{
    const std::string setting = "XDG_CACHE_HOME=" + cacheHome;
    std::vector<char*> environment;
    for (char* entry : engine::detail::decoderEnvironment())
        if (entry && std::strncmp(entry, "XDG_CACHE_HOME=", 15) != 0)
            environment.push_back(entry);
    environment.push_back(const_cast<char*>(setting.c_str()));
    environment.push_back(nullptr);

    const engine::detail::SpawnedFactory factory = engine::detail::spawnFactory(environment.data());
    if (factory.pid < 0)
        return {};
    engine::detail::AskedDecoder decoder;
    if (engine::detail::askDecoder(factory.control, engine::decoder::Start::Ready, &decoder)) {
        // It answers with the decoder it forked after setting itself up, and recording the list.
        pollfd answer{factory.control, POLLIN, 0};
        char byte = 0;
        int pidfd = -1;
        if (poll(&answer, 1, 20000) == 1 && engine::decoder::receiveDescriptors(factory.control, &byte, &pidfd, 1)
            && pidfd >= 0)
            close(pidfd);
        close(decoder.channel);
        close(decoder.errors);
    }
    close(factory.control);   // the factory ends, and its decoders with it
    waitpid(factory.pid, nullptr, 0);
    return readFile(cacheHome + "/vellumtrope/gstreamer-decoder-plugins");
}

} // namespace enginetest
