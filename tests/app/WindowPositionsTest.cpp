/*
 * Runs the real main window on a fake engine to check which window positions are saved, restored
 * or ignored. Each fixture test has its own temporary folder, and one path in it serves both
 * directions: storeRecords seeds the file, startWindow makes a window that reads it, and closing
 * the window writes it again. Records therefore have to be stored before startWindow is called.
 * Where a test needs the template's own positions or sizes, it starts a second window on a path
 * that names no file and compares with that. The reach of a title bar is checked apart, by calling
 * titleBarOnScreen directly.
 */
#include "app/CQ58_2Dlg.h"
#include "app/WindowPlacement.h"
#include "playlist/Playlist.h"
#include "settings/SettingsStore.h"
#include "tests/support/FakeEngine.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Binary mode keeps the bytes as they are, so two reads can be compared exactly. A file that
// cannot be opened reads as an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

class WindowPositions : public ::testing::Test {
protected:
    std::string settingsPath() const { return (dir.path() + "/settings.xml").toStdString(); }

    void storeRecords(const std::vector<WindowSettings>& records)
    {
        SettingsStore store;
        store.name = "xmlfile";
        store.windows = records;
        store.save(settingsPath());
    }
    std::unique_ptr<CQ58_2Dlg> startWindow()
    {
        auto window = std::make_unique<CQ58_2Dlg>(engine, settingsPath());
        window->OnInitDialog();
        window->show();
        return window;
    }

    // Both members outlive the windows, which the tests hold as locals: a window is gone before
    // the engine it was given and before the folder is removed.
    QTemporaryDir dir;
    FakeEngine engine;
};

TEST_F(WindowPositions, CloseWritesBothWindowsWithTheirOuterRectangles)
{
    auto window = startWindow();
    window->playlist->move(300, 200);
    window->close();

    SettingsStore written;
    written.load(settingsPath());
    EXPECT_EQ(written.name, "xmlfile");
    EXPECT_EQ(written.messages, (std::map<std::string, std::string>{{"vellumtrope", "setting file"}}));
    ASSERT_EQ(written.windows.size(), 2u);
    const QWidget* windows[] = {window.get(), window->playlist};
    const char* names[] = {"Vellumtrope", "Playlist"};
    for (int i = 0; i < 2; ++i) {
        const QRect frame = windows[i]->frameGeometry();
        const WindowSettings& record = written.windows[static_cast<std::size_t>(i)];
        EXPECT_EQ(record.name, names[i]);
        EXPECT_EQ(QRect(record.x, record.y, record.w, record.h), frame) << names[i];
    }
    // The loop compares with what the widgets report; this ties the record to the number passed to
    // move(), which places the frame and not the area inside it.
    EXPECT_EQ(written.windows[1].x, 300);
}

TEST_F(WindowPositions, HiddenPlaylistIsSavedWithTheOuterRectangleItHadWhenShown)
{
    auto window = startWindow();
    window->playlist->move(300, 200);
    const QRect shown = window->playlist->frameGeometry();
    // Without a frame the outer and inner sizes are equal, and the last check could not tell which
    // of them was saved.
    ASSERT_NE(shown.size(), window->playlist->size()) << "the platform gives windows no frame";
    window->playlist->OnHide();
    window->close();
    SettingsStore written;
    written.load(settingsPath());
    ASSERT_EQ(written.windows.size(), 2u);
    EXPECT_EQ(written.windows[1].name, "Playlist");
    EXPECT_EQ(QRect(written.windows[1].x, written.windows[1].y, written.windows[1].w, written.windows[1].h), shown);
}

TEST_F(WindowPositions, EscAndEnterEndTheWindowWithoutWritingSettings)
{
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        // Written anew for each key. The name fits neither window, so a save would replace this
        // record and the byte comparison would show it.
        storeRecords({{5, 6, 7, 8, "Old"}});
        const std::string before = readFile(settingsPath());
        auto window = startWindow();
        QWidget* locationEdit = window->findChild<QWidget*>(QStringLiteral("1017"));
        locationEdit->setFocus();
        QTest::keyClick(locationEdit, key);
        EXPECT_TRUE(window->isHidden()) << key;
        EXPECT_EQ(readFile(settingsPath()), before) << key;
    }
}

