#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace PellarTest {

// A test program keeps everything that its tests, the libraries under test
// and the processes they start put in the temporary folder (QTemporaryDir
// and QTemporaryFile by default, the web engine's helpers, the sample
// service) inside one folder of its own, which goes with all it holds when
// the program ends, whatever a test forgot. Made first in main, before the
// application object; TMPDIR is as before once it is gone. Header-only, as
// every test program has one and not all of them link the test support.
class TemporaryRoot final {
public:
    explicit TemporaryRoot(const QString &program)
        : m_previous(previousFolder())
        , m_folder(QDir::tempPath() + u'/' + program + QStringLiteral("-XXXXXX"))
    {
        if (!qEnvironmentVariableIsSet(sharedVariable))
            qputenv(sharedVariable, QFile::encodeName(QDir::tempPath()));
        if (m_folder.isValid())
            qputenv("TMPDIR", QFile::encodeName(m_folder.path()));
    }
    ~TemporaryRoot()
    {
        if (m_previous)
            qputenv("TMPDIR", *m_previous);
        else
            qunsetenv("TMPDIR");
    }
    TemporaryRoot(const TemporaryRoot &) = delete;
    TemporaryRoot &operator=(const TemporaryRoot &) = delete;

    // The temporary folder outside every program's root, for what test
    // processes running side by side share.
    static QString sharedPath()
    {
        const QString shared = qEnvironmentVariable(sharedVariable);
        return shared.isEmpty() ? QDir::tempPath() : shared;
    }

private:
    // Set by the first root of a process tree, so that a test program that
    // another one starts still finds the folder they share.
    static constexpr char sharedVariable[] = "PELLAR_TEST_SHARED_TMPDIR";

    static std::optional<QByteArray> previousFolder()
    {
        if (!qEnvironmentVariableIsSet("TMPDIR"))
            return std::nullopt;
        return qgetenv("TMPDIR");
    }

    std::optional<QByteArray> m_previous;
    QTemporaryDir m_folder;
};

} // namespace PellarTest
