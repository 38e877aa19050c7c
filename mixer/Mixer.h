// The mixer window: volume, mute, pan, speaker layout, output device and the ten-band equaliser.
// It holds what outlasts a track and reaches the engine only through the main window.
#pragma once

#include "control/PlayerControl.h"
#include "shell/ToolWindow.h"

#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class ReleaseSlider;

class Mixer : public ToolWindow {
    Q_OBJECT
public:
    static constexpr int BandCount = 10;

    // `parent` is the player it drives; `owner` the window it belongs to.
    Mixer(PlayerControl* parent, QWidget* owner);

    // Sets the initial state of every control; the window stays hidden. Returns 1.
    int create();
    void centrePan();
    // Reads the boxes and sends all ten bands; moves the band trackbars to the gains read.
    void applyEqualiser();
    void onBandReleased(int band);
    void restoreEqualiserDefaults();
    // Bypasses the ten bands while "EQ Enabled" is clear.
    void applyEqualiserSwitch();

    // Handlers, public so that tests drive the window as its controls do.
    void OnVolumeReleased();
    // Moves the volume slider to `volume` (0..1) and applies it, as releasing the slider there would.
    void changeVolume(float volume);
    void OnPanReleased();
    void OnMute();
    void OnSpeakerMode();
    void OnDriver();
    void OnHide();

    float volume = 1.0f;
    int mute = 0;
    float pan = 0.0f;
    PlayerControl* parent;
    int dialogId = 132;
    ReleaseSlider* volumeSlider = nullptr;
    QCheckBox* muteCheck = nullptr;
    ReleaseSlider* panSlider = nullptr;
    QComboBox* speakerModeCombo = nullptr;
    int driverCount = 0;
    std::array<float, BandCount> eqCentre{};
    std::array<float, BandCount> eqGain{};
    std::array<ReleaseSlider*, BandCount> bandSliders{};
    std::array<float, BandCount> eqWidth{};
    QCheckBox* eqEnabledCheck = nullptr;
    QComboBox* driverCombo = nullptr;

private:
    void buildControls();
    // The device list as the engine has it now, showing the output the sound goes to.
    void fillDrivers();
    void followDevices();
    void setEqualiserDefaults();
    struct BoxField {
        QLineEdit* box;
        float* value;
    };
    std::vector<BoxField> boxFields();
    // The boxes to the values in the exchange's order, up to the first box that is not a number,
    // which is reported and gets the focus.
    void readBoxes();
    void showValues();
    void sendBand(int band, float gainPercent);

    std::array<QLineEdit*, BandCount> centreBoxes{};
    std::array<QLineEdit*, BandCount> widthBoxes{};
    std::array<QLineEdit*, BandCount> gainBoxes{};
    std::uint32_t driverListChanges = 0;
};
