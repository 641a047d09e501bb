#pragma once

#include "MarkdownExtension.h"
#include "MarkdownImageSource.h"
#include <Scrivlet/style/MarkdownColor.h>
#include <Scrivlet/style/MarkdownFont.h>
#include <Scrivlet/style/MarkdownTheme.h>
#include <Scrivlet/web/MarkdownInteractionOptions.h>

#include "MarkdownChatReasoningConfiguration.h"

#include <QHashFunctions>
#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QString>

#include <optional>

namespace Scrivlet {

// Everything a host decides about one render view. Most of it is handed to
// the page as its configuration object (MarkdownPageConfiguration); a
// controller copies the options when it is made, so later changes to the
// host's copy change nothing on screen.
struct MarkdownRenderOptions final {
    class ColorScheme final {
    public:
        // automatic is "auto": follow the window's appearance.
        enum Value { automatic, light, dark };

        constexpr ColorScheme(Value value)
            : m_value(value)
        {
        }
        constexpr operator Value() const { return m_value; }

        // Exactly "auto", "light" or "dark", case-sensitively.
        static std::optional<ColorScheme> fromRawValue(const QString &rawValue);
        QString rawValue() const;

    private:
        Value m_value;
    };

    class StreamingMode final {
    public:
        enum Value { fullRerender, incremental };

        constexpr StreamingMode(Value value)
            : m_value(value)
        {
        }
        constexpr operator Value() const { return m_value; }

        static std::optional<StreamingMode> fromRawValue(const QString &rawValue);
        QString rawValue() const;

    private:
        Value m_value;
    };

    // How the page treats a block that grows long while it streams in.
    class LongBlockStreaming final {
    public:
        enum Value { throttled, deferred };

        constexpr LongBlockStreaming(Value value)
            : m_value(value)
        {
        }
        constexpr operator Value() const { return m_value; }

        static std::optional<LongBlockStreaming> fromRawValue(const QString &rawValue);
        QString rawValue() const;

    private:
        Value m_value;
    };

    // The Markdown syntax the page accepts.
    struct MarkdownConfig final {
        // Reasoning blocks take their defaults, with the headings in the
        // renderer's language of this moment; diagrams are on.
        explicit MarkdownConfig(bool allowRawHTML, bool linkify, bool typographer, bool breaks, bool taskLists,
                                bool emoji, bool math);

        bool allowRawHTML;
        bool linkify;
        bool typographer;
        bool breaks;
        bool taskLists;
        bool emoji;
        bool math;
        MarkdownChatReasoningConfiguration reasoning;
        // Off: the page gets no diagram script and no resource scheme is
        // served for it.
        bool diagrams = true;
    };

    // A width limit of chat messages, as CSS.
    class Width final {
    public:
        enum class Kind { points, fraction, full };

        static Width points(double value);
        // A share of the available width (0.8 for 80%), optionally capped at
        // upTo pixels.
        static Width fraction(double value, std::optional<double> upTo = std::nullopt);
        static Width full();

        Kind kind() const { return m_kind; }
        double value() const { return m_value; }
        const std::optional<double> &upTo() const { return m_upTo; }

        // "320.0px", "80.0%", "min(80.0%, 720.0px)", "100%".
        QString cssValue() const;

        bool operator==(const Width &other) const = default;

    private:
        explicit Width(Kind kind, double value, std::optional<double> upTo)
            : m_kind(kind)
            , m_value(value)
            , m_upTo(upTo)
        {
        }

        Kind m_kind;
        double m_value;
        std::optional<double> m_upTo;
    };

    // Lengths are in device-independent pixels, intervals in seconds.
    // Everything not taken here starts as its declaration says.
    explicit MarkdownRenderOptions(ColorScheme colorScheme, MarkdownTheme theme, QList<MarkdownExtension> extensions,
                                   bool isScrollEnabled, MarkdownColor backgroundColor, QMarginsF contentPadding,
                                   double bottomGap, QString copyText, QString copiedText, QString copyFailedText,
                                   double heightChangeDebounceInterval, MarkdownConfig markdown,
                                   StreamingMode streamingMode, double baseFontSize, bool respectsDynamicType,
                                   double minFontScale, double maxFontScale);

    ColorScheme colorScheme;
    MarkdownTheme theme;
    QList<MarkdownExtension> extensions;
    bool isScrollEnabled;
    // The page background; an invisible one leaves the page transparent.
    MarkdownColor backgroundColor;
    QMarginsF contentPadding;
    double bottomGap;
    QString copyText;
    QString copiedText;
    QString copyFailedText;
    // How often heights reach the host while a document streams in.
    double heightChangeDebounceInterval;
    MarkdownConfig markdown;
    StreamingMode streamingMode;
    LongBlockStreaming longBlockStreaming = LongBlockStreaming::throttled;
    MarkdownInteractionOptions interaction = MarkdownInteractionOptions::automatic();
    // Image reference of the document to where the page loads it from.
    QMap<QString, MarkdownImageSource> imageSources;
    std::optional<double> imageUnitsPerEm;
    QList<MarkdownFont> fonts;
    // The renderer's text of the moment the options are made.
    QString diagramFailedText;
    // A BCP 47 tag for the page's lang attribute.
    std::optional<QString> contentLanguage;
    // Where the page starts treating a streaming block as long.
    int longBlockThreshold = 512;
    double baseFontSize;
    // Whether the font size is sent again each time the page becomes ready.
    bool respectsDynamicType;
    // Kept with the options; rendering does not read them.
    double minFontScale;
    double maxFontScale;
};

inline size_t qHash(MarkdownRenderOptions::ColorScheme scheme, size_t seed = 0)
{
    return qHash(scheme.rawValue(), seed);
}

inline size_t qHash(MarkdownRenderOptions::StreamingMode mode, size_t seed = 0) { return qHash(mode.rawValue(), seed); }

inline size_t qHash(MarkdownRenderOptions::LongBlockStreaming mode, size_t seed = 0)
{
    return qHash(mode.rawValue(), seed);
}

} // namespace Scrivlet
