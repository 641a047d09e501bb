/*
 * Turns a symbol name into a tinted pixmap: the SVG resource is drawn into a centred square,
 * recoloured and kept in one cache for the whole process. The free functions and the icon engine
 * both end in cached(), so equal requests share a drawing. Sizes become device pixels before they
 * reach it. The cache has no lock, so calls belong on the GUI thread.
 */
#include "SymbolIcon.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

namespace PellarX::SymbolIcon {

namespace {

// The drawings stroke in "currentColor", which the renderer takes as black:
// draw the shape, then fill it with the colour asked for.
QPixmap render(const QString &symbol, QSize pixels, const QColor &colour)
{
    QPixmap result(pixels);
    // A new pixmap's content is undefined, so it is cleared before the early return: a symbol
    // without a drawing comes out fully transparent.
    result.fill(Qt::transparent);
    QSvgRenderer renderer(resourcePath(symbol));
    if (!renderer.isValid() || pixels.isEmpty())
        return result;
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    // A request of 40 by 24 draws a square of 24 starting at x = 8, so the symbol is not
    // stretched.
    const int side = qMin(pixels.width(), pixels.height());
    renderer.render(&painter, QRectF((pixels.width() - side) / 2.0, (pixels.height() - side) / 2.0, side, side));
    // SourceIn keeps the colour only where the shape has alpha, in proportion to it, so smooth
    // edges survive and the background stays clear.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), colour);
    return result;
}

// Rows, tabs and buttons ask for the same few drawings at every paint and
// every change of state: each is drawn once, at its colour, size and ratio.
QPixmap cached(const QString &symbol, QSize pixels, const QColor &colour, qreal ratio)
{
    static QHash<QString, QPixmap> drawings;
    // Everything that affects the result is in the key. HexArgb includes alpha, so the faded,
    // disabled form has an entry of its own.
    const QString key = symbol + u'|' + colour.name(QColor::HexArgb) + u'|' + QString::number(pixels.width()) + u'x'
        + QString::number(pixels.height()) + u'|' + QString::number(ratio);
    auto it = drawings.constFind(key);
    if (it == drawings.cend()) {
        QPixmap drawing = render(symbol, pixels, colour);
        drawing.setDevicePixelRatio(ratio);
        it = drawings.insert(key, drawing);
    }
    return *it;
}

class SymbolEngine final : public QIconEngine {
public:
    SymbolEngine(QString symbol, QColor colour)
        : m_symbol(std::move(symbol))
        , m_colour(std::move(colour))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // At a ratio of 2, a rect of 16 by 16 asks for 32 by 32 pixels; a painter without a device
        // counts as 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
        painter->drawPixmap(rect, drawn((QSizeF(rect.size()) * ratio).toSize(), mode, ratio));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override { return drawn(size, mode, 1); }

    // Qt 6.4 asks with the size in device pixels already.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        return drawn(size, mode, scale);
    }

    QIconEngine *clone() const override { return new SymbolEngine(m_symbol, m_colour); }

private:
    QPixmap drawn(QSize pixels, QIcon::Mode mode, qreal ratio) const
    {
        QColor colour = m_colour;
        // Multiplies the colour's own alpha, so 0.8 becomes 0.36. The other modes share the normal
        // drawing.
        if (mode == QIcon::Disabled)
            colour.setAlphaF(colour.alphaF() * 0.45);
        return cached(m_symbol, pixels, colour, ratio);
    }

    QString m_symbol;
    QColor m_colour;
};

} // namespace

QString resourcePath(const QString &symbol) { return QStringLiteral(":/pellarx/symbols/") + symbol + QStringLiteral(".svg"); }

bool exists(const QString &symbol) { return !symbol.isEmpty() && QFile::exists(resourcePath(symbol)); }

QPixmap pixmap(const QString &symbol, int size, const QColor &colour, qreal devicePixelRatio)
{
    // Rounds to whole pixels: 13 at a ratio of 1.5 is 19.5 and becomes 20.
    const int pixels = qRound(size * devicePixelRatio);
    return cached(symbol, QSize(pixels, pixels), colour, devicePixelRatio);
}

void paint(QPainter &painter, const QString &symbol, const QRect &rect, const QColor &colour)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // The width alone sets the size of the square, which starts at the rect's top left corner.
    painter.drawPixmap(rect.topLeft(), pixmap(symbol, rect.width(), colour, ratio));
}

// QIcon takes ownership of the engine.
QIcon icon(const QString &symbol, const QColor &colour) { return QIcon(new SymbolEngine(symbol, colour)); }

} // namespace PellarX::SymbolIcon
