#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

// The reader's and the service client's folders form layers: a folder
// includes only from itself and the folders before it in its list, so each
// can be read without what is built on top of it.
namespace {

struct Layers {
    const char *library;
    QStringList folders;
};

void expectLayered(const Layers &layers, int atLeast)
{
    const QDir root(QStringLiteral(PELLAR_SOURCE_DIR "/") + QLatin1String(layers.library));
    const QRegularExpression include(QStringLiteral(R"(#include [<"]%1/(\w+)/)").arg(QLatin1String(layers.library)));
    const QRegularExpression quoted(QStringLiteral(R"(#include "\.\./)"));
    // Every folder with sources must be in the list.
    for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QStringList sources
            = QDir(root.filePath(folder)).entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files);
        if (!sources.isEmpty()) {
            EXPECT_TRUE(layers.folders.contains(folder)) << layers.library << "/" << folder.toStdString() << " has no layer";
        }
    }
    int files = 0;
    for (qsizetype layer = 0; layer < layers.folders.size(); ++layer) {
        QDirIterator it(root.filePath(layers.folders[layer]), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            ++files;
            const QString text = QString::fromUtf8(file.readAll());
            EXPECT_FALSE(quoted.match(text).hasMatch()) << file.fileName().toStdString() << " includes by a relative path";
            for (auto match = include.globalMatch(text); match.hasNext();) {
                const QString target = match.next().captured(1);
                const auto index = layers.folders.indexOf(target);
                EXPECT_NE(index, -1) << file.fileName().toStdString() << " includes from an unknown folder "
                                     << target.toStdString();
                EXPECT_LE(index, layer) << file.fileName().toStdString() << " includes from " << target.toStdString();
            }
        }
    }
    EXPECT_GT(files, atLeast) << layers.library;
}

TEST(Layering, theReadersFoldersIncludeOnlyFromLowerOnes)
{
    expectLayered({"PellarX",
                   {QStringLiteral("browsersignin"), QStringLiteral("model"), QStringLiteral("look"),
                    QStringLiteral("components"), QStringLiteral("feed"), QStringLiteral("reading"),
                    QStringLiteral("account"), QStringLiteral("settings"), QStringLiteral("app")}},
                  150);
}

TEST(Layering, theServiceClientsFoldersIncludeOnlyFromLowerOnes)
{
    expectLayered({"PellarKit",
                   {QStringLiteral("localization"), QStringLiteral("client"), QStringLiteral("notes"),
                    QStringLiteral("articles"), QStringLiteral("publishing"), QStringLiteral("notesservice")}},
                  100);
}

} // namespace
