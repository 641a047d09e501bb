#include "support/ModelTestSupport.h"

#include <PellarX/model/AppModel.h>

#include <PellarKit/client/TokenStore.h>
#include <PellarKit/localization/L10n.h>

#include <QCoreApplication>
#include <QProcess>

using namespace PellarX;
using namespace PellarKit;
using PellarTest::await;
using PellarXTest::ModelTest;

namespace {

const char *innerFlag = "PELLARX_TEST_WITHOUT_SECRET_SERVICE";

// Without a Secret Service the token store keeps the token in memory for the
// rest of the process, so the case runs in a child process of its own whose
// session bus leads nowhere.
class MemoryOnlySignIn : public ModelTest { };

TEST_F(MemoryOnlySignIn, theReaderIsToldTheSignInWillNotBeRemembered)
{
    if (qEnvironmentVariableIsEmpty(innerFlag)) {
        QProcess child;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(innerFlag), QStringLiteral("1"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=MemoryOnlySignIn.theReaderIsToldTheSignInWillNotBeRemembered")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }

    service().addToken(QStringLiteral("token-a"), QStringLiteral("user-reader-1"));
    AppModel model(environment());
    await(model.start());
    await(model.signIn(QStringLiteral("token-a"), std::nullopt));
    ASSERT_EQ(TokenStore::storage(), TokenStore::Storage::MemoryOnly);
    EXPECT_TRUE(model.isSignedIn());
    EXPECT_EQ(TokenStore::read(environment()), QStringLiteral("token-a"));
    ASSERT_TRUE(model.toast().has_value());
    EXPECT_EQ(model.toast()->message, L("pellarx.signin.not_remembered"));

    // A sign-in that continues with a toast of its own keeps that toast on
    // screen for its time; the notice follows once it is gone.
    model.setUser(std::nullopt);
    model.setToast(std::nullopt);
    await(model.block(QStringLiteral("user-mira-okafor"), QStringLiteral("Mira Okafor")));
    await(model.signIn(QStringLiteral("token-a"), std::nullopt));
    ASSERT_TRUE(model.toast().has_value());
    EXPECT_TRUE(model.toast()->undo);
    model.setToast(std::nullopt);
    ASSERT_TRUE(model.toast().has_value());
    EXPECT_EQ(model.toast()->message, L("pellarx.signin.not_remembered"));
    model.setToast(std::nullopt);
    EXPECT_FALSE(model.toast().has_value());
}

} // namespace
