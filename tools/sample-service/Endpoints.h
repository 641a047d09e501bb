#pragma once

#include <memory>

// Endpoint families, one source file each; main() adds them all.
namespace PellarSample {

class ArticleStore;
class Fixtures;
class Service;

// "/__control/...": the request log, faults, tokens and reset, for tests.
void addControlEndpoints(Service &service);
// "/v1/apps/pellar/__test/...": endpoints that exercise the client itself.
void addTestEndpoints(Service &service, const Fixtures &fixtures);
// "/v1/apps/pellar/auth/...", "/legal/...": e-mail codes, sessions, the
// browser sign-in, the account and the legal documents.
void addAuthEndpoints(Service &service, const Fixtures &fixtures);
// "/v1/apps/pellar/notes/published...", "/notes/authors/...", blocks,
// reports, read counts and the get-the-app record. Returns the public
// articles, which publishing changes.
std::shared_ptr<ArticleStore> addArticleEndpoints(Service &service, const Fixtures &fixtures);
// "/v1/apps/pellar/notes/artifacts/:id/publication", publications, reads,
// notices and the author profile.
void addPublishingEndpoints(Service &service, const Fixtures &fixtures, std::shared_ptr<ArticleStore> articles);
// "/__control/articles/bulk": many more articles on demand, for long feeds.
void addBulkArticleEndpoints(Service &service, std::shared_ptr<ArticleStore> articles);
// "/v1/apps/pellar/notes/mac/pellarx": the reader's newest release.
void addReleaseEndpoints(Service &service);
// "/v1/apps/pellar/notes/...": a user's folders, notes, revisions, search,
// shares, feedback, tidy proposals, templates, suggestions, uploads,
// connections and export.
void addNotesEndpoints(Service &service, const Fixtures &fixtures);

} // namespace PellarSample
