// The output devices: index 0 is the system's default output, then the sound server's sinks.
#pragma once

#include <gst/gst.h>

#include <string>
#include <vector>

namespace engine::detail {

// The system's default output (floating reference).
GstElement* makeDefaultSink();

class DeviceList {
public:
    DeviceList();   // asks the device monitor once
    ~DeviceList();
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    int count() const;
    std::string name(int index) const;
    // A new sink element for the device (floating reference), or null when it cannot be made.
    GstElement* makeSink(int index) const;

private:
    std::vector<GstDevice*> devices;
};

} // namespace engine::detail
