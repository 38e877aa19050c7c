#include "engine/Devices.h"

namespace engine::detail {
namespace {
constexpr const char* DefaultOutputName = "Default output";
}

GstElement* makeDefaultSink()
{
    return gst_element_factory_make("autoaudiosink", nullptr);
}

DeviceList::DeviceList()
{
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
    if (gst_device_monitor_start(monitor)) {
        GList* found = gst_device_monitor_get_devices(monitor);
        for (GList* item = found; item; item = item->next)
            devices.push_back(GST_DEVICE(item->data));   // the list's reference becomes ours
        g_list_free(found);
        gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);
}

DeviceList::~DeviceList()
{
    for (GstDevice* device : devices)
        gst_object_unref(device);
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

GstElement* DeviceList::makeSink(int index) const
{
    if (index == 0)
        return makeDefaultSink();
    return gst_device_create_element(devices.at(index - 1), nullptr);
}

} // namespace engine::detail
