#pragma once

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

#include <memory>
#include <optional>

namespace PellarXTest {

// A script's value in the page, in the isolated world of the host's scripts
// (the document is the same in every world); nothing when no answer came in
// time. The answer goes to a result of its own, which outlives this call:
// one that comes late, or as the page goes, writes nowhere it should not.
inline QVariant evaluate(QWebEnginePage &page, const QString &script, int ms = 10000)
{
    auto result = std::make_shared<std::optional<QVariant>>();
    page.runJavaScript(script, 1, [result](const QVariant &value) { *result = value; });
    if (!QTest::qWaitFor([&] { return result->has_value(); }, ms))
        return {};
    return **result;
}

} // namespace PellarXTest
