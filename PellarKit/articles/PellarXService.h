#pragma once

#include "XArticleDetail.h"
#include "XAuthorPage.h"
#include "XBlockedAuthor.h"
#include "XGetPellar.h"
#include "XListing.h"
#include "XPellarEntry.h"
#include "XReportReason.h"

#include <PellarKit/client/APIClient.h>

#include <memory>

namespace PellarKit {

// The platform's public side: the feed, one article, an author's page, the
// reader's hidden authors, reports, read counts and the get-the-app link.
// Holds only the shared client; copies are equivalent.
class PellarXService final {
public:
    explicit PellarXService(std::shared_ptr<APIClient> client);

    const std::shared_ptr<APIClient> &client() const { return m_client; }

    // language absent asks for every language ("all").
    QCoro::Task<XListing> listing(std::optional<QString> language, std::optional<QString> topic,
                                  std::optional<QString> cursor, std::stop_token stop = {}) const;
    QCoro::Task<XArticleDetail> article(QString id, std::stop_token stop = {}) const;
    QCoro::Task<XAuthorPage> author(QString id, std::optional<QString> cursor, std::stop_token stop = {}) const;
    QCoro::Task<void> report(QString id, XReportReason reason, std::optional<QString> detail,
                             std::stop_token stop = {}) const;
    // Never fails: a lost read count is no reason to bother the reader.
    QCoro::Task<void> countRead(QString id, std::stop_token stop = {}) const;
    QCoro::Task<XGetPellar> getPellar(XPellarEntry from, bool opened, std::stop_token stop = {}) const;
    QCoro::Task<std::vector<XBlockedAuthor>> blocked(std::stop_token stop = {}) const;
    QCoro::Task<void> block(QString id, std::stop_token stop = {}) const;
    QCoro::Task<void> unblock(QString id, std::stop_token stop = {}) const;

    // The request paths and the report body, as the calls send them.
    QString listingPath(const std::optional<QString> &language, const std::optional<QString> &topic,
                        const std::optional<QString> &cursor) const;
    QString authorPath(const QString &id, const std::optional<QString> &cursor) const;
    static JSONValue reportBody(XReportReason reason, const std::optional<QString> &detail);

private:
    std::shared_ptr<APIClient> m_client;
};

} // namespace PellarKit
