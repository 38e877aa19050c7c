// The player on the session bus as org.mpris.MediaPlayer2.vellumtrope: media keys, desktop sound
// widgets and playerctl drive it, and a second launch hands its locations over through it.
#pragma once

#include "control/PlayerControl.h"

#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <string>
#include <vector>

class MprisService : public QObject {
    Q_OBJECT
public:
    enum class Claim { Owned, HeldByAnother, NoBus };
    static const QString ServiceName;

    MprisService();

    // Connects to the session bus and asks for the name. Without a session bus there is nothing to
    // do and nothing to say. May run on another thread, before attach.
    Claim claim();
    // Calls arriving before the player is attached wait in the event queue; the event loop runs
    // only once it is.
    void attach(PlayerControl& player);

    // org.mpris.MediaPlayer2
    void raise();
    void quit();
    // org.mpris.MediaPlayer2.Player
    void play();
    void pause();
    void playPause();
    void stop();
    void next();
    void previous();
    void openUri(const QString& uri);
    void seek(qlonglong offsetMicroseconds);
    void setPosition(const QString& trackId, qlonglong microseconds);

    QString playbackStatus() const;
    QVariantMap metadata() const;
    qlonglong position() const;
    double volume() const;
    void setVolume(double volume);
    bool canSeek() const;

signals:
    void seeked(qlonglong microseconds);

private:
    // Runs a call on the player now, or once the player has finished opening a location; then
    // announces what it changed.
    void whenIdle(const std::function<void()>& action);
    QVariantMap snapshot() const;
    bool soundHeard() const;
    // Emits PropertiesChanged for every player property that differs from what was last announced.
    void announceChanges();
    QString trackId() const;
    // The length in microseconds; 0 when unknown.
    qlonglong lengthMicroseconds() const;
    void seekTo(qlonglong microseconds);

    PlayerControl* player = nullptr;
    bool onBus = false;
    QVariantMap announced;
    QTimer changeWatch;
    // OpenUri calls in quick succession (a second launch with several locations) form one batch:
    // all appended in order, the first played.
    std::vector<std::string> openBatch;
    QTimer openBatchTimer;
    // Each new track gets a new id: counted from the location and start seen last.
    mutable std::string trackLocation;
    mutable bool trackWasStarted = false;
    mutable int trackNumber = 0;
};
