#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

namespace PellarKit {

// Settings of one application or of an application group, kept in an INI
// file under the XDG config directory. Values given on the command line as
// "-KEY value" pairs shadow the stored ones for reading, so a developer can
// point a run at another server without touching the file; writes always go
// to the file and become visible once the argument is gone.
//
// Copies share one settings handle. Several objects on the same file, in one
// process or in several, see each other's values (QSettings keeps them in
// step), so opening a suite afresh on every access is cheap and correct.
// Use an object from one thread at a time.
class Defaults final {
public:
    // The file at filePath, with the argument domain read from arguments
    // (arguments[0] is the program and is skipped).
    explicit Defaults(const QString &filePath, const QStringList &arguments = {});

    // This application's own settings: "<config>/ardenwick/<application name>.ini",
    // shadowed by the process arguments.
    static Defaults standard();

    // The settings shared by every application of a group, e.g.
    // "group.com.ardenwick.pellar". Absent when the identifier has no usable
    // name or its file can be neither read nor created.
    static std::optional<Defaults> suite(const QString &groupIdentifier);

    // Where a group's shared file lives; the same for every application, so
    // all of the platform's programs on one machine see the same values.
    static QString suiteFilePath(const QString &groupIdentifier);

    // The "-KEY value" pairs of a command line. A "-KEY" whose next argument
    // is missing or is itself a "-KEY" has no value and is left out; "--long"
    // options belong to other parsers and are skipped.
    static QHash<QString, QString> argumentDomain(const QStringList &arguments);

    // The argument value when there is one, otherwise the stored value;
    // invalid when neither exists.
    QVariant value(const QString &key) const;
    bool contains(const QString &key) const;

    // A text value; numbers and booleans read as their text, anything else
    // (lists, maps, nothing) is absent.
    std::optional<QString> string(const QString &key) const;
    // "true"/"yes" and "false"/"no" in any case, a number (zero is false) or
    // a stored boolean; absent for anything else.
    std::optional<bool> boolean(const QString &key) const;
    std::optional<double> number(const QString &key) const;

    void set(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // Writes pending changes to disk and picks up other processes' changes.
    // Returns false when the file could not be written.
    bool sync();

    QString filePath() const;

private:
    std::shared_ptr<QSettings> m_settings;
    QHash<QString, QString> m_arguments;
};

} // namespace PellarKit
