#include "MarkdownFontSchemeHandler.h"

#include <QFile>
#include <QLoggingCategory>
#include <QUrl>
#include <QWebEngineUrlRequestJob>

namespace Scrivlet {

namespace {

Q_LOGGING_CATEGORY(lcFonts, "scrivlet.fonts")

// The face's position: a decimal integer (an optional sign, then digits
// only, within 64 bits), and nothing for any other text. Negative values
// other than zero are never a position, so they count as nothing too.
std::optional<qint64> fontIndex(const QString &text)
{
    QStringView digits(text);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative || digits.startsWith(QLatin1Char('+')))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok || (negative && value != 0))
        return std::nullopt;
    return value;
}

} // namespace

MarkdownFontSchemeHandler::MarkdownFontSchemeHandler(QList<MarkdownFont> fonts, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_fonts(std::move(fonts))
{
}

std::optional<MarkdownSchemeReply> MarkdownFontSchemeHandler::answer(const QUrl &url) const
{
    if (!url.isValid())
        return std::nullopt;
    const std::optional<qint64> index = fontIndex(MarkdownSchemeReply::lastPathComponent(url));
    if (!index || *index >= m_fonts.size())
        return std::nullopt;
    const MarkdownFont &font = m_fonts[qsizetype(*index)];
    // Read, not mapped: a mapped file that shrinks under us would end the
    // process instead of failing the request.
    QFile file(font.url.toLocalFile());
    if (!font.url.isLocalFile() || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcFonts) << "cannot serve font" << *index << ":" << file.errorString();
        return std::nullopt;
    }
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcFonts) << "cannot serve font" << *index << ":" << file.errorString();
        return std::nullopt;
    }
    return MarkdownSchemeReply(font.mimeType().toUtf8(), std::move(content));
}

void MarkdownFontSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    if (const auto reply = answer(job->requestUrl()))
        reply->sendTo(job);
    else
        MarkdownSchemeReply::sendNotFound(job);
}

} // namespace Scrivlet
