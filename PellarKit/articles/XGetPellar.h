#pragma once

#include <PellarKit/client/Decode.h>

#include <QHashFunctions>

namespace PellarKit {

// Where to get the platform's notes application.
struct XGetPellar final {
    struct AppStore final {
        QString appleId;
        std::optional<QString> providerToken;
        QString campaignToken;
        QString url; // the store address the reader opens

        static AppStore fromJson(const nlohmann::json &json)
        {
            return {Decode::required<QString>(json, "apple_id"), Decode::optional<QString>(json, "provider_token"),
                    Decode::required<QString>(json, "campaign_token"), Decode::required<QString>(json, "url")};
        }

        friend bool operator==(const AppStore &, const AppStore &) = default;
    };

    std::optional<AppStore> appStore;
    QString webUrl; // a web page to get it from

    static XGetPellar fromJson(const nlohmann::json &json)
    {
        return {Decode::optional<AppStore>(json, "app_store"), Decode::required<QString>(json, "web_url")};
    }

    friend bool operator==(const XGetPellar &, const XGetPellar &) = default;
};

inline size_t qHash(const XGetPellar::AppStore &store, size_t seed = 0)
{
    return qHashMulti(seed, store.appleId, store.providerToken.has_value(), store.providerToken.value_or(QString()),
                      store.campaignToken, store.url);
}

inline size_t qHash(const XGetPellar &link, size_t seed = 0)
{
    seed = qHashMulti(seed, link.appStore.has_value(), link.webUrl);
    return link.appStore ? qHash(*link.appStore, seed) : seed;
}

} // namespace PellarKit
