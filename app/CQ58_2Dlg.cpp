#include "app/CQ58_2Dlg.h"

#include "app/CQ58_2App.h"
#include "shell/DialogUnits.h"
#include "shell/LevelBar.h"
#include "app/TickMath.h"
#include "app/WindowPlacement.h"
#include "engine/AudioEngine.h"
#include "mixer/Mixer.h"
#include "playlist/Playlist.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimerEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cstring>

namespace {

constexpr int TickMilliseconds = 33;
const char* const defaultLocation = VT_DEFAULT_LOCATION;

enum ControlId {
    IdPlay = 1010, IdPause = 1011, IdStop = 1012, IdPrevious = 1013, IdNext = 1014,
    IdPlaylist = 1015, IdSeek = 1016, IdLocation = 1017, IdElapsed = 1018, IdLength = 1019,
    IdMixer = 1020, IdInfo = 1021, IdLevelLeft = 1030, IdLevelRight = 1031,
    IdPlugins = 1035, IdConfig = 1036,
};

QLineEdit* readOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

// The application icon in every size linked into the program (resources/). They are PNG, read
// without asking each image plugin first (that loads every plugin, for nothing).
QIcon applicationIcon()
{
    QIcon sizes;
    for (const QFileInfo& image : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files)) {
        QImageReader reader(image.filePath(), "png");
        reader.setAutoDetectImageFormat(false);
        sizes.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return sizes;
}

// Replacing an edit's text only when it differs keeps thirty refreshes a second from flickering.
void showText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

// Bit for bit: -0 prints differently from 0.
template <class Number>
bool sameBits(Number a, Number b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A value that would draw the bar at the width it has already is not handed over: the bar's
// bookkeeping for a new value (it formats its hidden text and asks its style) is, after the
// position, the dearest part of the tick.
void showLevel(QProgressBar* bar, int level)
{
    const int value = std::min(level, 100);
    const int width = bar->contentsRect().width();
    if (value * width / 100 == bar->value() * width / 100)
        return;
    // Without its text the bar repaints itself only for a change of a whole chunk of its style (9 of
    // 100), so a quiet sound would never leave the empty bar on the screen. Instead it is painted
    // once for every change of width, with the next frame (enabling updates asks for the paint).
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}

} // namespace

CQ58_2Dlg::CQ58_2Dlg(AudioEngine& engineRef, std::string settingsFile, QWidget* parentWindow)
    : QDialog(parentWindow,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      icon(applicationIcon()),
      engine(engineRef),
      settingsPath(std::move(settingsFile))
{
    buildControls();
}

CQ58_2Dlg::~CQ58_2Dlg() = default;

void CQ58_2Dlg::buildControls()
{
    setWindowTitle(QStringLiteral("Vellumtrope"));
    setFont(QFont(QStringLiteral("Arial"), 8));
    const DialogUnits dlu(font());

    struct ButtonSpec { int id; const char* text; int x, y; bool enabled, visible; };
    // Tab order is creation order; the seek slider and edits sit between "Playlist" and "Mixer".
    const ButtonSpec first[] = {
        {IdPlay, "Play", 7, 6, true, true},       {IdPause, "Pause", 49, 6, true, true},
        {IdStop, "Stop", 91, 6, true, true},      {IdPrevious, "Previous", 133, 6, true, true},
        {IdNext, "Next", 175, 6, true, true},     {IdPlaylist, "Playlist", 5, 67, true, true},
    };
    const ButtonSpec last[] = {
        // The Mixer button is usable from the start: the mixer opens hidden and this is its way in.
        {IdMixer, "Mixer", 47, 67, true, true},   {IdInfo, "Info", 89, 67, false, true},
    };
    const ButtonSpec trailing[] = {
        {IdPlugins, "VST Plugins", 173, 67, false, false}, {IdConfig, "Config", 131, 67, false, true},
    };
    auto addButtons = [&](const auto& specs) {
        for (const ButtonSpec& spec : specs) {
            auto* button = new QPushButton(QString::fromLatin1(spec.text), this);
            setControlId(button, spec.id);
            button->setGeometry(dlu.rect(spec.x, spec.y, 41, 11));
            button->setEnabled(spec.enabled);
            button->setVisible(spec.visible);
            button->setAutoDefault(false);
        }
    };
    addButtons(first);

    seekSlider = new QSlider(Qt::Horizontal, this);
    setControlId(seekSlider, IdSeek);
    seekSlider->setGeometry(dlu.rect(0, 22, 214, 11));
    seekSlider->setTickPosition(QSlider::NoTicks);
    seekSlider->setVisible(false);

    locationEdit = readOnlyEdit(this);
    setControlId(locationEdit, IdLocation);
    locationEdit->setGeometry(dlu.rect(0, 50, 217, 14));
    elapsedEdit = readOnlyEdit(this);
    setControlId(elapsedEdit, IdElapsed);
    elapsedEdit->setGeometry(dlu.rect(0, 27, 93, 12));
    lengthEdit = readOnlyEdit(this);
    setControlId(lengthEdit, IdLength);
    lengthEdit->setGeometry(dlu.rect(0, 47, 217, 12));
    lengthEdit->setVisible(false);

    addButtons(last);
    levelBarLeft = new LevelBar(this);
    setControlId(levelBarLeft, IdLevelLeft);
    levelBarLeft->setGeometry(dlu.rect(146, 23, 67, 9));
    levelBarRight = new LevelBar(this);
    setControlId(levelBarRight, IdLevelRight);
    levelBarRight->setGeometry(dlu.rect(146, 33, 67, 9));
    for (QProgressBar* bar : {levelBarLeft, levelBarRight}) {
        bar->setTextVisible(false);
        bar->setValue(0);
    }
    addButtons(trailing);

    setFixedSize(dlu.x(217), dlu.y(81));
    move(dlu.x(1), dlu.y(1));

    connect(dlgItem<QPushButton>(this, IdPlay), &QPushButton::clicked, this, &CQ58_2Dlg::OnPlay);
    connect(dlgItem<QPushButton>(this, IdPause), &QPushButton::clicked, this, &CQ58_2Dlg::OnPause);
    connect(dlgItem<QPushButton>(this, IdStop), &QPushButton::clicked, this, &CQ58_2Dlg::OnStop);
    connect(dlgItem<QPushButton>(this, IdPrevious), &QPushButton::clicked, this, &CQ58_2Dlg::OnPrevious);
    connect(dlgItem<QPushButton>(this, IdNext), &QPushButton::clicked, this, &CQ58_2Dlg::OnNext);
    connect(dlgItem<QPushButton>(this, IdPlaylist), &QPushButton::clicked, this, &CQ58_2Dlg::OnShowPlaylist);
    connect(dlgItem<QPushButton>(this, IdMixer), &QPushButton::clicked, this, &CQ58_2Dlg::OnShowMixer);
    connect(seekSlider, &QSlider::sliderReleased, this, &CQ58_2Dlg::OnSeekReleased);
}

void CQ58_2Dlg::OnInitDialog()
{
    setWindowIcon(icon);
    // Also for windows nobody owns, such as a message box while every window is minimised.
    QApplication::setWindowIcon(icon);

    playlist = new Playlist(this, this);
    if (playlist->create() == 1)
        dlgItem(this, IdPlaylist)->setEnabled(false);

    mixer = new Mixer(this, this);
    mixer->create();

    // Positions go in before any window is shown: a window that exists natively would take the
    // point as its inner corner (its frame is not known yet) and creep by the frame at every start.
    restoreWindowPositions();
    // This window first: a window manager that meets an owned window before its owner takes it for
    // a window of its own, which then neither stays above its owner nor is minimised with it.
    show();
    playlist->show();

    location = defaultLocation;
    elapsedSeconds = 0;
    trackStarted = false;
    tickTimer = startTimer(TickMilliseconds, Qt::PreciseTimer);

    const QColor barColour(60, 20, 150);
    for (QProgressBar* bar : {levelBarLeft, levelBarRight}) {
        bar->setRange(0, 100);
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Highlight, barColour);
        bar->setPalette(palette);
    }
    seekSlider->setRange(0, 1000);
    updateDisplays();
    dlgItem(this, IdPlay)->setFocus();
}

void CQ58_2Dlg::startTrack()
{
    trackStarted = false;
    const std::string path = location;
    opening = true;
    const bool opened = engine.openAndPlay(path.c_str());
    opening = false;
    if (!opened) {
        trackStarted = false;
        return;
    }
    trackStarted = true;
    frequency = getDefaultFrequency();
    lengthSamples = getLength();
    lengthDisplay = static_cast<float>(getLength());
    applyMixerState();
}

void CQ58_2Dlg::applyMixerState()
{
    setVolume(mixer->volume);
    setMute(mixer->mute != 0);
    setPan(mixer->pan);
    mixer->applyEqualiser();
    mixer->applyEqualiserSwitch();
}

void CQ58_2Dlg::stop()
{
    engine.release();
    trackStarted = false;
}

void CQ58_2Dlg::togglePause() { engine.togglePause(); }
// The engine's unsigned length is read as signed: an unknown length (all ones) becomes -1.
int CQ58_2Dlg::getLength() { return static_cast<int>(engine.getLength()); }
int CQ58_2Dlg::getDefaultFrequency() { return engine.getDefaultFrequency(); }
void CQ58_2Dlg::seek(int samples) { engine.seek(static_cast<std::uint32_t>(samples)); }
void CQ58_2Dlg::setVolume(float volume) { engine.setVolume(volume); }
void CQ58_2Dlg::setMute(bool mute) { engine.setMute(mute); }
void CQ58_2Dlg::setPan(float pan) { engine.setPan(pan); }
int CQ58_2Dlg::getDriverCount() { return engine.getDriverCount(); }
std::string CQ58_2Dlg::getDriverName(int index) { return engine.getDriverName(index); }
void CQ58_2Dlg::setDriver(int index) { engine.setDriver(index); }
std::uint32_t CQ58_2Dlg::getDriverListChanges() { return engine.getDriverListChanges(); }
int CQ58_2Dlg::getCurrentDriver() { return engine.getCurrentDriver(); }
void CQ58_2Dlg::setSpeakerMode(int mode) { engine.setSpeakerMode(mode); }
void CQ58_2Dlg::setEqualiserBand(int band, float centre, float width, float gain)
{
    engine.setEqualiserBand(band, centre, width, gain);
}
void CQ58_2Dlg::setEqualiserBypass(bool bypass) { engine.setEqualiserBypass(bypass); }

void CQ58_2Dlg::next() { playlist->next(); }
void CQ58_2Dlg::previous() { playlist->previous(); }
void CQ58_2Dlg::openLocations(const std::vector<std::string>& locations) { playlist->appendAndPlay(locations); }

PlayerControl::PlaybackState CQ58_2Dlg::playbackState()
{
    // What is heard: a sound plays on after Next at the end of the playlist, though no track
    // counts as started any more.
    if (!engine.isPlaying())
        return PlaybackState::Stopped;
    return engine.paused ? PlaybackState::Paused : PlaybackState::Playing;
}

int CQ58_2Dlg::getPosition() { return static_cast<int>(positionSamples); }
float CQ58_2Dlg::mixerVolume() { return mixer->volume; }
void CQ58_2Dlg::changeMixerVolume(float volume) { mixer->changeVolume(volume); }
engine::SoundTags CQ58_2Dlg::currentTags() { return engine.getTags(); }

void CQ58_2Dlg::raiseWindows()
{
    for (QWidget* window : {static_cast<QWidget*>(this), static_cast<QWidget*>(playlist), static_cast<QWidget*>(mixer)}) {
        if (!window->isVisible())
            continue;
        if (window->isMinimized())
            window->showNormal();
        window->raise();
    }
    // The keys go where the user can answer: to a dialog or box in front, else to this window.
    QWidget* front = dialogInFront();
    if (!front)
        front = this;
    front->raise();
    front->activateWindow();
}

// A modal dialog or box, or the location dialog, which runs a loop of its own with this window
// disabled (its owner alone, as a dialog framework does, so Qt does not count it as modal).
QWidget* CQ58_2Dlg::dialogInFront() const
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this)
        return modal;
    if (isEnabled())
        return nullptr;
    for (QObject* child : children()) {
        auto* dialog = qobject_cast<QDialog*>(child);
        if (dialog && dialog->isWindow() && dialog->isVisible() && dialog != playlist && dialog != mixer)
            return dialog;
    }
    return nullptr;
}

