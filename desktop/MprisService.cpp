/*
 * Puts the player on the session bus, turns requests into PlayerControl calls and tells listeners
 * what changed. claim takes the name first; attach then supplies the player and starts a timer
 * that compares snapshots of the properties. Playback commands pass through whenIdle, which holds
 * them back while a location is being opened and announces their effect at once. Times on the bus
 * are in microseconds, while the player counts in frames, so the conversions are made here.
 */
#include "desktop/MprisService.h"

#include "app/start/BusNameHold.h"
#include "desktop/LocationUri.h"
#include "desktop/MprisAdaptors.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <functional>
#include <utility>

namespace {

const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
constexpr int ChangeWatchMilliseconds = 200;
constexpr int OpenBatchMilliseconds = 150;
constexpr int BusyRetryMilliseconds = 20;

// Bytes that are not valid UTF-8 become replacement characters.
QString text(const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

} // namespace

const QString MprisService::ServiceName = QString::fromLatin1(PlayerBusName);

MprisService::MprisService()
{
    // Neither pointer is kept: the adaptors belong to this object as children, where
    // ExportAdaptors finds them.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    changeWatch.setInterval(ChangeWatchMilliseconds);
    connect(&changeWatch, &QTimer::timeout, this, &MprisService::announceChanges);
    openBatchTimer.setSingleShot(true);
    openBatchTimer.setInterval(OpenBatchMilliseconds);
    // The batch is moved out before whenIdle, which may have to wait. URIs arriving in the
    // meantime then start a batch of their own, and none is opened twice.
    connect(&openBatchTimer, &QTimer::timeout, this, [this] {
        whenIdle([this, batch = std::exchange(openBatch, {})] { player->openLocations(batch); });
    });
}

MprisService::Claim MprisService::claim()
{
    if (!sessionBusConfigured())
        return Claim::NoBus;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Claim::NoBus;
    // The object first, so that nobody who finds the name finds it empty.
    bus.registerObject(ObjectPath, this, QDBusConnection::ExportAdaptors);
    // The player's start may hold the name already, allowing it to be replaced: it passes to this
    // connection. A player that runs holds it here, where it is never replaced.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        ServiceName, QDBusConnectionInterface::ReplaceExistingService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        // Set only on success. Without it attach starts no watch and announceChanges sends
        // nothing.
        onBus = true;
        return Claim::Owned;
    }
    // An invalid reply from the bus ends here too, and is also given as HeldByAnother.
    bus.unregisterObject(ObjectPath);
    return Claim::HeldByAnother;
}

void MprisService::attach(PlayerControl& controlled)
{
    player = &controlled;
    if (!onBus)
        return;
    // The starting state is taken before the timer runs, so the first signal holds only what has
    // changed since attach. The timer catches changes that did not come through whenIdle, such as
    // a track ending by itself.
    announced = snapshot();
    changeWatch.start();
}

// A slow stream keeps the event loop turning while it opens; a call arriving then waits for it.
void MprisService::whenIdle(const std::function<void()>& action)
{
    if (!player)
        return;
    if (player->opening) {
        // The action is copied into the timer and may run long after the caller has returned, so
        // actions must capture values, not references to locals. The check repeats every 20 ms
        // until opening is over.
        QTimer::singleShot(BusyRetryMilliseconds, this, [this, action] { whenIdle(action); });
        return;
    }
    // The player is known to be set from here on, so actions use it without a test of their own.
    action();
    announceChanges();
}

// Neither waits for an open to end: its message box would hold them until the user answers it.
void MprisService::raise()
{
    if (player)
        player->raiseWindows();
}

// After the reply has left: the window's end ends the program.
void MprisService::quit()
{
    QTimer::singleShot(0, this, [this] {
        if (player)
            player->quit();
    });
}

// The player has only a toggle for pausing, so the state is read first: a Play while already
// playing must not pause. It is read inside the action because it may change during the wait.
void MprisService::play()
{
    whenIdle([this] {
        const auto state = player->playbackState();
        if (state == PlayerControl::PlaybackState::Paused)
            player->togglePause();
        else if (state == PlayerControl::PlaybackState::Stopped)
            player->startTrack();
    });
}

// Does nothing when paused or stopped, so a repeated Pause does not resume the sound.
void MprisService::pause()
{
    whenIdle([this] {
        if (player->playbackState() == PlayerControl::PlaybackState::Playing)
            player->togglePause();
    });
}

void MprisService::playPause()
{
    whenIdle([this] {
        if (player->playbackState() == PlayerControl::PlaybackState::Stopped)
            player->startTrack();
        else
            player->togglePause();
    });
}

void MprisService::stop() { whenIdle([this] { player->stop(); }); }
void MprisService::next() { whenIdle([this] { player->next(); }); }
void MprisService::previous() { whenIdle([this] { player->previous(); }); }

void MprisService::openUri(const QString& uri)
{
    const auto location = locationFromUri(uri.toStdString());
    // A URI of another scheme is dropped without an answer.
    if (!location)
        return;
    openBatch.push_back(*location);
    // Starting a running timer sets it back, so the batch closes 150 ms after the last URI. Two
    // URIs at 0 and 100 ms are opened together at 250 ms.
    openBatchTimer.start();
}

