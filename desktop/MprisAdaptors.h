// The two MPRIS interfaces as the bus sees them; each call goes to the MprisService that owns them.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

// Naming the class is enough here, since the adaptors hold only a pointer to it.
class MprisService;

// The root interface: what the player is and can do, apart from playback. Qt takes the bus
// interface name from the class info, the properties from Q_PROPERTY and the methods from the
// public slots.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    explicit MprisRootAdaptor(MprisService* service);

    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    // Tells clients not to look for the optional TrackList interface.
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Vellumtrope"); }
    // By MPRIS rules this is the desktop file's name without its ".desktop" ending.
    QString desktopEntry() const { return QStringLiteral("vellumtrope"); }
    QStringList supportedUriSchemes() const;
    QStringList supportedMimeTypes() const;

public slots:
    // Slot names are the method names on the bus, so their capitals must stay.
    void Raise();
    void Quit();

private:
    MprisService* service;
};

// The playback interface. Property reads are answered at the moment of asking; changes are
// announced by MprisService::announceChanges, not by the adaptor.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canControl)
    Q_PROPERTY(bool CanGoPrevious READ canControl)
    Q_PROPERTY(bool CanPlay READ canControl)
    Q_PROPERTY(bool CanPause READ canControl)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    explicit MprisPlayerAdaptor(MprisService* service);

    QString playbackStatus() const;
    // The player plays at its normal speed only.
    double rate() const { return 1.0; }
    // A write is accepted and has no effect, so Rate still reads 1.0 afterwards.
    void setRate(double) {}
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    qlonglong position() const;
    bool canSeek() const;
    // Stands behind five properties, CanGoNext to CanPause and CanControl. As it never changes,
    // the service's snapshot can leave them out.
    bool canControl() const { return true; }

public slots:
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void OpenUri(const QString& uri);
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position);

signals:
    void Seeked(qlonglong position);

private:
    // Not owned here: the service is the parent and deletes the adaptor.
    MprisService* service;
};
