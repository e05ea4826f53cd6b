#pragma once
// The update check: one HTTPS request to the program's update endpoint that asks whether a newer
// version exists, and a strict reading of the answer. Nothing is ever downloaded, stored or run: the
// caller only announces a newer version, with a link to the program's own download page.
//
// Window-free. fetchUpdateAnswer blocks its caller for at most the request's timeout, whatever the
// network does (name resolution, proxy, TLS handshake and a slow or silent server included).
// UpdateCheck runs it off the GUI thread and hands the answer to the GUI thread.
//
// The server's certificate is verified against the system's trusted certificates and must name the
// endpoint's host; a proxy is an HTTP proxy reached with CONNECT, so that only the proxy sees its
// own credentials and the TLS session runs end to end with the update server.
#include "core/GuiHandOff.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The live endpoint and the one the command line's test switch selects.
extern const char* const UPDATE_ENDPOINT;
extern const char* const UPDATE_TEST_ENDPOINT;
std::string updateEndpoint(bool test);

// The query: endpoint + "?os=win" + "&v=" + the version (percent-encoded).
std::string updateQueryAddress(const std::string& endpoint, const std::string& version);

enum class UpdateOutcome {
    Failed,      // no usable answer (address, name, connection, proxy, certificate, HTTP status, size, time)
    NoUpdate,    // the endpoint answered and names no newer version
    Refused,     // the answer announces a version but not a valid one newer than the running one
    NewVersion,  // a newer version, in `version`
};

struct UpdateAnswer {
    UpdateOutcome outcome = UpdateOutcome::Failed;
    std::string version;  // NewVersion: the newer version, exactly as validated
    std::string reason;   // Failed and Refused: what went wrong, for the log (never a credential)
};

// Longest version text an answer may name.
constexpr std::size_t kMaxUpdateVersionLength = 40;

// Reads the answer body. "NEW VERSION: " (case-sensitive) followed by a version and at most one line
// break ("\n" or "\r\n") announces a version; it must be major.minor.patch with an optional pre-release
// part ("-" and dot-separated identifiers of ASCII letters, digits and "-"), decimal numbers without
// leading zeros, at most kMaxUpdateVersionLength characters, and newer than runningVersion; anything
// else after the prefix is Refused. A body that does not begin with the prefix is NoUpdate.
UpdateAnswer interpretUpdateAnswer(const std::string& body, const std::string& runningVersion);

struct UpdateRequest {
    std::string address;        // the full query address; only https is accepted
    std::string runningVersion;  // what a newer version is compared with
    std::string proxy;          // "host:port" of an HTTP proxy; empty: direct
    std::string proxyUser;      // sent to the proxy only (Basic authentication) when not empty
    std::string proxyPassword;
    std::chrono::milliseconds timeout{5000};  // the whole exchange, name resolution included
    std::size_t maxBodyBytes = 256;           // a longer answer fails
    // Trusted certificates: empty means the system's store. Tests name a file with their own CA.
    std::string caFile;
    // Name to numeric addresses; empty means the system's resolver. Tests stand in a slow one.
    std::function<std::vector<std::string>(const std::string& host)> resolve;
};

// One exchange, started on construction on a thread of its own that is never waited for longer than
// the timeout: a system call that hangs (name resolution) only keeps that thread, which touches
// nothing but its own state, until the call returns.
class UpdateFetch {
public:
    explicit UpdateFetch(const UpdateRequest& request);
    ~UpdateFetch();
    UpdateFetch(const UpdateFetch&) = delete;
    UpdateFetch& operator=(const UpdateFetch&) = delete;

    // Blocks until the answer came, the timeout passed or cancel() was called, and returns the answer
    // (Failed for the last two). Call once.
    UpdateAnswer wait();
    // Any thread: wait() returns at once, and the connection is cut.
    void cancel();

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The blocking exchange: UpdateFetch(request).wait().
UpdateAnswer fetchUpdateAnswer(const UpdateRequest& request);

// Runs one check off the GUI thread and hands its answer to the receiver on the GUI thread. The
// object belongs to the GUI thread; stop() and the destructor return at once, also while the
// server hangs, and no answer is handed over after them.
class UpdateCheck {
public:
    using Receiver = std::function<void(const UpdateAnswer&)>;
    explicit UpdateCheck(Receiver receiver);
    ~UpdateCheck();
    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    // Starts a check; one still running is stopped first.
    void start(const UpdateRequest& request);
    void stop();

private:
    GuiHandOff<UpdateAnswer> handOff_;
    std::shared_ptr<UpdateFetch> fetch_;
    std::thread waiter_;
};
