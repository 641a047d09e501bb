#pragma once

#include <QString>

#include <optional>

namespace PellarKit {

class ServerEnvironment;

// The sign-in token, one per API host, in the desktop's Secret Service
// (service "com.ardenwick.Vossrel.session", account = the API base's host, or
// its whole address when it has none). Every read is one query; nothing is
// cached, so another process's sign-in or sign-out is seen at once.
//
// When no Secret Service answers, the process keeps its tokens in memory
// instead, so a sign-in still works until the program quits; storage() says
// so, and the reader tells the user. Tokens never go to a plain file and are
// never logged.
//
// No operation reports a failure: a token that cannot be read is absent, one
// that cannot be written or cleared stays as it was. Safe from any thread;
// operations are serialised.
namespace TokenStore {

enum class Storage {
    Secure, // the Secret Service holds the tokens
    MemoryOnly, // no Secret Service: tokens last only as long as the process
};

std::optional<QString> read(const ServerEnvironment &environment);
void write(const QString &token, const ServerEnvironment &environment);
void clear(const ServerEnvironment &environment);

// Secure until an operation has found no Secret Service; from then on, for
// the rest of the process, MemoryOnly.
Storage storage();

} // namespace TokenStore

} // namespace PellarKit
