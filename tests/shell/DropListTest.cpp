/*
 * Drops files, folders, links and URLs on the list control and compares the rows it shows and the
 * callback calls it makes with what the accept mode asks for. The DropList fixture gives each test
 * a fresh folder tree and list. recordCall writes what the control hands over into the shared
 * vector calls, which must be empty before a drop whose calls are compared. Paths go in straight
 * through OnDropFiles or as Qt drag events. The later tests need no files: they check how
 * droppedItems reads mime data, and the rows' widths, selection search and double clicks.
 */
#include "shell/CFileDropListCtrl.h"
#include "shell/DroppedItems.h"
#include "shell/PathText.h"
#include "tests/shell/TempTree.h"

#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Call = std::pair<std::string, std::uint32_t>;
// recordCall is a plain function with no test object to write to, so its record lives here. The
// fixture's constructor empties it, which keeps one test's calls out of the next.
std::vector<Call> calls;

// Copies the path and kind at the moment of the call. The kind comes by reference and is left as
// it was.
void recordCall(CFileDropListCtrl*, const std::string& path, std::uint32_t& kind)
{
    calls.emplace_back(path, kind);
}

// Reads column 0 from the top row down, so comparing the result checks the order of the rows as
// well as their texts.
std::vector<std::string> labels(const CFileDropListCtrl& list)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list.GetItemCount(); ++row)
        texts.push_back(list.GetItemText(row, 0));
    return texts;
}

class DropList : public ::testing::Test {
protected:
    DropList()
    {
        // Three similar names to try the extension filter on: one has the extension in capitals,
        // one has it only in the middle, and one has none.
        tree.file("SONG.MP3");
        tree.file("song.mp3.txt");
        tree.file("song");
        tree.folder("dir");
        tree.link("file-link", "SONG.MP3");
        tree.link("dir-link", tree.path("dir"));
        // The folder dir must exist by now, because TempTree::link, unlike TempTree::file, creates
        // no parent folders. The target counts from dir, not from the tree's root.
        tree.link("dir/up-link", "../SONG.MP3");
        tree.link("dangling", "missing.mp3");
        list.InsertColumn(0, "Path", 100);
        calls.clear();
    }
    // Puts the tree's root before each name by plain joining, so dir/../SONG.MP3 keeps its dots
    // and has to match the row's text exactly.
    std::vector<std::string> paths(const std::vector<std::string>& names) const
    {
        std::vector<std::string> full;
        for (const std::string& name : names)
            full.push_back(tree.path(name));
        return full;
    }

    // Declared before the list so that it outlives it: members are destroyed in reverse order, and
    // the folder is removed last.
    TempTree tree;
    CFileDropListCtrl list{nullptr};
};

// One drop and its outcome. Names are relative to the tree and become full paths in the loop,
// since the temporary root is known only at run time.
struct DropCase {
    const char* what;
    std::uint32_t flags;
    std::vector<std::string> dropped;
    std::vector<std::string> rows;    // the list afterwards, top to bottom
    std::vector<Call> calls = {};     // names and kinds handed to the callback
    // When set, the list begins with the case-folded path of SONG.MP3 and exactly that row is
    // expected afterwards, in place of rows.
    bool startsWithLowerCaseSong = false;
};

