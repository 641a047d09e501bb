#pragma once

#include "AppLanguage.h"

#include <QAnyStringView>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

namespace PellarKit {

// Localised text by dotted key, with named placeholders in braces and an
// optional singular variant "<key>.one". Tables are JSON objects of strings:
// the library's own under ":/pellarkit/i18n" ("<anything>.<lang>.json"), then
// the application's at the top of its resources, which win for the same key.
// A lookup never fails: a key that no table has shows as itself.
namespace L10n {

struct Arg final {
    Arg(QAnyStringView name, QVariant value)
        : name(name.toString())
        , value(std::move(value))
    {
    }
    QString name;
    QVariant value;
};
using Args = std::vector<Arg>;

// The process-wide interface language. Observers connect to valueChanged,
// which fires only when the language really changes.
class Current final : public QObject {
    Q_OBJECT
public:
    static Current &shared();

    AppLanguage value() const;
    void setValue(AppLanguage language);

signals:
    void valueChanged();

private:
    Current() = default;
};

// Makes lookups on this thread use one language for the scope's lifetime,
// whatever the current language is. Scopes nest. A coroutine must not hold
// one across a suspension: other work on the thread would see it.
class Override final {
public:
    explicit Override(AppLanguage language);
    ~Override();
    Override(const Override &) = delete;
    Override &operator=(const Override &) = delete;

private:
    std::optional<AppLanguage> m_previous;
};

AppLanguage language();
std::optional<AppLanguage> override();
void setLanguage(AppLanguage language);

QString text(QAnyStringView key, const Args &args = {});
QString counted(QAnyStringView key, std::int64_t n, const Args &args = {});

// Replaces each "{name}" that has an argument, in one left-to-right pass: a
// value that itself holds "{other}" is never substituted again. Placeholders
// without an argument stay as written.
QString substitute(const QString &text, const Args &args);

// Whether any table (the language's, then English) has the key.
bool hasKey(QAnyStringView key);

// Drops every loaded table and reads tables from the given folders from now
// on. Only for tests that bring their own tables.
void resetForTesting(const QString &frameworkFolder, const QString &applicationFolder);

} // namespace L10n

inline QString L(QAnyStringView key, const L10n::Args &args = {}) { return L10n::text(key, args); }

inline QString tn(QAnyStringView key, std::int64_t n, const L10n::Args &args = {})
{
    return L10n::counted(key, n, args);
}

} // namespace PellarKit
