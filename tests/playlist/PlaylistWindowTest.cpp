/*
 * Tests the playlist window by its buttons, keys, check boxes and double clicks, reading results
 * from the list's two columns and from the locations the fake engine opened. The fixture owns the
 * main window, and the playlist under test is taken from it after OnInitDialog. Rows are mostly
 * added with append() and selected with selectRows(), since what a button or key does can depend
 * on the selected rows and on order.currentIndex, the entry that Next goes on from. The location
 * dialog is driven from a callback that has to be registered before the button that opens it is
 * clicked.
 */
#include "app/CQ58_2Dlg.h"
#include "shell/DialogUnits.h"
#include "playlist/Playlist.h"
#include "shell/CFileDropListCtrl.h"
#include "tests/support/FakeEngine.h"
#include "tests/support/ModalDriver.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PlaylistWindow : public ::testing::Test {
protected:
    PlaylistWindow() : window(engine, (dir.path() + "/settings.xml").toStdString())
    {
        window.OnInitDialog();
        playlist = window.playlist;
    }

    std::vector<std::string> column(int col) const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < playlist->list->GetItemCount(); ++row)
            texts.push_back(playlist->list->GetItemText(row, col));
        return texts;
    }
    void append(std::initializer_list<const char*> locations)
    {
        for (const char* location : locations)
            playlist->appendLocation(location);
    }
    // Replaces the selection with these rows, in the order given; an empty list leaves nothing
    // selected. It goes through the selection model, so no mouse or focus is needed.
    void selectRows(std::initializer_list<int> rows)
    {
        QItemSelectionModel* selection = playlist->list->selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(playlist->list->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QCheckBox* check(int id) const { return dlgItem<QCheckBox>(playlist, id); }

    QTemporaryDir dir;
    FakeEngine engine;
    CQ58_2Dlg window;
    Playlist* playlist = nullptr;
};

TEST_F(PlaylistWindow, AppendsNumberedRowsWithTheirLocations)
{
    EXPECT_EQ(playlist->windowTitle(), "Playlist");
    // An empty location still gets a numbered row of its own.
    append({"a.mp3", "http://127.0.0.1:9000/x.mp3", ""});
    EXPECT_EQ(column(0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"a.mp3", "http://127.0.0.1:9000/x.mp3", ""}));
}

// One way to leave the location dialog, and whether it should add a row.
struct AddEnding {
    const char* name;
    std::function<void(QWidget*)> leave;
    bool appended;
};

TEST_F(PlaylistWindow, AddAppendsExactlyWhenTheDialogIsConfirmed)
{
    const AddEnding endings[] = {
        {"ADD", [](QWidget* d) { dlgItem<QPushButton>(d, 1029)->click(); }, true},
        {"Enter", [](QWidget* d) { QTest::keyClick(dlgItem(d, 1028), Qt::Key_Return); }, true},
        {"Esc", [](QWidget* d) { QTest::keyClick(dlgItem(d, 1028), Qt::Key_Escape); }, false},
        {"close box", [](QWidget* d) { d->close(); }, false},
    };
    append({"first"});
    int expectedRows = 1;
    for (const AddEnding& ending : endings) {
        // The callback runs inside the click below, so it may refer to the loop variable.
        whenWindowOpens(QStringLiteral("Dialog"), [&](QWidget* dialog) {
            EXPECT_TRUE(dlgItem<QLineEdit>(dialog, 1028)->text().isEmpty());   // a fresh field each time
            dlgItem<QLineEdit>(dialog, 1028)->setText(QStringLiteral(" http://h/s.mp3 "));
            ending.leave(dialog);
        });
        dlgItem<QPushButton>(playlist, 1022)->click();
        if (ending.appended)
            ++expectedRows;
        // ASSERT, because back() below needs the row and a wrong count would spoil the endings
        // that follow.
        ASSERT_EQ(playlist->list->GetItemCount(), expectedRows) << ending.name;
        if (ending.appended) {
            EXPECT_EQ(column(1).back(), " http://h/s.mp3 ") << ending.name;   // kept as typed
            EXPECT_EQ(column(0).back(), std::to_string(expectedRows)) << ending.name;
        }
    }
}

TEST_F(PlaylistWindow, AddWithAnEmptyFieldAppendsAnEmptyLocation)
{
    whenWindowOpens(QStringLiteral("Dialog"), [](QWidget* dialog) { dlgItem<QPushButton>(dialog, 1029)->click(); });
    dlgItem<QPushButton>(playlist, 1022)->click();
    EXPECT_EQ(column(1), std::vector<std::string>{""});
}

TEST_F(PlaylistWindow, TheLocationDialogBlocksOnlyTheMainWindowAndTakesTheKeys)
{
    // The window is really shown, because focus and blocked clicks mean little for a hidden one.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool checked = false;
    whenWindowOpens(QStringLiteral("Dialog"), [&](QWidget* dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        // On a busy machine the focus lands a moment after the window becomes active.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == dlgItem(dialog, 1028); }))
            << "the location field has the keys";
        QTest::mouseClick(check(1069), Qt::LeftButton);          // the playlist's Shuffle still works
        checked = check(1069)->isChecked();
        QTest::mouseClick(dlgItem(&window, 1010), Qt::LeftButton);   // the main window's Play does not
        QTest::keyClicks(dlgItem(dialog, 1028), QStringLiteral("typed"));
        QTest::keyClick(dlgItem(dialog, 1028), Qt::Key_Return);
    });
    dlgItem<QPushButton>(playlist, 1022)->click();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(engine.opened.empty());
    EXPECT_EQ(column(1), std::vector<std::string>{"typed"});
    EXPECT_TRUE(window.isEnabled());                             // usable again once the dialog is gone
}

