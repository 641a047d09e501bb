#include "SheetWindow.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QScreen>

namespace PellarX::SheetWindow {

namespace {

void centre(QWidget &window, const QWidget &over)
{
    const QWidget *host = over.window();
    QRect frame = window.frameGeometry();
    frame.moveCenter(host->frameGeometry().center());
    if (const QScreen *screen = host->screen()) {
        const QRect room = screen->availableGeometry();
        frame.moveLeft(qBound(room.left(), frame.left(), qMax(room.left(), room.right() - frame.width())));
        frame.moveTop(qBound(room.top(), frame.top(), qMax(room.top(), room.bottom() - frame.height())));
    }
    window.move(frame.topLeft());
}

// A dialog places itself before its layout has given it its size, so the
// placement is made again once the size is known: when the window opens
// (its size is final by then) and, for sheets, whenever it grows or shrinks.
class Centring final : public QObject {
public:
    Centring(QWidget &window, const QWidget *over, bool onResize)
        : QObject(&window)
        , m_over(over)
        , m_onResize(onResize)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        const bool opening = event->type() == QEvent::Show;
        const bool resized = m_onResize && event->type() == QEvent::Resize && window->isVisible();
        if (opening || resized) {
            const QWidget *over = m_onResize ? window->parentWidget() : m_over.data();
            if (over)
                centre(*window, *over);
            if (!m_onResize)
                deleteLater();
        }
        return false;
    }

private:
    QPointer<const QWidget> m_over;
    bool m_onResize;
};

} // namespace

void prepare(QDialog &dialog, const QString &title)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setWindowTitle(title);
    new Centring(dialog, nullptr, true);
}

void centreOnOpening(QWidget &window, const QWidget &over) { new Centring(window, &over, false); }

} // namespace PellarX::SheetWindow
