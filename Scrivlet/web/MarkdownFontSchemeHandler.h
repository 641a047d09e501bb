#pragma once

#include "MarkdownSchemeReply.h"
#include <Scrivlet/style/MarkdownFont.h>

#include <QList>
#include <QWebEngineUrlSchemeHandler>

#include <optional>

class QUrl;

namespace Scrivlet {

// Serves the host's font files on "kyv-font": the last path segment is the
// face's position in the list ("kyv-font://font/0"). Host and the rest of the
// path are not looked at. A file is read afresh at every request, so a face
// whose file has gone fails alone while the others keep loading.
class MarkdownFontSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownFontSchemeHandler)

public:
    explicit MarkdownFontSchemeHandler(QList<MarkdownFont> fonts, QObject *parent = nullptr);

    const QList<MarkdownFont> &fonts() const { return m_fonts; }

    // The file of the face at that position, typed by its extension; nothing
    // for the not-found answer.
    std::optional<MarkdownSchemeReply> answer(const QUrl &url) const;

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QList<MarkdownFont> m_fonts;
};

} // namespace Scrivlet
