#include "mixer/ReleaseSlider.h"

#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <QStylePainter>

ReleaseSlider::ReleaseSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    setTickPosition(QSlider::NoTicks);
    // Vertical trackbars have their lowest position at the top, so stepping up lowers the position.
    setInvertedAppearance(orientation == Qt::Vertical);
    setInvertedControls(orientation == Qt::Vertical);
}

void ReleaseSlider::mousePressEvent(QMouseEvent* event)
{
    QSlider::mousePressEvent(event);
    captured = captured || event->isAccepted();
}

void ReleaseSlider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    // Only the release of the last held button ends the capture.
    if (captured && event->buttons() == Qt::NoButton) {
        captured = false;
        emit released();
    }
}

template <class Step>
void ReleaseSlider::reportStep(Step step)
{
    const int before = value();
    step();
    if (!captured && value() != before)
        emit released();
}

void ReleaseSlider::keyPressEvent(QKeyEvent* event)
{
    reportStep([&] { QSlider::keyPressEvent(event); });
}

void ReleaseSlider::wheelEvent(QWheelEvent* event)
{
    reportStep([&] { QSlider::wheelEvent(event); });
}

// The style fills the groove from the lowest position to the handle; a vertical trackbar is drawn
// as its mirror, the same handle place with the fill running from the bottom.
void ReleaseSlider::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (orientation() == Qt::Vertical) {
        option.sliderPosition = option.maximum + option.minimum - option.sliderPosition;
        option.sliderValue = option.maximum + option.minimum - option.sliderValue;
        option.upsideDown = !option.upsideDown;
    }
    painter.drawComplexControl(QStyle::CC_Slider, option);
}
