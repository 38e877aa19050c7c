// The output devices: index 0 is the system's default output, then the sound server's sinks as
// they come and go. One list for the process, watched for as long as it runs.
#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine::detail {

// The system's default output (floating reference): the sound server's sink when one answers,
// otherwise whatever the automatic sink finds (a silent fake sink when there is nothing).
GstElement* makeDefaultSink();

class DeviceList {
public:
    DeviceList();   // starts the watch and lists what is there
    ~DeviceList();
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    // Takes in the additions and removals the watch reported since the last call.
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
    // The device's own channel count, 0 when it cannot be told.
    int channels(const std::string& identity);

private:
    void take(GstDevice* device);
    void drop(GstDevice* device);

    GstDeviceProvider* provider = nullptr;   // the sound server's own, when it answers
    GstDeviceMonitor* monitor = nullptr;     // every provider otherwise
    GstBus* bus = nullptr;
    std::vector<GstDevice*> devices;
    std::map<std::string, int> layouts;      // identity → channels, asked once per list
    std::uint32_t changeCount = 0;
};

// The process's one device list, made at first use. Callers hold the library's lock.
DeviceList& deviceList();

} // namespace engine::detail
