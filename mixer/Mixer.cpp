/*
 * Drives the player's sound settings from one window: handlers turn widget states into values,
 * mostly through mixermath, and pass them on through parent. The constructor builds the widgets;
 * create() must follow once to give them ranges and starting values. Equaliser values live in
 * eqCentre, eqWidth and eqGain, which the entry boxes are read into and written from, while the
 * band sliders show the gain alone. Moving a slider from code does not run its handler, so such
 * code updates the members and the player itself.
 */
#include "mixer/Mixer.h"

#include "shell/DialogUnits.h"
#include "shell/MessageBox.h"
#include "mixer/MixerMath.h"
#include "mixer/ReleaseSlider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The band sliders take IdFirstBand + band, so ten bands fill 1039 to 1048 and end just below
// IdSpeakerMode; an eleventh would share its number.
enum ControlId {
    IdVolume = 1037, IdPan = 1038, IdFirstBand = 1039, IdSpeakerMode = 1049, IdMute = 1050,
    IdCentre = 1051, IdEqEnabled = 1052, IdHide = 1055, IdApplyEq = 1067, IdSetDefault = 1068,
    IdDriver = 1074,
};
constexpr int IdMainMixerButton = 1020;

// One band's column, positions in dialog units. Band 0 has its slider at x 11 and its boxes at x
// 7: centre 1066, width 1028, gain 1056.
struct BandLayout {
    int sliderX;
    int centreId, widthId, gainId;
    int boxX;
};
// The box IDs do not run in band order; this pairing is what the template gives.
constexpr BandLayout bandLayout[Mixer::BandCount] = {
    {11, 1066, 1028, 1056, 7},     {33, 1019, 1029, 1057, 31},    {58, 1020, 1030, 1058, 55},
    {83, 1021, 1031, 1059, 79},    {108, 1025, 1035, 1063, 103},  {133, 1022, 1032, 1060, 127},
    {158, 1023, 1033, 1061, 151},  {183, 1024, 1034, 1062, 175},  {208, 1026, 1053, 1064, 199},
    {233, 1027, 1054, 1065, 223},
};

constexpr float defaultCentre[Mixer::BandCount] = {70, 180, 320, 640, 1200, 3000, 6000, 12000, 14000, 20000};
constexpr float defaultWidth = 0.5f;
constexpr float defaultGain = 100.0f;
// The slider position for defaultGain: 200 - 100 = 100. The two must change together, as the
// defaults set sliders and gains separately.
constexpr int flatBandPosition = 100;

// Devices come and go rarely; a glance twice a second keeps the list current at no cost.
constexpr int DeviceWatchMs = 500;

// OnSpeakerMode passes the position in this list to the player as the mode, so the order matters
// as much as the names.
const char* const speakerModes[] = {"DEFAULT", "MONO", "STEREO", "QUAD", "SURROUND", "5.1", "7.1", "PROLOGIC"};

} // namespace

Mixer::Mixer(PlayerControl* player, QWidget* owner)
    : ToolWindow(owner, IdMainMixerButton),
      parent(player)
{
    Q_ASSERT(parent);
    buildControls();
}

