#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// Points HOME at a fresh folder for one test, so that the config files (in
// Qt's test mode, under "$HOME/.qttest") start empty and vanish afterwards.
class TemporaryHome final {
public:
    TemporaryHome()
        : m_previous(qgetenv("HOME"))
        , m_hadPrevious(qEnvironmentVariableIsSet("HOME"))
    {
        qputenv("HOME", m_folder.path().toLocal8Bit());
    }
    ~TemporaryHome()
    {
        if (m_hadPrevious)
            qputenv("HOME", m_previous);
        else
            qunsetenv("HOME");
    }
    TemporaryHome(const TemporaryHome &) = delete;
    TemporaryHome &operator=(const TemporaryHome &) = delete;

    bool isValid() const { return m_folder.isValid(); }
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
    bool m_hadPrevious;
};
