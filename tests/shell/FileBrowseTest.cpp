#include "playlist/FileBrowse.h"
#include "tests/shell/TempTree.h"
#include "tests/support/ModalDriver.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

namespace {

// The names the dialog's file list offers (shown and enabled) in its current folder.
std::set<std::string> offeredNames(QFileDialog* dialog)
{
    auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    QAbstractItemModel* model = view->model();
    std::set<std::string> names;
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex item = model->index(row, 0, view->rootIndex());
        if (model->flags(item) & Qt::ItemIsEnabled)
            names.insert(item.data().toString().toStdString());
    }
    return names;
}

class FileBrowse : public ::testing::Test {
protected:
    FileBrowse()
    {
        for (const char* name : {"a.mp3", "b.wav", "c.ogg", "d.flac", "e.wma", "y.midi", "x.mid", "f.s3m", "noext"})
            tree.file(name);
    }
    TempTree tree;
};

TEST_F(FileBrowse, OffersTheFiltersWithTheirTextsAndPatterns)
{
    const struct {
        const char* text;
        std::set<std::string> offered;
    } filters[] = {
        {"All Files (*.*)", {"a.mp3", "b.wav", "c.ogg", "d.flac", "e.wma", "y.midi", "x.mid", "f.s3m", "noext"}},
        {" MPEG layer 3 (*.mp3)", {"a.mp3"}},
        {" WAV (*.wav.)", {"b.wav"}},
        {" Ogg vorbis (*.ogg)", {"c.ogg"}},
        {" Ogg FLAC (*.flac)", {"d.flac"}},
        {" Windows Media Audio (*.wma)", {"e.wma"}},
        {" MIDI (*.midi)", {"y.midi"}},
        {" ScreamTracker 3 (*.s3m)", {"f.s3m"}},
    };
    whenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(dialog);
        auto* fileTypes = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_EQ(fileTypes->count(), 8);
        dialog->setDirectory(QString::fromStdString(tree.path()));
        for (int at = 0; at < 8; ++at) {
            EXPECT_EQ(fileTypes->itemText(at).toStdString(), filters[at].text);
            if (at > 0)
                QTest::keyClick(fileTypes, Qt::Key_Down);   // as a user steps through the list
            EXPECT_EQ(fileTypes->currentIndex(), at);
            EXPECT_TRUE(QTest::qWaitFor([&] { return offeredNames(dialog) == filters[at].offered; }, 2000))
                << filters[at].text;
        }
        dialog->reject();
    });
    EXPECT_EQ(browseForAudioFile(nullptr), std::nullopt);
}

TEST_F(FileBrowse, GivesTheChosenFilesFullPathOrNothingOnCancel)
{
    for (const bool choose : {true, false}) {
        whenModalOpens([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            dialog->setDirectory(QString::fromStdString(tree.path()));
            dialog->selectFile(QStringLiteral("x.mid"));   // any file can be chosen, whatever the filter
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            buttons->button(choose ? QDialogButtonBox::Open : QDialogButtonBox::Cancel)->click();
        });
        const std::optional<std::string> chosen = browseForAudioFile(nullptr);
        if (choose)
            EXPECT_EQ(chosen, tree.path("x.mid"));
        else
            EXPECT_EQ(chosen, std::nullopt);
    }
}

} // namespace
