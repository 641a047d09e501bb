#pragma once

#include <PellarX/components/ElidingButton.h>
#include <PellarX/components/WebLink.h>

#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QListView;
class QPushButton;
class QToolButton;

namespace PellarX {

class AppModel;
class FeedController;
class LineLimitedLabel;
class TopicListModel;

// The left column: the topics of the current feed (all topics first, then
// every topic the feed offers, in the vocabulary's order) choosing the feed's
// topic, and pinned below them the update notice and the account entry.
class SidebarView final : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> openSettings;
        WebLink::Opener openLink = &WebLink::open;
    };

    explicit SidebarView(AppModel &model, FeedController &feed, Hooks hooks, QWidget *parent = nullptr);
    SidebarView(const SidebarView &) = delete;
    SidebarView &operator=(const SidebarView &) = delete;

    QListView *list() const { return m_list; }
    TopicListModel *topics() const { return m_topics; }
    QWidget *updateNotice() const { return m_update; }
    QPushButton *accountButton() const { return m_account; }

private:
    void sync();
    void repaintColours();
    void accountClicked();

    AppModel &m_model;
    FeedController &m_feed;
    Hooks m_hooks;
    QLabel *m_header;
    QListView *m_list;
    TopicListModel *m_topics;
    QWidget *m_update;
    QLabel *m_updateIcon;
    LineLimitedLabel *m_updateText;
    QToolButton *m_download;
    ElidingButton *m_account;
    QGraphicsOpacityEffect *m_accountOpacity;
    bool m_syncing = false;
};

} // namespace PellarX
