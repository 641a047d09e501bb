#include "Endpoints.h"

#include "BrowserSignInPage.h"

#include "Encoding.h"
#include "Fixtures.h"
#include "Service.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>

namespace PellarSample {

namespace {

const std::string base = "/v1/apps/pellar";
// In test mode every e-mail code is this one, so tests can sign in.
constexpr const char *fixedCode = "424242";
constexpr int codeLifetimeSeconds = 600;
constexpr int maxAttempts = 5;
constexpr int sendsPerMinute = 5;
// The reader's own scheme: the browser sign-in ends there with a code.
constexpr const char *callbackScheme = "com.tolvane.pellar";

using Clock = std::chrono::steady_clock;

struct PendingCode {
    std::string code;
    Clock::time_point expires;
    int attempts = 0;
};

struct BrowserCode {
    std::string challenge;
    std::string provider;
};

struct User {
    std::string id;
    std::string email;
    std::optional<std::string> name;
};

// Everything the sign-in endpoints remember in this run.
struct AuthState {
    std::map<std::string, PendingCode> codes; // by e-mail
    std::map<std::string, std::deque<Clock::time_point>> sends; // by e-mail
    std::map<std::string, BrowserCode> browserCodes; // by one-time code
    std::map<std::string, User> users; // by id
    std::uint64_t nextBrowserUser = 1;
};

std::string randomHex(std::size_t bytes)
{
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(raw.data()), static_cast<int>(raw.size())) != 1)
        throw std::runtime_error("no random bytes");
    return Encoding::hex(raw);
}

std::string randomDigits(int count)
{
    std::string digits;
    const std::string raw = randomHex(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        digits += static_cast<char>('0' + (static_cast<unsigned char>(raw[static_cast<std::size_t>(i)]) % 10));
    return digits;
}

std::string base64url(const std::string &bytes)
{
    std::string text = Encoding::base64(bytes);
    for (auto &c : text) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return text;
}

std::string s256(const std::string &verifier)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(verifier.data(), verifier.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return base64url(std::string(reinterpret_cast<const char *>(digest), length));
}

std::string stringField(const nlohmann::json &body, const char *key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        throw BadRequest(std::string("\"") + key + "\" must be a string", "VALIDATION_ERROR");
    return it->get<std::string>();
}

bool plausibleEmail(const std::string &email)
{
    const auto at = email.find('@');
    return at != std::string::npos && at > 0 && at + 1 < email.size() && email.find('@', at + 1) == std::string::npos
        && email.find(' ') == std::string::npos && email.find('.', at) != std::string::npos;
}

nlohmann::json userJson(const User &user)
{
    return {{"id", user.id},
            {"email", user.email},
            {"name", user.name ? nlohmann::json(*user.name) : nlohmann::json(nullptr)},
            {"email_verified", true}};
}

// The language the reader asked for, among those a document exists in.
std::string pickLocale(const nlohmann::json &texts, const std::optional<std::string> &acceptLanguage)
{
    if (acceptLanguage) {
        std::string header = *acceptLanguage;
        std::size_t start = 0;
        while (start < header.size()) {
            auto end = header.find(',', start);
            if (end == std::string::npos)
                end = header.size();
            std::string tag = header.substr(start, end - start);
            tag = tag.substr(0, tag.find(';'));
            while (!tag.empty() && tag.front() == ' ')
                tag.erase(tag.begin());
            while (!tag.empty() && tag.back() == ' ')
                tag.pop_back();
            if (texts.contains(tag))
                return tag;
            start = end + 1;
        }
    }
    return "en";
}

} // namespace

