#pragma once
// Test helpers of the update check: certificates made with openssl at test time, a local HTTPS server
// on 127.0.0.1 with scripted replies that records what it was asked, and a local HTTP CONNECT proxy.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace updatetest {

// Made once per test program in a temporary folder. Names: "ca" (the test CA, trusted through
// caFile), "server" (signed by it for 127.0.0.1 and localhost), "othername" (signed by it for
// wrong.example), "selfsigned" (for 127.0.0.1, signed by nobody the client trusts).
struct Certificates {
    std::string caFile;
    std::string cert(const std::string& name) const { return dir + "/" + name + ".pem"; }
    std::string key(const std::string& name) const { return dir + "/" + name + ".key"; }
    std::string dir;
};
// Null when openssl could not make them (the caller fails the test with that message).
const Certificates* certificates();

struct Reply {
    int status = 200;
    std::string body;
    bool chunked = false;  // no length announced
    int delayMs = 0;       // waits this long (or until release()) before answering
};

class HttpsServer {
public:
    // Serves with the named certificate of certificates().
    explicit HttpsServer(const std::string& certificate = "server");
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    unsigned port() const;
    // "https://127.0.0.1:<port>"
    std::string origin() const;
    void setReply(const Reply& reply);
    // Ends every delayed reply at once.
    void release();
    // Each request as its request line ("GET /x?y HTTP/1.1"), in order.
    std::vector<std::string> requestLines() const;
    // Whether any request carried this header.
    bool sawHeader(const std::string& name) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// An HTTP proxy on 127.0.0.1 that answers CONNECT by relaying to the named host and port, or with
// the given refusal status. Records each CONNECT request's head.
class ConnectProxy {
public:
    explicit ConnectProxy(int refuseWith = 0);
    ~ConnectProxy();
    ConnectProxy(const ConnectProxy&) = delete;
    ConnectProxy& operator=(const ConnectProxy&) = delete;

    std::string address() const;  // "127.0.0.1:<port>"
    std::vector<std::string> heads() const;

private:
    void serve();
    int listener_ = -1;
    unsigned port_ = 0;
    int refuseWith_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> heads_;
    std::vector<int> open_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace updatetest
