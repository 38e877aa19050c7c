#include "mixer/ReleaseSlider.h"

#include <QMouseEvent>

ReleaseSlider::ReleaseSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
    setTickPosition(QSlider::NoTicks);
    // Vertical trackbars have their lowest position at the top.
    setInvertedAppearance(orientation == Qt::Vertical);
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
