/*
 * Carries bus calls and property reads over to MprisService. The adaptors keep no player state:
 * commands and changing values go straight to the service, and its seeked signal comes back out
 * through the player adaptor.
 */
#include "desktop/MprisAdaptors.h"

#include "desktop/MprisService.h"

// The owner is also the QObject parent. That is how Qt finds the adaptor when the service is
// registered with ExportAdaptors, and what deletes it.
MprisRootAdaptor::MprisRootAdaptor(MprisService* owner)
    : QDBusAbstractAdaptor(owner),
      service(owner)
{
}

QStringList MprisRootAdaptor::supportedUriSchemes() const
{
    return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")};
}

// The seven formats the player opens.
QStringList MprisRootAdaptor::supportedMimeTypes() const
{
    return {QStringLiteral("audio/mpeg"),    QStringLiteral("audio/x-wav"), QStringLiteral("audio/ogg"),
            QStringLiteral("audio/flac"),    QStringLiteral("audio/x-ms-wma"), QStringLiteral("audio/midi"),
            QStringLiteral("audio/x-s3m")};
}

void MprisRootAdaptor::Raise() { service->raise(); }
void MprisRootAdaptor::Quit() { service->quit(); }

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* owner)
    : QDBusAbstractAdaptor(owner),
      service(owner)
{
    // Joins signal to signal: a seeked from the service leaves on the bus as this interface's
    // Seeked.
    connect(service, &MprisService::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const { return service->playbackStatus(); }
QVariantMap MprisPlayerAdaptor::metadata() const { return service->metadata(); }
double MprisPlayerAdaptor::volume() const { return service->volume(); }
void MprisPlayerAdaptor::setVolume(double volume) { service->setVolume(volume); }
qlonglong MprisPlayerAdaptor::position() const { return service->position(); }
bool MprisPlayerAdaptor::canSeek() const { return service->canSeek(); }

void MprisPlayerAdaptor::Play() { service->play(); }
void MprisPlayerAdaptor::Pause() { service->pause(); }
void MprisPlayerAdaptor::PlayPause() { service->playPause(); }
void MprisPlayerAdaptor::Stop() { service->stop(); }
void MprisPlayerAdaptor::Next() { service->next(); }
void MprisPlayerAdaptor::Previous() { service->previous(); }
void MprisPlayerAdaptor::OpenUri(const QString& uri) { service->openUri(uri); }
// The offset is relative and in microseconds; a negative one goes back.
void MprisPlayerAdaptor::Seek(qlonglong offset) { service->seek(offset); }
// The path is unwrapped to a plain string, because the service compares it with its own trackId().
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position)
{
    service->setPosition(trackId.path(), position);
}
