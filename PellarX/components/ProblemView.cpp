/*
 * Turns a stored exception into a title, a text and a retry button on a StateMessage. The
 * exception itself is kept rather than its words, so sync() can run texts() again when the
 * language changes.
 */
#include "ProblemView.h"

#include "StateMessage.h"

#include <PellarKit/client/APIError.h>
#include <PellarKit/client/ErrorText.h>
#include <PellarKit/localization/L10n.h>

#include <QVBoxLayout>

namespace PellarX {

using PellarKit::L;

ProblemView::ProblemView(std::exception_ptr error, std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
    , m_error(std::move(error))
    , m_retry(std::move(retry))
    , m_message(new StateMessage(QString()))
{
    setObjectName(QStringLiteral("problemView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_message);
    connect(&PellarKit::L10n::Current::shared(), &PellarKit::L10n::Current::valueChanged, this, &ProblemView::sync);
    sync();
}

// Tries the known texts first, then the service's own message, then the generic text without a
// title. A message of spaces alone trims to empty and so counts as none.
ProblemView::Texts ProblemView::texts(std::exception_ptr error)
{
    if (const auto known = PellarKit::ErrorText::known(error))
        return {L("error.title"), *known};
    const QString text = L("error.generic");
    QString own;
    try {
        // Rethrowing a null exception_ptr is undefined, so a null error just leaves own empty.
        if (error)
            std::rethrow_exception(error);
    } catch (const PellarKit::APIError &failure) {
        own = failure.message().trimmed();
    } catch (...) {
    }
    if (own.isEmpty())
        return {std::nullopt, text};
    return {L("error.title"), own};
}

void ProblemView::sync()
{
    const Texts shown = texts(m_error);
    m_message->setTitle(shown.title);
    m_message->setText(shown.text);
    // The button is shown even without a retry function; a click then does nothing.
    m_message->setAction(StateMessage::Action{L("error.retry"), [this] {
                                                  if (m_retry)
                                                      m_retry();
                                              }});
}

} // namespace PellarX
