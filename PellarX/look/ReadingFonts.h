#pragma once

#include "ContentLanguage.h"
#include "ReadingFont.h"

#include <Scrivlet/style/MarkdownFont.h>

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace PellarX {

// Turns the reading typeface into fonts, for the page (web font faces and
// CSS font stacks) and for native text (QFonts over the same files).
class ReadingFonts final {
public:
    ReadingFonts() = delete;

    struct Stacks final {
        QString body;
        QString headings;
        bool operator==(const Stacks &) const = default;
    };

    // The folder of the font files: beside the installed program, else the
    // build's own.
    static QString directory();

    // The faces of a page of text in the language, built once from
    // directory(): the slices of the Chinese serif (regular, then semibold),
    // and for `clear` the Source Serif 4 subsets after them. Missing files
    // are left out. For Chinese text the slices of the most frequent
    // ideographs are preloaded, in the weights the font sets in that serif.
    static QList<Scrivlet::MarkdownFont> webFonts(ReadingFont font, ContentLanguage language);
    static QList<Scrivlet::MarkdownFont> webFonts(ReadingFont font, ContentLanguage language,
                                                  const QString &directory);

    // The Latin subsets of the page's Source Serif 4 faces and their ranges,
    // in the order the faces are listed.
    static const QStringList &latinSubsets();
    static QString unicodeRange(const QString &subset);

    static Stacks fontStacks(ReadingFont font, ContentLanguage language);
    static QString codeStack();

    // Registers the files of directory() with the process, once; later calls
    // do nothing. Missing or unreadable files are skipped. Returns how many
    // files this call registered.
    static int registerReadingFonts();
    // The files of any folder, every time.
    static int registerReadingFonts(const QString &directory);

    // Titles throughout the reader: the desktop's serif with the Chinese
    // serif behind it. Size in logical pixels, weight on Qt's scale.
    static QFont serifFont(double size, int weight);
    // The `clear` face for native text, with a fallback for the language's
    // script; the serif font when Source Serif 4 is not available.
    static QFont clearReadingFont(ContentLanguage language, double size, int weight);

    // The CSS weight of a Qt weight; anything but the named weights is 400.
    static int cssWeight(int weight);

    static constexpr const char *cjkFamily = "Noto Serif SC";
    static constexpr const char *latinFamily = "Source Serif 4";
};

} // namespace PellarX
