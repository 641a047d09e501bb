#pragma once

#include <PellarKit/client/APIClient.h>
#include <PellarKit/client/AuthProvider.h>
#include <PellarKit/client/LegalDocument.h>
#include <PellarKit/client/SessionInfo.h>
#include <PellarKit/notes/Artifact.h>
#include <PellarKit/notes/AttachmentCreated.h>
#include <PellarKit/notes/BuiltinTemplate.h>
#include <PellarKit/notes/Connection.h>
#include <PellarKit/notes/ExportedArtifact.h>
#include <PellarKit/notes/FeedbackItem.h>
#include <PellarKit/notes/FolderList.h>
#include <PellarKit/notes/Revision.h>
#include <PellarKit/notes/SearchHit.h>
#include <PellarKit/notes/Share.h>
#include <PellarKit/notes/TidyProposal.h>
#include <PellarKit/notes/TidySummary.h>
#include <PellarKit/publishing/Author.h>
#include <PellarKit/publishing/Notice.h>
#include <PellarKit/publishing/Publication.h>
#include <PellarKit/publishing/Reads.h>

#include "ListSource.h"

#include <QVariant>
#include <QVersionNumber>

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

    // Notes. Ids are opaque texts of the service; each travels as one
    // percent-encoded path segment or query value, and an empty id, "." or
    // ".." fails with APIError BAD_URL before anything is sent. A listing
    // that claims more but gives no next cursor, or gives back the cursor it
    // was asked for, ends there (hasMore false, no cursor).

    // Page sizes of the listings.
    static constexpr int listLimit = 50;
    static constexpr int exportLimit = 100;
    static constexpr int searchLimit = 30;

    QCoro::Task<FolderList> folders(std::stop_token stop = {}) const;
    QCoro::Task<Folder> createFolder(QString name, std::optional<QString> parentID, std::stop_token stop = {}) const;
    QCoro::Task<void> renameFolder(QString folderID, QString name, std::stop_token stop = {}) const;
    // No parent moves the folder to the top level.
    QCoro::Task<void> moveFolder(QString folderID, std::optional<QString> parentID, std::stop_token stop = {}) const;
    QCoro::Task<void> deleteFolder(QString folderID, std::stop_token stop = {}) const;

    QCoro::Task<Page<ArtifactSummary>> list(ListSource source, std::optional<QString> cursor,
                                            std::stop_token stop = {}) const;
    QCoro::Task<Artifact> artifact(QString artifactID, std::stop_token stop = {}) const;
    QCoro::Task<Artifact> create(QString type, QString title, QString content, std::optional<QString> folderID,
                                 std::optional<QString> writtenBy, std::stop_token stop = {}) const;
    // A stale base revision fails with an APIError whose isConflict() holds.
    QCoro::Task<Artifact> revise(QString artifactID, std::int64_t baseRevision, QString title, QString content,
                                 std::optional<QString> summary, std::stop_token stop = {}) const;
    QCoro::Task<void> restoreRevision(QString artifactID, std::int64_t revision, std::int64_t baseRevision,
                                      std::stop_token stop = {}) const;
    // Sends the caller's fields with their keys as given.
    QCoro::Task<void> update(QString artifactID, JSONValue::Object fields, std::stop_token stop = {}) const;
    // The folder argument: absent sends no "folder_id", an empty inner
    // value sends null, an id sends the id. Returns how many notes changed.
    QCoro::Task<std::int64_t> batch(std::vector<QString> artifactIDs, QString action,
                                    std::optional<std::optional<QString>> folderID, std::stop_token stop = {}) const;
    // Moves the note to the trash; restore() takes it back out.
    QCoro::Task<void> trash(QString artifactID, std::stop_token stop = {}) const;
    QCoro::Task<void> restore(QString artifactID, std::stop_token stop = {}) const;
    QCoro::Task<Page<RevisionSummary>> revisions(QString artifactID, std::optional<QString> cursor,
                                                 std::stop_token stop = {}) const;
    QCoro::Task<Revision> revision(QString artifactID, std::int64_t number, std::stop_token stop = {}) const;
    QCoro::Task<RevisionSummary> keepRevision(QString artifactID, std::int64_t number, QString label,
                                              std::stop_token stop = {}) const;
    QCoro::Task<void> unkeepRevision(QString artifactID, std::int64_t number, std::stop_token stop = {}) const;
    QCoro::Task<std::vector<SearchHit>> search(QString query, std::stop_token stop = {}) const;

    // Shares.
    QCoro::Task<std::vector<Share>> shares(QString artifactID, std::stop_token stop = {}) const;
    QCoro::Task<Share> createShare(QString artifactID, JSONValue::Object fields, std::stop_token stop = {}) const;
    // Without a passcode the service draws one; returns the passcode in force.
    QCoro::Task<QString> newPasscode(QString shareID, std::optional<QString> passcode, std::stop_token stop = {}) const;
    QCoro::Task<void> revokeShare(QString shareID, std::stop_token stop = {}) const;

    // Tidy proposals and built-in templates.
    QCoro::Task<std::vector<TidySummary>> tidyProposals(std::stop_token stop = {}) const;
    QCoro::Task<TidyProposal> tidy(QString proposalID, std::stop_token stop = {}) const;
    // The positions of the suggestions to carry out, sent in the given order.
    QCoro::Task<TidyProposal> applyTidy(QString proposalID, std::vector<std::int64_t> suggestions,
                                        std::stop_token stop = {}) const;
    QCoro::Task<TidyProposal> undoTidy(QString proposalID, std::stop_token stop = {}) const;
    QCoro::Task<TidyProposal> dismissTidy(QString proposalID, std::stop_token stop = {}) const;
    QCoro::Task<std::vector<BuiltinTemplate>> builtinTemplates(QString language, std::stop_token stop = {}) const;

    // Feedback, suggestions and uploads.
    QCoro::Task<void> setShareFeedback(QString shareID, bool enabled, std::stop_token stop = {}) const;
    QCoro::Task<std::vector<FeedbackItem>> fileFeedback(QString artifactID, std::stop_token stop = {}) const;
    QCoro::Task<Page<FeedbackItem>> openFeedback(std::optional<QString> cursor, std::stop_token stop = {}) const;
    QCoro::Task<FeedbackItem> setFeedback(QString feedbackID, FeedbackItem::Status status,
                                          std::stop_token stop = {}) const;
    // A suggestion about the product, sent with the platform, the interface
    // language and the application's version.
    QCoro::Task<void> suggest(QString text, std::stop_token stop = {}) const;
    // Posts the bytes as they are, with the 120-second transfer time-out. A
    // media type holding a control character fails with APIError
    // BAD_CONTENT_TYPE before anything is sent; an empty file name goes as
    // "file".
    QCoro::Task<AttachmentCreated> upload(QByteArray data, QString contentType, QString filename,
                                          std::stop_token stop = {}) const;

    // Connections and export.
    QCoro::Task<std::vector<Connection>> connections(std::stop_token stop = {}) const;
    QCoro::Task<void> disconnect(QString connectionID, std::stop_token stop = {}) const;
    QCoro::Task<Page<ExportedArtifact>> exportPage(std::optional<QString> cursor, std::stop_token stop = {}) const;
    // The absolute address of the service's assistant endpoint; the bare
    // path "/v1/apps/<id>/mcp" when the API base gives no absolute address.
    // Never throws.
    QString mcpURL() const;

    // The texts a suggestion carries: "Linux 6.1" or "Linux 6.1.4" (a zero
    // patch level is left out), and "1.2 (345)" or "1.2" without a build.
    static QString platformText(const QString &system, const QVersionNumber &version);
    static QString platformText();
    static std::optional<QString> appVersionText(const QVariant &version, const QVariant &build);
    // From the application's version and its "buildNumber" property.
    static std::optional<QString> appVersionText();
    // The body suggest() sends.
    static JSONValue suggestionBody(const QString &text);
    // The search query as it goes into the address.
    static QString searchQuery(const QString &query);

    static JSONValue publishBody(const std::optional<QString> &authorName, const QStringList &topics,
                                 const QString &language, bool confirm);

    // The body signInWithApple sends.
    static JSONValue appleSignInBody(const QString &code, const std::optional<PersonName> &name,
                                     const std::optional<QString> &email);

private:
    std::shared_ptr<APIClient> m_client;
};

} // namespace PellarKit