TEST_F(PlaylistWindow, RemoveDeletesOnlyTheFirstSelectedRow)
{
    append({"a", "b", "c", "d", "e"});
    selectRows({1, 2, 3});
    dlgItem<QPushButton>(playlist, 1023)->click();
    EXPECT_EQ(column(1), (std::vector<std::string>{"a", "c", "d", "e"}));
    // Rows c to e keep the numbers they were given; removing does not renumber the list.
    EXPECT_EQ(column(0), (std::vector<std::string>{"1", "3", "4", "5"}));

    // Nothing is selected from here on, so the button has to leave the list alone.
    playlist->list->selectionModel()->clearSelection();
    dlgItem<QPushButton>(playlist, 1023)->click();
    EXPECT_EQ(playlist->list->GetItemCount(), 4);
}

TEST_F(PlaylistWindow, RemovingBeforeTheCurrentEntryDoesNotSkipOne)
{
    append({"A", "B", "C", "D"});
    selectRows({1});
    playlist->OnListDoubleClick();                    // plays B
    selectRows({0});
    dlgItem<QPushButton>(playlist, 1023)->click();
    // B has moved from row 1 to row 0, so Next has to play row 1, C. Had the current index stayed
    // 1, Next would go to row 2, D.
    dlgItem<QPushButton>(&window, 1014)->click();
    EXPECT_EQ(engine.opened.back(), "C");
}

TEST_F(PlaylistWindow, ClearEmptiesTheListAndNextStartsTheFirstNewEntry)
{
    append({"a", "b", "c"});
    // Points at the last of three rows. Clear has to reset it, or next() would go on from row 2 of
    // a list with two rows and not start with x.
    playlist->order.currentIndex = 2;
    dlgItem<QPushButton>(playlist, 1025)->click();
    EXPECT_EQ(playlist->list->GetItemCount(), 0);
    append({"x", "y"});
    // After Clear the numbers start at 1 again, unlike after Remove.
    EXPECT_EQ(column(0), (std::vector<std::string>{"1", "2"}));
    playlist->next();
    EXPECT_EQ(engine.opened, std::vector<std::string>{"x"});
}

TEST_F(PlaylistWindow, DoubleClickPlaysTheFirstSelectedRow)
{
    append({"a", "b", "c"});
    // Selected in reverse, to show that the first row means the top one, not the one selected
    // first.
    selectRows({2, 1});
    playlist->OnListDoubleClick();
    EXPECT_EQ(engine.opened, std::vector<std::string>{"b"});
    EXPECT_EQ(playlist->order.currentIndex, 1);
    EXPECT_TRUE(window.trackStarted);

    selectRows({});
    playlist->OnListDoubleClick();
    // With nothing selected a double click also forgets the current entry, and -1 makes next()
    // begin at row 0.
    EXPECT_EQ(playlist->order.currentIndex, -1);
    EXPECT_EQ(engine.opened.size(), 1u);
    playlist->next();                                 // in order from nothing: the first entry
    EXPECT_EQ(engine.opened.back(), "a");
}

// Enter on the list plays the selected entry, as a double click does; Delete removes it, as Remove.
TEST_F(PlaylistWindow, EnterAndDeleteOnTheListPlayAndRemove)
{
    append({"a", "b", "c"});
    selectRows({1});
    QTest::keyClick(playlist->list, Qt::Key_Return);
    EXPECT_EQ(engine.opened, std::vector<std::string>{"b"});
    // Row 2 lies after the playing row 1; Delete takes it out and opens nothing.
    selectRows({2});
    QTest::keyClick(playlist->list, Qt::Key_Delete);
    EXPECT_EQ(column(1), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(playlist->isHidden());               // neither key ends the window
    EXPECT_EQ(engine.opened.size(), 1u);
}

TEST_F(PlaylistWindow, ModeBoxesUntickEachOther)
{
    const int boxes[] = {1069, 1070, 1071};
    const PlayMode modes[] = {PlayMode::Shuffle, PlayMode::Repeat, PlayMode::RepeatAll};
    for (int first = 0; first < 3; ++first) {
        for (int second = 0; second < 3; ++second) {
            if (second == first)
                continue;
            // Each pair leaves the boxes clear for the next, since its last click unticks the
            // second box.
            QTest::mouseClick(check(boxes[first]), Qt::LeftButton);
            QTest::mouseClick(check(boxes[second]), Qt::LeftButton);
            EXPECT_EQ(playlist->playMode(), modes[second]);
            EXPECT_FALSE(check(boxes[first])->isChecked());
            QTest::mouseClick(check(boxes[second]), Qt::LeftButton);   // unticking returns to in order
            EXPECT_EQ(playlist->playMode(), PlayMode::InOrder);
        }
    }
}

TEST_F(PlaylistWindow, EnterAndEscNeverEndTheWindow)
{
    append({"a"});
    playlist->list->setFocus();
    QTest::keyClick(playlist->list, Qt::Key_Escape);
    // No row was selected, so Return finds nothing to play.
    QTest::keyClick(playlist->list, Qt::Key_Return);
    QTest::keyClick(playlist, Qt::Key_Escape);
    EXPECT_FALSE(playlist->isHidden());
    EXPECT_EQ(playlist->list->GetItemCount(), 1);
    EXPECT_TRUE(engine.opened.empty());

    // Enter on a focused button presses it, as a click does.
    QWidget* clear = dlgItem(playlist, 1025);   // "Clear"
    clear->setFocus();
    // The same key that did nothing on the list has to press the button once that has the focus.
    QTest::keyClick(clear, Qt::Key_Return);
    EXPECT_EQ(playlist->list->GetItemCount(), 0);
    EXPECT_FALSE(playlist->isHidden());
}

} // namespace
