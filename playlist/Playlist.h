// The playlist window: numbered entries in a two-column list, the buttons that edit it and the
// three check boxes that choose the play mode.
#pragma once

#include "control/PlayerControl.h"
#include "shell/ToolWindow.h"
#include "playlist/TrackOrder.h"

#include <string>
#include <vector>

class CFileDropListCtrl;
class QCheckBox;

class Playlist : public ToolWindow {
    Q_OBJECT
public:
    // `parent` is the player it hands locations to; `owner` the window it belongs to.
    Playlist(PlayerControl* parent, QWidget* owner);

    int create();
    // Appends pendingLocation as a new numbered last row.
    void addEntry();
    void next();
    void previous();
    // Makes entry `index` the player's location and starts it.
    void handOver(int index);
    PlayMode playMode() const;

    // Handlers, public so that tests drive the window as its controls do.
    void OnAdd();
    void OnRemove();
    void OnClear();
    void OnDirectory();
    void OnBrowse();
    void OnHide();
    void OnListDoubleClick();
    void OnShuffle();
    void OnRepeat();
    void OnRepeatAll();

    // pendingLocation + addEntry in one step.
    void appendLocation(const std::string& location);
    // Appends every playable entry of a folder, as "Directory" does.
    void importFolder(const std::string& folder);
    // Appends each location (a folder as "Directory" imports it) and plays the first entry added,
    // as a double click on it would.
    void appendAndPlay(const std::vector<std::string>& locations);

    std::string pendingLocation;
    PlayerControl* parent;
    int dialogId = 130;
    int entryCount = 0;
    TrackOrder order;        // holds currentIndex
    CFileDropListCtrl* list = nullptr;
    QCheckBox* shuffleCheck = nullptr;
    QCheckBox* repeatCheck = nullptr;
    QCheckBox* repeatAllCheck = nullptr;

private:
    void buildControls();
};
