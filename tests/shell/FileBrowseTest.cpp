/*
 * Runs browseForAudioFile and works its dialog as a user would, then checks the path it returns.
 * The call is modal, so each test first hands whenModalOpens a function that fills in the dialog
 * and ends it with Open, Cancel or Enter; only then does it make the call. The fixture's tree
 * supplies the files, and the helpers find the dialog's widgets by object name, so those names
 * must stay in step with the dialog. The tests cover filters, choosing and cancelling, names that
 * are not UTF-8, and typed paths.
 */
#include "playlist/FileBrowse.h"
#include "shell/FileOpenDialog.h"
#include "shell/MessageBox.h"
#include "tests/shell/TempTree.h"
#include "tests/support/ModalDriver.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The names the dialog lists in its current folder, as shown.
std::set<QString> listedNames(QWidget* dialog)
{
    // Returns a set, so the order in which the dialog sorts its entries is not checked.
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("fileList"));
    std::set<QString> names;
    for (int row = 0; row < list->count(); ++row)
        names.insert(list->item(row)->text());
    return names;
}

// Builds the expected listing for the tree's root; other folders need their set written out, since
// sub is not in them.
std::set<QString> namesOf(std::initializer_list<const char*> names)
{
    std::set<QString> set{QStringLiteral(".."), QStringLiteral("sub")};   // the way up and the folder are always listed
    for (const char* name : names)
        set.insert(QString::fromUtf8(name));
    return set;
}

// Selects the listed entry shown as `shown` and presses Open, as a user does.
void open(QWidget* dialog, const QString& shown)
{
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("fileList"));
    const QList<QListWidgetItem*> found = list->findItems(shown, Qt::MatchExactly);
    // Exactly one match is required, because different undecodable names can look the same on
    // screen. A failure here leaves only this helper, not the function that called it.
    ASSERT_EQ(found.size(), 1) << shown.toStdString();
    list->setCurrentItem(found.constFirst());
    // On a folder this enters it and the dialog stays open; on a file it ends the dialog with that
    // file.
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
}

class FileBrowse : public ::testing::Test {
protected:
    FileBrowse()
    {
        // G.MP3 shows that filters ignore case, and x.mid that *.midi does not take in .mid. The
        // file in sub also creates that folder, and the hidden file must stay out of every
        // listing.
        for (const char* name : {"a.mp3", "b.wav", "c.ogg", "d.flac", "e.wma", "y.midi", "x.mid", "f.s3m", "noext",
                                 "G.MP3", "sub/inner.mp3", ".hidden.mp3"})
            tree.file(name);
    }
    TempTree tree;
};