TEST_F(WindowPositions, StartRestoresPositionsButNotSizes)
{
    // A record is x, y, width, height and name. The sizes are far from the template's, so one that
    // was applied would show below.
    storeRecords({{120, 80, 999, 999, "Vellumtrope"}, {300, 200, 5, 5, "Playlist"},
                  {10, 10, 1, 1, "Other"}, {310, 220, 5, 5, "Playlist"}});
    CQ58_2Dlg fresh(engine, (dir.path() + "/none.xml").toStdString());
    fresh.OnInitDialog();
    auto window = startWindow();
    EXPECT_EQ(window->pos(), QPoint(120, 80));
    EXPECT_EQ(window->playlist->pos(), QPoint(310, 220));            // the later record wins
    EXPECT_EQ(window->size(), fresh.size());
    EXPECT_EQ(window->playlist->size(), fresh.playlist->size());
}

TEST_F(WindowPositions, ASecondStartReopensWhereTheFirstClosed)
{
    {
        // The inner block destroys the first window, so only the file can carry the positions to
        // the second.
        auto first = startWindow();
        first->move(130, 70);
        first->playlist->move(420, 160);
        first->close();
    }
    auto second = startWindow();
    EXPECT_EQ(second->pos(), QPoint(130, 70));
    EXPECT_EQ(second->playlist->pos(), QPoint(420, 160));
}

TEST_F(WindowPositions, NamesMustMatchExactlyAndTitleBarsStayReachable)
{
    CQ58_2Dlg fresh(engine, (dir.path() + "/none.xml").toStdString());
    fresh.OnInitDialog();
    // The first two names differ from the windows' only in case; the last two match but lie far
    // off the screen. None may move a window.
    storeRecords({{150, 90, 1, 1, "vellumtrope"}, {160, 100, 1, 1, "playlist"},
                  {-5000, -5000, 1, 1, "Playlist"}, {5000, 40, 1, 1, "Playlist"}});
    auto window = startWindow();
    EXPECT_EQ(window->pos(), fresh.pos());
    EXPECT_EQ(window->playlist->pos(), fresh.playlist->pos());
}

// A stored position counts only when enough of the title bar to grab lies on a screen: 40 pixels
// of its width and half of its height.
TEST(TitleBar, CountsOnlyWhenEnoughOfItCanBeGrabbed)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize frame(300, 200);
    // QRect::right() is the last column inside, so on a screen of columns 0 to 1919, right - 39 is
    // 1880 and leaves 40 columns, while right - 38 leaves 39. On the left, a 300 wide frame at
    // -260 also keeps 40. Downwards, bottom - 9 leaves ten rows.
    const struct {
        QPoint topLeft;
        bool reachable;
    } cases[] = {
        {screen.topLeft() + QPoint(10, 10), true},
        {QPoint(screen.left() + 10, screen.top() - 10), true},     // half the bar above the screen
        {QPoint(screen.left() + 10, screen.top() - 11), false},
        {QPoint(screen.left() + 10, screen.top() - 19), false},    // one pixel row: nothing to grab
        {QPoint(screen.left() - 260, screen.top()), true},         // 40 pixels of its width
        {QPoint(screen.left() - 261, screen.top()), false},
        {QPoint(screen.right() - 39, screen.top()), true},
        {QPoint(screen.right() - 38, screen.top()), false},
        {QPoint(screen.left() + 10, screen.bottom() - 9), true},
        {QPoint(screen.left() + 10, screen.bottom() - 8), false},
    };
    for (const auto& each : cases)
        EXPECT_EQ(titleBarOnScreen(each.topLeft, frame), each.reachable) << each.topLeft.x() << "," << each.topLeft.y();
}

TEST_F(WindowPositions, UnreadableSettingsLeaveTemplatePositions)
{
    CQ58_2Dlg fresh(engine, (dir.path() + "/none.xml").toStdString());
    fresh.OnInitDialog();
    // The text breaks off inside an attribute of a record that would otherwise match. The
    // temporary stream closes at the end of the statement, so the file is complete on disk before
    // the window reads it.
    std::ofstream(settingsPath()) << "<xmlfile><Windows><Window name=\"Playlist\" x=";
    auto window = startWindow();
    EXPECT_EQ(window->playlist->pos(), fresh.playlist->pos());
}

} // namespace