void Mixer::buildControls()
{
    setWindowTitle(QStringLiteral("Mixer"));
    setFont(QFont(QStringLiteral("MS Shell Dlg"), 8));
    const DialogUnits dlu(font());

    // Made first so that it lies beneath the equaliser's controls and never takes their clicks.
    auto* eqGroup = new QGroupBox(QStringLiteral("EQ"), this);
    eqGroup->setGeometry(dlu.rect(4, 82, 249, 122));

    volumeSlider = new ReleaseSlider(Qt::Vertical, this);
    setControlId(volumeSlider, IdVolume);
    volumeSlider->setGeometry(dlu.rect(7, 9, 14, 46));
    connect(volumeSlider, &ReleaseSlider::released, this, &Mixer::OnVolumeReleased);

    panSlider = new ReleaseSlider(Qt::Horizontal, this);
    setControlId(panSlider, IdPan);
    panSlider->setGeometry(dlu.rect(29, 23, 55, 13));
    connect(panSlider, &ReleaseSlider::released, this, &Mixer::OnPanReleased);

    for (int band = 0; band < BandCount; ++band) {
        auto* slider = new ReleaseSlider(Qt::Vertical, this);
        setControlId(slider, IdFirstBand + band);
        slider->setGeometry(dlu.rect(bandLayout[band].sliderX, 89, 14, 49));
        connect(slider, &ReleaseSlider::released, this, [this, band] { onBandReleased(band); });
        bandSliders[band] = slider;
    }

    // A combo's second size is its dropped list; the closed box keeps its natural height.
    auto placeCombo = [&](QComboBox* combo, int id, int x, int y, int width) {
        setControlId(combo, id);
        combo->move(dlu.x(x), dlu.y(y));
        combo->resize(dlu.x(width), combo->sizeHint().height());
    };
    speakerModeCombo = new QComboBox(this);
    speakerModeCombo->setEditable(true);
    // Typed text is not added as an item: the item's index is the mode sent to the player, and an
    // extra item would stand for none.
    speakerModeCombo->setInsertPolicy(QComboBox::NoInsert);
    placeCombo(speakerModeCombo, IdSpeakerMode, 108, 40, 122);
    connect(speakerModeCombo, &QComboBox::activated, this, &Mixer::OnSpeakerMode);

    auto addCheck = [&](int id, const char* text, QRect place, void (Mixer::*handler)()) {
        auto* check = new QCheckBox(QString::fromLatin1(text), this);
        setControlId(check, id);
        check->setGeometry(place);
        connect(check, &QCheckBox::clicked, this, handler);
        return check;
    };
    auto addButton = [&](int id, const char* text, QRect place, void (Mixer::*handler)()) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        setControlId(button, id);
        button->setGeometry(place);
        // In a dialog Qt lets Enter press an auto-default button, which would catch an Enter typed
        // into one of the boxes.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
    };
    muteCheck = addCheck(IdMute, "MUTE", dlu.rect(6, 66, 34, 10), &Mixer::OnMute);
    addButton(IdCentre, "|", dlu.rect(50, 34, 13, 9), &Mixer::centrePan);
    eqEnabledCheck = addCheck(IdEqEnabled, "EQ Enabled", dlu.rect(198, 188, 50, 10), &Mixer::applyEqualiserSwitch);
    addButton(IdHide, "Hide", dlu.rect(11, 273, 42, 9), &Mixer::OnHide);

    auto addBox = [&](int id, int x, int y) {
        auto* box = new QLineEdit(this);
        setControlId(box, id);
        box->setGeometry(dlu.rect(x, y, 24, 12));
        return box;
    };
    for (int band = 0; band < BandCount; ++band) {
        const BandLayout& layout = bandLayout[band];
        centreBoxes[band] = addBox(layout.centreId, layout.boxX, 139);
        widthBoxes[band] = addBox(layout.widthId, layout.boxX, 152);
        gainBoxes[band] = addBox(layout.gainId, layout.boxX, 165);
    }

    addButton(IdApplyEq, "Apply EQ", dlu.rect(8, 185, 50, 14), &Mixer::applyEqualiser);
    addButton(IdSetDefault, "Set Default", dlu.rect(63, 185, 50, 14), &Mixer::restoreEqualiserDefaults);

    driverCombo = new QComboBox(this);
    placeCombo(driverCombo, IdDriver, 107, 19, 122);
    connect(driverCombo, &QComboBox::activated, this, &Mixer::OnDriver);

    setFixedSize(dlu.x(256), dlu.y(289));
    move(dlu.x(1), dlu.y(200));
}

// Call it once: a second call would list the speaker modes twice and start another timer. Of the
// settings only the mute is sent to the player; the rest are set to matching pairs of widget and
// member, such as volume slider 0 for 1.0 and pan slider 50 for 0.0.
int Mixer::create()
{
    volumeSlider->setRange(0, mixermath::VolumeRange);
    volumeSlider->setValue(0);
    panSlider->setRange(0, mixermath::PanRange);
    panSlider->setValue(mixermath::PanRange / 2);

    mute = muteCheck->isChecked() ? 1 : 0;
    parent->setMute(mute != 0);
    volume = 1.0f;
    pan = 0.0f;

    for (ReleaseSlider* slider : bandSliders) {
        slider->setRange(0, mixermath::BandRange);
        slider->setValue(flatBandPosition);
    }

    for (const char* mode : speakerModes)
        speakerModeCombo->addItem(QString::fromLatin1(mode));
    speakerModeCombo->setCurrentIndex(0);

    eqEnabledCheck->setChecked(true);
    setEqualiserDefaults();

    // Read before the list is filled: if a device changes in between, the stored number is out of
    // date and the next timer tick fills the list again.
    driverListChanges = parent->getDriverListChanges();
    fillDrivers();
    auto* deviceWatch = new QTimer(this);
    connect(deviceWatch, &QTimer::timeout, this, &Mixer::followDevices);
    deviceWatch->start(DeviceWatchMs);

    showValues();
    return 1;
}

void Mixer::OnVolumeReleased()
{
    volume = mixermath::volumeFromPosition(volumeSlider->value());
    parent->setVolume(volume);
}

void Mixer::changeVolume(float newVolume)
{
    // A value that is not a number (a client on the bus may send one) is no volume at all.
    if (std::isnan(newVolume))
        return;
    // The volume is clamped and rounded to a slider step: 0.333 goes to position 67 and is then
    // applied as 0.33.
    volumeSlider->setValue(mixermath::positionFromVolume(newVolume));
    OnVolumeReleased();
}

void Mixer::OnPanReleased()
{
    // Position 75 gives (75 - 50) / 50 = 0.5, halfway to the right.
    pan = mixermath::panFromPosition(panSlider->value());
    parent->setPan(pan);
}

void Mixer::OnMute()
{
    mute = muteCheck->isChecked() ? 1 : 0;
    parent->setMute(mute != 0);
}

void Mixer::centrePan()
{
    pan = 0.0f;
    parent->setPan(0.0f);
    panSlider->setValue(mixermath::PanRange / 2);
}