void addAuthEndpoints(Service &service, const Fixtures &fixtures)
{
    auto state = std::make_shared<AuthState>();
    const auto seedUsers = fixtures.at("users").at("users");
    auto seed = [state, seedUsers] {
        *state = AuthState{};
        for (const auto &user : seedUsers) {
            User entry{user.at("id"), user.at("email"), std::nullopt};
            if (user.contains("name") && user.at("name").is_string())
                entry.name = user.at("name").get<std::string>();
            state->users[entry.id] = entry;
        }
    };
    seed();
    service.onReset(seed);
    const bool testMode = service.options().testMode;
    auto &api = service.api();

    api.route("POST", base + "/auth/email-otp/send-verification-otp", [state, testMode](const Call &call) {
        const auto body = call.jsonBody();
        const auto email = Encoding::lower(stringField(body, "email"));
        if (!plausibleEmail(email))
            return Reply::failure(400, "INVALID_EMAIL", "That is not an e-mail address.");
        auto &sends = state->sends[email];
        const auto now = Clock::now();
        while (!sends.empty() && now - sends.front() > std::chrono::minutes(1))
            sends.pop_front();
        if (static_cast<int>(sends.size()) >= sendsPerMinute) {
            const auto wait
                = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::minutes(1) - (now - sends.front()))
                      .count();
            return Reply::failure(429, "AUTH_RATE_LIMITED", "Too many codes asked for.",
                                  {{"retry_after_seconds", std::max<long long>(1, wait)}});
        }
        sends.push_back(now);
        const std::string code = testMode ? fixedCode : randomDigits(6);
        state->codes[email] = {code, now + std::chrono::seconds(codeLifetimeSeconds), 0};
        // The service's "mail": whoever runs it reads the code here.
        std::cerr << "sign-in code for " << email << ": " << code << std::endl;
        return Reply::envelope({{"success", true}});
    });

    api.route("POST", base + "/auth/sign-in/email-otp", [state, &service](const Call &call) {
        const auto body = call.jsonBody();
        const auto email = Encoding::lower(stringField(body, "email"));
        const auto otp = stringField(body, "otp");
        auto pending = state->codes.find(email);
        if (pending == state->codes.end() || Clock::now() > pending->second.expires) {
            if (pending != state->codes.end())
                state->codes.erase(pending);
            return Reply::failure(400, "OTP_EXPIRED", "The code has expired.");
        }
        if (pending->second.code != otp) {
            if (++pending->second.attempts >= maxAttempts) {
                state->codes.erase(pending);
                return Reply::failure(403, "TOO_MANY_ATTEMPTS", "Too many wrong codes.");
            }
            return Reply::failure(400, "INVALID_OTP", "The code is not right.");
        }
        state->codes.erase(pending);
        std::string userId;
        for (const auto &[id, user] : state->users) {
            if (user.email == email)
                userId = id;
        }
        if (userId.empty()) {
            userId = "user-" + randomHex(8);
            state->users[userId] = {userId, email, std::nullopt};
        }
        const std::string token = randomHex(32);
        service.tokens().add(token, userId);
        // This endpoint answers without the envelope.
        return Reply::json({{"token", token}});
    });

    api.route("GET", base + "/auth/session", [state](const Call &call) {
        if (!call.userId)
            return Reply::envelope(nullptr);
        const auto user = state->users.find(*call.userId);
        if (user == state->users.end())
            return Reply::envelope(nullptr);
        return Reply::envelope({{"user", userJson(user->second)}});
    });

    api.route("POST", base + "/auth/sign-out", [&service](const Call &call) {
        if (call.token)
            service.tokens().remove(*call.token);
        return Reply::envelope({{"success", true}});
    });

    api.route("POST", base + "/auth/update-user",
              [state](const Call &call) {
                  const auto name = stringField(call.jsonBody(), "name");
                  if (name.empty() || name.size() > 200)
                      return Reply::failure(400, "VALIDATION_ERROR", "The name is not usable.",
                                            {{"issues", {{{"code", "too_long"}, {"path", {"name"}}}}}});
                  state->users.at(*call.userId).name = name;
                  return Reply::envelope({{"success", true}});
              })
        .requiresSession();

    api.route("DELETE", base + "/auth/account",
              [state, &service](const Call &call) {
                  state->users.erase(*call.userId);
                  service.tokens().remove(*call.token);
                  return Reply::envelope({{"deleted", true}});
              })
        .requiresSession();

    const auto providers = fixtures.at("providers");
    api.route("GET", base + "/auth/providers", [providers](const Call &) { return Reply::envelope(providers); });

    const auto legal = fixtures.at("legal");
    api.route("GET", base + "/legal/:kind", [legal](const Call &call) {
        const auto &kind = call.param("kind");
        if (!legal.contains(kind))
            return Reply::failure(404, "NOTES_NOT_FOUND", "No such document.");
        const auto &document = legal.at(kind);
        const auto locale = pickLocale(document.at("texts"), call.header("accept-language"));
        return Reply::envelope({{"document",
                                 {{"kind", kind},
                                  {"version", document.at("version")},
                                  {"published_at", document.at("published_at")},
                                  {"locale", locale},
                                  {"markdown", document.at("texts").at(locale)}}}});
    });

    // The browser sign-in: the start page sends the browser back to the
    // reader's scheme with a one-time code bound to the challenge it came
    // with, after a button press when a browser asks.
    api.route("GET", base + "/auth/app-sign-in/:provider/start",
              [state, providers](const Call &call) {
                  const auto &provider = call.param("provider");
                  bool known = false;
                  for (const auto &entry : providers.at("providers"))
                      known = known || (entry.at("provider") == provider && entry.at("configured") == true);
                  if (!known)
                      return Reply::failure(404, "NOT_FOUND", "No such sign-in provider.");
                  const auto challenge = call.query("code_challenge");
                  if (!challenge || challenge->size() != 43)
                      return Reply::failure(400, "VALIDATION_ERROR", "A code challenge is needed.");
                  const std::string code = randomHex(16);
                  state->browserCodes[code] = {*challenge, provider};
                  return browserSignInStart(call, provider, callbackScheme, code);
              })
        .ignoresToken();

    api.route("POST", base + "/auth/app-sign-in/token", [state, &service](const Call &call) {
        const auto body = call.jsonBody();
        const auto code = stringField(body, "code");
        const auto verifier = stringField(body, "code_verifier");
        const auto entry = state->browserCodes.find(code);
        if (entry == state->browserCodes.end() || s256(verifier) != entry->second.challenge) {
            if (entry != state->browserCodes.end())
                state->browserCodes.erase(entry);
            return Reply::failure(400, "AUTH_APP_SIGN_IN_CODE_INVALID", "The sign-in code is not valid.");
        }
        state->browserCodes.erase(entry);
        const std::string userId = "browser-user-" + std::to_string(state->nextBrowserUser++);
        state->users[userId] = {userId, userId + "@privaterelay.example", std::string("Browser Reader")};
        const std::string token = randomHex(32);
        service.tokens().add(token, userId);
        return Reply::envelope({{"token", token}});
    });
}

} // namespace PellarSample
