#include "app/start/BusNameHold.h"

#include <dbus/dbus.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// A bus that does not answer the request for the name within this leaves the name to the windows,
// which wait for it. (libdbus's greeting before it has no bound of ours: its handshake waits on.)
constexpr int AnswerMilliseconds = 1000;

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
    DBusError error;
    dbus_error_init(&error);
    // A connection of its own (not libdbus's shared one), so that closing it gives the name back.
    connection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!connection) {
        dbus_error_free(&error);
        return Result::NoBus;
    }
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    // RequestName as dbus_bus_request_name asks it, with a bound of our own.
    DBusMessage* request = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS,
                                                        "RequestName");
    dbus_uint32_t flags = DBUS_NAME_FLAG_ALLOW_REPLACEMENT | DBUS_NAME_FLAG_DO_NOT_QUEUE;
    dbus_uint32_t answer = 0;
    if (request && dbus_message_append_args(request, DBUS_TYPE_STRING, &name, DBUS_TYPE_UINT32, &flags,
                                            DBUS_TYPE_INVALID)) {
        if (DBusMessage* reply =
                dbus_connection_send_with_reply_and_block(connection, request, AnswerMilliseconds, &error)) {
            if (!dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &answer, DBUS_TYPE_INVALID))
                answer = 0;
            dbus_message_unref(reply);
        }
    }
    if (request)
        dbus_message_unref(request);
    dbus_error_free(&error);
    if (answer == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
        return Result::Held;
    release();
    return Result::NotHeld;
}

void BusNameHold::release()
{
    if (!connection)
        return;
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    connection = nullptr;
}
