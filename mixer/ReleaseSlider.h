// A trackbar that reports a position the user has chosen: when the mouse lets go of it (after a drag
// or a click on its groove), and at once for each key or wheel step. Positions set by the program
// report nothing. A vertical trackbar has its lowest position at the top, yet Up and the wheel move
// its handle up and its groove fills from the bottom, as a level control does.
#pragma once

#include <QSlider>

class ReleaseSlider : public QSlider {
    Q_OBJECT
public:
    ReleaseSlider(Qt::Orientation orientation, QWidget* parent);

signals:
    void released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Runs a key or wheel step and reports a moved position, unless the mouse holds the handle:
    // its release reports the position then.
    template <class Step>
    void reportStep(Step step);

    bool captured = false;
};
