#include "app/MessageBox.h"
#include "tests/support/ModalDriver.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct SeenBox {
    QString caption, text;
    QWidget* parent = nullptr;
};

// Shows a message through the real box, notes what it was and presses its OK.
SeenBox showAndConfirm(const std::string& text)
{
    SeenBox seen;
    whenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen = {box->windowTitle(), box->text(), box->parentWidget()};
        box->button(QMessageBox::Ok)->click();
    });
    showMessage(text);
    return seen;
}

TEST(MessageBox, BothBoxesOfAPairBelongOverTheWindowTheUserWasIn)
{
    QWidget other, working;
    other.show();
    working.show();
    working.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&working));

    const SeenBox first = showAndConfirm("File not found.");
    EXPECT_EQ(first.caption, QApplication::applicationName());
    EXPECT_EQ(first.text, "File not found.");
    EXPECT_EQ(first.parent, &working);
    // Between the two boxes the window manager has not yet given the focus back to anyone.
    QApplication::setActiveWindow(nullptr);
    const SeenBox second = showAndConfirm("An invalid object handle was used.");
    EXPECT_EQ(second.parent, &working);
    // And the keyboard is back with that window once the box is answered.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&working));
}

} // namespace
