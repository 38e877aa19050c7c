#include "app/start/BusNameHold.h"

#include <gio/gio.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// A bus that does not answer within this leaves the name to the windows, which wait for it.
constexpr int AnswerMilliseconds = 1000;
// org.freedesktop.DBus.RequestName flags and its answer for a name now ours.
constexpr guint32 AllowReplacement = 0x1;
constexpr guint32 DoNotQueue = 0x4;
constexpr guint32 PrimaryOwner = 1;

} // namespace

bool sessionBusConfigured()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

BusNameHold::Result BusNameHold::take(const char* name)
{
    if (!sessionBusConfigured())
        return Result::NoBus;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address)
        return Result::NoBus;
    // A connection of its own (not GIO's shared one), so that closing it gives the name back.
    const auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                            | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    connection = g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, nullptr);
    g_free(address);
    if (!connection)
        return Result::NoBus;
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name, AllowReplacement | DoNotQueue), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, AnswerMilliseconds, nullptr, nullptr);
    guint32 answer = 0;
    if (reply) {
        g_variant_get(reply, "(u)", &answer);
        g_variant_unref(reply);
    }
    if (answer == PrimaryOwner)
        return Result::Held;
    release();
    return Result::NotHeld;
}

void BusNameHold::release()
{
    if (!connection)
        return;
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
    connection = nullptr;
}
