#include "L10n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <mutex>

namespace PellarKit::L10n {

namespace {

using Table = std::map<QString, QString>;

struct State {
    std::mutex lock;
    std::map<AppLanguage::Value, Table> tables;
    QString frameworkFolder = QStringLiteral(":/pellarkit/i18n");
    QString applicationFolder = QStringLiteral(":/");
};

State &state()
{
    static State instance;
    return instance;
}

std::mutex languageLock;
AppLanguage storedLanguage = AppLanguage::en;
thread_local std::optional<AppLanguage> boundOverride;

QStringList tableFiles(const QString &folder, const QString &suffix)
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    QStringList names;
    const auto entries = dir.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Readable, QDir::NoSort);
    for (const auto &name : entries) {
        if (name.chopped(5).endsWith(suffix))
            names << name;
    }
    std::stable_sort(names.begin(), names.end());
    QStringList paths;
    for (const auto &name : names)
        paths << dir.filePath(name);
    return paths;
}

// A file contributes only when its top level is an object of strings; any
// other file is skipped whole.
void mergeFile(const QString &path, Table &table)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    const auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return;
    for (const auto &[key, value] : json.items()) {
        if (!value.is_string())
            return;
    }
    for (const auto &[key, value] : json.items())
        table[QString::fromStdString(key)] = QString::fromStdString(value.get<std::string>());
}

Table loadTable(const State &s, AppLanguage language)
{
    const QString suffix = QLatin1Char('.') + language.rawValue();
    Table table;
    for (const auto &path : tableFiles(s.frameworkFolder, suffix))
        mergeFile(path, table);
    for (const auto &path : tableFiles(s.applicationFolder, suffix))
        mergeFile(path, table);
    return table;
}

// Call with the tables lock held.
const Table &tableFor(State &s, AppLanguage language)
{
    auto it = s.tables.find(language);
    if (it == s.tables.end())
        it = s.tables.emplace(language, loadTable(s, language)).first;
    return it->second;
}

std::optional<QString> find(State &s, AppLanguage language, const QString &key)
{
    const auto &own = tableFor(s, language);
    if (auto it = own.find(key); it != own.end())
        return it->second;
    if (language != AppLanguage::en) {
        const auto &english = tableFor(s, AppLanguage::en);
        if (auto it = english.find(key); it != english.end())
            return it->second;
    }
    return std::nullopt;
}

QString lookup(AppLanguage language, const QString &key, const Args &args)
{
    auto &s = state();
    std::optional<QString> found;
    {
        std::lock_guard guard(s.lock);
        found = find(s, language, key);
    }
    return substitute(found.value_or(key), args);
}

} // namespace

Current &Current::shared()
{
    static Current *instance = new Current;
    return *instance;
}

AppLanguage Current::value() const
{
    std::lock_guard guard(languageLock);
    return storedLanguage;
}

void Current::setValue(AppLanguage language)
{
    {
        std::lock_guard guard(languageLock);
        if (storedLanguage == language)
            return;
        storedLanguage = language;
    }
    emit valueChanged();
}

Override::Override(AppLanguage language)
    : m_previous(boundOverride)
{
    boundOverride = language;
}

Override::~Override() { boundOverride = m_previous; }

AppLanguage language()
{
    if (boundOverride)
        return *boundOverride;
    return Current::shared().value();
}

std::optional<AppLanguage> override() { return boundOverride; }

void setLanguage(AppLanguage language) { Current::shared().setValue(language); }

QString text(QAnyStringView key, const Args &args) { return lookup(language(), key.toString(), args); }

QString counted(QAnyStringView key, std::int64_t n, const Args &args)
{
    Args extended;
    extended.reserve(args.size() + 1);
    for (const auto &arg : args) {
        if (arg.name != QLatin1String("n"))
            extended.push_back(arg);
    }
    extended.emplace_back(QAnyStringView("n"), QVariant::fromValue(static_cast<qlonglong>(n)));

    const AppLanguage current = language();
    const QString plain = key.toString();
    if (current.isSingular(n)) {
        const QString singular = plain + QStringLiteral(".one");
        auto &s = state();
        bool known = false;
        {
            std::lock_guard guard(s.lock);
            known = find(s, current, singular).has_value();
        }
        if (known)
            return lookup(current, singular, extended);
    }
    return lookup(current, plain, extended);
}

QString substitute(const QString &text, const Args &args)
{
    if (args.empty() || !text.contains(QLatin1Char('{')))
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), position);
        if (open < 0)
            break;
        result += QStringView(text).mid(position, open - position);
        const Arg *match = nullptr;
        for (const auto &arg : args) {
            const qsizetype end = open + 1 + arg.name.size();
            if (end < text.size() && text.at(end) == QLatin1Char('}')
                && QStringView(text).mid(open + 1, arg.name.size()) == arg.name) {
                match = &arg;
                break;
            }
        }
        if (match) {
            result += match->value.toString();
            position = open + match->name.size() + 2;
        } else {
            result += QLatin1Char('{');
            position = open + 1;
        }
    }
    result += QStringView(text).mid(position);
    return result;
}

bool hasKey(QAnyStringView key)
{
    auto &s = state();
    std::lock_guard guard(s.lock);
    return find(s, language(), key.toString()).has_value();
}

void resetForTesting(const QString &frameworkFolder, const QString &applicationFolder)
{
    auto &s = state();
    std::lock_guard guard(s.lock);
    s.tables.clear();
    s.frameworkFolder = frameworkFolder;
    s.applicationFolder = applicationFolder;
}

} // namespace PellarKit::L10n