TEST_F(DropList, AcceptsDeliversAndInsertsAsTheModeSays)
{
    const std::uint32_t both = DropModeFiles | DropModeFolders;
    const std::uint32_t filtered = both | DropModeFilterExtension;
    // Each accepted path goes in at the top, so dropping SONG.MP3 and then dir gives dir,
    // SONG.MP3. The filter ignores case and leaves folders alone. A link is judged by its target:
    // file-link has no extension but passes the filter as SONG.MP3. In callback mode dir is
    // reported twice, once for itself and once for dir-link, although duplicates are off, because
    // no row was added that it could repeat.
    const DropCase cases[] = {
        {"default: later above earlier", both, {"SONG.MP3", "dir"}, {"dir", "SONG.MP3"}},
        {"files only", DropModeFiles, {"SONG.MP3", "dir"}, {"SONG.MP3"}},
        {"folders only", DropModeFolders, {"SONG.MP3", "dir"}, {"dir"}},
        {"nothing accepted", DropModeDuplicates, {"SONG.MP3", "dir"}, {}},
        {"extension filter", filtered, {"SONG.MP3", "song.mp3.txt", "song", "dir"}, {"dir", "SONG.MP3"}},
        {"filter without folders", DropModeFiles | DropModeFilterExtension, {"dir", "SONG.MP3"}, {"SONG.MP3"}},
        {"duplicate skipped", both, {"SONG.MP3", "SONG.MP3"}, {"SONG.MP3"}},
        {"duplicate ignoring case", both, {"SONG.MP3"}, {"song.mp3"}, {}, true},
        {"duplicates allowed", both | DropModeDuplicates, {"SONG.MP3", "SONG.MP3"}, {"SONG.MP3", "SONG.MP3"}},
        {"links resolved", both | DropModeDuplicates, {"file-link", "dir-link"}, {"dir", "SONG.MP3"}},
        {"relative link against its folder", both, {"dir/up-link"}, {"dir/../SONG.MP3"}},
        {"links under folders only", DropModeFolders, {"file-link", "dir-link"}, {"dir"}},
        {"links under files only", DropModeFiles, {"file-link", "dir-link"}, {"SONG.MP3"}},
        {"links under the filter", DropModeFiles | DropModeFilterExtension, {"file-link"}, {"SONG.MP3"}},
        {"dangling link and vanished path", both, {"dangling", "gone.mp3", "song"}, {"song"}},
        {"callback gets kinds, list untouched", both | DropModeCallback, {"SONG.MP3", "dir", "dir-link", "song"}, {},
         {{"SONG.MP3", DroppedFile}, {"dir", DroppedFolder}, {"dir", DroppedFolder}, {"song", DroppedFile}}},
        {"callback after the checks", DropModeFiles | DropModeFilterExtension | DropModeCallback,
         {"song", "dir", "SONG.MP3"}, {}, {{"SONG.MP3", DroppedFile}}},
    };
    for (const DropCase& c : cases) {
        // One list serves all the cases, so rows left from the case before would show up as extra
        // rows or as duplicates.
        list.DeleteAllItems();
        calls.clear();
        if (c.startsWithLowerCaseSong)
            list.InsertItem(0, foldAsciiCase(tree.path("SONG.MP3")));
        // The extension and the callback are passed in every case, even where their flags are off.
        // A case that expects no calls thus also shows that the flag, not the pointer, turns the
        // callback on.
        ASSERT_TRUE(list.SetAcceptMode({c.flags, ".mp3", &recordCall})) << c.what;
        list.OnDropFiles(paths(c.dropped));

        std::vector<std::string> expectedRows = paths(c.rows);
        // Folding covers the whole path, the temporary folder's name included, so joining the root
        // with song.mp3 could give a different text.
        if (c.startsWithLowerCaseSong)
            expectedRows = {foldAsciiCase(tree.path("SONG.MP3"))};
        EXPECT_EQ(labels(list), expectedRows) << c.what;
        std::vector<Call> expectedCalls;
        for (const auto& [name, kind] : c.calls)
            expectedCalls.emplace_back(tree.path(name), kind);
        EXPECT_EQ(calls, expectedCalls) << c.what;
    }
}

TEST_F(DropList, CallbackModeWithoutCallbackIsRefusedAndTheOldModeKept)
{
    EXPECT_FALSE(list.SetAcceptMode({DropModeFiles | DropModeCallback, {}, nullptr}));
    // Had the refused flags been taken over, folders would no longer be accepted and only SONG.MP3
    // would be listed.
    list.OnDropFiles(paths({"SONG.MP3", "dir"}));
    EXPECT_EQ(labels(list), paths({"dir", "SONG.MP3"}));   // still the default mode
}

TEST_F(DropList, ShortcutResolutionReadsTheLinkAsStored)
{
    // The link stores just SONG.MP3; the result is that name joined to the link's own folder.
    EXPECT_EQ(CFileDropListCtrl::ResolveShortcut(tree.path("file-link")), tree.path("SONG.MP3"));
    // The target need not exist to be given back. A path that is not a link, as in the next check,
    // gives an empty string.
    EXPECT_EQ(CFileDropListCtrl::ResolveShortcut(tree.path("dangling")), tree.path("missing.mp3"));
    EXPECT_EQ(CFileDropListCtrl::ResolveShortcut(tree.path("SONG.MP3")), "");
    EXPECT_EQ(CFileDropListCtrl::ResolveShortcut(""), "");
}

TEST_F(DropList, DropEventDeliversPathsAndUrlsInOrder)
{
    QSignalSpy urls(&list, &CFileDropListCtrl::locationsDropped);
    // With the callback mode on, the local paths arrive in calls, while web addresses are expected
    // through the signal.
    ASSERT_TRUE(list.SetAcceptMode({DropModeFiles | DropModeFolders | DropModeCallback, {}, &recordCall}));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(tree.path("SONG.MP3"))),
                  QUrl(QStringLiteral("http://radio.example/live")), QUrl::fromLocalFile(QString::fromStdString(tree.path("dir")))});
    list.show();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Events go to the viewport, the child widget through which a Qt item view gets its drags. The
    // enter event comes first, as in a real drag.
    QCoreApplication::sendEvent(list.viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &drop);

    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);   // never a move: the source keeps its files
    EXPECT_EQ(calls, (std::vector<Call>{{tree.path("SONG.MP3"), DroppedFile}, {tree.path("dir"), DroppedFolder}}));
    // One signal carries all the URLs of a drop as a single vector.
    ASSERT_EQ(urls.count(), 1);
    EXPECT_EQ(urls[0][0].value<std::vector<std::string>>(), std::vector<std::string>{"http://radio.example/live"});
}

