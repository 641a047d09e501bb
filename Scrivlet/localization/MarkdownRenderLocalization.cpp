/*
 * Looks the renderer's texts up in JSON tables, one file per language code, and picks the code
 * that best fits a list of preferences. The language setting, the table folder and the chosen
 * tables share one State behind a lock. The first lookup after a change loads the tables with the
 * lock held and stores them; later lookups reuse them until setLanguage or resetForTesting drops
 * them. The search itself runs outside the lock, which works because stored tables are const.
 */
#include "MarkdownRenderLocalization.h"

#include "MarkdownRenderLocalizationLock.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <map>
#include <memory>

namespace Scrivlet::MarkdownRenderLocalization {

namespace {

using Table = std::map<QString, QString>;

const QString englishCode = QStringLiteral("en");

// The tables chosen for the current language. Made once per language
// setting and shared with lookups, which read it after the lock is released.
struct Resolved {
    Table own;
    Table english;
};

// A null resolved means that the tables have yet to be chosen for this language and folder;
// whatever changes either of the two must reset it.
struct State {
    MarkdownRenderLanguage language = MarkdownRenderLanguage::automatic();
    std::shared_ptr<const Resolved> resolved;
    QString folder = defaultTableFolder();
};

MarkdownRenderLocalizationLock<State> &shared()
{
    static MarkdownRenderLocalizationLock<State> state{State{}};
    return state;
}

QString tablePath(const QString &folder, const QString &code)
{
    return QDir(folder).filePath(QStringLiteral("render.%1.json").arg(code));
}

QStringList tableCodes(const QString &folder)
{
    QStringList codes;
    const auto names = QDir(folder).entryList({QStringLiteral("render.*.json")}, QDir::Files, QDir::Name);
    for (const auto &name : names) {
        // Cuts the 7 characters of "render." and the 5 of ".json": "render.zh-Hans.json" gives
        // "zh-Hans". "render..json" also passes the filter but leaves an empty code, which is
        // skipped.
        const QString code = name.mid(7).chopped(5);
        if (!code.isEmpty())
            codes << code;
    }
    return codes;
}

// Entries that are not strings are skipped; a file that is not a JSON object
// gives an empty table.
Table loadTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    Table table;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            table[it.key()] = it.value().toString();
    }
    return table;
}

// Lists the wanted codes, best first. The system's list is read when tables are resolved, so a
// later change to it shows only after the stored tables are dropped. An empty custom code matches
// nothing and ends in English.
QStringList preferencesOf(const MarkdownRenderLanguage &language)
{
    switch (language.kind()) {
    case MarkdownRenderLanguage::Kind::automatic:
        return QLocale::system().uiLanguages();
    case MarkdownRenderLanguage::Kind::english:
        return {englishCode};
    case MarkdownRenderLanguage::Kind::simplifiedChinese:
        return {QStringLiteral("zh-Hans")};
    case MarkdownRenderLanguage::Kind::custom:
        return {language.customCode()};
    }
    return {};
}

// Called with the lock held: reads nothing that takes it.
std::shared_ptr<const Resolved> resolve(const State &state)
{
    // English is loaded whatever the language, as the fallback for keys the chosen table lacks.
    // With tables en and zh-Hans and the preference fr, nothing matches, so own becomes a copy of
    // the English table.
    auto resolved = std::make_shared<Resolved>();
    resolved->english = loadTable(tablePath(state.folder, englishCode));
    const auto code = preferredLocalization(tableCodes(state.folder), preferencesOf(state.language));
    if (code && *code != englishCode && QFile::exists(tablePath(state.folder, *code)))
        resolved->own = loadTable(tablePath(state.folder, *code));
    else
        resolved->own = resolved->english;
    return resolved;
}

QString text(const QString &key, const QString &englishDefault)
{
    // The pointer is returned by value, so this lookup keeps its tables alive even if another
    // thread calls setLanguage before the search below ends.
    const auto resolved = shared().withLock([](State &state) {
        if (!state.resolved)
            state.resolved = resolve(state);
        return state.resolved;
    });
    // A key that is present with an empty text counts as found and stops the search here.
    if (auto it = resolved->own.find(key); it != resolved->own.end())
        return it->second;
    if (auto it = resolved->english.find(key); it != resolved->english.end())
        return it->second;
    return englishDefault;
}

// Makes "zh_Hans" and "zh-Hans" compare equal; letter case is left to the comparison. The result
// serves for matching only: callers return the code as it was listed, since it goes into a file
// name.
QString normalizedCode(const QString &code)
{
    QString normalized = code.trimmed();
    normalized.replace(QLatin1Char('_'), QLatin1Char('-'));
    return normalized;
}

} // namespace

