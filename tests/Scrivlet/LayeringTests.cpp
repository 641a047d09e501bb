#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

// The library's folders form layers: a folder includes only from the folders
// before it in this list, so that the chat view can stand on the web page,
// styles and packages without the document renderer.
namespace {

const QStringList layers = {QStringLiteral("core"),     QStringLiteral("localization"), QStringLiteral("style"),
                            QStringLiteral("packages"), QStringLiteral("web"),          QStringLiteral("options"),
                            QStringLiteral("preview"),  QStringLiteral("render"),       QStringLiteral("chat")};

TEST(Layering, noFolderIncludesFromALaterOne)
{
    const QDir root(QStringLiteral(PELLAR_SOURCE_DIR "/Scrivlet"));
    const QRegularExpression include(QStringLiteral(R"(#include [<"]Scrivlet/(\w+)/)"));
    int files = 0;
    for (qsizetype layer = 0; layer < layers.size(); ++layer) {
        QDirIterator it(root.filePath(layers[layer]), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            ++files;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = include.globalMatch(text); match.hasNext();) {
                const QString target = match.next().captured(1);
                const auto index = layers.indexOf(target);
                EXPECT_NE(index, -1) << file.fileName().toStdString() << " includes from an unknown folder "
                                     << target.toStdString();
                EXPECT_LE(index, layer) << file.fileName().toStdString() << " includes from " << target.toStdString();
            }
        }
    }
    EXPECT_GT(files, 50);
}

} // namespace