// The caller owns the returned object. A null text sets no text at all, whereas an empty one would
// still be set.
QMimeData* mime(QList<QUrl> urls, const QString& text)
{
    auto* data = new QMimeData;
    if (!urls.isEmpty())
        data->setUrls(urls);
    if (!text.isNull())
        data->setText(text);
    return data;
}

TEST(DroppedItems, TakesLocalPathsAndStreamUrlsOnly)
{
    using Items = std::vector<DroppedItem>;
    struct Case {
        const char* what;
        QMimeData* data;
        Items items;
    };
    // Items keep the order of the input. Percent codes become raw bytes, so %20 gives a space and
    // %FF the single byte FF; the scheme is lower-cased and ftp is passed over. Text is read only
    // without URLs, line by line with blanks trimmed, and a bare path in it is not taken.
    const Case cases[] = {
        {"files and links from a browser",
         mime({QUrl(QStringLiteral("file:///music/a%20b.mp3")), QUrl(QStringLiteral("HTTPS://h/x.mp3")),
               QUrl(QStringLiteral("ftp://h/y.mp3")), QUrl(QStringLiteral("file:///music/%FF.mp3"))},
              QStringLiteral("ignored while there are urls")),
         {{DroppedItem::LocalPath, "/music/a b.mp3"}, {DroppedItem::StreamUrl, "https://h/x.mp3"},
          {DroppedItem::LocalPath, "/music/\xFF.mp3"}}},
        {"url lines in text", mime({}, QStringLiteral(" http://h/1 \nnot a url\r\nhttps://h/2\n/music/a.mp3")),
         {{DroppedItem::StreamUrl, "http://h/1"}, {DroppedItem::StreamUrl, "https://h/2"}}},
        {"nothing usable", mime({}, QStringLiteral("hello")), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(droppedItems(*c.data), c.items) << c.what;
        // Reached even when the comparison fails, because EXPECT_EQ does not leave the loop.
        delete c.data;
    }
}

// The view's own measurement, which reads every row, to hold the tracked widths against.
struct MeasuredList : CFileDropListCtrl {
    MeasuredList() : CFileDropListCtrl(nullptr) {}
    using CFileDropListCtrl::sizeHintForColumn;
};

TEST(DropListRows, AutosizeFitsTheWidestCellAsTheViewMeasuresIt)
{
    MeasuredList list;
    list.InsertColumn(0, "#", 30);
    list.InsertColumn(1, "Filepath", 200);
    // The widest text comes second, so the later, narrower rows show that the column keeps its
    // width.
    const char* locations[] = {"short", "a much longer location than the others", "mid length", "WWWW"};
    for (const char* location : locations) {
        const int row = list.InsertItem(list.GetItemCount(), std::to_string(list.GetItemCount() + 1));
        list.SetItemText(row, 1, location);
        list.SetColumnWidth(0, LVSCW_AUTOSIZE);
        list.SetColumnWidth(1, LVSCW_AUTOSIZE);
        EXPECT_EQ(list.columnWidth(0), list.sizeHintForColumn(0)) << location;
        EXPECT_EQ(list.columnWidth(1), list.sizeHintForColumn(1)) << location;
    }
    list.DeleteItem(1);                      // the widest goes: the column shrinks to the next widest
    list.SetItemText(0, 1, "x");             // a replaced text no longer counts
    list.SetColumnWidth(1, LVSCW_AUTOSIZE);
    EXPECT_EQ(list.columnWidth(1), list.sizeHintForColumn(1));
    EXPECT_EQ(list.GetItemText(0, 1), "x");
    EXPECT_FALSE(list.SetItemText(9, 1, "no such row"));
    // Three rows are left, 0 to 2, so row 3, valid before the deletion, is now refused.
    EXPECT_FALSE(list.DeleteItem(3));
}

TEST(DropListRows, NextSelectedRowAndDoubleClickAnywhere)
{
    CFileDropListCtrl list(nullptr);
    list.InsertColumn(0, "#", 30);
    for (const char* label : {"a", "b", "c", "d", "e"})
        list.InsertItem(list.GetItemCount(), label);
    // Tall enough for five rows with empty space beneath them, which the click below needs.
    list.resize(200, 300);
    list.show();
    QSignalSpy doubleClicks(&list, &CFileDropListCtrl::listDoubleClicked);

    const QPoint below(10, list.viewport()->height() - 5);   // under the last row
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);

    // Selected out of order to show that the search goes by row number. It starts after the given
    // row, so -1 finds 1, then 1 gives 3, 3 gives 4, and 4 gives -1 for none.
    for (int row : {3, 1, 4})
        list.selectionModel()->select(list.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetNextItem(1, LVNI_SELECTED), 3);
    EXPECT_EQ(list.GetNextItem(3, LVNI_SELECTED), 4);
    EXPECT_EQ(list.GetNextItem(4, LVNI_SELECTED), -1);
}

} // namespace
