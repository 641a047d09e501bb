/*
 * Follows package files from sealing to the page HTML, and checks the fallback page and the kit's
 * fixed addresses. The cipher seals bytes under a key and a package name and reports failures as
 * values; MarkdownRenderPackages finds the file in its folders, opens it and throws instead, and
 * makeRenderError() turns the exception into the error a host sees. Most package tests write their
 * own files to temporary folders, while one relies on the packages of the build. The folders set
 * on MarkdownRenderBundle are shared state and have to be reset after use.
 */
#include "WebEngineTestSupport.h"

#include <Scrivlet/core/MarkdownPlatformError.h>
#include <Scrivlet/core/MarkdownRenderError.h>
#include <Scrivlet/core/MarkdownRenderKit.h>
#include <Scrivlet/core/MarkdownRenderSDKError.h>
#include <Scrivlet/packages/MarkdownFallbackPage.h>
#include <Scrivlet/packages/MarkdownPackageCipher.h>
#include <Scrivlet/packages/MarkdownRenderBundle.h>
#include <Scrivlet/packages/MarkdownRenderPackages.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <variant>

using namespace Scrivlet;
using namespace Qt::StringLiterals;
using ScrivletTest::otherKey;
using ScrivletTest::testKey;
using ScrivletTest::writePackage;
using Failure = MarkdownPackageCipher::Failure;
using Reason = MarkdownRenderError::Reason;

namespace {

const QString page = MarkdownRenderPackages::renderPackageName();

// No value means that the package opened.
std::optional<Failure> failureOf(const std::variant<QByteArray, Failure> &opened)
{
    if (const auto *failure = std::get_if<Failure>(&opened))
        return *failure;
    return std::nullopt;
}

// The name takes part in the seal, so the default must match the name that the tests later pass to
// open().
QByteArray sealed(const QByteArray &content, const QByteArray &name = "MarkdownRenderPackage")
{
    return MarkdownPackageCipher::seal(content, testKey(), name).value();
}

// The render error a failing call gives, as the controller would report it.
MarkdownRenderError errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::exception &error) {
        return makeRenderError(error, Reason::unknown);
    }
    // FAIL() can't be used here, because it returns without a value and this function must return
    // an error. ADD_FAILURE() records the failure and goes on.
    ADD_FAILURE() << "the call did not fail";
    return MarkdownRenderError(Reason::unknown, {}, std::nullopt);
}

