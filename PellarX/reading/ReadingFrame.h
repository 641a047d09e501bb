#pragma once

#include <PellarX/components/Navigate.h>
#include <PellarX/reading/ReadingStack.h>

#include <PellarKit/client/CancellationError.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <optional>
#include <stop_token>

#include <qcoro/qcorotask.h>

class QStackedLayout;
class QToolButton;

namespace PellarX {

class AppModel;
class ConfirmationAlert;

// What the article and the author view share: the row of back, share and
// more over one widget for the state shown, the page colour, the hide
// confirmation, and what a failed load shows. Each view says what it has
// loaded, builds its own shown state and fills its own toolbar.
class ReadingFrame : public QWidget {
    Q_OBJECT

public:
    using State = ReadingStack::State;

    ~ReadingFrame() override;
    Q_DISABLE_COPY_MOVE(ReadingFrame)

    // Shows a back button while the way back is available.
    void setBack(Back back);
    QToolButton &backButton() const { return *m_back; }
    QToolButton &shareButton() const { return *m_share; }
    QToolButton &moreButton() const { return *m_more; }
    ConfirmationAlert &confirmation() const { return *m_confirmation; }

protected:
    // The buttons are named prefix + ".back", ".share" and ".more".
    explicit ReadingFrame(AppModel &model, const QString &prefix, QWidget *parent);

    void showEvent(QShowEvent *event) override;
    // The toolbar for what is loaded now.
    virtual void syncToolbar() = 0;
    // Shows the back button while there is a way back and dresses the row.
    void syncBack();
    // Takes the page colour and the toolbar; true when the state differs
    // from the one shown, which the caller then shows.
    bool syncFrame(State now);
    // Shows the state view of a state other than shown, whose retry loads.
    void showState(State now, std::function<void()> retry);
    void showContent(QWidget *next);
    // Starts the view's load, call(stop) giving its record: the load before
    // is stopped, and only the latest one's result reaches loaded, or
    // loadFailed.
    template <typename View, typename Record, typename Call>
    void startLoad(View *view, Call call, void (View::*loaded)(Record));
    // A first load failed: over a loaded page a toast, else the failure.
    void loadFailed(std::exception_ptr error);
    virtual bool hasContent() const = 0;
    // A state needs showing again, as the language or appearance changed.
    void forget() { m_shownState.reset(); }
    virtual void sync() = 0;

    AppModel &m_model;
    std::exception_ptr m_failure;
    QToolButton *m_share;
    QToolButton *m_more;
    ConfirmationAlert *m_confirmation;

private:
    template <typename View, typename Record, typename Call>
    static QCoro::Task<void> runLoad(QPointer<View> view, Call call, std::stop_token stop, quint64 generation,
                                     void (View::*loaded)(Record));

    std::stop_source m_stop;
    // Counts loads; an answer to an earlier one is stale.
    quint64 m_generation = 0;
    Back m_backAction;
    QToolButton *m_back;
    QStackedLayout *m_content;
    QWidget *m_current = nullptr;
    std::optional<State> m_shownState;
};

template <typename View, typename Record, typename Call>
void ReadingFrame::startLoad(View *view, Call call, void (View::*loaded)(Record))
{
    m_stop.request_stop();
    m_stop = std::stop_source();
    runLoad(QPointer<View>(view), std::move(call), m_stop.get_token(), ++m_generation, loaded);
}

template <typename View, typename Record, typename Call>
QCoro::Task<void> ReadingFrame::runLoad(QPointer<View> view, Call call, std::stop_token stop, quint64 generation,
                                        void (View::*loaded)(Record))
{
    std::exception_ptr failure;
    try {
        Record record = co_await call(stop);
        if (view && view->m_generation == generation)
            (view->*loaded)(std::move(record));
        co_return;
    } catch (const PellarKit::CancellationError &) {
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (view && view->m_generation == generation)
        view->loadFailed(failure);
}

} // namespace PellarX
