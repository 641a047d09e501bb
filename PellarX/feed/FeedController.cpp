/*
 * Decides when the feed is loaded and which answers may still be applied. A setter notes the old
 * reload key, changes its field and passes the old key to keyChanged(), which loads a first page
 * if the key differs and start() has run. The two coroutines copy what they need before they wait,
 * then check that the controller still exists. Each first page applied raises m_generation, so
 * that a further page still on its way drops its result.
 */
#include "FeedController.h"

#include "Feed.h"

#include <PellarKit/client/CancellationError.h>
#include <PellarKit/client/ErrorText.h>

#include <QPointer>

namespace PellarX {

FeedController::FeedController(PellarKit::PellarXService reader, PellarKit::Defaults defaults, Hooks hooks,
                               QObject *parent)
    : QObject(parent)
    , m_reader(std::move(reader))
    , m_defaults(std::move(defaults))
    , m_hooks(std::move(hooks))
    , m_languageChoice(
          m_defaults.string(QString::fromLatin1(Feed::languageKey)).value_or(QString::fromLatin1(Feed::autoChoice)))
{
}

FeedController::~FeedController() { m_keyedLoad.request_stop(); }

QString FeedController::reloadKey() const { return Feed::reloadKey(m_languageChoice, m_topic, m_version); }

void FeedController::start()
{
    m_started = true;
    keyChanged({});
}

void FeedController::setLanguageChoice(const QString &choice)
{
    if (choice == m_languageChoice)
        return;
    // Read before the assignment below; afterwards both keys would be equal and nothing would
    // load.
    const auto previous = reloadKey();
    m_languageChoice = choice;
    m_defaults.set(QString::fromLatin1(Feed::languageKey), choice);
    m_defaults.sync();
    emit changed();
    keyChanged(previous);
}

void FeedController::setTopic(const std::optional<QString> &topic)
{
    if (topic == m_topic)
        return;
    const auto previous = reloadKey();
    m_topic = topic;
    emit changed();
    keyChanged(previous);
}

void FeedController::setVersion(std::int64_t version)
{
    if (version == m_version)
        return;
    const auto previous = reloadKey();
    m_version = version;
    keyChanged(previous);
}

void FeedController::setSelected(const std::optional<QString> &id)
{
    if (id == m_selected)
        return;
    m_selected = id;
    emit selectedChanged();
    emit changed();
}

void FeedController::keyChanged(const QString &previousKey)
{
    if (!m_started || (!previousKey.isEmpty() && previousKey == reloadKey()))
        return;
    reload();
}

void FeedController::reload()
{
    if (!m_started)
        return;
    m_keyedLoad.request_stop();
    // A stop source stays stopped for good, so the next load needs a fresh one; the old one must
    // be stopped first, while it can still be reached.
    m_keyedLoad = std::stop_source();
    loadFirstPage(m_keyedLoad.get_token(), reloadKey());
}

// The empty token can't be stopped, so reload() doesn't cancel a retry; what drops its answer is a
// changed key or a destroyed controller.
void FeedController::retry() { loadFirstPage({}, reloadKey()); }

void FeedController::loadMore() { loadNextPage(); }

void FeedController::hiddenAuthorsChanged() { ++m_hiddenChanges; }

QCoro::Task<void> FeedController::loadFirstPage(std::stop_token stop, QString key)
{
    QPointer<FeedController> self(this);
    const auto reader = m_reader;
    const auto language = Feed::requestLanguage(
        m_languageChoice, m_hooks.systemLanguage ? m_hooks.systemLanguage() : QStringLiteral("en"));
    const auto topic = m_topic;
    // Taken when asking, not on arrival: if the count goes from 2 to 3 meanwhile, m_cursorHidden
    // becomes 2 and the next further page starts from the beginning.
    const auto hidden = m_hiddenChanges;
    std::optional<PellarKit::XListing> page;
    std::exception_ptr error;
    try {
        page = co_await reader.listing(language, topic, std::nullopt, stop);
    } catch (const PellarKit::CancellationError &) {
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    // A load whose key has gone (a stop that came too late, or a retry under
    // an older key) changes nothing.
    if (!self || stop.stop_requested() || key != reloadKey())
        co_return;
    if (page) {
        m_listing = std::move(*page);
        m_failure = nullptr;
        ++m_generation;
        m_cursorHidden = hidden;
    } else if (!m_listing) {
        m_failure = error;
    } else {
        if (m_hooks.toast)
            m_hooks.toast(PellarKit::ErrorText::of(error));
        co_return;
    }
    emit changed();
}

QCoro::Task<void> FeedController::loadNextPage()
{
    if (!m_listing || !m_listing->hasMore || !m_listing->nextCursor || m_loadingMore)
        co_return;
    QPointer<FeedController> self(this);
    // Set before changed() goes out, so a view that asks again from that signal is turned away by
    // the check above.
    m_loadingMore = true;
    emit changed();
    const auto base = *m_listing;
    const auto generation = m_generation;
    const auto hidden = m_hiddenChanges;
    const auto topic = m_topic;
    const auto reader = m_reader;
    auto cursor = m_cursorHidden == hidden ? base.nextCursor : std::nullopt;
    std::optional<PellarKit::XListing> merged;
    try {
        for (;;) {
            const auto page = co_await reader.listing(base.language, topic, cursor);
            if (!self)
                co_return;
            // Counted before merging, to tell whether the page added anything: if 40 items stay
            // 40, the walk goes on to the next cursor; at 45 it ends.
            const auto known = merged ? merged->items.size() : base.items.size();
            merged = Feed::merged(merged ? *merged : base, page);
            // A walk from the start passes pages already listed (and stops
            // where a cursor would lead back to the same page).
            if (merged->items.size() > known || !page.hasMore || !page.nextCursor || page.nextCursor == cursor)
                break;
            cursor = page.nextCursor;
        }
    } catch (...) {
        // A failed further page ends quietly; the row asks again when it is
        // next shown.
    }
    if (!self)
        co_return;
    // Pages merged before a later one failed are still applied here, unless a newer first page has
    // replaced the listing they extend.
    if (merged && generation == m_generation) {
        m_listing = std::move(*merged);
        m_cursorHidden = hidden;
    }
    // Also reached after a failure or a dropped result; left set, it would block every later
    // request.
    m_loadingMore = false;
    emit changed();
}

} // namespace PellarX
