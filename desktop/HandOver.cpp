/*
 * Passes locations to the running player as blocking method calls on the session bus. handOver
 * picks the interface and method, and call sends one message and reduces the answer to yes or no.
 */
#include "desktop/HandOver.h"

#include "desktop/LocationUri.h"
#include "desktop/MprisService.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {

constexpr int ReplyTimeoutMilliseconds = 5000;

// An error reply, a timeout or a missing bus gives a message of another type, so each of them
// counts as false.
bool call(const QString& interface, const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(MprisService::ServiceName, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                          interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, ReplyTimeoutMilliseconds);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

bool handOver(const std::vector<std::string>& locations)
{
    if (locations.empty())
        return call(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Raise"));
    bool taken = true;
    // The call stands to the left of &&, so one refusal does not keep the later locations from
    // being sent.
    for (const std::string& location : locations)
        taken = call(QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("OpenUri"),
                     {QString::fromStdString(uriFromLocation(location))}) && taken;
    return taken;
}
