#include "shell/LevelBar.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Every value, in steps up and down and in jumps, so that a picture kept from another value or
// another look would show.
std::vector<int> valuesToShow(int minimum, int maximum)
{
    std::vector<int> values;
    for (int value = minimum; value <= maximum; ++value)
        values.push_back(value);
    for (int value = maximum; value >= minimum; value -= 3)
        values.push_back(value);
    for (int value : {maximum, minimum, (minimum + maximum) / 2, maximum, minimum + 1})
        values.push_back(value);
    return values;
}

} // namespace

// The bar shows exactly the pixels the style draws for a progress bar of the same value, and keeps
// doing so when the bar is resized, recoloured, disabled or given another range.
TEST(LevelBar, ShowsWhatTheStyleDrawsForEveryValueAndLook)
{
    QWidget window;
    auto* plain = new QProgressBar(&window);
    auto* level = new LevelBar(&window);
    window.resize(300, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const std::pair<const char*, std::function<void(QProgressBar*)>> looks[] = {
        {"as the player window has it", [](QProgressBar* bar) {
             bar->setTextVisible(false);
             bar->setRange(0, 100);
             bar->setGeometry(10, 10, 101, 15);
             QPalette palette = bar->palette();
             palette.setColor(QPalette::Highlight, QColor(60, 20, 150));
             bar->setPalette(palette);
         }},
        {"narrower and lower", [](QProgressBar* bar) { bar->setGeometry(10, 10, 37, 9); }},
        {"another colour", [](QProgressBar* bar) {
             QPalette palette = bar->palette();
             palette.setColor(QPalette::Highlight, QColor(200, 120, 0));
             bar->setPalette(palette);
         }},
        {"wider than the range", [](QProgressBar* bar) { bar->setGeometry(10, 10, 260, 20); }},
        {"another range", [](QProgressBar* bar) { bar->setRange(-5, 20); }},
        {"disabled", [](QProgressBar* bar) { bar->setEnabled(false); }},
    };
    for (const auto& [name, change] : looks) {
        change(plain);
        change(level);
        for (int value : valuesToShow(level->minimum(), level->maximum())) {
            plain->setValue(value);
            level->setValue(value);
            ASSERT_EQ(level->grab().toImage(), plain->grab().toImage()) << name << ", value " << value;
        }
    }
}
