#pragma once

#include <QString>
#include <QUrl>

#include <ostream>

// Readable failure messages for Qt values (GoogleTest would print QString as
// a list of two-byte objects). Internal linkage: another test file may have
// printers of its own.
[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

[[maybe_unused]] static void PrintTo(const QUrl &url, std::ostream *out)
{
    *out << '<' << url.toString(QUrl::FullyEncoded).toStdString() << '>';
}
