/*
 * Offers the service's account, publishing and notes calls as coroutines: a method builds a path
 * and perhaps a JSON body, awaits the shared APIClient and returns the decoded record or the list
 * inside it. Calls through notesCall and notesPage give a path relative to the application path,
 * while calls on m_client directly apply appPath themselves. The service object keeps no state
 * besides the client. Paths holding an id are built before the request, so a refused id fails
 * without anything being sent.
 */
#include "NotesService.h"

#include <PellarKit/client/AuthProviderList.h>
#include <PellarKit/client/TokenResult.h>
#include <PellarKit/localization/L10n.h>
#include <PellarKit/notes/BatchResult.h>
#include <PellarKit/notes/BuiltinTemplates.h>
#include <PellarKit/notes/ConnectionList.h>
#include <PellarKit/notes/FeedbackList.h>
#include <PellarKit/notes/NewPasscode.h>
#include <PellarKit/notes/SearchResult.h>
#include <PellarKit/notes/ShareList.h>
#include <PellarKit/notes/TidyList.h>

#include <QCoreApplication>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace PellarKit {

namespace {

// Wraps members as the JSON body of a request. Of the callers, signIn alone turns the envelope
// off; signInWithApple does not come through here and keeps the client's default.
APIClient::RequestOptions jsonBody(JSONValue::Object body, bool envelope = true)
{
    APIClient::RequestOptions options;
    options.body = JSONValue(std::move(body));
    options.envelope = envelope;
    return options;
}

} // namespace

// The client is shared with whoever created it and must not be null, since the methods use it
// unchecked.
NotesService::NotesService(std::shared_ptr<APIClient> client)
    : m_client(std::move(client))
{
}