// The engine releases its system and keeps the layout for the next one; the track stops.
void Mixer::OnSpeakerMode()
{
    parent->setSpeakerMode(speakerModeCombo->currentIndex());
    parent->setPan(pan);
}

void Mixer::OnDriver()
{
    // The list position serves as the device number, because fillDrivers adds the names in the
    // player's own order.
    parent->setDriver(driverCombo->currentIndex());
    centrePan();
    parent->setPan(pan);
}

// Refilling does not switch outputs: OnDriver listens to activated, which Qt emits for a user's
// choice, not for clear or setCurrentIndex. With no devices the selection is -1, none.
void Mixer::fillDrivers()
{
    driverCombo->clear();
    driverCount = parent->getDriverCount();
    for (int index = 0; index < driverCount; ++index)
        driverCombo->addItem(QFile::decodeName(QByteArray::fromStdString(parent->getDriverName(index))));
    driverCombo->setCurrentIndex(driverCombo->count() > 0 ? parent->getCurrentDriver() : -1);
}

void Mixer::followDevices()
{
    const std::uint32_t changes = parent->getDriverListChanges();
    if (changes == driverListChanges)
        return;
    driverListChanges = changes;
    fillDrivers();
}

void Mixer::OnHide()
{
    // The window is hidden, not destroyed, so its values and the device timer live on.
    hide();
    ownerButton()->setEnabled(true);
}

void Mixer::setEqualiserDefaults()
{
    for (int band = 0; band < BandCount; ++band) {
        eqCentre[band] = defaultCentre[band];
        eqWidth[band] = defaultWidth;
        eqGain[band] = defaultGain;
    }
}

// Boxes and members hold percent while the player takes a factor: 50 is sent as 0.5. The band
// indexes the arrays unchecked and must be 0 to 9.
void Mixer::sendBand(int band, float gainPercent)
{
    parent->setEqualiserBand(band, eqCentre[band], eqWidth[band], mixermath::gainFactor(gainPercent));
}

void Mixer::applyEqualiser()
{
    readBoxes();   // a bad box has been reported; the bands go out as the values now stand
    for (int band = 0; band < BandCount; ++band)
        sendBand(band, eqGain[band]);
    // A typed gain beyond the slider's reach is still sent as typed: 250 goes out as 2.5 while the
    // slider stops at position 0, its top.
    for (int band = 0; band < BandCount; ++band)
        bandSliders[band]->setValue(mixermath::bandPositionFromGain(eqGain[band]));
}

void Mixer::onBandReleased(int band)
{
    // Read first, since showValues below rewrites the boxes and would discard edits not yet
    // applied. The slider's gain then replaces whatever its own box held.
    readBoxes();
    const float gain = mixermath::bandGainFromPosition(bandSliders[band]->value());
    eqGain[band] = gain;
    showValues();
    sendBand(band, gain);
}

void Mixer::restoreEqualiserDefaults()
{
    for (ReleaseSlider* slider : bandSliders)
        slider->setValue(flatBandPosition);
    setEqualiserDefaults();
    showValues();
    for (int band = 0; band < BandCount; ++band)
        sendBand(band, eqGain[band]);
}

void Mixer::applyEqualiserSwitch()
{
    parent->setEqualiserBypass(!eqEnabledCheck->isChecked());
}

// The pointers lead into this window's own arrays, so they hold as long as the window lives.
// Indices 0 to 9 are centres, 10 to 19 gains, 20 to 29 widths.
std::vector<Mixer::BoxField> Mixer::boxFields()
{
    // The exchange takes the top row, then the bottom row, then the middle row.
    std::vector<BoxField> fields;
    const auto addRow = [&](const std::array<QLineEdit*, BandCount>& boxes, std::array<float, BandCount>& values) {
        for (int band = 0; band < BandCount; ++band)
            fields.push_back({boxes[band], &values[band]});
    };
    addRow(centreBoxes, eqCentre);
    addRow(gainBoxes, eqGain);
    addRow(widthBoxes, eqWidth);
    return fields;
}

void Mixer::readBoxes()
{
    const std::vector<BoxField> fields = boxFields();
    std::vector<std::string> texts;
    std::vector<float> values;
    // Starting from the present values lets fields that readValues does not reach keep theirs when
    // the whole set is written back. If index 12, the third gain, is no number, the ten centres
    // and first two gains are taken and the rest stay.
    for (const BoxField& field : fields) {
        texts.push_back(field.box->text().toStdString());
        values.push_back(*field.value);
    }
    const std::optional<std::size_t> bad = mixermath::readValues(texts, values);
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i].value = values[i];
    if (bad) {
        showMessage("Enter a number.");
        fields[*bad].box->setFocus();
    }
}

// Six significant digits are shown, so a longer entry is rounded once it is read back: 1234567
// shows as 1.23457e+06 and reads as 1234570.
void Mixer::showValues()
{
    for (const BoxField& field : boxFields())
        field.box->setText(QString::fromStdString(mixermath::formatValue(*field.value)));
}
