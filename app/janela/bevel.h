#pragma once
// A bevel that draws one sunken horizontal line along its top edge, as the
// panel's separators do.
#include <QPainter>
#include <QWidget>

namespace revorar {

class Bevel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(0, 0, width() - 1, 0);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(0, 1, width() - 1, 1);
    }
};

}  // namespace revorar
