#include "engine/Devices.h"

#include "engine/OutputThread.h"
#include "engine/ServerSinkLayout.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

namespace engine::detail {
namespace {

constexpr const char* DefaultOutputName = "Default output";
constexpr const char* OutputClass = "Audio/Sink";
constexpr const char* ServerProvider = "pulsedeviceprovider";
// How often the list looks whether the sound server was started anew: a file's status, no more.
constexpr auto ServerLookInterval = std::chrono::seconds(1);
// A server that answers takes milliseconds to connect to; one that hangs would take half a minute.
constexpr auto ServerAnswerBound = std::chrono::seconds(2);

// Where a local sound server listens, as its clients find it; empty for a server elsewhere.
std::string serverSocketPath()
{
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) {
        const std::string given = server;
        if (given.starts_with("unix:"))
            return given.substr(5);
        return given.starts_with('/') ? given : std::string();
    }
    if (const char* runtime = std::getenv("PULSE_RUNTIME_PATH"); runtime && *runtime)
        return std::string(runtime) + "/native";
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/pulse/native";
    return {};
}

// The sound server's name for its sink where the device has one, else what it shows.
std::string identityOf(GstDevice* device)
{
    gchar* text = nullptr;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(device), "internal-name"))
        g_object_get(device, "internal-name", &text, nullptr);
    if (!text)
        text = gst_device_get_display_name(device);
    std::string identity = text ? text : "";
    g_free(text);
    return identity;
}

// Runs `ask`, which waits on the sound server, and waits for it within a bound (calling `wait`,
// which gives up by answering false); true when it finished in time. A thread of its own each
// time: a server that hangs holds only the question it hangs on, and questions asked side by
// side (the output readied ahead, the device list, the first open) do not queue.
bool askServer(std::function<void()> ask, const std::function<bool()>& wait)
{
    return OutputThread().run(std::move(ask), std::chrono::steady_clock::now() + ServerAnswerBound, wait);
}

enum class Connect { Connected, Refused, Unanswered };

// A new sink of the sound server, connected when the server answered in time.
std::pair<Connect, GstElement*> connectServerSink(const std::function<bool()>& wait)
{
    struct Outcome {
        std::mutex mutex;
        GstElement* sink = nullptr;
        bool refused = false;
        bool abandoned = false;
    };
    auto outcome = std::make_shared<Outcome>();
    askServer(
        [outcome] {
            GstElement* sink = gst_element_factory_make("pulsesink", nullptr);
            const bool connected = sink && gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
            const std::lock_guard lock(outcome->mutex);
            if (connected && !outcome->abandoned) {
                outcome->sink = sink;
                return;
            }
            outcome->refused = !connected;
            if (sink)
                discardSink(sink);
        },
        wait);
    const std::lock_guard lock(outcome->mutex);
    outcome->abandoned = true;
    if (outcome->sink)
        return {Connect::Connected, outcome->sink};
    return {outcome->refused ? Connect::Refused : Connect::Unanswered, nullptr};
}

} // namespace

void discardSink(GstElement* sink)
{
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(gst_object_ref_sink(sink));
}

GstElement* makeDefaultSink(const std::function<bool()>& wait)
{
    // Opening it here connects to the server once; the automatic sink would probe, then connect again.
    // A server that went away and came back is connected to anew, not through the dead connection
    // that the output held ready still shares.
    auto [answer, server] = connectServerSink(wait);
    if (answer == Connect::Refused && dropHeldServerConnection())
        std::tie(answer, server) = connectServerSink(wait);
    if (answer == Connect::Unanswered)
        return gst_element_factory_make("pulsesink", nullptr);   // the stream's own open says it does not answer
    return server ? server : gst_element_factory_make("autoaudiosink", nullptr);
}

DeviceList::DeviceList() : lastServerLook(std::chrono::steady_clock::now())
{
    startWatch();
}

DeviceList::~DeviceList()
{
    stopWatch();
    for (GstDevice* device : devices)
        gst_object_unref(device);
}

DeviceList::ServerSocket DeviceList::serverSocket()
{
    const std::string path = serverSocketPath();
    struct stat status{};
    if (path.empty() || stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return std::pair(status.st_dev, status.st_ino);
}

void DeviceList::startWatch()
{
    // The server's own provider alone, when it answers, spares loading plugins that list nothing.
    if (GstDeviceProvider* server = startedServerProvider()) {
        watch(server);
        return;
    }
    // A server that has not answered yet is watched once it does; every provider would ask it too.
    if (providerStart)
        return;
    monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, OutputClass, nullptr);
    if (!gst_device_monitor_start(monitor))
        return;
    bus = gst_device_monitor_get_bus(monitor);
    takeAll(gst_device_monitor_get_devices(monitor));
}

struct DeviceList::ProviderStart {
    std::mutex mutex;
    ServerSocket server;
    GstDeviceProvider* provider = nullptr;
    bool done = false;
};

GstDeviceProvider* DeviceList::startedServerProvider()
{
    if (!providerStart) {
        providerStart = std::make_shared<ProviderStart>();
        providerStart->server = serverSocket();
        askServer(
            [start = providerStart] {
                GstDeviceProvider* started = gst_device_provider_factory_get_by_name(ServerProvider);
                if (started && !gst_device_provider_start(started))
                    g_clear_object(&started);
                const std::lock_guard lock(start->mutex);
                start->provider = started;
                start->done = true;
            },
            {});
    }
    const std::shared_ptr<ProviderStart> start = std::move(providerStart);
    GstDeviceProvider* started = nullptr;
    {
        const std::lock_guard lock(start->mutex);
        if (!start->done) {
            providerStart = start;   // taken at a later look
            return nullptr;
        }
        started = start->provider;
    }
    if (started)
        watchedServer = start->server;
    return started;
}

