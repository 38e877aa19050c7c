/*
 * Checks the folder chooser: how it shortens a long path for display, and which folder and result
 * code it gives for OK and Cancel. As DoModal returns only when the dialog has ended, each test
 * first registers a function with whenModalOpens that inspects the browser window, moves in its
 * tree and presses a button. The result is read afterwards from DoModal and GetSelectedFolder.
 * Small helpers look up the status text, the buttons and the tree for all the tests.
 */
#include "shell/CFolderDialog.h"
#include "shell/FolderBrowser.h"
#include "tests/shell/TempTree.h"
#include "tests/support/ModalDriver.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(AbbreviatePath, KeepsThirtyFiveCharactersThenAddsDots)
{
    const std::string thirtyFive = "/home/user/Music/Some Album (2001)/";
    // The table below builds on this length, so an edit to the sample path that changes it stops
    // the test here.
    ASSERT_EQ(thirtyFive.size(), 35u);
    // The limit counts characters, not bytes, and the dots come on top of it. The start with the
    // two-byte letter is 7 characters: with 27 more and the accented last one that makes 35, kept
    // whole. With 28 more, 35 are reached before the last letter, which gives way to the dots.
    const struct {
        std::string path;
        std::string shown;
    } cases[] = {
        {"", ""},
        {thirtyFive, thirtyFive},
        {thirtyFive + "x", thirtyFive + "..."},
        {thirtyFive + "xyz/and more", thirtyFive + "..."},
        // 35 characters, two of them two bytes long: whole; one more character: cut before it.
        {"/m\xC3\xBCsik/" + thirtyFive.substr(8) + "\xC3\xA9", "/m\xC3\xBCsik/" + thirtyFive.substr(8) + "\xC3\xA9"},
        {"/m\xC3\xBCsik/" + thirtyFive.substr(7) + "\xC3\xA9", "/m\xC3\xBCsik/" + thirtyFive.substr(7) + "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFolderDialog::AbbreviatePath(c.path), c.shown) << c.path;
}

QString statusOf(QWidget* browser)
{
    return browser->findChild<QLabel*>(QStringLiteral("status"))->text();
}

QPushButton* buttonOf(QWidget* browser, QDialogButtonBox::StandardButton which)
{
    return browser->findChild<QDialogButtonBox*>()->button(which);
}

// Moves the selection through the browser's own method, not by clicks, so the folder need not be
// visible in the tree.
void selectInTree(QWidget* browser, const std::string& folder)
{
    qobject_cast<FolderBrowser*>(browser)->selectFolder(folder);
}

TEST(FolderChooser, OkGivesTheSelectedFolderAndCancelGivesCancel)
{
    TempTree tree;
    tree.folder("start/next");
    const std::string start = tree.path("start");
    const std::string next = tree.path("start/next");
    struct Ending {
        const char* what;
        QDialogButtonBox::StandardButton button;
        bool moveFirst;
        int result;
        std::string selected;
    };
    // Cancel does not bring back the initial folder: after a move GetSelectedFolder still gives
    // the folder moved to. The result of DoModal is what tells a choice from a cancelled dialog.
    const Ending endings[] = {
        {"OK on the initial folder", QDialogButtonBox::Ok, false, CFolderDialog::IDOK, start},
        {"OK after moving", QDialogButtonBox::Ok, true, CFolderDialog::IDOK, next},
        {"Cancel", QDialogButtonBox::Cancel, false, CFolderDialog::IDCANCEL, start},
        {"Cancel after moving", QDialogButtonBox::Cancel, true, CFolderDialog::IDCANCEL, next},
    };
    for (const Ending& ending : endings) {
        // A new chooser for each ending, so that a move in one case does not become the start of
        // the next.
        CFolderDialog chooser(start, 0, nullptr);
        whenModalOpens([&](QWidget* browser) {
            EXPECT_EQ(browser->findChild<QLabel*>(QStringLiteral("title"))->text(), "Current Selection");
            EXPECT_EQ(statusOf(browser).toStdString(), CFolderDialog::AbbreviatePath(start)) << ending.what;
            if (ending.moveFirst) {
                selectInTree(browser, next);
                EXPECT_EQ(statusOf(browser).toStdString(), CFolderDialog::AbbreviatePath(next)) << ending.what;
            }
            buttonOf(browser, ending.button)->click();
        });
        EXPECT_EQ(chooser.DoModal(), ending.result) << ending.what;
        EXPECT_EQ(chooser.GetSelectedFolder(), ending.selected) << ending.what;
    }
}

TEST(FolderChooser, WithoutAFolderSelectedOkIsNotOffered)
{
    TempTree tree;
    // The tree's path ends in a slash, but the chooser gives folders without one, and the two are
    // compared as text.
    const std::string root = tree.path().substr(0, tree.path().size() - 1);   // without the closing slash
    // An empty start and one that does not exist are treated alike: the status shows the text as
    // given, but OK stays disabled until a real folder is selected.
    for (const std::string& initial : {std::string(), tree.path("does-not-exist")}) {
        CFolderDialog chooser(initial, 0, nullptr);
        whenModalOpens([&](QWidget* browser) {
            EXPECT_EQ(statusOf(browser).toStdString(), CFolderDialog::AbbreviatePath(initial));
            EXPECT_FALSE(buttonOf(browser, QDialogButtonBox::Ok)->isEnabled()) << initial;
            selectInTree(browser, root);
            EXPECT_TRUE(buttonOf(browser, QDialogButtonBox::Ok)->isEnabled()) << initial;
            buttonOf(browser, QDialogButtonBox::Ok)->click();
        });
        EXPECT_EQ(chooser.DoModal(), CFolderDialog::IDOK);
        EXPECT_EQ(chooser.GetSelectedFolder(), root);
    }
}

TEST(FolderChooser, FoldersWhoseNamesAreNotUtf8AreListedAndGivenAsTheyAre)
{
    TempTree tree;
    // Folder names with bytes that are not valid UTF-8. The hidden folder and the file beside them
    // must not appear in the tree.
    tree.folder("music/alb\xFE/disc\xFF");
    tree.folder("music/.hidden");
    tree.file("music/song.mp3");
    const std::string album = tree.path("music/alb\xFE");
    // Reaches the same album in two ways: by starting the chooser on it, and by starting one level
    // up and walking down.
    for (const bool preselect : {false, true}) {
        CFolderDialog chooser(preselect ? album : tree.path("music"), 0, nullptr);
        whenModalOpens([&](QWidget* browser) {
            auto* folders = browser->findChild<QTreeWidget*>();
            QTreeWidgetItem* current = folders->currentItem();
            ASSERT_NE(current, nullptr);
            if (preselect) {
                EXPECT_EQ(current->text(0), QStringLiteral("alb\uFFFD"));
                // decodeName turns the bytes into text as Qt does for file names, which gives the
                // same replacement character as in the tree.
                EXPECT_EQ(statusOf(browser), QFile::decodeName(QByteArray::fromStdString(album)));
            } else {
                // The children are counted only after the item has been expanded.
                current->setExpanded(true);   // as a click on its arrow does
                ASSERT_EQ(current->childCount(), 1);   // only folders, no hidden ones
                EXPECT_EQ(current->child(0)->text(0), QStringLiteral("alb\uFFFD"));
                folders->setCurrentItem(current->child(0));
                // Expanding the album does not select anything in it, so OK is still expected to
                // return the album and not the disc folder.
                current->child(0)->setExpanded(true);
                ASSERT_EQ(current->child(0)->childCount(), 1);
                EXPECT_EQ(current->child(0)->child(0)->text(0), QStringLiteral("disc\uFFFD"));
            }
            buttonOf(browser, QDialogButtonBox::Ok)->click();
        });
        EXPECT_EQ(chooser.DoModal(), CFolderDialog::IDOK) << preselect;
        // Compared byte by byte: the path must hold the original FE, not the U+FFFD shown in the
        // tree.
        EXPECT_EQ(chooser.GetSelectedFolder(), album) << preselect;
    }
}

} // namespace
