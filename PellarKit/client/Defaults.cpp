#include "Defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace PellarKit {

namespace {

// Every program of the platform files its settings under one vendor folder,
// so the shared suite and each program's own file sit side by side.
const QString vendorFolder = QStringLiteral("ardenwick");

QString configRoot() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

// A name only becomes part of a file name when it cannot climb out of the
// config folder or mean something special to the shell.
bool isSafeFileName(const QString &name)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    return safe.match(name).hasMatch();
}

bool looksLikeKey(const QString &argument)
{
    // "-1" or "-0.5" are values; "-KEY" starts with a letter or underscore.
    return argument.size() >= 2 && argument.at(0) == u'-' && (argument.at(1).isLetter() || argument.at(1) == u'_');
}

// Whether QSettings will be able to keep its promise for this file: the file
// is there and readable, or its folder exists (or can be made) to create it.
bool canOpen(const QString &filePath)
{
    const QFileInfo file(filePath);
    if (file.exists())
        return file.isFile() && file.isReadable();
    const QString folder = file.absolutePath();
    return QDir().mkpath(folder) && QFileInfo(folder).isWritable();
}

std::optional<bool> boolFromText(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"true" || t == u"yes")
        return true;
    if (t == u"false" || t == u"no")
        return false;
    bool isNumber = false;
    const double number = t.toDouble(&isNumber);
    if (isNumber)
        return number != 0.0;
    return std::nullopt;
}

bool isNumeric(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

Defaults::Defaults(const QString &filePath, const QStringList &arguments)
    : m_settings(std::make_shared<QSettings>(filePath, QSettings::IniFormat))
    , m_arguments(argumentDomain(arguments))
{
}

Defaults Defaults::standard()
{
    QString name = QCoreApplication::applicationName();
    if (!isSafeFileName(name))
        name = QStringLiteral("pellar");
    const QStringList arguments = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    return Defaults(configRoot() + u'/' + vendorFolder + u'/' + name + QStringLiteral(".ini"), arguments);
}

QString Defaults::suiteFilePath(const QString &groupIdentifier)
{
    // "group.com.ardenwick.pellar" names vendor "ardenwick" and group "pellar".
    QString identifier = groupIdentifier;
    if (identifier.startsWith(u"group."))
        identifier.remove(0, 6);
    const QStringList parts = identifier.split(u'.');
    if (parts.size() < 2)
        return {};
    const QString &vendor = parts.at(parts.size() - 2);
    const QString &group = parts.last();
    if (!isSafeFileName(vendor) || !isSafeFileName(group))
        return {};
    return configRoot() + u'/' + vendor + u'/' + group + QStringLiteral("-shared.ini");
}

std::optional<Defaults> Defaults::suite(const QString &groupIdentifier)
{
    const QString path = suiteFilePath(groupIdentifier);
    if (path.isEmpty() || !canOpen(path))
        return std::nullopt;
    const QStringList arguments = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    Defaults defaults(path, arguments);
    if (defaults.m_settings->status() == QSettings::AccessError)
        return std::nullopt;
    return defaults;
}

QHash<QString, QString> Defaults::argumentDomain(const QStringList &arguments)
{
    QHash<QString, QString> domain;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!looksLikeKey(argument))
            continue;
        if (i + 1 >= arguments.size() || looksLikeKey(arguments.at(i + 1)))
            continue;
        domain.insert(argument.mid(1), arguments.at(i + 1));
        ++i;
    }
    return domain;
}

QVariant Defaults::value(const QString &key) const
{
    if (const auto it = m_arguments.constFind(key); it != m_arguments.cend())
        return *it;
    return m_settings->value(key);
}

bool Defaults::contains(const QString &key) const { return m_arguments.contains(key) || m_settings->contains(key); }

std::optional<QString> Defaults::string(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (v.typeId() == QMetaType::Bool || isNumeric(v))
        return v.toString();
    return std::nullopt;
}

std::optional<bool> Defaults::boolean(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumeric(v))
        return v.toDouble() != 0.0;
    if (v.typeId() == QMetaType::QString)
        return boolFromText(v.toString());
    return std::nullopt;
}

std::optional<double> Defaults::number(const QString &key) const
{
    const QVariant v = value(key);
    if (isNumeric(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

void Defaults::set(const QString &key, const QVariant &value) { m_settings->setValue(key, value); }

void Defaults::remove(const QString &key) { m_settings->remove(key); }

bool Defaults::sync()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString Defaults::filePath() const { return m_settings->fileName(); }

} // namespace PellarKit
