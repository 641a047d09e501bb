/*
 * Keeps the interface language in step with the stored choice. A change arrives either through
 * setChoice(), which writes it, or through the file watcher, which calls reread() when the
 * settings file or its folder changes. Both compare the new value with m_choice, and only a
 * difference reaches apply() and choiceChanged(). applyStored() applies without comparing and
 * without a signal.
 */
#include "LanguageWatcher.h"

#include <PellarKit/localization/AppLanguage.h>
#include <PellarKit/localization/L10n.h>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace PellarX {

namespace {

QString storedChoice(const PellarKit::Defaults &defaults)
{
    return defaults.string(QString::fromLatin1(PellarKit::AppLanguage::storageKey))
        .value_or(QString::fromLatin1(PellarKit::AppLanguage::system));
}

} // namespace

LanguageWatcher::LanguageWatcher(PellarKit::Defaults defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
    , m_choice(storedChoice(m_defaults))
    , m_watcher(new QFileSystemWatcher(this))
{
    // Settings files are replaced on every write, so the folder is watched
    // too (made when missing, so a first run sees the file appear) and the
    // file is watched again after each change.
    QDir().mkpath(QFileInfo(m_defaults.filePath()).absolutePath());
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &LanguageWatcher::reread);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &LanguageWatcher::reread);
    watchFile();
}

LanguageWatcher::~LanguageWatcher() = default;

void LanguageWatcher::setChoice(const QString &choice)
{
    m_defaults.set(QString::fromLatin1(PellarKit::AppLanguage::storageKey), choice);
    m_defaults.sync();
    if (choice == m_choice)
        return;
    // Updated before the watcher can report our own write, so reread() then finds no difference
    // and does not signal a second time.
    m_choice = choice;
    apply();
    emit choiceChanged();
}

void LanguageWatcher::applyStored()
{
    m_choice = storedChoice(m_defaults);
    apply();
}

void LanguageWatcher::reread()
{
    // A file that was replaced drops out of the watcher. It is added again before the read, so
    // that a write after this point raises a new signal.
    watchFile();
    m_defaults.sync();
    const auto choice = storedChoice(m_defaults);
    if (choice == m_choice)
        return;
    m_choice = choice;
    apply();
    emit choiceChanged();
}

void LanguageWatcher::watchFile()
{
    const QFileInfo file(m_defaults.filePath());
    // A missing file is skipped here; the folder's signal leads back to this method once it
    // appears.
    if (file.exists() && !m_watcher->files().contains(file.absoluteFilePath()))
        m_watcher->addPath(file.absoluteFilePath());
    if (file.absoluteDir().exists() && !m_watcher->directories().contains(file.absolutePath()))
        m_watcher->addPath(file.absolutePath());
}

void LanguageWatcher::apply()
{
    const std::optional<QString> stored = m_choice;
    PellarKit::L10n::setLanguage(PellarKit::AppLanguage::resolved(stored));
}

} // namespace PellarX
