// A trackbar that reports only when the mouse lets go of it, after a drag or a click on its groove.
// Keyboard and wheel moves change the position but report nothing.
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

private:
    bool captured = false;
};
