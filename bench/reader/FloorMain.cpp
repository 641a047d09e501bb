// The floor of the start-up benchmark: a bare Qt Widgets program that reads
// feed rows from a file and paints them, as plainly as a list can be painted.
// Prints "painted" once the first frame with rows is on screen.
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

struct Row {
    QString chip, title, summary, meta;
};

class Rows final : public QWidget {
public:
    explicit Rows(std::vector<Row> rows)
        : m_rows(std::move(rows))
    {
    }

protected:
    // Each row takes 19 + 47 + 35 + 26 = 127 pixels, starting at y = 70. In a window 820 high the
    // rows start at 70, 197, 324, 451, 578 and 705; the seventh would start at 832, so the loop
    // stops there and six rows are painted, however many were read.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xFA, 0xF9, 0xF5));
        QFont chip, title, summary, meta;
        chip.setPixelSize(10);
        title.setPixelSize(16);
        title.setWeight(QFont::DemiBold);
        summary.setPixelSize(12);
        meta.setPixelSize(10);
        int y = 70;
        const int left = 200, width = 280;
        for (const auto &row : m_rows) {
            if (y > height())
                break;
            painter.setFont(chip);
            painter.drawText(QRect(left, y, width, 14), Qt::AlignLeft, row.chip);
            y += 19;
            painter.setFont(title);
            painter.drawText(QRect(left, y, width, 42), Qt::TextWordWrap, row.title);
            y += 47;
            painter.setFont(summary);
            painter.drawText(QRect(left, y, width, 30), Qt::TextWordWrap, row.summary);
            y += 35;
            painter.setFont(meta);
            painter.drawText(QRect(left, y, width, 14), Qt::AlignLeft,
                             QFontMetrics(meta).elidedText(row.meta, Qt::ElideRight, width));
            y += 26;
        }
        // Further paints find m_reported set and queue no second report. With no rows nothing is
        // reported, and the program runs on until its window is closed.
        if (!m_reported && !m_rows.empty()) {
            m_reported = true;
            // After this frame has reached the screen.
            QTimer::singleShot(0, [] {
                std::puts("painted");
                // Into a pipe stdout is buffered in blocks, so without the flush the waiting
                // process would not get the line until exit.
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
    }

private:
    std::vector<Row> m_rows;
    bool m_reported = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // QApplication has taken its own switches out of argc by now, so argv[1] is the rows file.
    if (argc < 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    std::vector<Row> rows;
    // Text that is not a JSON array gives an empty list here, and a missing key gives an empty
    // string.
    for (const auto &value : QJsonDocument::fromJson(file.readAll()).array()) {
        const auto o = value.toObject();
        rows.push_back({o.value(QStringLiteral("chip")).toString(), o.value(QStringLiteral("title")).toString(),
                        o.value(QStringLiteral("summary")).toString(), o.value(QStringLiteral("meta")).toString()});
    }
    Rows window(std::move(rows));
    window.resize(1240, 820);
    window.show();
    return app.exec();
}
