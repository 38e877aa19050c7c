// The player window: transport buttons, the current location, elapsed seconds and level meters,
// refreshed by a 33 ms tick that also moves the playlist on when a track ends.
#pragma once

#include "control/PlayerControl.h"
#include "settings/SettingsStore.h"

#include <QDialog>
#include <QIcon>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

class AudioEngine;
class Playlist;
class Mixer;
class QLineEdit;
class QProgressBar;
class QSlider;

class CQ58_2Dlg : public QDialog, public PlayerControl {
    Q_OBJECT
public:
    // The engine is used, not owned. settingsPath is fixed here for the whole run.
    CQ58_2Dlg(AudioEngine& engine, std::string settingsPath = "settings.xml", QWidget* parent = nullptr);
    ~CQ58_2Dlg() override;

    // Start-up sequence: companion windows, stored positions, default location, the tick.
    void OnInitDialog();

    void startTrack() override;
    // The mixer's volume, mute, pan and equaliser onto a freshly started channel.
    void applyMixerState();

    void next() override;
    void previous() override;
    void openLocations(const std::vector<std::string>& locations) override;
    PlaybackState playbackState() override;
    int getPosition() override;
    float mixerVolume() override;
    void changeMixerVolume(float volume) override;
    engine::SoundTags currentTags() override;
    void raiseWindows() override;
    void quit() override;

    // Forwarding operations: the mixer reaches the engine only through these.
    void stop() override;
    void togglePause() override;
    int getLength() override;
    int getDefaultFrequency() override;
    void seek(int samples) override;
    void setVolume(float volume) override;
    void setMute(bool mute) override;
    void setPan(float pan) override;
    int getDriverCount() override;
    std::string getDriverName(int index) override;
    void setDriver(int index) override;
    std::uint32_t getDriverListChanges() override;
    int getCurrentDriver() override;
    void setSpeakerMode(int mode) override;
    void setEqualiserBand(int band, float centre, float width, float gain) override;
    void setEqualiserBypass(bool bypass) override;

    // Handlers, public so that tests drive the window the way its controls do.
    void OnPlay();
    void OnPause();
    void OnStop();
    void OnPrevious();
    void OnNext();
    void OnShowPlaylist();
    void OnShowMixer();
    void OnTimer();
    void OnSeekReleased();
    void OnClose();

    double elapsedSeconds = 0;
    float lengthDisplay = 0;
    int levelLeft = 0;
    int levelRight = 0;
    int lengthSamples = 0;
    double positionSamples = 0;
    bool isPlaying = false;
    int frequency = 0;
    QIcon icon;
    Playlist* playlist = nullptr;
    Mixer* mixer = nullptr;
    SettingsStore settings;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The dialog or box of ours that takes the input now, if any.
    QWidget* dialogInFront() const;
    void buildControls();
    void restoreWindowPositions();
    void saveWindowPositions();
    void updateDisplays();

    AudioEngine& engine;
    std::string settingsPath;
    QProgressBar* levelBarLeft = nullptr;
    QProgressBar* levelBarRight = nullptr;
    QSlider* seekSlider = nullptr;
    QLineEdit* locationEdit = nullptr;
    QLineEdit* elapsedEdit = nullptr;
    QLineEdit* lengthEdit = nullptr;
    int tickTimer = 0;
    // What the edits show now, so that a tick formats only what changed.
    struct ShownValues {
        std::string location;
        double elapsedSeconds;
        float lengthDisplay;
    };
    std::optional<ShownValues> shown;
};
