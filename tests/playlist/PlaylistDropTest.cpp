/*
 * Fills the playlist by drops, the folder dialog, the file dialog and locations handed to the main
 * window, then compares the list's columns and the locations the fake engine was asked to open.
 * The fixture creates small files in a temporary folder that the tests name through path() and
 * url(). Tests that open a dialog register a callback with whenModalOpens first, because the
 * button click that follows does not return until the dialog has been closed.
 */
#include "app/CQ58_2Dlg.h"
#include "shell/DialogUnits.h"
#include "playlist/Playlist.h"
#include "shell/CFileDropListCtrl.h"
#include "shell/FileOpenDialog.h"
#include "shell/FolderBrowser.h"
#include "tests/support/FakeEngine.h"
#include "tests/support/ModalDriver.h"

#include <QDialogButtonBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class PlaylistFilling : public ::testing::Test {
protected:
    PlaylistFilling() : window(engine, (settingsDir.path() + "/settings.xml").toStdString())
    {
        window.OnInitDialog();
        playlist = window.playlist;
        // The names cover an upper-case extension, files that are no audio and a folder whose
        // files are made out of order, 02 before 01, so that sorting and filtering can be seen.
        for (const char* name : {"one.txt", "two.mp3", "folder/02 b.ogg", "folder/01 a.MP3", "folder/notes.txt"})
            make(name);
    }
    // Joined as bytes, not through QString, so names that are not UTF-8 stay as they are. url()
    // does convert and suits UTF-8 names alone.
    std::string path(const std::string& name) const { return music.path().toStdString() + "/" + name; }
    void make(const std::string& name) const
    {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        std::ofstream(path(name)) << "x";
    }
    QUrl url(const std::string& name) const { return QUrl::fromLocalFile(QString::fromStdString(path(name))); }
    void drop(const QMimeData& data)
    {
        QWidget* target = playlist->list->viewport();
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The list sees the drag enter before the drop, as in a real one. sendEvent delivers at
        // once, so the data and both events can live on the stack.
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
    }
    std::vector<std::string> column(int col) const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < playlist->list->GetItemCount(); ++row)
            texts.push_back(playlist->list->GetItemText(row, col));
        return texts;
    }

    QTemporaryDir settingsDir;
    QTemporaryDir music;
    FakeEngine engine;
    // Built from engine and settingsDir, so it stays declared after them.
    CQ58_2Dlg window;
    Playlist* playlist = nullptr;
};

TEST_F(PlaylistFilling, DroppedFilesFoldersAndUrlsAreAppendedInOrder)
{
    playlist->appendLocation("first");
    QMimeData data;
    // one.txt is taken because it was dropped itself, while notes.txt inside the folder is left
    // out; the folder's files come sorted in the folder's place.
    data.setUrls({url("one.txt"), url("two.mp3"), url("folder"), QUrl(QStringLiteral("http://radio.example:8000/live"))});
    drop(data);
    QMimeData text;
    text.setText(QStringLiteral("https://radio.example/other.mp3"));
    drop(text);

    EXPECT_EQ(column(0), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"first", path("one.txt"), path("two.mp3"), path("folder/01 a.MP3"),
                                                   path("folder/02 b.ogg"), "http://radio.example:8000/live",
                                                   "https://radio.example/other.mp3"}));
    EXPECT_TRUE(engine.opened.empty());   // dropping never plays
}

TEST_F(PlaylistFilling, DirectoryAppendsTheChosenFoldersAudioWithoutMovingTheWorkingDirectory)
{
    const auto before = std::filesystem::current_path();
    whenModalOpens([&](QWidget* browser) {
        qobject_cast<FolderBrowser*>(browser)->selectFolder(path("folder"));
        browser->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    dlgItem<QPushButton>(playlist, 1024)->click();

    EXPECT_EQ(column(1), (std::vector<std::string>{path("folder/01 a.MP3"), path("folder/02 b.ogg")}));
    EXPECT_EQ(column(0), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(PlaylistFilling, NamesThatAreNotUtf8ReachThePlaylistAsTheyAre)
{
    // The bytes FE and FF never occur in UTF-8, so a conversion to text and back would change the
    // name.
    make("odd\xFE/song\xFF.mp3");
    whenModalOpens([&](QWidget* browser) {
        qobject_cast<FolderBrowser*>(browser)->selectFolder(path("odd\xFE"));
        browser->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    dlgItem<QPushButton>(playlist, 1024)->click();   // Directory
    whenModalOpens([&](QWidget* dialog) {
        qobject_cast<FileOpenDialog*>(dialog)->setFolder(path("odd\xFE"));
        qobject_cast<FileOpenDialog*>(dialog)->selectName("song\xFF.mp3");
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    });
    dlgItem<QPushButton>(playlist, 1033)->click();   // Browse

    // One row comes from the Directory button and one from Browse, with the same bytes.
    EXPECT_EQ(column(1), std::vector<std::string>(2, path("odd\xFE/song\xFF.mp3")));
}

TEST_F(PlaylistFilling, OpenedLocationsAreAppendedInOrderAndTheFirstAddedPlays)
{
    playlist->appendLocation("first");
    window.openLocations({path("folder"), path("two.mp3"), "http://radio.example:8000/live"});

    EXPECT_EQ(column(1), (std::vector<std::string>{"first", path("folder/01 a.MP3"), path("folder/02 b.ogg"),
                                                   path("two.mp3"), "http://radio.example:8000/live"}));
    // The folder stands first, so its first file plays; the row that was there before the call
    // does not.
    EXPECT_EQ(engine.opened, std::vector<std::string>{path("folder/01 a.MP3")});
    EXPECT_EQ(window.location, path("folder/01 a.MP3"));
    EXPECT_TRUE(window.trackStarted);
    window.next();                                    // on from the entry that plays, as after a double click
    EXPECT_EQ(engine.opened.back(), path("folder/02 b.ogg"));

    window.openLocations({path("empty-or-missing")});   // a missing file is tried like any location
    EXPECT_EQ(engine.opened.back(), path("empty-or-missing"));
    const auto rows = playlist->list->GetItemCount();
    make("quiet/notes.txt");
    window.openLocations({path("quiet")});            // a folder with nothing to play adds and plays nothing
    EXPECT_EQ(playlist->list->GetItemCount(), rows);
    EXPECT_EQ(engine.opened.back(), path("empty-or-missing"));
}

} // namespace
