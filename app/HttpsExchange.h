#pragma once
// The HTTPS transport of the update check, kept in a module of its own (libvelloro_https.so, with
// Poco's network and TLS libraries and OpenSSL behind it) that the program loads when the first check
// starts, so that the program's start does not load those libraries. The module does one GET of a
// short body and reports its progress through the callbacks; what the body means is decided by the
// caller. No Poco or OpenSSL type crosses this interface.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct HttpsHop {
    std::string host;  // without brackets
    unsigned port = 0;
    std::string path;  // "/..." with the query
};

struct HttpsCall {
    HttpsHop target;
    const HttpsHop* proxy = nullptr;  // an HTTP proxy reached with CONNECT; null: direct
    std::string proxyUser;           // sent to the proxy only (Basic authentication) when not empty
    std::string proxyPassword;
    std::string caFile;              // empty: the system's trusted certificates
    std::size_t maxBodyBytes = 256;
    // Name to numeric addresses.
    std::function<std::vector<std::string>(const std::string& host)> resolve;
    // Called before each step with its name; false: nobody waits any more, the exchange stops.
    std::function<bool(const char* phase)> enter;
    // Hands over the connection's socket so that the waiter can cut it; false as for enter.
    std::function<bool(int socket)> publish;
    // Microseconds left for the whole exchange (at least one millisecond).
    std::function<long long()> remainingMicros;
};

enum class HttpsOutcome { Body, Failed, Abandoned };

struct HttpsResult {
    HttpsOutcome outcome = HttpsOutcome::Failed;
    std::string body;    // Body: at most maxBodyBytes + 1 bytes (more means too large)
    std::string reason;  // Failed: what went wrong (never a credential)
};

// The module's one entry point, looked up by this name.
#define VELLORO_HTTPS_ENTRY "velloro_https_get"
using HttpsGet = void (*)(const HttpsCall& call, HttpsResult& result);