void overwrite(const QString &path, const QByteArray &bytes)
{
    // The file is flushed and closed when it goes out of scope, so a test can read the package
    // right after the call. A failed ASSERT_TRUE leaves only this helper, not the test that called
    // it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(PackageCipherTests, sealedContentOpensWithTheSameKeyAndName)
{
    const QByteArray content = "<!doctype html><p>caf\xc3\xa9</p>";
    const QByteArray package = sealed(content);
    // Sealing adds a fixed 44 bytes to the content, whatever its length.
    EXPECT_EQ(package.size(), content.size() + 44);
    EXPECT_FALSE(package.contains("caf"));
    const auto opened = MarkdownPackageCipher::open(package, testKey(), "MarkdownRenderPackage");
    ASSERT_FALSE(failureOf(opened));
    EXPECT_EQ(std::get<QByteArray>(opened), content);
    // Empty content is valid: it opens to an empty array, which is a success and not a failure.
    EXPECT_EQ(std::get<QByteArray>(MarkdownPackageCipher::open(sealed({}), testKey(), "MarkdownRenderPackage")),
              QByteArray());
}

// Equal input gives different packages, so a test has to open a package to check it and can't
// compare sealed bytes with a stored copy.
TEST(PackageCipherTests, twoSealsOfTheSameContentDiffer) { EXPECT_NE(sealed("same"), sealed("same")); }

TEST(PackageCipherTests, keysOfTheWrongSizeAreRefused)
{
    // Keys are 32 bytes long, so these are one byte short, one byte over and empty. seal() answers
    // with an empty optional, open() with invalidKey.
    EXPECT_FALSE(MarkdownPackageCipher::seal("x", testKey().left(31), "MarkdownRenderPackage"));
    EXPECT_EQ(failureOf(MarkdownPackageCipher::open(sealed("x"), testKey() + 'x', "MarkdownRenderPackage")),
              Failure::invalidKey);
    EXPECT_EQ(failureOf(MarkdownPackageCipher::open(sealed("x"), {}, "MarkdownRenderPackage")), Failure::invalidKey);
}

TEST(PackageCipherTests, anotherKeyIsAKeyFailure)
{
    // This key has the right size, so the package itself must show that it was sealed with a
    // different one.
    EXPECT_EQ(failureOf(MarkdownPackageCipher::open(sealed("content"), otherKey(), "MarkdownRenderPackage")),
              Failure::invalidKey);
}

TEST(PackageCipherTests, everyFlippedByteIsRefused)
{
    const QByteArray package = sealed("a short page of content");
    // Bytes 8 to 15 identify the key: damage there reads as another key.
    for (qsizetype i = 0; i < package.size(); ++i) {
        // The lowest and the highest bit of each byte are flipped in turn, each time in a fresh
        // copy, so exactly one bit is wrong. With 23 bytes of content the package has 67 bytes,
        // which makes 134 damaged packages.
        for (const char bit : {'\x01', '\x80'}) {
            QByteArray damaged = package;
            damaged[i] = char(damaged[i] ^ bit);
            const auto expected = (i >= 8 && i < 16) ? Failure::invalidKey : Failure::decryptionFailed;
            EXPECT_EQ(failureOf(MarkdownPackageCipher::open(damaged, testKey(), "MarkdownRenderPackage")), expected)
                << "byte " << i;
        }
    }
}

TEST(PackageCipherTests, everyTruncationIsRefused)
{
    const QByteArray package = sealed("a short page of content");
    // Cuts between 8 and 15 bytes end inside the part that identifies the key, yet they must still
    // count as damage and not as a wrong key.
    for (qsizetype length = 0; length < package.size(); ++length) {
        EXPECT_EQ(failureOf(MarkdownPackageCipher::open(package.left(length), testKey(), "MarkdownRenderPackage")),
                  Failure::decryptionFailed)
            << "length " << length;
    }
    // One extra byte at the end is refused as well, so the length has to match exactly.
    EXPECT_EQ(failureOf(MarkdownPackageCipher::open(package + '\0', testKey(), "MarkdownRenderPackage")),
              Failure::decryptionFailed);
}

TEST(PackageCipherTests, aPackageUnderAnotherNameIsRefused)
{
    // The key is right here and only the name differs. This keeps one package from being opened in
    // place of another.
    EXPECT_EQ(failureOf(MarkdownPackageCipher::open(sealed("x", "MarkdownMermaidPackage"), testKey(),
                                                    "MarkdownRenderPackage")),
              Failure::decryptionFailed);
}

TEST(PackageCipherTests, keyFilesHoldSixtyFourHexDigits)
{
    // Surrounding white space and upper case are accepted. Too few digits, a letter outside the
    // hex range, and the raw key bytes instead of their text are not.
    EXPECT_EQ(MarkdownPackageCipher::keyFromText(testKey().toHex() + "\n"), testKey());
    EXPECT_EQ(MarkdownPackageCipher::keyFromText("  " + testKey().toHex().toUpper() + " \r\n"), testKey());
    EXPECT_FALSE(MarkdownPackageCipher::keyFromText(testKey().toHex().left(62)));
    EXPECT_FALSE(MarkdownPackageCipher::keyFromText(testKey().toHex().left(63) + "g"));
    EXPECT_FALSE(MarkdownPackageCipher::keyFromText(testKey()));
}

TEST(RenderPackagesTests, theBuildsPackagesLieBesideTheLibraryAndOpen)
{
    // standard() uses the real packages, so this test needs them to be built and placed beside the
    // library.
    const MarkdownRenderPackages packages = MarkdownRenderPackages::standard();
    const QString path = packages.packagePath(page);
    EXPECT_TRUE(MarkdownRenderBundle::libraryFolders().contains(QFileInfo(path).path()));
    const QString html = packages.renderPageHtml();
    EXPECT_TRUE(html.startsWith(u"<!DOCTYPE html>"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(html.contains(u"MarkdownWebViewConfig"_s));
    // A lower bound is enough to show that a full script was packed, and it lets the script's size
    // change.
    EXPECT_GT(packages.content(MarkdownRenderPackages::mermaidPackageName()).size(), 100000);
    // The build seals the worker under the name the library asks for.
    const QString worker = packages.packagePath(MarkdownRenderPackages::workerPackageName());
    EXPECT_EQ(QFileInfo(worker).fileName(), u"MarkdownWorkerPackage.dat"_s);
    EXPECT_EQ(QFileInfo(worker).path(), QFileInfo(path).path());
    EXPECT_FALSE(packages.content(MarkdownRenderPackages::workerPackageName()).trimmed().isEmpty());
}

TEST(RenderPackagesTests, theLibraryFolderComesBeforeTheApplicationFolder)
{
    QTemporaryDir library, application;
    writePackage(application.path(), page, "from the application");
    // The object is made before the library folder holds a package. The folders are searched again
    // at each call, so the later file is found, and it wins although the application's package is
    // still there.
    const MarkdownRenderPackages packages({library.path(), application.path()}, testKey());
    EXPECT_EQ(packages.renderPageHtml(), u"from the application"_s);
    writePackage(library.path(), page, "from the library");
    EXPECT_EQ(packages.renderPageHtml(), u"from the library"_s);
}

TEST(RenderPackagesTests, hostFoldersReplaceTheBundlesPlaces)
{
    QTemporaryDir library, application;
    writePackage(application.path(), page, "application only");
    MarkdownRenderBundle::setLibraryFolder(library.path());
    MarkdownRenderBundle::setApplicationFolder(application.path());
    EXPECT_EQ(MarkdownRenderBundle::searchFolders(), QStringList({library.path(), application.path()}));
    EXPECT_EQ(MarkdownRenderPackages(MarkdownRenderBundle::searchFolders(), testKey()).renderPageHtml(),
              u"application only"_s);
    // Empty folders bring back the default places. Without this reset, later lookups would go to
    // temporary folders that are deleted at the end of this test.
    MarkdownRenderBundle::setLibraryFolder({});
    MarkdownRenderBundle::setApplicationFolder({});
    EXPECT_NE(MarkdownRenderBundle::searchFolders().constFirst(), library.path());
    EXPECT_EQ(MarkdownRenderBundle::applicationFolders(), QStringList({QCoreApplication::applicationDirPath()}));
}

TEST(RenderPackagesTests, failuresBecomeTheRenderErrorsHostsSee)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(u"MarkdownRenderPackage.dat"_s);
    const MarkdownRenderPackages packages({folder.path()}, testKey());
    const auto load = [&] { packages.renderPageHtml(); };
    const QByteArray good = sealed("<!doctype html>");

    struct Case {
        const char *label;
        QByteArray file; // empty: no file at all
        Reason reason;
        const char16_t *message;
    };
    QByteArray flipped = good;
    // The package has 15 + 44 = 59 bytes, so this is byte 39. It lies outside bytes 8 to 15, so
    // the damage isn't taken for another key.
    flipped[flipped.size() - 20] = char(flipped[flipped.size() - 20] ^ 0x04);
    // The last three packages are intact and open correctly, but their content isn't valid UTF-8.
    // That is why they give resourceInvalid and not resourceDecryptionFailed.
    const Case cases[] = {
        {"missing", {}, Reason::resourceMissing, u"MarkdownRenderPackage.dat was not found in the SDK bundle."},
        {"wrong key", MarkdownPackageCipher::seal("<!doctype html>", otherKey(), "MarkdownRenderPackage").value(),
         Reason::resourceKeyInvalid, u"The embedded render package key is invalid."},
        {"one flipped byte", flipped, Reason::resourceDecryptionFailed,
         u"Failed to decrypt MarkdownRenderPackage.dat."},
        {"truncated", good.left(good.size() - 1), Reason::resourceDecryptionFailed,
         u"Failed to decrypt MarkdownRenderPackage.dat."},
        {"empty file", QByteArray(""), Reason::resourceDecryptionFailed,
         u"Failed to decrypt MarkdownRenderPackage.dat."},
        {"not UTF-8", sealed("<p>\xff\xfe</p>"), Reason::resourceInvalid,
         u"MarkdownRenderPackage.dat is not a valid scrivlet package."},
        {"UTF-8 cut off at the end", sealed("<p>\xe2\x82"), Reason::resourceInvalid,
         u"MarkdownRenderPackage.dat is not a valid scrivlet package."},
        {"a UTF-16 surrogate written as UTF-8", sealed("\xed\xa0\x80"), Reason::resourceInvalid,
         u"MarkdownRenderPackage.dat is not a valid scrivlet package."},
    };
    for (const Case &c : cases) {
        QFile::remove(path);
        // The check has to be isNull() and not isEmpty(): {} is null and leaves no file, while
        // QByteArray("") is empty but not null and writes a file of zero bytes.
        if (!c.file.isNull())
            overwrite(path, c.file);
        const MarkdownRenderError error = errorOf(load);
        EXPECT_EQ(error.reason(), c.reason) << c.label;
        EXPECT_EQ(error.message(), QString::fromUtf16(c.message)) << c.label;
        // There is no underlying code, because none of these failures comes from the platform; the
        // unreadable file in the next test does have one.
        EXPECT_FALSE(error.underlyingCode().has_value()) << c.label;
    }
    // A key that is not a key at all.
    overwrite(path, good);
    // The package on disk is intact, so only the five-byte key can be the cause.
    EXPECT_EQ(errorOf([&] { MarkdownRenderPackages({folder.path()}, "short").renderPageHtml(); }).reason(),
              Reason::resourceKeyInvalid);
}

TEST(RenderPackagesTests, aFileThatCannotBeReadIsAPlatformFailure)
{
    // Root reads any file whatever its permissions; this one fails to read
    // for everybody.
    QTemporaryDir folder;
    // This works on Linux only. The file can be opened, but reading from its start means reading
    // address 0 of the process, which isn't mapped, so the read fails.
    ASSERT_TRUE(QFile::link(u"/proc/self/mem"_s, QDir(folder.path()).filePath(u"MarkdownRenderPackage.dat"_s)));
    const MarkdownRenderPackages packages({folder.path()}, testKey());
    try {
        packages.renderPageHtml();
        FAIL() << "the read did not fail";
    } catch (const MarkdownPlatformError &error) {
        EXPECT_EQ(error.domain(), u"QFileDevice"_s);
        EXPECT_EQ(error.code(), QFileDevice::ReadError);
        const MarkdownRenderError reported = makeRenderError(error, Reason::unknown);
        EXPECT_EQ(reported.reason(), Reason::unknown);
        // The code joins the domain and the number, and QFileDevice::ReadError is 1. The reason is
        // the fallback passed to makeRenderError().
        EXPECT_EQ(reported.underlyingCode(), u"QFileDevice:1"_s);
    }
}

TEST(RenderPackagesTests, contentIsReadAfreshAtEveryCall)
{
    QTemporaryDir folder;
    const MarkdownRenderPackages packages({folder.path()}, testKey());
    // The same object must return the new content after the file is replaced, so caching it in
    // MarkdownRenderPackages would break this test.
    writePackage(folder.path(), page, "first");
    EXPECT_EQ(packages.renderPageHtml(), u"first"_s);
    writePackage(folder.path(), page, "second");
    EXPECT_EQ(packages.renderPageHtml(), u"second"_s);
}

TEST(FallbackPageTests, showsTheNoticeAndTheEscapedMessage)
{
    // The message holds all four characters that are replaced, plus an apostrophe, which stays as
    // it is.
    const QString html = MarkdownFallbackPage::html(u"Failed <here> & \"there\" isn't"_s);
    EXPECT_TRUE(html.startsWith(u"<!doctype html>"_s));
    EXPECT_TRUE(html.contains(u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">"_s));
    EXPECT_TRUE(html.contains(u"<p>Markdown renderer unavailable.</p>"_s));
    EXPECT_TRUE(
        html.endsWith(u"<small>Failed &lt;here&gt; &amp; &quot;there&quot; isn't</small>\n  </body>\n</html>"_s));
    // The rules are looked up one by one as parts of the text, so their order and the style around
    // them may change. They cover the colours of both the light and the dark appearance.
    for (const char16_t *rule : {u"color: #b00020", u"padding: 16px", u"margin: 0 0 8px", u"rgba(60, 60, 67, 0.6)",
                                 u"prefers-color-scheme: dark", u"color: #ff453a", u"rgba(235, 235, 245, 0.6)"})
        EXPECT_TRUE(html.contains(QString::fromUtf16(rule))) << QString::fromUtf16(rule).toStdString();
}

TEST(FallbackPageTests, anAlreadyEscapedSignShowsItsFourCharacters)
{
    // The ampersand of text that looks escaped is replaced again, so the reader sees the message
    // exactly as it was given. Replacing "&" after "<" would break this, since "<" would then end
    // up as "&amp;lt;".
    EXPECT_EQ(MarkdownFallbackPage::escaped(u"a &lt; b"_s), u"a &amp;lt; b"_s);
    EXPECT_EQ(MarkdownFallbackPage::escaped(u"\"'"_s), u"&quot;'"_s);
}

TEST(RenderKitTests, versionsAndAddresses)
{
    // The versions are fixed here as text, so raising either one means updating this test too.
    EXPECT_EQ(MarkdownRenderKit::version(), u"0.0.27"_s);
    EXPECT_EQ(MarkdownRenderKit::bridgeVersion(), u"1.0.0"_s);
    // This is the same address that the page configuration sends as the "src" of its diagrams
    // member, so the two have to change together.
    EXPECT_EQ(MarkdownRenderKit::diagramScriptUrl(), QUrl(u"kyv-resource://render/mermaid.min.js"_s));
    EXPECT_EQ(MarkdownRenderKit::workerScriptUrl(), QUrl(u"kyv-resource://render/render-worker.js"_s));
    EXPECT_EQ(MarkdownRenderKit::renderPageUrl().scheme(), u"kyv-resource"_s);
    EXPECT_EQ(MarkdownRenderKit::renderPageUrl().host(), u"render"_s);
}
