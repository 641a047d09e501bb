#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace ScrivletTest {

// Stands where the desktop's handlers would for the schemes a link can have
// in the tests, and records what it is handed.
class DesktopUrlRecorder final : public QObject {
    Q_OBJECT

public:
    DesktopUrlRecorder()
    {
        for (const char *scheme : schemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~DesktopUrlRecorder() override
    {
        for (const char *scheme : schemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }

private:
    static constexpr const char *schemes[] = {"http", "https", "mailto", "ftp", "file"};
};

} // namespace ScrivletTest
