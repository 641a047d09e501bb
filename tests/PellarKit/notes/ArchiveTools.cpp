/*
 * Runs an archive through python3 and unzip as separate processes and gathers what they report and
 * what they put on disk. Error texts from the runs are joined into one string, so an empty string
 * means that the tools succeeded. The files are read back only after the tools have finished, and
 * counting them reveals anything written outside the two target folders.
 */
#include "ArchiveTools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The first argument is the archive and the second the target folder, where an empty one means no
// extraction. The entry count is printed last and is the only regular output, because the caller
// parses the output as a number. A bad entry ends the script with code 3, which run reports as a
// failure.
const char *const pythonCheck = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    bad = archive.testzip()
    if bad is not None:
        print("testzip: bad entry", bad)
        sys.exit(3)
    if sys.argv[2]:
        archive.extractall(sys.argv[2])
    print(len(archive.namelist()))
)";

// Returns an empty string on success and a message otherwise, so callers can append the results.
// The output is handed over only on success.
QString run(const QString &program, const QStringList &arguments, QString *printed = nullptr)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return program + QStringLiteral(" is not installed (scripts/bootstrap installs it)\n");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Fixes the tools' locale to UTF-8, so names outside ASCII do not depend on the machine's
    // settings.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, arguments);
    // The limit is 120000 ms, two minutes. The call also returns false when the program could not
    // be started.
    if (!process.waitForFinished(120000))
        return program + QStringLiteral(" did not finish\n");
    const QString output = QString::fromUtf8(process.readAll());
    // After a crash the exit code means nothing, so the exit status is checked as well.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + output + QLatin1Char('\n');
    if (printed != nullptr)
        *printed = output;
    return {};
}

std::map<std::string, std::string> filesBelow(const QString &root)
{
    std::map<std::string, std::string> files;
    // Hidden and system entries are included, so a dot file from the archive is not overlooked.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files[QDir(root).relativeFilePath(path).toStdString()] = file.readAll().toStdString();
    }
    return files;
}

} // namespace

ArchiveCheck checkWithTools(const QByteArray &archive, bool extract)
{
    ArchiveCheck check;
    // One outer folder: the archive and the two extraction folders inside,
    // so that anything written beside them is an escape.
    QTemporaryDir outer;
    const QString zipPath = outer.filePath(QStringLiteral("archive.zip"));
    QFile file(zipPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size()) {
        check.problems = QStringLiteral("cannot write the archive");
        return check;
    }
    // Flushes the buffered bytes, which the tools need because they open the file by its path.
    file.close();
    // The extra "in" level catches climbing names: an entry "../x" lands in "python", still below
    // the outer folder, where the final count finds it.
    const QString pythonDir = outer.filePath(QStringLiteral("python/in"));
    const QString unzipDir = outer.filePath(QStringLiteral("unzip/in"));
    QDir().mkpath(pythonDir);
    QDir().mkpath(unzipDir);

    QString listed;
    check.problems += run(
        QStringLiteral("python3"),
        {QStringLiteral("-c"), QString::fromUtf8(pythonCheck), zipPath, extract ? pythonDir : QString()}, &listed);
    // If Python failed, listed is still empty and the count becomes 0.
    check.entries = listed.trimmed().toInt();
    check.problems += run(QStringLiteral("unzip"), {QStringLiteral("-tq"), zipPath});
    if (extract)
        check.problems += run(QStringLiteral("unzip"), {QStringLiteral("-q"), zipPath, QStringLiteral("-d"), unzipDir});
    check.pythonFiles = filesBelow(pythonDir);
    check.unzipFiles = filesBelow(unzipDir);

    const auto all = filesBelow(outer.path());
    // The 1 stands for the archive itself. With three files from each tool, 1 + 3 + 3 = 7 are
    // expected, and an eighth means an escape.
    check.escaped = all.size() != 1 + check.pythonFiles.size() + check.unzipFiles.size();
    return check;
}
