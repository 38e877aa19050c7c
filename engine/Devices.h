// The output devices: index 0 is the system's default output, then the sound server's sinks as
// they come and go. One list for the process, watched for as long as it runs.
#pragma once

#include <gst/gst.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::detail {

// The system's default output (floating reference): the sound server's sink when one answers,
// otherwise whatever the automatic sink finds (a silent fake sink when there is nothing). Asking
// the server is bounded, calling `wait` meanwhile (false gives up); a server that does not answer
// in time gets a sink not yet connected.
GstElement* makeDefaultSink(const std::function<bool()>& wait = {});

// Ends a sink that joined no chain (its floating reference, as made above): closed first, since it
// may be connected already, and GStreamer will not dispose of a sink dropped while open.
void discardSink(GstElement* sink);

// Lets go of the output held ready for its server connection, which every sound server sink
// made while it lives shares: once that server has gone, they would all fail to connect. True
// when one was held.
bool dropHeldServerConnection();

class DeviceList {
public:
    DeviceList();   // starts the watch and lists what is there
    ~DeviceList();
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    // Takes in the additions and removals the watch reported since the last call, and lists the
    // devices afresh once the sound server is there anew (started, or restarted: a watch on the
    // server that went lists nothing new, and its devices no longer open).
    void refresh();
    // Grows by one with every change taken in.
    std::uint32_t changes() const { return changeCount; }

    int count() const;
    std::string name(int index) const;
    // What names a device for as long as it exists and again when it returns; empty for index 0.
    std::string identity(int index) const;
    // The index of the device with `identity`, 0 (the default output) when it is not there.
    int indexOf(const std::string& identity) const;
    // A new sink element for the device (floating reference); the default output when it is not there.
    GstElement* makeSink(const std::string& identity) const;
    // The device's own channel count, 0 when it cannot be told (asking the server is bounded,
    // calling `wait` meanwhile).
    int channels(const std::string& identity, const std::function<bool()>& wait = {});

private:
    // The socket's file, which a server makes anew each time it starts; nothing while there is none.
    using ServerSocket = std::optional<std::pair<dev_t, ino_t>>;
    static ServerSocket serverSocket();

    // Starts watching (the server's provider when it answers, else every provider) and lists what is there.
    void startWatch();
    // The server's provider, started, when the server answers; it then is the server watched.
    // One that has not answered within a bound is taken at a later call, once it has.
    GstDeviceProvider* startedServerProvider();
    void watch(GstDeviceProvider* server);
    void takeAll(GList* found);
    void stopWatch();
    void take(GstDevice* device);
    void drop(GstDevice* device);
    void changed();

    GstDeviceProvider* provider = nullptr;   // the sound server's own, when it answers
    GstDeviceMonitor* monitor = nullptr;     // every provider otherwise
    GstBus* bus = nullptr;
    std::vector<GstDevice*> devices;
    std::map<std::string, int> layouts;      // identity → channels, asked once per list
    std::uint32_t changeCount = 0;
    ServerSocket watchedServer;
    struct ProviderStart;
    std::shared_ptr<ProviderStart> providerStart;   // asked of the server, not taken yet
    std::chrono::steady_clock::time_point lastServerLook;
};

// The process's one device list, made at first use. Callers hold the library's lock.
DeviceList& deviceList();

} // namespace engine::detail
