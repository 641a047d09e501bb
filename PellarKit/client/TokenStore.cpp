// GLib's headers name struct members "signals", which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include "TokenStore.h"

#include "ServerEnvironment.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <algorithm>
#include <map>
#include <mutex>

namespace PellarKit::TokenStore {

namespace {

Q_LOGGING_CATEGORY(lcTokens, "pellarkit.tokens")

constexpr const char *serviceText = "com.ardenwick.Vossrel.session";

// A generic password: the item is named by "service" and "account" alone.
// Lookups and clears ignore the schema name, so items that other clients of
// the platform (or secret-tool) wrote under another schema are found too; the
// generic schema name makes a store replace what they wrote.
const SecretSchema &schema()
{
    static const SecretSchema value = [] {
        SecretSchema s{};
        s.name = "org.freedesktop.Secret.Generic";
        s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return value;
}

// The fallback for a process that found no Secret Service. Once a call has
// gone to memory every later call does too, so a token written there is the
// one read back, even if a service appears later.
struct MemoryStore {
    std::mutex mutex;
    bool active = false;
    std::map<QByteArray, QString> tokens; // account → token
};

MemoryStore &memory()
{
    static MemoryStore store;
    return store;
}

QByteArray account(const ServerEnvironment &environment)
{
    const QUrl &base = environment.apiBase();
    const QString host = base.host(QUrl::FullyEncoded);
    return (host.isEmpty() ? base.toString(QUrl::FullyEncoded) : host).toUtf8();
}

// Errors that say nothing usable answers on the bus: no session bus, no
// Secret Service (or one that cannot be activated), a collection that is
// locked and cannot be unlocked, or no collection to store into. Other errors
// (a cancelled prompt, malformed data) fail only the one call.
bool meansNoService(const GError *error)
{
    if (error->domain == G_IO_ERROR)
        return error->code != G_IO_ERROR_CANCELLED;
    if (error->domain == G_DBUS_ERROR)
        return true;
    if (error->domain == SECRET_ERROR)
        return error->code == SECRET_ERROR_IS_LOCKED || error->code == SECRET_ERROR_NO_SUCH_OBJECT;
    return false;
}

// Takes ownership of error. Returns true when the call should be answered
// from memory; the caller holds the memory store's lock.
bool handleError(GError *error, const char *operation, MemoryStore &memoryStore)
{
    const bool noService = meansNoService(error);
    if (noService && !memoryStore.active) {
        memoryStore.active = true;
        qCWarning(lcTokens, "No Secret Service answers (%s); the sign-in is kept in memory until the program quits",
                  error->message);
    } else if (!noService) {
        qCWarning(lcTokens, "Secret Service %s failed: %s", operation, error->message);
    }
    g_error_free(error);
    return noService;
}

void wipe(QByteArray &bytes) { std::fill(bytes.begin(), bytes.end(), '\0'); }

enum class StoreResult { Stored, Failed, NoService };

StoreResult store(const QByteArray &item, const QByteArray &secret, MemoryStore &memoryStore)
{
    const QByteArray label = QByteArrayLiteral("Pellar sign-in (") + item + ')';
    GError *error = nullptr;
    const gboolean stored
        = secret_password_store_sync(&schema(), SECRET_COLLECTION_DEFAULT, label.constData(), secret.constData(),
                                     nullptr, &error, "service", serviceText, "account", item.constData(), nullptr);
    if (stored)
        return StoreResult::Stored;
    if (!error) {
        qCWarning(lcTokens, "Secret Service store did not complete");
        return StoreResult::Failed;
    }
    return handleError(error, "store", memoryStore) ? StoreResult::NoService : StoreResult::Failed;
}

// After a store: removes the other items that answer to this service and
// account (another client may have filed one under its own schema name, and
// it would answer lookups as often as ours). The item just stored, ours by
// schema and holding `secret`, is never touched; when it cannot be told
// apart, nothing is removed.
void removeDuplicates(const QByteArray &item, const QByteArray &secret)
{
    GHashTable *attributes
        = secret_attributes_build(&schema(), "service", serviceText, "account", item.constData(), nullptr);
    GError *error = nullptr;
    GList *items = secret_service_search_sync(
        nullptr, &schema(), attributes, static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
        nullptr, &error);
    g_hash_table_unref(attributes);
    if (error) {
        g_error_free(error);
        return;
    }
    if (!items || !items->next) {
        g_list_free_full(items, g_object_unref);
        return;
    }

    const auto isStored = [&secret](SecretItem *candidate) {
        GHashTable *found = secret_item_get_attributes(candidate);
        const auto *schemaName = static_cast<const char *>(g_hash_table_lookup(found, "xdg:schema"));
        const bool ours = schemaName && qstrcmp(schemaName, schema().name) == 0;
        g_hash_table_unref(found);
        if (!ours)
            return false;
        SecretValue *value = secret_item_get_secret(candidate);
        if (!value)
            return false;
        gsize length = 0;
        const gchar *bytes = secret_value_get(value, &length);
        const bool same = bytes && QByteArray::fromRawData(bytes, static_cast<qsizetype>(length)) == secret;
        secret_value_unref(value);
        return same;
    };
    SecretItem *kept = nullptr;
    for (GList *entry = items; entry && !kept; entry = entry->next) {
        if (isStored(SECRET_ITEM(entry->data)))
            kept = SECRET_ITEM(entry->data);
    }
    for (GList *entry = items; kept && entry; entry = entry->next) {
        auto *duplicate = SECRET_ITEM(entry->data);
        if (duplicate == kept)
            continue;
        GError *deleteError = nullptr;
        if (!secret_item_delete_sync(duplicate, nullptr, &deleteError) && deleteError) {
            qCWarning(lcTokens, "Secret Service could not remove a duplicate sign-in item: %s", deleteError->message);
            g_error_free(deleteError);
        }
    }
    g_list_free_full(items, g_object_unref);
}

void clearItems(const QByteArray &item, GError **error)
{
    // False without an error only means there was nothing to remove.
    secret_password_clear_sync(&schema(), nullptr, error, "service", serviceText, "account", item.constData(), nullptr);
}

} // namespace

std::optional<QString> read(const ServerEnvironment &environment)
{
    const QByteArray item = account(environment);
    MemoryStore &memoryStore = memory();
    const std::lock_guard lock(memoryStore.mutex);

    if (!memoryStore.active) {
        GError *error = nullptr;
        gchar *password = secret_password_lookup_sync(&schema(), nullptr, &error, "service", serviceText, "account",
                                                      item.constData(), nullptr);
        if (!error) {
            std::optional<QString> token;
            if (password && g_utf8_validate(password, -1, nullptr))
                token = QString::fromUtf8(password);
            if (password)
                secret_password_free(password);
            return token;
        }
        if (!handleError(error, "lookup", memoryStore))
            return std::nullopt;
    }

    const auto it = memoryStore.tokens.find(item);
    if (it == memoryStore.tokens.end())
        return std::nullopt;
    return it->second;
}

void write(const QString &token, const ServerEnvironment &environment)
{
    const QByteArray item = account(environment);
    MemoryStore &memoryStore = memory();
    const std::lock_guard lock(memoryStore.mutex);

    if (!memoryStore.active) {
        QByteArray secret = token.toUtf8();
        const StoreResult result = store(item, secret, memoryStore);
        // A store replaces only an item with exactly its attributes. The
        // keychain this stands in for holds one item per service and account,
        // so make it so, keeping the item just written.
        if (result == StoreResult::Stored)
            removeDuplicates(item, secret);
        wipe(secret);
        if (result != StoreResult::NoService)
            return;
    }

    memoryStore.tokens.insert_or_assign(item, token);
}

void clear(const ServerEnvironment &environment)
{
    const QByteArray item = account(environment);
    MemoryStore &memoryStore = memory();
    const std::lock_guard lock(memoryStore.mutex);

    if (!memoryStore.active) {
        GError *error = nullptr;
        clearItems(item, &error);
        if (!error || !handleError(error, "clear", memoryStore))
            return;
    }

    memoryStore.tokens.erase(item);
}

Storage storage()
{
    MemoryStore &memoryStore = memory();
    const std::lock_guard lock(memoryStore.mutex);
    return memoryStore.active ? Storage::MemoryOnly : Storage::Secure;
}

} // namespace PellarKit::TokenStore