// Reads a dynamic property of the application object. A property that was not set converts to an
// empty string, so unset and empty both give nullopt, as does a call before the application object
// exists.
std::optional<QString> NotesService::bundleIdentifier()
{
    if (!QCoreApplication::instance())
        return std::nullopt;
    const QString id = QCoreApplication::instance()->property("bundleIdentifier").toString();
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

// First step of signing in by email: asks for a code to be sent, which the user then enters and
// signIn passes on. Nothing is returned or remembered, so the caller keeps the address for the
// second step.
QCoro::Task<void> NotesService::sendEmailCode(QString email, std::stop_token stop) const
{
    // Bodies are built before the co_await: GCC 12 cannot keep an
    // initializer list alive across a suspension.
    auto options = jsonBody({{u"email"_s, JSONValue(email)}, {u"type"_s, JSONValue("sign-in")}});
    co_await m_client->request<EmptyBody>(u"POST"_s, m_client->appPath(u"/auth/email-otp/send-verification-otp"_s),
                                          std::move(options), std::move(stop));
}

// Second step after sendEmailCode: exchanges the address and the code for a token. The token is
// handed to the caller and not stored here.
QCoro::Task<QString> NotesService::signIn(QString email, QString code, std::stop_token stop) const
{
    auto options = jsonBody({{u"email"_s, JSONValue(email)}, {u"otp"_s, JSONValue(code)}}, false);
    const auto result = co_await m_client->request<TokenResult>(
        u"POST"_s, m_client->appPath(u"/auth/sign-in/email-otp"_s), std::move(options), std::move(stop));
    co_return result.token;
}

// Builds the body from the parts that are present, so that missing details are left out and not
// sent as empty values. With the given name "Ada", no family name and no email, "user" becomes
// {"name": {"first_name": "Ada"}}.
JSONValue NotesService::appleSignInBody(const QString &code, const std::optional<PersonName> &name,
                                        const std::optional<QString> &email)
{
    JSONValue::Object body{
        {u"provider"_s, JSONValue("apple")}, {u"code"_s, JSONValue(code)}, {u"flow"_s, JSONValue("native")}};
    // Without a bundle identifier the key is left out altogether.
    if (auto id = bundleIdentifier())
        body[u"client_id"_s] = JSONValue(*id);
    JSONValue::Object user;
    // A PersonName with neither part would produce an empty "name" object, so one of them has to
    // be present.
    if (name && (name->givenName || name->familyName)) {
        JSONValue::Object parts;
        if (name->givenName)
            parts[u"first_name"_s] = JSONValue(*name->givenName);
        if (name->familyName)
            parts[u"last_name"_s] = JSONValue(*name->familyName);
        user[u"name"_s] = JSONValue(std::move(parts));
    }
    if (email)
        user[u"email"_s] = JSONValue(*email);
    // With no name and no email there is nothing to tell about the user, and the body ends without
    // a "user" member.
    if (!user.empty())
        body[u"user"_s] = JSONValue(std::move(user));
    return JSONValue(std::move(body));
}

// Like signIn, returns the token without storing it. Name and email are optional and affect
// nothing but the body that appleSignInBody builds.
QCoro::Task<QString> NotesService::signInWithApple(QString code, std::optional<PersonName> name,
                                                   std::optional<QString> email, std::stop_token stop) const
{
    APIClient::RequestOptions options;
    options.body = appleSignInBody(code, name, email);
    const auto result = co_await m_client->request<TokenResult>(u"POST"_s, m_client->appPath(u"/auth/sign-in/code"_s),
                                                                std::move(options), std::move(stop));
    co_return result.token;
}

QCoro::Task<std::vector<AuthProvider>> NotesService::signInProviders(std::stop_token stop) const
{
    auto list = co_await m_client->request<AuthProviderList>(u"GET"_s, m_client->appPath(u"/auth/providers"_s), {},
                                                             std::move(stop));
    // A member of a local is not moved implicitly on return, so without std::move the vector would
    // be copied. The other methods that unwrap a list do the same.
    co_return std::move(list.providers);
}

// Nullopt can come about in two ways, a reply that decodes to no session and a 401; callers can
// treat both as signed out. Other failures are rethrown, so that a server error is not taken for a
// missing session.
QCoro::Task<std::optional<SessionInfo>> NotesService::session(std::stop_token stop) const
{
    try {
        co_return co_await m_client->request<std::optional<SessionInfo>>(
            u"GET"_s, m_client->appPath(u"/auth/session"_s), {}, std::move(stop));
    } catch (const APIError &error) {
        if (error.status() != 401)
            throw;
    }
    co_return std::nullopt;
}

// Completes normally whatever the request throws, a stop included, so the caller cannot learn from
// it whether the service ended the session.
QCoro::Task<void> NotesService::signOut(std::stop_token stop) const
{
    try {
        // Built inside the try block so that the guarantee covers this step too. The body is an
        // empty JSON object.
        auto options = jsonBody({});
        co_await m_client->request<EmptyBody>(u"POST"_s, m_client->appPath(u"/auth/sign-out"_s), std::move(options),
                                              std::move(stop));
    } catch (...) {
        // Whatever the service says, the reader signs out locally.
    }
}

// In contrast to signOut, a failure reaches the caller, who would otherwise take an account that
// still exists for deleted.
QCoro::Task<void> NotesService::deleteAccount(std::stop_token stop) const
{
    co_await m_client->request<EmptyBody>(u"DELETE"_s, m_client->appPath(u"/auth/account"_s), {}, std::move(stop));
}

QCoro::Task<void> NotesService::updateName(QString name, std::stop_token stop) const
{
    auto options = jsonBody({{u"name"_s, JSONValue(name)}});
    co_await m_client->request<EmptyBody>(u"POST"_s, m_client->appPath(u"/auth/update-user"_s), std::move(options),
                                          std::move(stop));
}

QCoro::Task<LegalDocument> NotesService::legal(LegalKind kind, std::stop_token stop) const
{
    // The reply wraps the document in a result record; only the document inside is passed on.
    auto result = co_await m_client->request<LegalDocumentResult>(
        u"GET"_s, m_client->appPath(u"/legal/"_s + kind.rawValue()), {}, std::move(stop));
    co_return std::move(result.document);
}

namespace {

// Exists to decode the reply of notices(), whose array sits under the key "notices"; the method
// then hands out the bare vector.
struct Notices {
    std::vector<Notice> notices;
    static Notices fromJson(const nlohmann::json &json)
    {
        return {Decode::required<std::vector<Notice>>(json, "notices")};
    }
};

// Copies the list into a std::vector, the type handed to JSONValue::strings, and keeps the order
// and any duplicates.
JSONValue strings(const QStringList &values)
{
    return JSONValue::strings(std::vector<QString>(values.begin(), values.end()));
}

// The result already includes the application path, so it goes straight to the client's request().
// Passing it to notesCall would apply appPath a second time. A refused note id throws here.
QString publicationPath(const APIClient &client, const QString &noteID)
{
    return client.appPath(u"/notes/artifacts/"_s + APIClient::pathSegment(noteID) + u"/publication"_s);
}

} // namespace

// Topics, language and confirm are sent in all cases, confirm as true or false. The author name is
// left out when absent, which keeps "not given" distinct from an empty name.
JSONValue NotesService::publishBody(const std::optional<QString> &authorName, const QStringList &topics,
                                    const QString &language, bool confirm)
{
    JSONValue::Object body{
        {u"topics"_s, strings(topics)}, {u"language"_s, JSONValue(language)}, {u"confirm"_s, JSONValue(confirm)}};
    if (authorName)
        body[u"author_name"_s] = JSONValue(*authorName);
    return JSONValue(std::move(body));
}

// A 404 is an ordinary answer here, meaning that there is no publication to show, and becomes
// nullopt. Other errors are rethrown.
QCoro::Task<std::optional<Publication>> NotesService::publication(QString noteID, std::stop_token stop) const
{
    // Outside the try block, so that an error about the id itself goes to the caller and is not
    // weighed against the 404 rule.
    const QString path = publicationPath(*m_client, noteID);
    try {
        auto found = co_await m_client->request<Publication>(u"GET"_s, path, {}, std::move(stop));
        co_return std::optional<Publication>(std::move(found));
    } catch (const APIError &error) {
        if (error.status() != 404)
            throw;
    }
    co_return std::nullopt;
}

// Sends the complete set of publishing choices with PUT and returns the publication as the service
// reports it. The body comes from publishBody, including the caller's confirm flag.
QCoro::Task<Publication> NotesService::publish(QString noteID, std::optional<QString> authorName, QStringList topics,
                                               QString language, bool confirm, std::stop_token stop) const
{
    const QString path = publicationPath(*m_client, noteID);
    APIClient::RequestOptions options;
    options.body = publishBody(authorName, topics, language, confirm);
    co_return co_await m_client->request<Publication>(u"PUT"_s, path, std::move(options), std::move(stop));
}

// Changes topics and language alone: the PATCH body has no author name and no confirm flag. Both
// lists of choices are sent together, so a caller changing one must pass the current value of the
// other.
QCoro::Task<Publication> NotesService::classify(QString noteID, QStringList topics, QString language,
                                                std::stop_token stop) const
{
    const QString path = publicationPath(*m_client, noteID);
    APIClient::RequestOptions options;
    options.body = JSONValue(JSONValue::Object{{u"topics"_s, strings(topics)}, {u"language"_s, JSONValue(language)}});
    co_return co_await m_client->request<Publication>(u"PATCH"_s, path, std::move(options), std::move(stop));
}

// Uses the same path as publish, with DELETE; the reply carries nothing to return.
QCoro::Task<void> NotesService::unpublish(QString noteID, std::stop_token stop) const
{
    const QString path = publicationPath(*m_client, noteID);
    co_await m_client->request<EmptyBody>(u"DELETE"_s, path, {}, std::move(stop));
}

// Asks for up to 50 publications at a time. To go on, the caller passes the cursor of the page it
// last received.
QCoro::Task<Page<Publication>> NotesService::publications(std::optional<QString> cursor, std::stop_token stop) const
{
    co_return co_await m_client->page<Publication>(m_client->appPath(u"/notes/publications"_s), cursor, 50,
                                                   std::move(stop));
}

QCoro::Task<Reads> NotesService::reads(std::stop_token stop) const
{
    co_return co_await m_client->request<Reads>(u"GET"_s, m_client->appPath(u"/notes/publications/reads"_s), {},
                                                std::move(stop));
}

// Fetching does not send any read mark; that takes a separate call of markNoticesRead.
QCoro::Task<std::vector<Notice>> NotesService::notices(std::stop_token stop) const
{
    auto payload
        = co_await m_client->request<Notices>(u"GET"_s, m_client->appPath(u"/notes/notices"_s), {}, std::move(stop));
    co_return std::move(payload.notices);
}

// Sends no ids, so a single notice cannot be marked through this call.
QCoro::Task<void> NotesService::markNoticesRead(std::stop_token stop) const
{
    co_await m_client->request<EmptyBody>(u"POST"_s, m_client->appPath(u"/notes/notices/read"_s), {}, std::move(stop));
}

// Follows the pattern of publication(): a 404 means that no author has been set up and gives
// nullopt, while other errors are rethrown so that a failure does not look like a missing author.
QCoro::Task<std::optional<Author>> NotesService::author(std::stop_token stop) const
{
    try {
        auto found
            = co_await m_client->request<Author>(u"GET"_s, m_client->appPath(u"/notes/author"_s), {}, std::move(stop));
        co_return std::optional<Author>(std::move(found));
    } catch (const APIError &error) {
        if (error.status() != 404)
            throw;
    }
    co_return std::nullopt;
}

// Returns the author record from the reply, which callers should show in place of the name they
// passed in.
QCoro::Task<Author> NotesService::setAuthor(QString name, std::stop_token stop) const
{
    APIClient::RequestOptions options;
    options.body = JSONValue(JSONValue::Object{{u"name"_s, JSONValue(name)}});
    co_return co_await m_client->request<Author>(u"PUT"_s, m_client->appPath(u"/notes/author"_s), std::move(options),
                                                 std::move(stop));
}

// ---- Notes -------------------------------------------------------------

namespace {

// One call of the notes frame: the path below the application path, the
// method, an optional JSON body; the reply's "data" decoded as T. With
// EmptyBody the reply body is never read.
template <typename T>
QCoro::Task<T> notesCall(std::shared_ptr<APIClient> client, QString method, QString relative,
                         std::optional<JSONValue> body, std::stop_token stop)
{
    // The shared pointer is a by-value parameter and so lives in the coroutine's frame, which
    // keeps the client alive until the reply arrives even if the service object is gone by then.
    APIClient::RequestOptions options;
    options.body = std::move(body);
    co_return co_await client->request<T>(method, client->appPath(relative), std::move(options), std::move(stop));
}

// A page of a listing. A page that claims more without a new cursor would
// have the caller ask for the same page for ever; it ends the listing.
template <typename T>
QCoro::Task<Page<T>> notesPage(std::shared_ptr<APIClient> client, QString relative, std::optional<QString> cursor,
                               int limit, std::stop_token stop)
{
    // The cursor is passed without std::move because the check below still needs its value.
    auto page = co_await client->page<T>(client->appPath(relative), cursor, limit, std::move(stop));
    // Asked with cursor "a", a page answering hasMore and "a" again is cut off here, as is one
    // with no next cursor; one answering "b" goes through unchanged. Items of the page are kept in
    // both cases, so a caller can loop on hasMore alone.
    if (page.hasMore && (!page.nextCursor || page.nextCursor == cursor)) {
        page.hasMore = false;
        page.nextCursor.reset();
    }
    co_return page;
}

// Ids pass through here before they enter a path, so that one id stays one segment. Empty ids, "."
// and ".." are refused with an exception.
QString segment(const QString &id) { return APIClient::pathSegment(id); }

// Relative to the application path, like the helpers after it: meant for notesCall and notesPage,
// which apply appPath once.
QString artifactPath(const QString &artifactID) { return u"/notes/artifacts/"_s + segment(artifactID); }

QString folderPath(const QString &folderID) { return u"/notes/folders/"_s + segment(folderID); }

QString sharePath(const QString &shareID) { return u"/notes/shares/"_s + segment(shareID); }

QString tidyPath(const QString &proposalID) { return u"/notes/tidy/"_s + segment(proposalID); }

// For the id "a1" and number 7 this gives "/notes/artifacts/a1/revisions/7"; keepRevision and
// unkeepRevision append "/keep".
QString revisionPath(const QString &artifactID, std::int64_t number)
{
    return artifactPath(artifactID) + u"/revisions/"_s + QString::number(number);
}

JSONValue object(JSONValue::Object members) { return JSONValue(std::move(members)); }

// A body of {} differs from std::nullopt, which leaves the request without a body. The actions
// restore, undoTidy and dismissTidy send it because they have no arguments.
JSONValue emptyObject() { return JSONValue(JSONValue::Object{}); }

// Covers the ASCII control range and DEL: "text/plain\r\n" is caught at the carriage return
// (0x0d), while a space (0x20) and letters beyond ASCII pass. Empty text gives false.
bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

} // namespace

QCoro::Task<FolderList> NotesService::folders(std::stop_token stop) const
{
    co_return co_await notesCall<FolderList>(m_client, u"GET"_s, u"/notes/folders"_s, std::nullopt, std::move(stop));
}

// The "parent_id" key is present even without a parent; JSONValue::optional expresses the absence.
QCoro::Task<Folder> NotesService::createFolder(QString name, std::optional<QString> parentID,
                                               std::stop_token stop) const
{
    auto body = object({{u"name"_s, JSONValue(name)}, {u"parent_id"_s, JSONValue::optional(parentID)}});
    co_return co_await notesCall<Folder>(m_client, u"POST"_s, u"/notes/folders"_s, std::move(body), std::move(stop));
}

// The body names the new name alone, so the folder's parent is not part of the change.
QCoro::Task<void> NotesService::renameFolder(QString folderID, QString name, std::stop_token stop) const
{
    const QString path = folderPath(folderID);
    auto body = object({{u"name"_s, JSONValue(name)}});
    co_await notesCall<EmptyBody>(m_client, u"PATCH"_s, path, std::move(body), std::move(stop));
}

// Counterpart of renameFolder on the same path. An absent parentID still sends the key, since a
// PATCH without it would not say that the parent is to change.
QCoro::Task<void> NotesService::moveFolder(QString folderID, std::optional<QString> parentID,
                                           std::stop_token stop) const
{
    const QString path = folderPath(folderID);
    auto body = object({{u"parent_id"_s, JSONValue::optional(parentID)}});
    co_await notesCall<EmptyBody>(m_client, u"PATCH"_s, path, std::move(body), std::move(stop));
}

QCoro::Task<void> NotesService::deleteFolder(QString folderID, std::stop_token stop) const
{
    const QString path = folderPath(folderID);
    co_await notesCall<EmptyBody>(m_client, u"DELETE"_s, path, std::nullopt, std::move(stop));
}

// The path may already hold a query, as with "/notes/artifacts?view=inbox", before the client's
// page() receives the cursor and limit. Use the same source for all pages of one listing, because
// a cursor belongs to the list it came from.
QCoro::Task<Page<ArtifactSummary>> NotesService::list(ListSource source, std::optional<QString> cursor,
                                                      std::stop_token stop) const
{
    const QString path = source.path();
    co_return co_await notesPage<ArtifactSummary>(m_client, path, std::move(cursor), listLimit, std::move(stop));
}

QCoro::Task<Artifact> NotesService::artifact(QString artifactID, std::stop_token stop) const
{
    const QString path = artifactPath(artifactID);
    co_return co_await notesCall<Artifact>(m_client, u"GET"_s, path, std::nullopt, std::move(stop));
}

// Folder and writer are left out of the body when absent. Writers::writtenBy gives the matching
// value for writtenBy: nullopt for the user, the writer's word otherwise.
QCoro::Task<Artifact> NotesService::create(QString type, QString title, QString content,
                                           std::optional<QString> folderID, std::optional<QString> writtenBy,
                                           std::stop_token stop) const
{
    JSONValue::Object body{
        {u"type"_s, JSONValue(type)}, {u"title"_s, JSONValue(title)}, {u"content"_s, JSONValue(content)}};
    if (folderID)
        body[u"folder_id"_s] = JSONValue(*folderID);
    if (writtenBy)
        body[u"written_by"_s] = JSONValue(*writtenBy);
    co_return co_await notesCall<Artifact>(m_client, u"POST"_s, u"/notes/artifacts"_s, object(std::move(body)),
                                           std::move(stop));
}

// Adds a revision with the whole title and content, not a difference. baseRevision tells the
// service which revision the edit started from, so pass the number that was loaded with the text
// being edited.
QCoro::Task<Artifact> NotesService::revise(QString artifactID, std::int64_t baseRevision, QString title,
                                           QString content, std::optional<QString> summary, std::stop_token stop) const
{
    const QString path = artifactPath(artifactID) + u"/revisions"_s;
    JSONValue::Object body{{u"base_revision"_s, JSONValue(baseRevision)},
                           {u"title"_s, JSONValue(title)},
                           {u"content"_s, JSONValue(content)}};
    // Without a summary the key is omitted, so the service can tell it from an empty one.
    if (summary)
        body[u"summary"_s] = JSONValue(*summary);
    co_return co_await notesCall<Artifact>(m_client, u"POST"_s, path, object(std::move(body)), std::move(stop));
}

// Brings back an earlier revision of a note, whereas restore() takes a note out of the trash. The
// two numbers share a type and are easily swapped: revision is the one to bring back, baseRevision
// the one the caller started from.
QCoro::Task<void> NotesService::restoreRevision(QString artifactID, std::int64_t revision, std::int64_t baseRevision,
                                                std::stop_token stop) const
{
    const QString path = artifactPath(artifactID) + u"/restore"_s;
    auto body = object({{u"revision"_s, JSONValue(revision)}, {u"base_revision"_s, JSONValue(baseRevision)}});
    co_await notesCall<EmptyBody>(m_client, u"POST"_s, path, std::move(body), std::move(stop));
}

// Sends the caller's members as they are, so the keys must already be the service's names, such as
// "folder_id". Nothing is checked or added here.
QCoro::Task<void> NotesService::update(QString artifactID, JSONValue::Object fields, std::stop_token stop) const
{
    const QString path = artifactPath(artifactID);
    co_await notesCall<EmptyBody>(m_client, u"PATCH"_s, path, object(std::move(fields)), std::move(stop));
}

QCoro::Task<std::int64_t> NotesService::batch(std::vector<QString> artifactIDs, QString action,
                                              std::optional<std::optional<QString>> folderID,
                                              std::stop_token stop) const
{
    JSONValue::Object body{{u"ids"_s, JSONValue::strings(artifactIDs)}, {u"action"_s, JSONValue(action)}};
    // The two levels of optional mean different things. An outer nullopt leaves "folder_id" out,
    // for actions without a target; an outer value holding nullopt sends the key to say "no
    // folder".
    if (folderID)
        body[u"folder_id"_s] = JSONValue::optional(*folderID);
    const auto result = co_await notesCall<BatchResult>(m_client, u"POST"_s, u"/notes/artifacts/batch"_s,
                                                        object(std::move(body)), std::move(stop));
    // This is the count the service reports, which need not equal the number of ids sent.
    co_return result.changed;
}

// Sends DELETE for the note; restore() is the way back, through "/undelete".
QCoro::Task<void> NotesService::trash(QString artifactID, std::stop_token stop) const
{
    const QString path = artifactPath(artifactID);
    co_await notesCall<EmptyBody>(m_client, u"DELETE"_s, path, std::nullopt, std::move(stop));
}

QCoro::Task<void> NotesService::restore(QString artifactID, std::stop_token stop) const
{
    const QString path = artifactPath(artifactID) + u"/undelete"_s;
    co_await notesCall<EmptyBody>(m_client, u"POST"_s, path, emptyObject(), std::move(stop));
}

// Shares its path with revise, which posts to it; here the same path is read page by page.
QCoro::Task<Page<RevisionSummary>> NotesService::revisions(QString artifactID, std::optional<QString> cursor,
                                                           std::stop_token stop) const
{
    const QString path = artifactPath(artifactID) + u"/revisions"_s;
    co_return co_await notesPage<RevisionSummary>(m_client, path, std::move(cursor), listLimit, std::move(stop));
}

QCoro::Task<Revision> NotesService::revision(QString artifactID, std::int64_t number, std::stop_token stop) const
{
    const QString path = revisionPath(artifactID, number);
    co_return co_await notesCall<Revision>(m_client, u"GET"_s, path, std::nullopt, std::move(stop));
}

// Puts a label on a revision to be kept and returns that revision's updated summary.
// unkeepRevision sends DELETE to the same path.
QCoro::Task<RevisionSummary> NotesService::keepRevision(QString artifactID, std::int64_t number, QString label,
                                                        std::stop_token stop) const
{
    const QString path = revisionPath(artifactID, number) + u"/keep"_s;
    auto body = object({{u"label"_s, JSONValue(label)}});
    co_return co_await notesCall<RevisionSummary>(m_client, u"PUT"_s, path, std::move(body), std::move(stop));
}

QCoro::Task<void> NotesService::unkeepRevision(QString artifactID, std::int64_t number, std::stop_token stop) const
{
    const QString path = revisionPath(artifactID, number) + u"/keep"_s;
    co_await notesCall<EmptyBody>(m_client, u"DELETE"_s, path, std::nullopt, std::move(stop));
}

// Encodes text for use as one query value: "a&b c" becomes "a%26b%20c", "C++" becomes "C%2B%2B"
// and "a/b" stays as it is. A percent sign is encoded too, so text that is already encoded must
// not be passed in.
QString NotesService::searchQuery(const QString &query)
{
    // What a query may hold unescaped, less "&", "+", "=" and "?", which
    // would end the value, read as a space or start another item.
    const QByteArray encoded = QUrl::toPercentEncoding(query, QByteArrayLiteral("!$'()*,;:@/"));
    // The encoded bytes are plain ASCII, so reading them as Latin-1 loses nothing.
    return QString::fromLatin1(encoded);
}

QCoro::Task<std::vector<SearchHit>> NotesService::search(QString query, std::stop_token stop) const
{
    // The "&" before limit is a separator just because searchQuery encodes those in the text: a
    // search for "x&limit=1" is sent as "x%26limit%3D1" and leaves the limit alone.
    const QString path = u"/notes/search?q="_s + searchQuery(query) + u"&limit="_s + QString::number(searchLimit);
    auto result = co_await notesCall<SearchResult>(m_client, u"GET"_s, path, std::nullopt, std::move(stop));
    co_return std::move(result.hits);
}

QCoro::Task<std::vector<Share>> NotesService::shares(QString artifactID, std::stop_token stop) const
{
    const QString path = artifactPath(artifactID) + u"/shares"_s;
    auto list = co_await notesCall<ShareList>(m_client, u"GET"_s, path, std::nullopt, std::move(stop));
    co_return std::move(list.shares);
}

// As with update(), the members go out unchecked and must use the service's key names.
QCoro::Task<Share> NotesService::createShare(QString artifactID, JSONValue::Object fields, std::stop_token stop) const
{
    const QString path = artifactPath(artifactID) + u"/shares"_s;
    co_return co_await notesCall<Share>(m_client, u"POST"_s, path, object(std::move(fields)), std::move(stop));
}

// Without a passcode the body is an empty object and the choice is left to the service. Callers
// should show the returned passcode, which comes from the reply and not from the argument.
QCoro::Task<QString> NotesService::newPasscode(QString shareID, std::optional<QString> passcode,
                                               std::stop_token stop) const
{
    const QString path = sharePath(shareID) + u"/passcode"_s;
    JSONValue::Object body;
    if (passcode)
        body[u"passcode"_s] = JSONValue(*passcode);
    auto result = co_await notesCall<NewPasscode>(m_client, u"POST"_s, path, object(std::move(body)), std::move(stop));
    co_return std::move(result.passcode);
}

QCoro::Task<void> NotesService::revokeShare(QString shareID, std::stop_token stop) const
{
    const QString path = sharePath(shareID);
    co_await notesCall<EmptyBody>(m_client, u"DELETE"_s, path, std::nullopt, std::move(stop));
}

QCoro::Task<std::vector<TidySummary>> NotesService::tidyProposals(std::stop_token stop) const
{
    auto list = co_await notesCall<TidyList>(m_client, u"GET"_s, u"/notes/tidy"_s, std::nullopt, std::move(stop));
    co_return std::move(list.proposals);
}

// Fetches the full proposal, including the suggestions that the summaries from tidyProposals()
// lack. Their order matters, because applyTidy refers to them by position.
QCoro::Task<TidyProposal> NotesService::tidy(QString proposalID, std::stop_token stop) const
{
    const QString path = tidyPath(proposalID);
    co_return co_await notesCall<TidyProposal>(m_client, u"GET"_s, path, std::nullopt, std::move(stop));
}

// The numbers are positions in the proposal's suggestions, the same numbering as
// TidyResult::index. Choosing the positions 0 and 2 sends {"suggestions": [0, 2]}.
QCoro::Task<TidyProposal> NotesService::applyTidy(QString proposalID, std::vector<std::int64_t> suggestions,
                                                  std::stop_token stop) const
{
    const QString path = tidyPath(proposalID) + u"/apply"_s;
    // With no suggestions chosen this stays an empty array, and the key is still sent.
    JSONValue::Array positions;
    for (const auto position : suggestions)
        positions.emplace_back(position);
    auto body = object({{u"suggestions"_s, JSONValue(std::move(positions))}});
    co_return co_await notesCall<TidyProposal>(m_client, u"POST"_s, path, std::move(body), std::move(stop));
}

// Does not look at the undo window itself; TidyProposal::canUndo answers that for a caller
// beforehand. The returned proposal replaces the one the caller holds.
QCoro::Task<TidyProposal> NotesService::undoTidy(QString proposalID, std::stop_token stop) const
{
    const QString path = tidyPath(proposalID) + u"/undo"_s;
    co_return co_await notesCall<TidyProposal>(m_client, u"POST"_s, path, emptyObject(), std::move(stop));
}

// Returns the proposal as it stands after the dismissal, so its status need not be guessed by the
// caller.
QCoro::Task<TidyProposal> NotesService::dismissTidy(QString proposalID, std::stop_token stop) const
{
    const QString path = tidyPath(proposalID) + u"/dismiss"_s;
    co_return co_await notesCall<TidyProposal>(m_client, u"POST"_s, path, emptyObject(), std::move(stop));
}

QCoro::Task<std::vector<BuiltinTemplate>> NotesService::builtinTemplates(QString language, std::stop_token stop) const
{
    // The language is one query value, whatever it holds.
    const QString path = u"/notes/templates/builtin"_s + APIClient::querySuffix({{u"lang"_s, language}});
    auto list = co_await notesCall<BuiltinTemplates>(m_client, u"GET"_s, path, std::nullopt, std::move(stop));
    co_return std::move(list.templates);
}

// The body holds the feedback switch alone and leaves the share's other settings unmentioned.
QCoro::Task<void> NotesService::setShareFeedback(QString shareID, bool enabled, std::stop_token stop) const
{
    const QString path = sharePath(shareID);
    auto body = object({{u"feedback"_s, JSONValue(enabled)}});
    co_await notesCall<EmptyBody>(m_client, u"PATCH"_s, path, std::move(body), std::move(stop));
}

// Returns the feedback on one note as a single list, while openFeedback pages through feedback
// without naming a note.
QCoro::Task<std::vector<FeedbackItem>> NotesService::fileFeedback(QString artifactID, std::stop_token stop) const
{
    const QString path = artifactPath(artifactID) + u"/feedback"_s;
    auto list = co_await notesCall<FeedbackList>(m_client, u"GET"_s, path, std::nullopt, std::move(stop));
    co_return std::move(list.feedback);
}

QCoro::Task<Page<FeedbackItem>> NotesService::openFeedback(std::optional<QString> cursor, std::stop_token stop) const
{
    co_return co_await notesPage<FeedbackItem>(m_client, u"/notes/feedback"_s, std::move(cursor), listLimit,
                                               std::move(stop));
}

// Sends the status as its raw word and returns the updated item, which can take the place of the
// one in a list.
QCoro::Task<FeedbackItem> NotesService::setFeedback(QString feedbackID, FeedbackItem::Status status,
                                                    std::stop_token stop) const
{
    const QString path = u"/notes/feedback/"_s + segment(feedbackID);
    auto body = object({{u"status"_s, JSONValue(status.rawValue())}});
    co_return co_await notesCall<FeedbackItem>(m_client, u"PATCH"_s, path, std::move(body), std::move(stop));
}

QString NotesService::platformText(const QString &system, const QVersionNumber &version)
{
    // The minor number is written even when it is zero, the third just when it is above zero:
    // 6.1.0 gives "Linux 6.1", 5.15.3 gives "Linux 5.15.3". A missing minor counts as 0, and a
    // negative one is raised to 0.
    QString text = system + u' ' + QString::number(version.majorVersion()) + u'.'
        + QString::number(std::max(version.minorVersion(), 0));
    if (version.microVersion() > 0)
        text += u'.' + QString::number(version.microVersion());
    return text;
}

QString NotesService::platformText()
{
    // The kernel's release ("6.1.0-18-amd64") names the running system's
    // version; the distribution's own numbering says little across them.
    return platformText(u"Linux"_s, QVersionNumber::fromString(QSysInfo::kernelVersion()));
}

// Version "1.4" with build "27" gives "1.4 (27)". A version that is missing, empty or not a string
// gives nullopt; a build that is not a string, such as the integer 27, is dropped and leaves
// "1.4".
std::optional<QString> NotesService::appVersionText(const QVariant &version, const QVariant &build)
{
    if (!version.isValid() || version.typeId() != QMetaType::QString || version.toString().isEmpty())
        return std::nullopt;
    if (build.isValid() && build.typeId() == QMetaType::QString)
        return version.toString() + u" ("_s + build.toString() + u')';
    return version.toString();
}

std::optional<QString> NotesService::appVersionText()
{
    const auto *application = QCoreApplication::instance();
    if (!application)
        return std::nullopt;
    // An unset "buildNumber" property comes back as an invalid QVariant, which the overload reads
    // as no build.
    return appVersionText(QVariant(QCoreApplication::applicationVersion()), application->property("buildNumber"));
}

// Adds the platform text, the interface language and, if known, the app version to the user's
// words. "app_version" is left out when the application has not set a version.
JSONValue NotesService::suggestionBody(const QString &text)
{
    JSONValue::Object body{{u"body"_s, JSONValue(text)},
                           {u"platform"_s, JSONValue(platformText())},
                           {u"locale"_s, JSONValue(L10n::language().rawValue())}};
    if (auto version = appVersionText())
        body[u"app_version"_s] = JSONValue(*version);
    return JSONValue(std::move(body));
}

QCoro::Task<void> NotesService::suggest(QString text, std::stop_token stop) const
{
    auto body = suggestionBody(text);
    co_await notesCall<EmptyBody>(m_client, u"POST"_s, u"/notes/suggestions"_s, std::move(body), std::move(stop));
}

// Goes to the client's own upload() and not through notesCall, because the payload is raw bytes
// and not a JSON body. The check on the content type comes first, so a bad one is refused before
// anything is sent.
QCoro::Task<AttachmentCreated> NotesService::upload(QByteArray data, QString contentType, QString filename,
                                                    std::stop_token stop) const
{
    // A line break in a header value would let the caller's text write
    // headers of its own.
    if (hasControlCharacter(contentType))
        throw APIError(0, u"BAD_CONTENT_TYPE"_s, contentType);
    // Gives the attachment a name in case the caller has none.
    if (filename.isEmpty())
        filename = u"file"_s;
    co_return co_await m_client->upload<AttachmentCreated>(m_client->appPath(u"/notes/attachments"_s), std::move(data),
                                                           contentType, filename, std::move(stop));
}

QCoro::Task<std::vector<Connection>> NotesService::connections(std::stop_token stop) const
{
    auto list = co_await notesCall<ConnectionList>(m_client, u"GET"_s, u"/notes/connections"_s, std::nullopt,
                                                   std::move(stop));
    co_return std::move(list.connections);
}

// Ends the connection with the given id, one of those listed by connections().
QCoro::Task<void> NotesService::disconnect(QString connectionID, std::stop_token stop) const
{
    const QString path = u"/notes/connections/"_s + segment(connectionID);
    co_await notesCall<EmptyBody>(m_client, u"DELETE"_s, path, std::nullopt, std::move(stop));
}

// Pages through whole notes for an export, with its own limit in place of listLimit. Repeat with
// the returned cursor until hasMore is false; notesPage makes sure that a repeated cursor ends the
// loop.
QCoro::Task<Page<ExportedArtifact>> NotesService::exportPage(std::optional<QString> cursor, std::stop_token stop) const
{
    co_return co_await notesPage<ExportedArtifact>(m_client, u"/notes/export"_s, std::move(cursor), exportLimit,
                                                   std::move(stop));
}

// Resolves the path against the service's base address, by the usual rules for relative
// references: a path with a leading slash replaces the base's own path. The host is tested
// separately because a file address is absolute and still has none.
QString NotesService::mcpURL() const
{
    const QString path = m_client->appPath(u"/mcp"_s);
    const QUrl base = m_client->environment().apiBase();
    const QUrl resolved = base.resolved(QUrl(path, QUrl::StrictMode));
    // Callers show or hand on this text and have nothing to recover with, so
    // a base that gives no absolute address yields the path itself.
    if (!base.isValid() || base.isRelative() || !resolved.isValid() || resolved.isRelative()
        || resolved.host().isEmpty())
        return path;
    // Fully encoded, so the text is ASCII and can be pasted elsewhere as it is.
    return resolved.toString(QUrl::FullyEncoded);
}

} // namespace PellarKit