TEST_F(FileBrowse, OffersTheFiltersWithTheirTextsAndPatterns)
{
    // The texts are compared exactly, with their leading spaces and the dot that ends *.wav. in
    // the second filter's pattern.
    const struct {
        const char* text;
        std::set<QString> listed;
    } filters[] = {
        {"All Files (*.*)", namesOf({"a.mp3", "b.wav", "c.ogg", "d.flac", "e.wma", "y.midi", "x.mid", "f.s3m", "noext",
                                     "G.MP3"})},
        {" MPEG layer 3 (*.mp3)", namesOf({"a.mp3", "G.MP3"})},
        {" WAV (*.wav.)", namesOf({"b.wav"})},
        {" Ogg vorbis (*.ogg)", namesOf({"c.ogg"})},
        {" Ogg FLAC (*.flac)", namesOf({"d.flac"})},
        {" Windows Media Audio (*.wma)", namesOf({"e.wma"})},
        {" MIDI (*.midi)", namesOf({"y.midi"})},
        {" ScreamTracker 3 (*.s3m)", namesOf({"f.s3m"})},
    };
    whenModalOpens([&](QWidget* dialog) {
        auto* fileTypes = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_EQ(fileTypes->count(), 8);
        // Done before the loop so that every filter is applied to the tree's root.
        qobject_cast<FileOpenDialog*>(dialog)->setFolder(tree.path());
        // Position 0 is checked without a key press, which proves that All Files is the filter the
        // dialog starts with. Each later step presses Down once and expects the list to be
        // filtered again straight away.
        for (int at = 0; at < 8; ++at) {
            EXPECT_EQ(fileTypes->itemText(at).toStdString(), filters[at].text);
            if (at > 0)
                QTest::keyClick(fileTypes, Qt::Key_Down);   // as a user steps through the list
            EXPECT_EQ(fileTypes->currentIndex(), at);
            EXPECT_EQ(listedNames(dialog), filters[at].listed) << filters[at].text;
        }
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(browseForAudioFile(nullptr), std::nullopt);
}

TEST_F(FileBrowse, GivesTheChosenFilesFullPathOrNothingOnCancel)
{
    // Both rounds select the same file and differ only in the button, so the cancelled one shows
    // that a selection alone is not returned.
    for (const bool choose : {true, false}) {
        whenModalOpens([&](QWidget* dialog) {
            qobject_cast<FileOpenDialog*>(dialog)->setFolder(tree.path());
            qobject_cast<FileOpenDialog*>(dialog)->selectName("x.mid");   // any file can be chosen, whatever the filter
            dialog->findChild<QDialogButtonBox*>()->button(choose ? QDialogButtonBox::Open : QDialogButtonBox::Cancel)->click();
        });
        const std::optional<std::string> chosen = browseForAudioFile(nullptr);
        if (choose)
            EXPECT_EQ(chosen, tree.path("x.mid"));
        else
            EXPECT_EQ(chosen, std::nullopt);
    }
}

TEST_F(FileBrowse, NamesThatAreNotUtf8AreListedAndHandedOnAsTheyAre)
{
    // TempTree::file also creates the folder, so both the folder's and the file's name hold a byte
    // that is not valid UTF-8.
    tree.file("odd\xFE/song\xFF.mp3");
    whenModalOpens([&](QWidget* dialog) {
        // Starts in sub so that the way up through the .. entry is tried as well.
        qobject_cast<FileOpenDialog*>(dialog)->setFolder(tree.path("sub"));
        open(dialog, QStringLiteral(".."));
        open(dialog, QStringLiteral("odd\uFFFD"));
        EXPECT_EQ(listedNames(dialog), (std::set<QString>{QStringLiteral(".."), QStringLiteral("song\uFFFD.mp3")}));
        open(dialog, QStringLiteral("song\uFFFD.mp3"));
    });
    // The shown names have U+FFFD in place of the bytes FE and FF, so the path could not be
    // rebuilt from them; the dialog has to keep the original bytes beside the text.
    EXPECT_EQ(browseForAudioFile(nullptr), tree.path("odd\xFE/song\xFF.mp3"));
}

// A name or path typed as "File name" and ended with Enter, as a user does: relative to the listed
// folder, absolute, or from the home folder; hidden names too. A folder is entered, a missing
// file is said so and the dialog stays.
TEST_F(FileBrowse, TypedNamesOpenFilesAndFolders)
{
    const QByteArray home = qgetenv("HOME");
    // Makes ~ stand for the sub folder, so ~/inner.mp3 leads to sub/inner.mp3. The old value is
    // put back at the end, as the environment is shared by the whole process.
    qputenv("HOME", QByteArray::fromStdString(tree.path("sub")));
    // With two typed entries the dialog must survive the first: sub is entered, and inner.mp3 then
    // counts from there. Dots are resolved in the result, so ./sub/../noext comes back as plain
    // noext under the root.
    const struct {
        std::vector<const char*> typed;   // each ended with Enter in turn
        std::optional<std::string> chosen;
        std::vector<std::string> messages;
    } cases[] = {
        {{"a.mp3"}, tree.path("a.mp3"), {}},
        {{".hidden.mp3"}, tree.path(".hidden.mp3"), {}},
        {{"./sub/../noext"}, tree.path("noext"), {}},
        {{"sub", "inner.mp3"}, tree.path("sub/inner.mp3"), {}},
        {{"~/inner.mp3"}, tree.path("sub/inner.mp3"), {}},
        {{"missing.mp3", "/nowhere/b.wav"}, std::nullopt,
         {"missing.mp3\nFile not found.\nCheck the file name and try again.",
          "/nowhere/b.wav\nFile not found.\nCheck the file name and try again."}},
    };
    for (const auto& each : cases) {
        std::vector<std::string> messages;
        // Collects message texts for comparison. The handler refers to this round's vector, so it
        // is replaced in each round and removed after the loop.
        setMessageHandler([&](const std::string& text) { messages.push_back(text); });
        std::string absolute;
        whenModalOpens([&](QWidget* dialog) {
            qobject_cast<FileOpenDialog*>(dialog)->setFolder(tree.path());
            qobject_cast<FileOpenDialog*>(dialog)->selectName("b.wav");   // a name typed over a selected one wins
            auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileName"));
            EXPECT_TRUE(QTest::qWaitFor([fileName] { return fileName->hasFocus(); }));   // typing goes there at once
            for (const char* typed : each.typed) {
                // An earlier entry that closed the dialog by mistake is caught here, before keys
                // go to a hidden window.
                ASSERT_TRUE(dialog->isVisible()) << typed;
                // Typing replaces selected text; without this the new name would be added to what
                // the field still holds.
                fileName->selectAll();
                QTest::keyClicks(fileName, QString::fromUtf8(typed));
                QTest::keyClick(fileName, Qt::Key_Return);
            }
            // Only entries that opened no file leave the dialog up. It is cancelled so that the
            // modal call returns, with no path.
            if (dialog->isVisible())
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        EXPECT_EQ(browseForAudioFile(nullptr), each.chosen) << each.typed.front();
        EXPECT_EQ(messages, each.messages) << each.typed.front();
    }
    setMessageHandler({});
    qputenv("HOME", home);
}

} // namespace
