#include "app/tests/HttpsServerTestSupport.h"

#include "testsupport/TestSupport.h"

#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/SecureServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/String.h>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace updatetest {

namespace {

// Output is discarded; the result is true only when system() reports a normal exit with status 0,
// so a nonzero exit or a shell that could not start both give false.
bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A key and a certificate request for the subject, then the certificate signed by the CA (or itself).
bool makeCertificate(const Certificates& c, const std::string& name, const std::string& subject,
                     const std::string& altNames, bool selfSigned)
{
    // The extension file makes the certificate a non-CA server certificate with the given
    // alternative names; only the CA-signed branch reads it, through -extfile.
    const std::string ext = c.dir + "/" + name + ".ext";
    std::ofstream(ext) << "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=" << altNames
                       << "\n";
    // Each certificate gets a fresh P-256 key written unencrypted (-nodes), so the server can load
    // it without a passphrase.
    const std::string key = "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
                            c.key(name) + " -subj '" + subject + "'";
    // A self-signed certificate is made in one req -x509 step, so its alternative names are passed
    // with -addext instead of the extension file.
    if (selfSigned)
        return run(key + " -x509 -days 2 -out " + c.cert(name) + " -addext 'subjectAltName=" + altNames + "'");
    // Otherwise a request file is written and then signed with the CA key; -CAcreateserial creates
    // the serial file on the first signing. Both steps must succeed.
    return run(key + " -out " + c.dir + "/" + name + ".csr") &&
           run("openssl x509 -req -in " + c.dir + "/" + name + ".csr -CA " + c.caFile + " -CAkey " + c.key("ca") +
               " -CAcreateserial -days 2 -out " + c.cert(name) + " -extfile " + ext);
}

// The folder is a function-local static, so it is created once and outlives every server that
// reads from it. The CA is made first because both signed certificates need its key. Any failed
// openssl step returns nullptr and discards the partial set.
Certificates* makeCertificates()
{
    static velloro::test::TempDir dir;
    auto* c = new Certificates;
    c->dir = dir.path();
    c->caFile = c->cert("ca");
    const bool ok =
            run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -keyout " +
                c->key("ca") + " -out " + c->caFile +
                " -subj '/CN=Velloro Test CA' -addext 'basicConstraints=critical,CA:TRUE'"
                " -addext 'keyUsage=critical,keyCertSign,cRLSign'") &&
            makeCertificate(*c, "server", "/CN=127.0.0.1", "IP:127.0.0.1,DNS:localhost", false) &&
            makeCertificate(*c, "othername", "/CN=wrong.example", "DNS:wrong.example", false) &&
            makeCertificate(*c, "selfsigned", "/CN=127.0.0.1", "IP:127.0.0.1", true);
    if (!ok) {
        delete c;
        return nullptr;
    }
    return c;
}

}  // namespace

const Certificates* certificates()
{
    // The set is made on the first call only. A failure is kept as well, so later calls return
    // nullptr without trying again.
    static const Certificates* made = makeCertificates();
    return made;
}

// State shared between the test thread and the handler threads. Every field except server and port
// is read or written under mutex; those two are set only in the constructor.
struct HttpsServer::Impl {
    mutable std::mutex mutex;
    std::condition_variable released;
    // Once set it never resets, so every later delayed reply is sent at once.
    bool isReleased = false;
    Reply reply;
    std::vector<std::string> lines;
    std::vector<std::string> headerNames;
    std::unique_ptr<Poco::Net::HTTPServer> server;
    unsigned port = 0;
};

namespace {

class Handler : public Poco::Net::HTTPRequestHandler {
public:
    explicit Handler(HttpsServer::Impl& impl) : impl_(impl) {}
    void handleRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) override
    {
        Reply reply;
        {
            // Recording and waiting happen under one lock. wait_for releases the lock while it
            // waits, so setReply, release and requestLines can still run on other threads during a
            // held reply.
            std::unique_lock<std::mutex> lock(impl_.mutex);
            impl_.lines.push_back(request.getMethod() + " " + request.getURI() + " " + request.getVersion());
            for (const auto& header : request)
                impl_.headerNames.push_back(header.first);
            // The reply is copied under the lock, so a setReply made while this answer is being
            // sent does not change it.
            reply = impl_.reply;
            // A held reply waits until release() or until delayMs passes. For example, 3600 * 1000
            // holds for an hour unless released. The predicate also covers a release() that
            // happened before the wait began.
            if (reply.delayMs > 0)
                impl_.released.wait_for(lock, std::chrono::milliseconds(reply.delayMs),
                                        [this] { return impl_.isReleased; });
        }
        response.setStatus(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(reply.status));
        // A chunked reply sends no length. Otherwise Content-Length is set to the body size so the
        // client knows where the body ends.
        if (reply.chunked)
            response.setChunkedTransferEncoding(true);
        else
            response.setContentLength64(static_cast<Poco::Int64>(reply.body.size()));
        response.setContentType("text/plain");
        response.send() << reply.body;
    }

private:
    HttpsServer::Impl& impl_;
};

class Factory : public Poco::Net::HTTPRequestHandlerFactory {
public:
    explicit Factory(HttpsServer::Impl& impl) : impl_(impl) {}
    Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override
    {
        return new Handler(impl_);
    }

private:
    HttpsServer::Impl& impl_;
};

}  // namespace

