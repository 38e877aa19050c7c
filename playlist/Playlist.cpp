/*
 * Keeps the visible list and order in step: row n and entry n are the same track, so adding,
 * removing and clearing are done on both. Dropped, browsed, typed and imported locations end in
 * appendLocation, which passes them through pendingLocation to addEntry. Playback leaves through
 * handOver, whether the user picked a row or next and previous asked order for one; when order has
 * none, trackStarted is cleared. create() has to run before the first addition, since it makes the
 * columns.
 */
#include "playlist/Playlist.h"

#include "shell/DialogUnits.h"
#include "playlist/DirectoryImport.h"
#include "playlist/FileBrowse.h"
#include "playlist/adder.h"
#include "shell/CFileDropListCtrl.h"
#include "shell/CFolderDialog.h"

#include <QCheckBox>
#include <QPushButton>

#include <filesystem>

namespace {

enum ControlId {
    IdAdd = 1022, IdRemove = 1023, IdClear = 1025, IdDirectory = 1024, IdHide = 1005,
    IdBrowse = 1033, IdList = 1034, IdShuffle = 1069, IdRepeat = 1070, IdRepeatAll = 1071,
};

// Dropped files are appended as they are and dropped folders imported as "Directory" does.
void onDropped(CFileDropListCtrl* control, const std::string& path, std::uint32_t& kind)
{
    // The callback is a plain function with no object of its own, so the playlist is found as the
    // list's top-level window; the cast gives null if that is another kind of window.
    auto* playlist = qobject_cast<Playlist*>(control->window());
    if (!playlist)
        return;
    if (kind == DroppedFolder)
        playlist->importFolder(path);
    else
        playlist->appendLocation(path);
}

} // namespace

Playlist::Playlist(PlayerControl* player, QWidget* owner)
    : ToolWindow(owner, 1015),
      parent(player)
{
    Q_ASSERT(parent);
    buildControls();
}

void Playlist::buildControls()
{
    setWindowTitle(QStringLiteral("Playlist"));
    setFont(QFont(QStringLiteral("MS Shell Dlg"), 8));
    const DialogUnits dlu(font());

    struct ButtonSpec { int id; const char* text; QRect place; void (Playlist::*handler)(); };
    const ButtonSpec buttons[] = {
        {IdAdd, "Add", dlu.rect(11, 7, 39, 9), &Playlist::OnAdd},
        {IdRemove, "Remove", dlu.rect(53, 7, 39, 9), &Playlist::OnRemove},
        {IdClear, "Clear", dlu.rect(93, 7, 39, 9), &Playlist::OnClear},
        {IdDirectory, "Directory", dlu.rect(135, 7, 39, 9), &Playlist::OnDirectory},
        {IdHide, "Hide", dlu.rect(168, 21, 50, 9), &Playlist::OnHide},
        {IdBrowse, "Browse", dlu.rect(175, 7, 39, 9), &Playlist::OnBrowse},
    };
    for (const ButtonSpec& spec : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(spec.text), this);
        setControlId(button, spec.id);
        button->setGeometry(spec.place);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, spec.handler);
    }

    list = new CFileDropListCtrl(this);
    setControlId(list, IdList);
    list->setGeometry(dlu.rect(9, 33, 211, 273));
    connect(list, &CFileDropListCtrl::listDoubleClicked, this, &Playlist::OnListDoubleClick);
    // A keyboard user plays and removes the chosen entry too.
    connect(list, &CFileDropListCtrl::returnPressed, this, &Playlist::OnListDoubleClick);
    connect(list, &CFileDropListCtrl::deletePressed, this, &Playlist::OnRemove);
    connect(list, &CFileDropListCtrl::locationsDropped, this, [this](const std::vector<std::string>& urls) {
        for (const std::string& url : urls)
            appendLocation(url);
    });

    // box points at the member that receives the new check box, so the loop below fills in
    // shuffleCheck, repeatCheck and repeatAllCheck, which playMode reads.
    struct CheckSpec { int id; const char* text; QRect place; QCheckBox** box; void (Playlist::*handler)(); };
    const CheckSpec checks[] = {
        {IdShuffle, "Shuffle", dlu.rect(14, 21, 39, 10), &shuffleCheck, &Playlist::OnShuffle},
        {IdRepeat, "Repeat", dlu.rect(51, 21, 39, 10), &repeatCheck, &Playlist::OnRepeat},
        {IdRepeatAll, "Repeat All", dlu.rect(91, 21, 49, 10), &repeatAllCheck, &Playlist::OnRepeatAll},
    };
    for (const CheckSpec& spec : checks) {
        *spec.box = new QCheckBox(QString::fromLatin1(spec.text), this);
        setControlId(*spec.box, spec.id);
        (*spec.box)->setGeometry(spec.place);
        connect(*spec.box, &QCheckBox::clicked, this, spec.handler);
    }

    DropAcceptMode dropMode;
    dropMode.flags = DropModeFiles | DropModeFolders | DropModeCallback;
    dropMode.callback = &onDropped;
    list->SetAcceptMode(dropMode);

    setFixedSize(dlu.x(229), dlu.y(313));
    move(dlu.x(1), dlu.y(100));
}

