#pragma once

// Endpoint families, one source file each; main() adds them all.
namespace PellarSample {

class Fixtures;
class Service;

// "/__control/...": the request log, faults, tokens and reset, for tests.
void addControlEndpoints(Service &service);
// "/v1/apps/pellar/__test/...": endpoints that exercise the client itself.
void addTestEndpoints(Service &service, const Fixtures &fixtures);
// "/v1/apps/pellar/auth/...", "/legal/...": e-mail codes, sessions, the
// browser sign-in, the account and the legal documents.
void addAuthEndpoints(Service &service, const Fixtures &fixtures);

} // namespace PellarSample
