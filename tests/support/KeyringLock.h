#pragma once

#include "TemporaryRoot.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace PellarTest {

// The sign-in token's keyring item is named by the API host alone, so every
// test that signs in against a sample service on 127.0.0.1 uses the same
// item, whatever its port. CTest runs test processes side by side; a test
// that stores or clears that token holds this lock for its whole run, so
// that two such tests never meet in the keyring. One lock per D-Bus session:
// runs with keyrings of their own do not wait for each other.
class KeyringLock final {
public:
    KeyringLock()
    {
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        const QByteArray name = QCryptographicHash::hash(bus, QCryptographicHash::Sha1).toHex().left(16);
        // The session's runtime folder goes with the session; a shared
        // temporary folder would keep the lock file after the run.
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        const QString folder = runtime.isEmpty() ? TemporaryRoot::sharedPath() : runtime;
        const QByteArray path = QFile::encodeName(folder) + "/pellar-keyring-" + name + ".lock";
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~KeyringLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    KeyringLock(const KeyringLock &) = delete;
    KeyringLock &operator=(const KeyringLock &) = delete;

private:
    int m_fd = -1;
};

} // namespace PellarTest
