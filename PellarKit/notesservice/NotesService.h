#pragma once

#include <PellarKit/client/APIClient.h>
#include <PellarKit/client/AuthProvider.h>
#include <PellarKit/client/LegalDocument.h>
#include <PellarKit/client/SessionInfo.h>

#include <memory>

namespace PellarKit {

// The facade of the platform's notes service: one call per endpoint over the
// shared client. Copies are equivalent; it holds no state of its own.
class NotesService final {
public:
    // The parts of a person's name an identity provider may hand over.
    struct PersonName {
        std::optional<QString> givenName;
        std::optional<QString> familyName;
    };

    explicit NotesService(std::shared_ptr<APIClient> client);

    const std::shared_ptr<APIClient> &client() const { return m_client; }

    // The application's reverse-DNS identifier, sent with native sign-ins;
    // the program sets it as the application property "bundleIdentifier".
    static std::optional<QString> bundleIdentifier();

    QCoro::Task<void> sendEmailCode(QString email, std::stop_token stop = {}) const;
    QCoro::Task<QString> signIn(QString email, QString code, std::stop_token stop = {}) const;
    QCoro::Task<QString> signInWithApple(QString code, std::optional<PersonName> name, std::optional<QString> email,
                                         std::stop_token stop = {}) const;
    QCoro::Task<std::vector<AuthProvider>> signInProviders(std::stop_token stop = {}) const;
    // Absent when there is no session, also when the service answers 401.
    QCoro::Task<std::optional<SessionInfo>> session(std::stop_token stop = {}) const;
    // Never fails: signing out locally must not depend on the service.
    QCoro::Task<void> signOut(std::stop_token stop = {}) const;
    QCoro::Task<void> deleteAccount(std::stop_token stop = {}) const;
    QCoro::Task<void> updateName(QString name, std::stop_token stop = {}) const;
    QCoro::Task<LegalDocument> legal(LegalKind kind, std::stop_token stop = {}) const;

    // The body signInWithApple sends.
    static JSONValue appleSignInBody(const QString &code, const std::optional<PersonName> &name,
                                     const std::optional<QString> &email);

private:
    std::shared_ptr<APIClient> m_client;
};

} // namespace PellarKit
