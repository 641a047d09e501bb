#pragma once

#include "ContentLanguage.h"
#include "ReadingFont.h"

#include <Scrivlet/style/MarkdownTheme.h>

#include <QColor>
#include <QList>
#include <QString>

namespace PellarX {

// The article page's look: colours and metrics shared by every page (the
// base theme), plus the fonts and text settings of one reading typeface and
// content language, or the plainer settings of legal documents.
class ReadingTheme final {
public:
    ReadingTheme() = delete;

    struct CodeColor final {
        QString variable;
        QColor light;
        QColor dark;
    };

    // The syntax colours of code blocks, in the order they are applied.
    static const QList<CodeColor> &highlightColors();

    // Built once; every other theme starts from a copy.
    static const Scrivlet::MarkdownTheme &baseTheme();
    static Scrivlet::MarkdownTheme readingTheme(ReadingFont font, ContentLanguage language);
    static Scrivlet::MarkdownTheme documentTheme(ContentLanguage language);
};

} // namespace PellarX