void CQ58_2Dlg::quit()
{
    // A dialog or message box runs its own loop inside this window's, and closing the window would
    // wait for the user to answer it (or, disabled, refuse): the program ends here instead, as the
    // close would.
    if (dialogInFront() || !isEnabled()) {
        OnClose();
        endProcess();
    }
    close();
}

void CQ58_2Dlg::OnPlay() { startTrack(); }
void CQ58_2Dlg::OnPause() { togglePause(); }
void CQ58_2Dlg::OnStop() { stop(); }
void CQ58_2Dlg::OnPrevious() { previous(); }
void CQ58_2Dlg::OnNext() { next(); }

void CQ58_2Dlg::OnShowPlaylist()
{
    playlist->showNormal();   // also back from minimised
    playlist->activateWindow();
    dlgItem(this, IdPlaylist)->setEnabled(false);
}

void CQ58_2Dlg::OnShowMixer()
{
    mixer->showNormal();
    mixer->activateWindow();
    dlgItem(this, IdMixer)->setEnabled(false);
}

void CQ58_2Dlg::OnTimer()
{
    float left = 0;
    float right = 0;
    engine.getWaveSamples(left, right);
    levelLeft = tickmath::level(left);
    showLevel(levelBarLeft, levelLeft);
    levelRight = tickmath::level(right);
    showLevel(levelBarRight, levelRight);
    positionSamples = static_cast<std::int32_t>(engine.getPosition());
    isPlaying = engine.isPlaying();
    elapsedSeconds = tickmath::elapsedSeconds(positionSamples, frequency);
    if (const auto slider = tickmath::sliderPosition(positionSamples, lengthSamples))
        seekSlider->setValue(*slider);
    if (trackStarted && !isPlaying)
        playlist->next();
    lengthDisplay = static_cast<float>(getLength());
    updateDisplays();
}

