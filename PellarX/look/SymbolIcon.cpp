#include "SymbolIcon.h"

#include <QHash>
#include <QIcon>
#include <QPainter>

namespace PellarX::SymbolIcon {

QString themeName(const QString &symbol)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("newspaper"), QStringLiteral("view-paged-symbolic")},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("utilities-terminal-symbolic")},
        {QStringLiteral("sparkles"), QStringLiteral("starred-symbolic")},
        {QStringLiteral("cpu"), QStringLiteral("computer-symbolic")},
        {QStringLiteral("atom"), QStringLiteral("applications-science-symbolic")},
        {QStringLiteral("paintbrush"), QStringLiteral("applications-graphics-symbolic")},
        {QStringLiteral("briefcase"), QStringLiteral("emblem-documents-symbolic")},
        {QStringLiteral("chart.line.uptrend.xyaxis"), QStringLiteral("x-office-spreadsheet-symbolic")},
        {QStringLiteral("person.text.rectangle"), QStringLiteral("avatar-default-symbolic")},
        {QStringLiteral("graduationcap"), QStringLiteral("accessories-dictionary-symbolic")},
        {QStringLiteral("heart"), QStringLiteral("emote-love-symbolic")},
        {QStringLiteral("leaf"), QStringLiteral("emoji-nature-symbolic")},
        {QStringLiteral("airplane"), QStringLiteral("airplane-mode-symbolic")},
        {QStringLiteral("person.2"), QStringLiteral("system-users-symbolic")},
        {QStringLiteral("book"), QStringLiteral("x-office-document-symbolic")},
        {QStringLiteral("text.book.closed"), QStringLiteral("help-contents-symbolic")},
        {QStringLiteral("theatermasks"), QStringLiteral("emoji-activities-symbolic")},
        {QStringLiteral("gamecontroller"), QStringLiteral("input-gaming-symbolic")},
        {QStringLiteral("figure.run"), QStringLiteral("emoji-body-symbolic")},
        {QStringLiteral("globe"), QStringLiteral("web-browser-symbolic")},
        {QStringLiteral("arrow.down.circle"), QStringLiteral("go-down-symbolic")},
        {QStringLiteral("person.crop.circle"), QStringLiteral("avatar-default-symbolic")},
        // The article and author pages.
        {QStringLiteral("chevron.right"), QStringLiteral("go-next-symbolic")},
        {QStringLiteral("chevron.left"), QStringLiteral("go-previous-symbolic")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("send-to-symbolic")},
        {QStringLiteral("ellipsis.circle"), QStringLiteral("view-more-horizontal-symbolic")},
        {QStringLiteral("flag"), QStringLiteral("emoji-flags-symbolic")},
    };
    return names.value(symbol, QStringLiteral("web-browser-symbolic"));
}

QPixmap pixmap(const QString &symbol, int size, const QColor &colour, qreal devicePixelRatio)
{
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap result(pixels, pixels);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    const QIcon icon = QIcon::fromTheme(themeName(symbol));
    if (!icon.isNull()) {
        painter.drawPixmap(0, 0, icon.pixmap(QSize(pixels, pixels)));
        // Symbolic icons are one shape: fill it with the colour asked for.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(result.rect(), colour);
    } else {
        painter.setPen(QPen(colour, pixels / 10.0));
        painter.drawEllipse(QRectF(pixels * 0.2, pixels * 0.2, pixels * 0.6, pixels * 0.6));
    }
    painter.end();
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

void paint(QPainter &painter, const QString &symbol, const QRect &rect, const QColor &colour)
{
    // Painted rows ask again and again: keep what was drawn.
    static QHash<QString, QPixmap> cache;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QString key = symbol + u'|' + colour.name(QColor::HexArgb) + u'|' + QString::number(rect.width()) + u'|'
        + QString::number(ratio);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, pixmap(symbol, rect.width(), colour, ratio));
    painter.drawPixmap(rect.topLeft(), *it);
}

} // namespace PellarX::SymbolIcon
