// Build tool: enciphers the render page and the diagram script into the
// library's packages, and writes the header that compiles the package key
// into the library.
//
//   scrivlet-pack seal KEY_FILE PACKAGE_NAME INPUT OUTPUT
//   scrivlet-pack header KEY_FILE OUTPUT
//
// KEY_FILE holds 64 hexadecimal digits. Outputs are replaced atomically; the
// header is left untouched when its text would not change, so the library
// is not rebuilt for nothing.

#include "Scrivlet/packages/MarkdownPackageCipher.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <optional>

namespace {

// Returns the exit status 1, so that a caller can report and leave in one statement, as in "return
// fail(error)".
int fail(const QString &message)
{
    std::fprintf(stderr, "scrivlet-pack: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// Opened without text mode, so the bytes arrive without line-end conversion; package input may be
// binary. error is written only when the file cannot be opened.
std::optional<QByteArray> readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &content, QString *error)
{
    QSaveFile file(path);
    // The order counts: QSaveFile writes to a temporary file, and only commit() puts it in place
    // of the target. If opening or a short write stops the chain first, commit() is not reached
    // and the earlier output stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

std::optional<QByteArray> readKey(const QString &path, QString *error)
{
    // On failure error is already filled in by readFile(), so an unreadable file and a file with
    // the wrong text give different messages.
    const auto text = readFile(path, error);
    if (!text)
        return std::nullopt;
    auto key = Scrivlet::MarkdownPackageCipher::keyFromText(*text);
    if (!key)
        *error = QStringLiteral("%1 does not hold a key of 64 hexadecimal digits").arg(path);
    return key;
}

QByteArray keyHeader(const QByteArray &key)
{
    QByteArray text = "// Made by scrivlet-pack from the build's package key. Generated into the\n"
                      "// build tree; never commit it.\n"
                      "#pragma once\n\n"
                      "namespace Scrivlet::PackageKey {\n\n"
                      "inline constexpr unsigned char bytes[] = {";
    for (qsizetype i = 0; i < key.size(); ++i) {
        // Starts a new row before every eighth byte, so a key of 32 bytes makes four rows.
        text += (i % 8 == 0) ? "\n    " : " ";
        // The cast keeps bytes from 0x80 up positive where char is signed. The padding keeps two
        // digits for each byte: 5 becomes 0x05. The comma after the last byte is allowed in an
        // initializer list.
        text += "0x" + QByteArray::number(static_cast<unsigned char>(key[i]), 16).rightJustified(2, '0') + ",";
    }
    text += "\n};\n\n} // namespace Scrivlet::PackageKey\n";
    return text;
}

// Each step runs only if the one before it succeeded, and the output is written last, so a bad key
// or unreadable input leaves an existing package untouched.
int seal(const QString &keyPath, const QString &name, const QString &inputPath, const QString &outputPath)
{
    QString error;
    const auto key = readKey(keyPath, &error);
    if (!key)
        return fail(error);
    const auto content = readFile(inputPath, &error);
    if (!content)
        return fail(error);
    // The package name goes to the cipher as UTF-8 together with the content and the key.
    const auto package = Scrivlet::MarkdownPackageCipher::seal(*content, *key, name.toUtf8());
    if (!package)
        return fail(QStringLiteral("cannot encipher %1").arg(inputPath));
    if (!writeFile(outputPath, *package, &error))
        return fail(error);
    return 0;
}

int header(const QString &keyPath, const QString &outputPath)
{
    QString error;
    const auto key = readKey(keyPath, &error);
    if (!key)
        return fail(error);
    const QByteArray text = keyHeader(*key);
    QFile existing(outputPath);
    // A missing header fails to open and falls through to the write, as does one with different
    // text. Only an exact match returns early, which leaves the file's modification time alone.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == text)
        return 0;
    // Closed before the replacement, because some platforms refuse to replace a file that is still
    // open.
    existing.close();
    if (!writeFile(outputPath, text, &error))
        return fail(error);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const auto argument = [&](int i) { return QString::fromLocal8Bit(argv[i]); };
    // argc counts the program name too, so seal with its four operands makes 6. The count is
    // tested first, so no argument is read that was not given.
    if (argc == 6 && argument(1) == u"seal")
        return seal(argument(2), argument(3), argument(4), argument(5));
    if (argc == 4 && argument(1) == u"header")
        return header(argument(2), argument(3));
    // Reached for an unknown command and also for a known one with the wrong number of operands;
    // both end with status 1.
    return fail(QStringLiteral("usage: scrivlet-pack seal KEY_FILE PACKAGE_NAME INPUT OUTPUT\n"
                               "       scrivlet-pack header KEY_FILE OUTPUT"));
}