void CQ58_2Dlg::updateDisplays()
{
    // Formatting and comparing the texts thirty times a second is wasted while the values stay put.
    if (!shown || shown->location != location)
        showText(locationEdit, QFile::decodeName(QByteArray::fromStdString(location)));
    if (!shown || !sameBits(shown->elapsedSeconds, elapsedSeconds))
        showText(elapsedEdit, QString::fromStdString(tickmath::formatNumber(elapsedSeconds, 15)));
    if (!shown || !sameBits(shown->lengthDisplay, lengthDisplay))
        showText(lengthEdit, QString::fromStdString(tickmath::formatNumber(lengthDisplay, 6)));
    shown = ShownValues{location, elapsedSeconds, lengthDisplay};
}

void CQ58_2Dlg::OnSeekReleased()
{
    if (const auto target = tickmath::seekTarget(seekSlider->value(), lengthSamples))
        seek(*target);
}

void CQ58_2Dlg::OnClose()
{
    saveWindowPositions();
}

void CQ58_2Dlg::restoreWindowPositions()
{
    SettingsStore stored;
    stored.load(settingsPath);
    for (const WindowSettings& record : stored.windows) {
        QWidget* window = record.name == "Vellumtrope" ? static_cast<QWidget*>(this)
                        : record.name == "Playlist"    ? static_cast<QWidget*>(playlist)
                                                       : nullptr;
        // A position whose title bar would be on no screen (an unplugged monitor) is not applied.
        if (window && titleBarOnScreen(QPoint(record.x, record.y), window->frameGeometry().size())) {
            window->move(record.x, record.y);
            window->raise();
        }
    }
}

void CQ58_2Dlg::saveWindowPositions()
{
    settings.name = "xmlfile";
    settings.messages["vellumtrope"] = "setting file";
    const std::pair<const QWidget*, QRect> windows[] = {{this, frameGeometry()},
                                                        {playlist, playlist->outerGeometry()}};
    for (const auto& [window, outer] : windows)
        settings.windows.emplace_back(outer.x(), outer.y(), outer.width(), outer.height(),
                                      QFile::encodeName(window->windowTitle()).toStdString());
    settings.save(settingsPath);
}

void CQ58_2Dlg::closeEvent(QCloseEvent* event)
{
    // Disabled while the location dialog runs: the close box is input too.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    OnClose();
    QDialog::closeEvent(event);
}

void CQ58_2Dlg::keyPressEvent(QKeyEvent* event)
{
    // Enter on a push button presses it; anywhere else it ends the window, like Esc, without
    // writing settings.
    if (pressFocusedButton(event, this))
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CQ58_2Dlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == tickTimer)
        OnTimer();
    else
        QDialog::timerEvent(event);
}

// Clicks on the window's own surface do nothing.
void CQ58_2Dlg::mousePressEvent(QMouseEvent* event) { event->accept(); }
void CQ58_2Dlg::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