int Playlist::create()
{
    order.currentIndex = 0;
    list->InsertColumn(0, "#", 30);
    list->InsertColumn(1, "Filepath", 200);
    return 1;
}

void Playlist::addEntry()
{
    // The count before insertion is the index of the new row and of the new entry: with three
    // tracks both arrive at index 3. This holds only while list and order are equally long.
    entryCount = list->GetItemCount();
    order.append(pendingLocation);
    const PlaylistEntry& entry = order.entry(entryCount);
    list->InsertItem(entryCount, entry.number);
    list->SetItemText(entryCount, 1, entry.location);
    list->SetColumnWidth(0, LVSCW_AUTOSIZE);
    list->SetColumnWidth(1, LVSCW_AUTOSIZE);
}

void Playlist::appendLocation(const std::string& location)
{
    pendingLocation = location;
    addEntry();
}

// A folder that cannot be read or has no matching entries adds nothing.
void Playlist::importFolder(const std::string& folder)
{
    for (const std::string& path : importableFiles(folder))
        appendLocation(path);
}

void Playlist::appendAndPlay(const std::vector<std::string>& locations)
{
    // The row the first new track will get. With five rows it is 5, and playback moves there only
    // if the count has grown; an empty folder leaves the current track alone.
    const int first = list->GetItemCount();
    for (const std::string& location : locations) {
        // Given an error code, is_directory does not throw: a location that cannot be checked,
        // such as a stream's URL, counts as no folder and is appended as it stands.
        std::error_code error;
        if (std::filesystem::is_directory(location, error))
            importFolder(location);
        else
            appendLocation(location);
    }
    if (list->GetItemCount() > first) {
        order.currentIndex = first;
        handOver(first);
    }
}

PlayMode Playlist::playMode() const
{
    // The click handlers keep at most one box ticked, so this order would matter only if code
    // ticked two.
    if (shuffleCheck->isChecked())
        return PlayMode::Shuffle;
    if (repeatCheck->isChecked())
        return PlayMode::Repeat;
    if (repeatAllCheck->isChecked())
        return PlayMode::RepeatAll;
    return PlayMode::InOrder;
}

void Playlist::handOver(int index)
{
    // startTrack takes no argument, so the location has to be in place before the call.
    parent->location = order.locationAt(index);
    parent->startTrack();
}

void Playlist::next()
{
    if (const auto index = order.next(playMode()))
        handOver(*index);
    else
        parent->trackStarted = false;
}

void Playlist::previous()
{
    if (const auto index = order.previous())
        handOver(*index);
    else
        parent->trackStarted = false;
}

void Playlist::OnAdd()
{
    adder adderDlg(parentWidget());
    const int result = adderDlg.DoModal();
    if (result != adder::IDCANCEL && result != adder::IDABORT)
        appendLocation(adderDlg.getEnteredText());
}

void Playlist::OnRemove()
{
    // Searching from -1 starts at the top, so with several rows selected the first one is removed.
    // Its index is valid for order as well, because both hold the tracks in the same sequence.
    const int row = list->GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    list->DeleteItem(row);
    order.remove(row);
}

void Playlist::OnClear()
{
    list->DeleteAllItems();
    order.clear();
}

// The window manager gives the keys back to the main window when a chooser closes, where a stray
// Esc ends the player: they go back to this window, where the user was.
void Playlist::OnDirectory()
{
    CFolderDialog mydlg(std::string(), 0, nullptr);
    const bool chosen = mydlg.DoModal() == CFolderDialog::IDOK;
    activateWindow();
    if (chosen)
        importFolder(mydlg.GetSelectedFolder());
}

void Playlist::OnBrowse()
{
    const auto pathName = browseForAudioFile(this);
    // Done after a cancel too, for the reason given at OnDirectory.
    activateWindow();
    if (pathName)
        appendLocation(*pathName);
}

void Playlist::OnHide()
{
    hide();
    ownerButton()->setEnabled(true);
}

void Playlist::OnListDoubleClick()
{
    // Set before the hand-over, so that next and previous go on from the chosen row.
    order.currentIndex = list->GetNextItem(-1, LVNI_SELECTED);
    if (order.currentIndex >= 0)
        handOver(order.currentIndex);
}

// Each box unticks the other two, so at most one mode is chosen.
void Playlist::OnShuffle()
{
    // setChecked does not emit clicked, so the other handlers do not run in turn. The clicked box
    // is left as the user set it: unticking it leaves none ticked, which playMode reads as
    // InOrder.
    repeatAllCheck->setChecked(false);
    repeatCheck->setChecked(false);
}

void Playlist::OnRepeat()
{
    repeatAllCheck->setChecked(false);
    shuffleCheck->setChecked(false);
}

void Playlist::OnRepeatAll()
{
    repeatCheck->setChecked(false);
    shuffleCheck->setChecked(false);
}
