#pragma once

#include <Scrivlet/style/MarkdownFont.h>

#include <QList>
#include <QString>

class QWebEngineProfile;

namespace Scrivlet {

// Puts the host's fonts into a render view's profile: a font scheme handler
// that serves the files, and a script that registers every face with the
// document before the page's own scripts run.
class MarkdownFontInstallation final {
public:
    MarkdownFontInstallation() = delete;

    // The name of the registering script in the profile's collection.
    static QString scriptName();

    // With no fonts, installs nothing. Otherwise a handler for "kyv-font"
    // (owned by the profile) and the script, at document creation in the
    // main frame. Once per profile.
    static void install(const QList<MarkdownFont> &fonts, QWebEngineProfile &profile);

    // The faces as a JSON array of descriptors with sorted keys, in list
    // order, and the code that adds each one as a FontFace with display
    // "block". A face the engine refuses is skipped; the others still load.
    static QString script(const QList<MarkdownFont> &fonts);
};

} // namespace Scrivlet
