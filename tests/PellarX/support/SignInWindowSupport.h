#pragma once

#include "support/PageScript.h"

#include <PellarX/browsersignin/SignInWindow.h>

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

// Driving the browser sign-in window the way a user does.
namespace PellarXTest::SignInWindowSupport {

// The sign-in window once it shows, or null after ten seconds.
inline PellarX::SignInWindow *openWindow()
{
    PellarX::SignInWindow *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (auto *widget : QApplication::topLevelWidgets()) {
                if (auto *window = qobject_cast<PellarX::SignInWindow *>(widget); window && window->isVisible())
                    found = window;
            }
            return found != nullptr;
        },
        10000);
    return found;
}

// Whether the window's start page came to show the button in time.
inline bool waitForButton(PellarX::SignInWindow *window, const QString &button)
{
    QPointer<QWebEnginePage> page = window->view()->page();
    return QTest::qWaitFor(
        [&] {
            return page && evaluate(*page, QStringLiteral("!!document.getElementById('%1')").arg(button)).toBool();
        },
        20000);
}

inline void click(PellarX::SignInWindow *window, const QString &button)
{
    window->view()->page()->runJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(button));
}

} // namespace PellarXTest::SignInWindowSupport
