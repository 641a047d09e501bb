#pragma once

#include <PellarKit/client/APIClient.h>
#include <PellarKit/client/AuthProvider.h>
#include <PellarKit/client/LegalDocument.h>
#include <PellarKit/client/SessionInfo.h>
#include <PellarKit/publishing/Author.h>
#include <PellarKit/publishing/Notice.h>
#include <PellarKit/publishing/Publication.h>
#include <PellarKit/publishing/Reads.h>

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

    // Publishing. A note without a publication, and a user without an author
    // profile, are absent rather than errors.
    QCoro::Task<std::optional<Publication>> publication(QString noteID, std::stop_token stop = {}) const;
    QCoro::Task<Publication> publish(QString noteID, std::optional<QString> authorName, QStringList topics,
                                     QString language, bool confirm, std::stop_token stop = {}) const;
    QCoro::Task<Publication> classify(QString noteID, QStringList topics, QString language,
                                      std::stop_token stop = {}) const;
    QCoro::Task<void> unpublish(QString noteID, std::stop_token stop = {}) const;
    QCoro::Task<Page<Publication>> publications(std::optional<QString> cursor, std::stop_token stop = {}) const;
    QCoro::Task<Reads> reads(std::stop_token stop = {}) const;
    QCoro::Task<std::vector<Notice>> notices(std::stop_token stop = {}) const;
    QCoro::Task<void> markNoticesRead(std::stop_token stop = {}) const;
    QCoro::Task<std::optional<Author>> author(std::stop_token stop = {}) const;
    QCoro::Task<Author> setAuthor(QString name, std::stop_token stop = {}) const;

    static JSONValue publishBody(const std::optional<QString> &authorName, const QStringList &topics,
                                 const QString &language, bool confirm);

    // The body signInWithApple sends.
    static JSONValue appleSignInBody(const QString &code, const std::optional<PersonName> &name,
                                     const std::optional<QString> &email);

private:
    std::shared_ptr<APIClient> m_client;
};

} // namespace PellarKit
