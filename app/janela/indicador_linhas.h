#pragma once
// The grid's row indicator column: a vertical header that also draws the
// mark a row's header item carries under kPapelMarca, centred, since the
// column is narrower than the place a header keeps for its own icon.
#include <QHeaderView>
#include <QIcon>
#include <QPainter>

namespace revorar {

inline constexpr int kPapelMarca = Qt::UserRole + 1;

class IndicadorLinhas : public QHeaderView {
public:
    explicit IndicadorLinhas(QWidget* pai) : QHeaderView(Qt::Vertical, pai) {}

protected:
    void paintSection(QPainter* pintor, const QRect& area, int secao) const override {
        // The style's header drawing leaves the painter clipped to nothing.
        pintor->save();
        QHeaderView::paintSection(pintor, area, secao);
        pintor->restore();
        if (!model()) return;
        const QIcon marca = model()->headerData(secao, Qt::Vertical, kPapelMarca).value<QIcon>();
        if (marca.isNull()) return;
        const int lado = std::min({11, area.width(), area.height()});
        marca.paint(pintor, QRect(area.center().x() - lado / 2, area.center().y() - lado / 2, lado, lado));
    }
};

}  // namespace revorar