// Without certificates the server is never started and its port stays 0. Binding to port 0 lets
// the kernel choose a free port, which is read back from the socket.
HttpsServer::HttpsServer(const std::string& certificate) : impl_(std::make_unique<Impl>())
{
    const Certificates* c = certificates();
    if (!c)
        return;
    using Poco::Net::Context;
    // VERIFY_NONE means the server asks for no client certificate. The name passed in chooses
    // among the certificates made above, such as "selfsigned".
    Context::Ptr context = new Context(Context::TLS_SERVER_USE, c->key(certificate), c->cert(certificate), "",
                                       Context::VERIFY_NONE);
    Poco::Net::SecureServerSocket socket(Poco::Net::SocketAddress("127.0.0.1", 0), 16, context);
    impl_->port = socket.address().port();
    auto* params = new Poco::Net::HTTPServerParams;
    // At most four handler threads, so at most four requests are served at once.
    params->setMaxThreads(4);
    impl_->server = std::make_unique<Poco::Net::HTTPServer>(new Factory(*impl_), socket, params);
    impl_->server->start();
}

HttpsServer::~HttpsServer()
{
    // Releasing first lets any handler held in a delay answer at once, so stopping the server does
    // not wait out the delay.
    release();
    if (impl_->server)
        impl_->server->stopAll(true);
}

unsigned HttpsServer::port() const
{
    return impl_->port;
}

std::string HttpsServer::origin() const
{
    return "https://127.0.0.1:" + std::to_string(impl_->port);
}

void HttpsServer::setReply(const Reply& reply)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->reply = reply;
}

void HttpsServer::release()
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->isReleased = true;
    impl_->released.notify_all();
}

std::vector<std::string> HttpsServer::requestLines() const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->lines;
}

// Header names are compared case-insensitively and pooled over every request so far.
bool HttpsServer::sawHeader(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (const std::string& n : impl_->headerNames)
        if (Poco::icompare(n, name) == 0)
            return true;
    return false;
}

// Binding loopback port 0 lets the kernel pick a port, which getsockname reads back. If any step
// fails, no thread starts and port_ keeps its initial value.
ConnectProxy::ConnectProxy(int refuseWith) : refuseWith_(refuseWith)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

ConnectProxy::~ConnectProxy()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        for (int fd : open_)
            ::shutdown(fd, SHUT_RDWR);
    }
    if (thread_.joinable())
        thread_.join();
    ::close(listener_);
}

std::string ConnectProxy::address() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> ConnectProxy::heads() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return heads_;
}

// Handles one connection at a time: accept, read the head, answer, tunnel until either side ends,
// then close both sockets before accepting the next connection.
void ConnectProxy::serve()
{
    auto stopping = [this] {
        std::lock_guard<std::mutex> lock(mutex_);
        return stopping_;
    };
    while (!stopping()) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 50 ms timeout lets the loop see stopping_ promptly even when no client comes.
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            continue;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_.push_back(client);
        }
        std::string head;
        char c;
        // The head is read one byte at a time so nothing past the blank line is consumed; those
        // bytes belong to the tunnel. End of stream or an error also stops the read, leaving a
        // partial head.
        while (head.find("\r\n\r\n") == std::string::npos && ::recv(client, &c, 1, 0) == 1)
            head += c;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            heads_.push_back(head);
        }
        int target = -1;
        const std::size_t colon = head.find(':');
        const std::size_t space = head.find(' ', colon);
        // The proxy tunnels only when refuseWith_ is 0 and the head names a loopback target. Any
        // other target, or a failed connect, leaves target at -1 and produces a refusal.
        if (refuseWith_ == 0 && head.rfind("CONNECT 127.0.0.1:", 0) == 0 && colon != std::string::npos) {
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to.sin_port = htons(static_cast<uint16_t>(std::stoi(head.substr(colon + 1, space - colon - 1))));
            target = ::socket(AF_INET, SOCK_STREAM, 0);
            if (::connect(target, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
                ::close(target);
                target = -1;
            }
        }
        // A refusal uses refuseWith_ as its status, or 502 when refuseWith_ is 0.
        const std::string status = target >= 0 ? "200 Connection established"
                                                : std::to_string(refuseWith_ ? refuseWith_ : 502) + " Refused";
        const std::string reply = "HTTP/1.1 " + status + "\r\n\r\n";
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        if (target >= 0) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                open_.push_back(target);
            }
            // Bytes from whichever side is readable go to the other side (index 1 - i). A zero
            // read, a read error or a short send ends the tunnel for both sides.
            pollfd both[2] = {{client, POLLIN, 0}, {target, POLLIN, 0}};
            char buffer[4096];
            bool open = true;
            while (open && !stopping()) {
                if (::poll(both, 2, 50) <= 0)
                    continue;
                for (int i = 0; i < 2 && open; ++i) {
                    // POLLHUP and POLLERR count as readable so that recv returns 0 or -1 and the
                    // tunnel ends.
                    if (!(both[i].revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    const ssize_t n = ::recv(both[i].fd, buffer, sizeof buffer, 0);
                    open = n > 0 && ::send(both[1 - i].fd, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) == n;
                }
            }
        }
        // Closing and unlisting under the lock keeps the destructor from shutting down a
        // descriptor that is already closed or has been reused.
        std::lock_guard<std::mutex> lock(mutex_);
        for (int fd : {client, target})
            if (fd >= 0) {
                ::close(fd);
                open_.erase(std::remove(open_.begin(), open_.end(), fd), open_.end());
            }
    }
}

}  // namespace updatetest
