#pragma once

#include <PellarKit/articles/PellarXService.h>
#include <PellarKit/articles/XListing.h>
#include <PellarKit/client/Defaults.h>

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stop_token>

namespace PellarX {

// The feed state the main window's three columns share: the feed language,
// the topic, the listing with its appended pages, the failure of a first
// load and the selected article. Loads the first page whenever the reload key
// (language choice, topic, refresh counter) changes, cancelling the load of
// the previous key, and appends further pages on request.
class FeedController final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // The language "auto" stands for.
        std::function<QString()> systemLanguage;
        // Reports a failed reload while a listing is shown.
        std::function<void(const QString &)> toast;
    };

    explicit FeedController(PellarKit::PellarXService reader, PellarKit::Defaults defaults, Hooks hooks,
                            QObject *parent = nullptr);
    ~FeedController() override;
    FeedController(const FeedController &) = delete;
    FeedController &operator=(const FeedController &) = delete;

    const QString &languageChoice() const { return m_languageChoice; }
    const std::optional<QString> &topic() const { return m_topic; }
    std::int64_t version() const { return m_version; }
    const std::optional<PellarKit::XListing> &listing() const { return m_listing; }
    std::exception_ptr failure() const { return m_failure; }
    bool loadingMore() const { return m_loadingMore; }
    const std::optional<QString> &selected() const { return m_selected; }
    QString reloadKey() const;

    // Starts loading for the current key; until then key changes load nothing.
    void start();
    void setLanguageChoice(const QString &choice);
    void setTopic(const std::optional<QString> &topic);
    void setVersion(std::int64_t version);
    void setSelected(const std::optional<QString> &id);

    // The first page again, outside the keyed load (the failure view's retry).
    void retry();
    // The first page again under the current key, in place of the keyed
    // load in flight: the service's side of the feed changed (an author shown
    // again). The selection stays.
    void reload();
    // The next page, when there is one and none is on its way.
    void loadMore();
    // The service leaves the reader's hidden authors out of its pages, and
    // its cursors count what it leaves out: once they change, a cursor given
    // before means nothing, and the next further page walks the feed again
    // from its start, merging as ever, until it brings articles not listed.
    void hiddenAuthorsChanged();

signals:
    // Anything above changed; views re-read what they show.
    void changed();
    void selectedChanged();

private:
    void keyChanged(const QString &previousKey);
    QCoro::Task<void> loadFirstPage(std::stop_token stop, QString key);
    QCoro::Task<void> loadNextPage();

    PellarKit::PellarXService m_reader;
    PellarKit::Defaults m_defaults;
    Hooks m_hooks;
    QString m_languageChoice;
    std::optional<QString> m_topic;
    std::int64_t m_version = 0;
    std::optional<PellarKit::XListing> m_listing;
    std::exception_ptr m_failure;
    bool m_loadingMore = false;
    std::optional<QString> m_selected;
    bool m_started = false;
    std::stop_source m_keyedLoad;
    // Counts first pages applied: a further page asked for under an older
    // listing is dropped instead of being merged into a newer one.
    std::uint64_t m_generation = 0;
    // Counts changes of the hidden authors; the listing's cursor was given
    // under m_cursorHidden of them.
    std::uint64_t m_hiddenChanges = 0;
    std::uint64_t m_cursorHidden = 0;
};

} // namespace PellarX
