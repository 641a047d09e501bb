/*
 * Opens the installed notes application, or a web page when there is none. The run coroutine looks
 * for a desktop entry through the Desktop functions it is given; if one is found it launches it,
 * reports that to the service and stops. Otherwise it asks the service for links and tries the web
 * page, then the site.
 */
#include "GetTheApp.h"

#include <PellarX/model/AppModel.h>

#include <PellarKit/articles/PellarApp.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace PellarX::GetTheApp {

namespace {

// Takes both arguments by value: run does not await this task, so the coroutine needs its own
// copies after run has returned.
QCoro::Task<void> tellOpened(PellarKit::PellarXService reader, PellarKit::XPellarEntry entry)
{
    try {
        co_await reader.getPellar(entry, true);
    } catch (...) {
        // Only informs the service.
    }
}

} // namespace

std::optional<QString> findEntry(const QString &id, const QStringList &dataDirectories)
{
    // A slash would let the id reach outside the applications folder.
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return std::nullopt;
    for (const QString &directory : dataDirectories) {
        const QString path
            = QDir(directory).filePath(QStringLiteral("applications/") + id + QStringLiteral(".desktop"));
        if (QFile::exists(path))
            return path;
    }
    return std::nullopt;
}

std::optional<QStringList> execCommand(const QString &entryFile)
{
    QFile file(entryFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Any group header switches the flag, so the Exec line of a group such as "[Desktop Action
        // new]" is passed over.
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QStringLiteral("[Desktop Entry]");
        else if (inEntry && line.startsWith(QStringLiteral("Exec="))) {
            QStringList parts = QProcess::splitCommand(line.mid(5));
            // Field codes stand for files and addresses; nothing is handed over.
            parts.removeIf([](const QString &part) { return part.size() == 2 && part.startsWith(QLatin1Char('%')); });
            // Callers can rely on a first element: "notes --new %U" gives "notes" and "--new",
            // while "%U" alone gives nothing.
            if (parts.isEmpty())
                return std::nullopt;
            return parts;
        }
    }
    return std::nullopt;
}

Desktop Desktop::standard()
{
    return {[](const QString &id) {
                return findEntry(id, QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
            },
            [](const QString &entryFile) {
                const auto command = execCommand(entryFile);
                if (!command)
                    return false;
                return QProcess::startDetached(command->first(), command->mid(1));
            },
            &WebLink::open};
}

QCoro::Task<void> run(PellarKit::XPellarEntry entry, AppModel &model, Desktop desktop)
{
    QPointer<AppModel> guard(&model);
    // The reader and the site are taken before the first co_await, so nothing after the wait
    // touches the model, which may be gone by then.
    const PellarKit::PellarXService reader = model.reader();
    const QUrl site = model.environment().siteBase();

    if (const auto installed = desktop.find ? desktop.find(PellarKit::PellarApp::bundleID()) : std::nullopt) {
        if (desktop.launch)
            desktop.launch(*installed);
        // Told whether or not the start worked; not waited for.
        tellOpened(reader, entry);
        co_return;
    }

    std::optional<PellarKit::XGetPellar> links;
    try {
        links = co_await reader.getPellar(entry, false);
    } catch (...) {
        links.reset();
    }
    const QUrl web = links ? QUrl(links->webUrl) : QUrl();
    if (!desktop.open)
        co_return;
    // The site is opened both when the address is not a web one and when opening it reports false.
    if (WebLink::isWeb(web) && desktop.open(web))
        co_return;
    desktop.open(site);
}

} // namespace PellarX::GetTheApp
