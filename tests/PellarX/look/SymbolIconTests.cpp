/*
 * Checks that symbols named by the windows and the topics have drawings, that topics can be told
 * apart by them, and that they are drawn in the colour and pixel size asked for. Presence and
 * distinctness are judged partly from the SVG files and partly from rendered pixels. The pixel
 * checks share one measure, which counts clearly covered pixels and notes how far their colour
 * strays. The tint test compares the pixmap with the icon form, which must give the same ink.
 */
#include <PellarX/look/SymbolIcon.h>
#include <PellarX/look/TopicSymbol.h>

#include <PellarKit/publishing/Topics.h>

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace SymbolIcon = PellarX::SymbolIcon;

namespace {

// Every symbol a window names outside the topic table.
const char *const windowSymbols[] = {
    "newspaper", "globe", "arrow.down.circle", "person.crop.circle", "chevron.left", "chevron.right",
    "square.and.arrow.up", "ellipsis.circle", "flag", "envelope", "applelogo", "eye.slash", "textformat",
    "textformat.size.smaller", "textformat.size.larger", "info.circle", "checkmark.circle",
};

// The fixed list comes first, then one symbol for each topic. A name may occur twice, which only
// repeats its check.
QStringList everySymbol()
{
    QStringList symbols;
    for (const char *symbol : windowSymbols)
        symbols << QString::fromLatin1(symbol);
    for (const QString &topic : PellarKit::Topics::all())
        symbols << PellarX::topicSymbol(topic);
    return symbols;
}

// The raw SVG bytes, or an empty array when the file cannot be opened. Callers that compare
// drawings must rule out the empty result first, or two missing files would count as equal.
QByteArray drawing(const QString &symbol)
{
    QFile file(SymbolIcon::resourcePath(symbol));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Ink {
    int covered = 0;
    // The farthest any covered pixel's channel is from the colour asked for
    // (partly covered pixels round a little).
    int spread = 0;
};

// The pixels that are more than half covered.
Ink inkOf(const QImage &image, const QColor &colour = Qt::black)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Faint edge pixels are skipped: little colour precision is left at low alpha, and
            // their rounding would swamp the spread.
            if (pixel.alpha() <= 128)
                continue;
            ++ink.covered;
            // The largest difference in any one channel counts, not the sum. A pixel of (0x74,
            // 0x72, 0x6A) against (0x73, 0x72, 0x6C) gives a spread of 2.
            for (const int d : {pixel.red() - colour.red(), pixel.green() - colour.green(),
                                pixel.blue() - colour.blue()})
                ink.spread = qMax(ink.spread, qAbs(d));
        }
    }
    return ink;
}

TEST(SymbolIcon, everySymbolTheWindowsNameHasADrawing)
{
    for (const QString &symbol : everySymbol()) {
        EXPECT_TRUE(SymbolIcon::exists(symbol)) << symbol.toStdString();
        const QImage image = SymbolIcon::pixmap(symbol, 24, Qt::black).toImage();
        EXPECT_GT(inkOf(image).covered, 10) << symbol.toStdString() << " draws nothing";
    }
    // Unknown and empty names must be refused, otherwise the checks above would prove nothing.
    EXPECT_FALSE(SymbolIcon::exists(QStringLiteral("no.such.symbol")));
    EXPECT_FALSE(SymbolIcon::exists(QString()));
}

TEST(SymbolIcon, distinctTopicsHaveDistinctDrawings)
{
    // Maps a drawing to the topic that first used it, so a clash can name both. Keying on the
    // bytes catches two topics that share a symbol as well as two symbols with identical files.
    QHash<QByteArray, QString> seen;
    for (const QString &topic : PellarKit::Topics::all()) {
        const QString symbol = PellarX::topicSymbol(topic);
        const QByteArray svg = drawing(symbol);
        ASSERT_FALSE(svg.isEmpty()) << topic.toStdString();
        EXPECT_FALSE(seen.contains(svg)) << topic.toStdString() << " draws as " << seen.value(svg).toStdString();
        seen.insert(svg, topic);
    }
    // The all-topics row stands above every topic.
    EXPECT_FALSE(seen.contains(drawing(QStringLiteral("newspaper"))));
}

// One tint and pixel ratio to render; the name only labels failures.
struct TintCase {
    const char *name;
    qreal ratio;
    QColor colour;
};

TEST(SymbolIcon, tintedInOneColourAtAnyPixelRatio)
{
    const TintCase cases[] = {
        {"muted at 1x", 1, QColor(0x73, 0x72, 0x6C)},
        {"notice at 1.5x", 1.5, QColor(0x9C, 0x44, 0x21)},
        {"ink of the dark scheme at 2x", 2, QColor(0xF5, 0xF4, 0xED)},
    };
    for (const auto &c : cases) {
        const QPixmap pixmap = SymbolIcon::pixmap(QStringLiteral("globe"), 16, c.colour, c.ratio);
        // The size asked for is in logical pixels: 16 at a ratio of 1.5 gives a pixmap 24 pixels
        // wide.
        EXPECT_EQ(pixmap.width(), qRound(16 * c.ratio)) << c.name;
        EXPECT_EQ(pixmap.devicePixelRatio(), c.ratio) << c.name;
        const Ink ink = inkOf(pixmap.toImage(), c.colour);
        EXPECT_GT(ink.covered, 10 * c.ratio) << c.name;
        EXPECT_LE(ink.spread, 2) << c.name;

        // The icon form draws for the ratio of the device it lands on.
        QImage target(QSize(24, 24) * c.ratio, QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(c.ratio);
        // A new QImage holds undefined pixels, which would otherwise be counted as ink.
        target.fill(Qt::transparent);
        QPainter painter(&target);
        // The offset of 4 becomes 4, 6 or 8 device pixels at the three ratios. It is whole each
        // time, so the icon meets the pixel grid just as the pixmap does and the covered counts
        // can be compared exactly.
        SymbolIcon::icon(QStringLiteral("globe"), c.colour).paint(&painter, QRect(4, 4, 16, 16));
        // Painting has to be finished before the target is read.
        painter.end();
        const Ink painted = inkOf(target, c.colour);
        EXPECT_EQ(painted.covered, ink.covered) << c.name;
        EXPECT_LE(painted.spread, 2) << c.name;
        const QPixmap fromIcon = SymbolIcon::icon(QStringLiteral("globe"), c.colour).pixmap(QSize(16, 16), c.ratio);
        EXPECT_EQ(fromIcon.width(), qRound(16 * c.ratio)) << c.name;
    }
}

} // namespace
