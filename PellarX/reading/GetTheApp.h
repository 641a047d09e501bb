#pragma once

#include <PellarX/components/WebLink.h>

#include <PellarKit/articles/XPellarEntry.h>

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace PellarX {

class AppModel;

// Gets the reader to the platform's notes application: opens it when it is
// installed (through its desktop entry), otherwise asks the service for the
// download links and opens its web page, and the site when that fails.
// There is no application store link to follow on Linux. Every request tells
// the service where it came from and whether the application was opened.
namespace GetTheApp {

// Finding and starting the installed application.
struct Desktop final {
    // The desktop entry file of an installed application, by its id.
    std::function<std::optional<QString>(const QString &id)> find;
    // Starts the application of a desktop entry; false when it could not.
    std::function<bool(const QString &entryFile)> launch;
    WebLink::Opener open;

    // The desktop entries under the XDG data directories, started from
    // their Exec line, and the desktop's web handler.
    static Desktop standard();
};

// The entry "<id>.desktop" in the applications folder of each XDG data
// directory, in order; a hidden or NoDisplay-less entry counts.
std::optional<QString> findEntry(const QString &id, const QStringList &dataDirectories);
// The program and arguments of an entry's Exec line, field codes removed;
// nothing for an entry without one.
std::optional<QStringList> execCommand(const QString &entryFile);

// Never fails; every failure ends in the next fallback.
QCoro::Task<void> run(PellarKit::XPellarEntry entry, AppModel &model, Desktop desktop = Desktop::standard());

} // namespace GetTheApp

} // namespace PellarX