// Each of these texts is looked up afresh on every call. The literal is used when neither table
// has the key, so a misspelt key shows up as English text in every language.
QString messageCopy() { return text(QStringLiteral("message.copy"), QStringLiteral("Copy response")); }
QString messageCopied() { return text(QStringLiteral("message.copied"), QStringLiteral("Copied")); }
QString messageRetry() { return text(QStringLiteral("message.retry"), QStringLiteral("Try again")); }
QString messageEdit() { return text(QStringLiteral("message.edit"), QStringLiteral("Edit message")); }
QString reasoningThinking() { return text(QStringLiteral("reasoning.thinking"), QStringLiteral("Thinking\u2026")); }
QString reasoningCompleted() { return text(QStringLiteral("reasoning.completed"), QStringLiteral("Thought process")); }
QString reasoningDuration()
{
    return text(QStringLiteral("reasoning.duration"), QStringLiteral("Thought for {seconds}s"));
}
QString codeCopy() { return text(QStringLiteral("code.copy"), QStringLiteral("Copy")); }
QString codeCopied() { return text(QStringLiteral("code.copied"), QStringLiteral("Copied")); }
QString codeCopyFailed() { return text(QStringLiteral("code.copyFailed"), QStringLiteral("Copy failed")); }
QString diagramFailed()
{
    return text(QStringLiteral("diagram.failed"),
                QStringLiteral("This diagram couldn't be drawn. Here is its source."));
}

QString previewShare() { return text(QStringLiteral("preview.share"), QStringLiteral("Share")); }
QString previewCopyImage() { return text(QStringLiteral("preview.copyImage"), QStringLiteral("Copy Image")); }
QString previewSaveImage() { return text(QStringLiteral("preview.saveImage"), QStringLiteral("Save Image\u2026")); }
QString previewLoading() { return text(QStringLiteral("preview.loading"), QStringLiteral("Loading image\u2026")); }
QString previewLoadFailed()
{
    return text(QStringLiteral("preview.loadFailed"), QStringLiteral("This image couldn't be loaded."));
}
QString previewSaveFailed()
{
    return text(QStringLiteral("preview.saveFailed"), QStringLiteral("The image couldn't be saved."));
}

MarkdownRenderLanguage language()
{
    return shared().withLock([](State &state) { return state.language; });
}

void setLanguage(const MarkdownRenderLanguage &language)
{
    // Even the same language again drops the chosen tables, so that a host
    // can make the renderer look its tables up afresh.
    shared().withLock([&](State &state) {
        state.language = language;
        state.resolved.reset();
    });
}

QStringList availableLanguages()
{
    // Only the folder name is fetched under the lock, so listing the directory doesn't hold up
    // lookups on other threads.
    const QString folder = shared().withLock([](State &state) { return state.folder; });
    QStringList codes = tableCodes(folder);
    codes.removeAll(QStringLiteral("Base"));
    // The order by file name isn't the order by code: "render.zh-Hans.json" comes before
    // "render.zh.json" because '-' sorts below '.', whereas zh belongs before zh-Hans.
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::optional<QString> preferredLocalization(const QStringList &available, const QStringList &preferences)
{
    for (const QString &preference : preferences) {
        const QString wanted = normalizedCode(preference);
        if (wanted.isEmpty())
            continue;
        for (const QString &code : available) {
            if (normalizedCode(code).compare(wanted, Qt::CaseInsensitive) == 0)
                return code;
        }

        // QLocale fills in the likely script, so zh-TW reads as traditional
        // and plain zh as simplified Han.
        const QLocale wantedLocale(wanted);
        // A code that QLocale doesn't recognise reads as C. Going on would match it with any
        // available code that is equally unrecognised.
        if (wantedLocale.language() == QLocale::C || wantedLocale.language() == QLocale::AnyLanguage)
            continue;
        // Remembers the first table in the same language in case none shares the script. With en,
        // zh-Hans and zh-Hant available, zh-TW notes zh-Hans, then returns zh-Hant for its script.
        std::optional<QString> sameLanguage;
        for (const QString &code : available) {
            const QLocale locale(normalizedCode(code));
            if (locale.language() != wantedLocale.language())
                continue;
            if (locale.script() == wantedLocale.script())
                return code;
            if (!sameLanguage)
                sameLanguage = code;
        }
        // Settled before the next preference is tried, so an earlier language in the wrong script
        // beats a later exact match: with zh-Hans and en available, the preferences zh-TW, en give
        // zh-Hans.
        if (sameLanguage)
            return sameLanguage;
    }
    return std::nullopt;
}

QString defaultTableFolder() { return QStringLiteral(":/scrivlet/i18n"); }

void resetForTesting(const QString &tableFolder)
{
    // All three change under one lock, so no lookup can pair the new folder with tables read from
    // the old one.
    shared().withLock([&](State &state) {
        state.folder = tableFolder;
        state.language = MarkdownRenderLanguage::automatic();
        state.resolved.reset();
    });
}

} // namespace Scrivlet::MarkdownRenderLocalization