void DeviceList::watch(GstDeviceProvider* server)
{
    provider = server;
    bus = gst_device_provider_get_bus(provider);
    takeAll(gst_device_provider_get_devices(provider));
}

void DeviceList::takeAll(GList* found)
{
    for (GList* item = found; item; item = item->next) {
        take(GST_DEVICE(item->data));
        gst_object_unref(item->data);
    }
    g_list_free(found);
}

void DeviceList::stopWatch()
{
    if (provider) {
        gst_device_provider_stop(provider);
        g_clear_object(&provider);
    }
    if (monitor) {
        gst_device_monitor_stop(monitor);
        g_clear_object(&monitor);
    }
    if (bus)
        g_clear_object(&bus);
}

DeviceList& deviceList()
{
    static auto* list = new DeviceList;   // lives until the process ends, watching
    return *list;
}

void DeviceList::take(GstDevice* device)
{
    // The watch also reports the devices that were there when it started.
    const bool known = std::find(devices.begin(), devices.end(), device) != devices.end();
    if (!known && gst_device_has_classes(device, OutputClass))
        devices.push_back(GST_DEVICE(gst_object_ref(device)));
}

void DeviceList::drop(GstDevice* device)
{
    const auto found = std::find(devices.begin(), devices.end(), device);
    if (found == devices.end())
        return;
    gst_object_unref(*found);
    devices.erase(found);
}

void DeviceList::changed()
{
    layouts.clear();
    forgetDefaultSinkChannelsAskedAhead();   // asked before this change
    ++changeCount;
}

void DeviceList::refresh()
{
    if (const auto now = std::chrono::steady_clock::now(); now - lastServerLook >= ServerLookInterval) {
        lastServerLook = now;
        // The old watch goes first: the provider may be one object for the process. Should the new
        // server not answer yet, the next look tries again.
        if (const ServerSocket server = serverSocket(); server && server != watchedServer) {
            const std::vector<GstDevice*> before = std::exchange(devices, {});
            stopWatch();
            if (GstDeviceProvider* fresh = startedServerProvider())
                watch(fresh);
            for (GstDevice* device : before)
                gst_object_unref(device);
            if (!before.empty() || !devices.empty())
                changed();
        }
    }
    if (!bus)
        return;
    const auto kinds = GstMessageType(GST_MESSAGE_DEVICE_ADDED | GST_MESSAGE_DEVICE_REMOVED | GST_MESSAGE_DEVICE_CHANGED);
    while (GstMessage* message = gst_bus_pop_filtered(bus, kinds)) {
        GstDevice* device = nullptr;
        GstDevice* previous = nullptr;
        const std::size_t before = devices.size();
        bool replaced = false;
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_DEVICE_ADDED:
            gst_message_parse_device_added(message, &device);
            take(device);
            break;
        case GST_MESSAGE_DEVICE_REMOVED:
            gst_message_parse_device_removed(message, &device);
            drop(device);
            break;
        default:
            gst_message_parse_device_changed(message, &device, &previous);
            replaced = std::find(devices.begin(), devices.end(), previous) != devices.end();
            if (replaced) {
                drop(previous);
                take(device);
            }
            break;
        }
        if (devices.size() != before || replaced)
            changed();
        if (device)
            gst_object_unref(device);
        if (previous)
            gst_object_unref(previous);
        gst_message_unref(message);
    }
}

int DeviceList::count() const
{
    return 1 + static_cast<int>(devices.size());
}

std::string DeviceList::name(int index) const
{
    if (index == 0)
        return DefaultOutputName;
    gchar* text = gst_device_get_display_name(devices.at(index - 1));
    std::string name = text ? text : "";
    g_free(text);
    return name;
}

std::string DeviceList::identity(int index) const
{
    return index == 0 ? std::string() : identityOf(devices.at(index - 1));
}

int DeviceList::indexOf(const std::string& wanted) const
{
    if (wanted.empty())
        return 0;
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (identityOf(devices[i]) == wanted)
            return static_cast<int>(i) + 1;
    return 0;
}

GstElement* DeviceList::makeSink(const std::string& wanted) const
{
    const int index = indexOf(wanted);
    return index == 0 ? makeDefaultSink() : gst_device_create_element(devices[index - 1], nullptr);
}

int DeviceList::channels(const std::string& wanted, const std::function<bool()>& wait)
{
    // Only the server's own devices are named by its sink names.
    if (!provider)
        return 0;
    const std::string sink = indexOf(wanted) == 0 ? std::string() : wanted;
    const auto known = layouts.find(sink);
    if (known != layouts.end())
        return known->second;
    if (const int askedAhead = sink.empty() ? takeDefaultSinkChannelsAskedAhead(wait) : -1; askedAhead >= 0)
        return layouts[sink] = askedAhead;
    auto answer = std::make_shared<std::atomic<int>>(0);
    if (!askServer([answer, sink] { *answer = serverSinkChannels(sink); }, wait))
        return 0;   // asked again next time
    return layouts[sink] = *answer;
}

} // namespace engine::detail