void MprisService::seek(qlonglong offset)
{
    whenIdle([this, offset] {
        if (!canSeek())
            return;
        // Compared before adding: a client's offset may be as large as its type allows.
        const qlonglong here = position();
        // At 50 s of a 60 s track, an offset of 15 s exceeds the 10 s left and goes to the next
        // track, while one of -70 s gives -20 s and is raised to 0.
        if (offset > lengthMicroseconds() - here)
            player->next();
        else
            seekTo(std::max<qlonglong>(0, here + offset));
    });
}

// A request naming another track comes from a client that has not yet seen the change, and is
// ignored. Positions outside the track are ignored as well, not clamped.
void MprisService::setPosition(const QString& track, qlonglong microseconds)
{
    whenIdle([this, track, microseconds] {
        if (canSeek() && track == trackId() && microseconds >= 0 && microseconds <= lengthMicroseconds())
            seekTo(microseconds);
    });
}

// Callers check canSeek first, which guarantees a player and a frequency above zero. At 44100 Hz,
// 2500000 microseconds become frame 110250. The signal is needed because Position is not among the
// announced properties.
void MprisService::seekTo(qlonglong microseconds)
{
    const int frequency = player->getDefaultFrequency();
    player->seek(static_cast<int>(microseconds * frequency / 1000000));
    emit seeked(microseconds);
}

// Playing or paused: the sound's tags, length and position mean something.
bool MprisService::soundHeard() const
{
    return player && player->playbackState() != PlayerControl::PlaybackState::Stopped;
}

QString MprisService::playbackStatus() const
{
    if (!player)
        return QStringLiteral("Stopped");
    switch (player->playbackState()) {
    case PlayerControl::PlaybackState::Playing: return QStringLiteral("Playing");
    case PlayerControl::PlaybackState::Paused: return QStringLiteral("Paused");
    case PlayerControl::PlaybackState::Stopped: break;
    }
    return QStringLiteral("Stopped");
}

// Counts as it is asked: a new location, or trackStarted going from false to true, raises the
// number. The same file started again can therefore get a new id. The values seen are stored at
// once, so a second call without a change returns the same id.
QString MprisService::trackId() const
{
    if (!player)
        return QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    if (player->location != trackLocation || (player->trackStarted && !trackWasStarted))
        ++trackNumber;
    trackLocation = player->location;
    trackWasStarted = player->trackStarted;
    return QStringLiteral("/org/vellumtrope/track/%1").arg(trackNumber);
}

QVariantMap MprisService::metadata() const
{
    QVariantMap data;
    data.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId())));
    if (!player)
        return data;
    data.insert(QStringLiteral("xesam:url"), text(uriFromLocation(player->location)));
    // While stopped, only the id and the URL are given.
    if (!soundHeard())
        return data;
    const engine::SoundTags tags = player->currentTags();
    if (!tags.title.empty())
        data.insert(QStringLiteral("xesam:title"), text(tags.title));
    // MPRIS defines the artist as a list of strings, even for one name.
    if (!tags.artist.empty())
        data.insert(QStringLiteral("xesam:artist"), QStringList{text(tags.artist)});
    if (!tags.album.empty())
        data.insert(QStringLiteral("xesam:album"), text(tags.album));
    // An unknown length is left out, not sent as zero.
    if (const qlonglong length = lengthMicroseconds(); length > 0)
        data.insert(QStringLiteral("mpris:length"), length);
    return data;
}

qlonglong MprisService::lengthMicroseconds() const
{
    if (!soundHeard())
        return 0;
    const int frames = player->getLength();   // -1: unknown (a stream)
    const int frequency = player->getDefaultFrequency();
    // Widened before multiplying, since frames times a million soon exceeds an int. 441000 frames
    // at 44100 Hz give 10000000 microseconds.
    return frames > 0 && frequency > 0 ? static_cast<qlonglong>(frames) * 1000000 / frequency : 0;
}

qlonglong MprisService::position() const
{
    if (!soundHeard())
        return 0;
    const int frequency = player->getDefaultFrequency();
    return frequency > 0 ? static_cast<qlonglong>(player->getPosition()) * 1000000 / frequency : 0;
}

double MprisService::volume() const { return player ? player->mixerVolume() : 1.0; }

void MprisService::setVolume(double volume)
{
    whenIdle([this, volume] { player->changeMixerVolume(static_cast<float>(volume)); });
}

// False when stopped or when the length is unknown, as with a stream. True implies that the player
// is set and its frequency is positive.
bool MprisService::canSeek() const { return lengthMicroseconds() > 0; }

// Position is left out: it changes all the time and listeners ask for it (the Seeked signal
// tells of jumps).
QVariantMap MprisService::snapshot() const
{
    // The keys must be the exact D-Bus property names, because announceChanges copies them into
    // its signal.
    return {{QStringLiteral("PlaybackStatus"), playbackStatus()},
            {QStringLiteral("Metadata"), metadata()},
            {QStringLiteral("Volume"), volume()},
            {QStringLiteral("CanSeek"), canSeek()}};
}

void MprisService::announceChanges()
{
    if (!onBus || !player)
        return;
    const QVariantMap now = snapshot();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    announced = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The order is fixed by the standard signal: interface, changed values, then names of
    // properties invalidated without a value, here none.
    signal << PlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}
