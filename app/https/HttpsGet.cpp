// The HTTPS module of the update check (libvelloro_https.so): one GET through Poco's network and TLS
// classes, with OpenSSL checking the certificate against the trusted store and the host name.
#include "app/HttpsExchange.h"

#include <Poco/Exception.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPBasicCredentials.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/IPAddress.h>
#include <Poco/Net/RejectCertificateHandler.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/Net/SecureStreamSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <istream>
#include <mutex>

namespace {

// Wraps a host containing a colon in brackets as an IPv6 literal: host "::1", port 443 gives
// "[::1]:443", while "example.org", 8080 gives "example.org:8080". This text is the CONNECT
// target, its Host header and the address in error messages.
std::string authorityText(const HttpsHop& hop)
{
    const bool v6 = hop.host.find(':') != std::string::npos;
    return (v6 ? "[" + hop.host + "]" : hop.host) + ":" + std::to_string(hop.port);
}

// A TLS client context that trusts the system's store (or the given file alone), speaks TLS 1.2 or
// newer, and lets OpenSSL check that the certificate names the host.
Poco::Net::Context::Ptr makeContext(const std::string& caFile, const std::string& host)
{
    using Poco::Net::Context;
    Context::Params params;
    params.caLocation = caFile;
    params.loadDefaultCAs = caFile.empty();
    params.verificationMode = Context::VERIFY_STRICT;
    params.verificationDepth = 9;
    params.cipherList = "DEFAULT";
    Context::Ptr context = new Context(Context::TLS_CLIENT_USE, params);
    context->disableProtocols(Context::PROTO_SSLV2 | Context::PROTO_SSLV3 | Context::PROTO_TLSV1 |
                              Context::PROTO_TLSV1_1);
    // Poco's own name check would look certificate names up in the DNS; OpenSSL's is exact.
    context->enableExtendedCertificateVerification(false);
    X509_VERIFY_PARAM* param = SSL_CTX_get0_param(context->sslContext());
    Poco::Net::IPAddress ip;
    int ok = 0;
    // An IP literal must appear as an address in the certificate; any other host is matched by
    // name, with a wildcard allowed only as a whole label. A return other than 1 throws, so no
    // context is handed out without something to verify.
    if (Poco::Net::IPAddress::tryParse(host, ip)) {
        ok = X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
    } else {
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        ok = X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
    }
    if (ok != 1)
        throw Poco::Exception("cannot set the host name to verify");
    return context;
}

// std::call_once runs Poco's SSL setup and the SSLManager client setup once per process, even when
// calls race. The "localhost" context is only the manager's default; each exchange attaches with
// its own context from makeContext.
void initialiseTls()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Poco::Net::initializeSSL();
        // A certificate that fails verification is rejected, never offered to anyone to accept.
        Poco::Net::SSLManager::instance().initializeClient(
                nullptr, new Poco::Net::RejectCertificateHandler(false), makeContext({}, "localhost"));
    });
}

// Only the reason is set; the outcome stays at whatever a fresh HttpsResult holds.
HttpsResult failed(const std::string& reason)
{
    HttpsResult result;
    result.reason = reason;
    return result;
}

HttpsResult abandoned()
{
    HttpsResult result;
    result.outcome = HttpsOutcome::Abandoned;
    return result;
}

// Runs one request in phases. enter() records the phase before asking the call whether to go on,
// so a false answer becomes abandoned() and an exception caught in velloro_https_get can name the
// phase it came from.
class Exchange {
public:
    explicit Exchange(const HttpsCall& call) : call_(call) {}
    const char* phase() const { return phase_; }
    HttpsResult run();

private:
    bool enter(const char* next)
    {
        phase_ = next;
        return call_.enter(next);
    }
    // The call's remaining time in microseconds, raised to at least 1000 (1 ms), so each socket
    // wait gets a positive timeout even when the deadline is already reached.
    Poco::Timespan remaining() const
    {
        return Poco::Timespan(static_cast<Poco::Timespan::TimeDiff>(std::max<long long>(call_.remainingMicros(), 1000)));
    }

    const HttpsCall& call_;
    const char* phase_ = "starting";
};

HttpsResult Exchange::run()
{
    using namespace Poco::Net;
    const HttpsHop& target = call_.target;
    // TCP goes to the proxy when one is set; TLS, the Host header and the request path always use
    // the target.
    const HttpsHop& hop = call_.proxy ? *call_.proxy : target;
    if (!enter("resolving the name"))
        return abandoned();
    // The lookup comes before the "connecting" check, so an abandon request made during the lookup
    // is seen before any socket is opened.
    const std::vector<std::string> addresses = call_.resolve(hop.host);
    if (!enter("connecting"))
        return abandoned();
    if (addresses.empty())
        return failed("name not found: " + hop.host);

    StreamSocket tcp;
    std::string why = "no address";
    bool connected = false;
    // Each address gets a fresh socket, published before connect, and is tried in order. Only the
    // last failure's text is kept: if the first address refuses and the second answers, the loop
    // stops there.
    for (const std::string& address : addresses) {
        const SocketAddress to(address, static_cast<Poco::UInt16>(hop.port));
        tcp = StreamSocket(to.family());
        if (!call_.publish(tcp.impl()->sockfd()))
            return abandoned();
        try {
            tcp.connect(to, remaining());
            connected = true;
            break;
        } catch (const Poco::Exception& e) {
            why = e.displayText();
        }
    }
    if (!connected)
        return failed("cannot connect to " + authorityText(hop) + ": " + why);
    tcp.setSendTimeout(remaining());
    tcp.setReceiveTimeout(remaining());

    if (call_.proxy) {
        if (!enter("asking the proxy"))
            return abandoned();
        HTTPClientSession tunnel(tcp);
        tunnel.setTimeout(remaining());
        // CONNECT asks the proxy for a tunnel to the target; any status but 200 fails, for example
        // "the proxy answered 407". detachSocket then hands the raw tunnelled socket back so TLS
        // runs inside it.
        HTTPRequest connect(HTTPRequest::HTTP_CONNECT, authorityText(target), HTTPMessage::HTTP_1_1);
        connect.set("Host", authorityText(target));
        if (!call_.proxyUser.empty())
            HTTPBasicCredentials(call_.proxyUser, call_.proxyPassword).proxyAuthenticate(connect);
        tunnel.sendRequest(connect);
        HTTPResponse reply;
        tunnel.receiveResponse(reply);
        if (reply.getStatus() != HTTPResponse::HTTP_OK)
            return failed("the proxy answered " + std::to_string(static_cast<int>(reply.getStatus())));
        tcp = tunnel.detachSocket();
        tcp.setSendTimeout(remaining());
        tcp.setReceiveTimeout(remaining());
    }

    if (!enter("TLS handshake"))
        return abandoned();
    initialiseTls();
    // The handshake runs over the direct or tunnelled socket, verifying target.host with a context
    // built from this call's CA file.
    SecureStreamSocket tls = SecureStreamSocket::attach(tcp, target.host, makeContext(call_.caFile, target.host));

    if (!enter("waiting for the answer"))
        return abandoned();
    HTTPClientSession session(tls);
    session.setKeepAlive(false);
    session.setTimeout(remaining());
    HTTPRequest query(HTTPRequest::HTTP_GET, target.path, HTTPMessage::HTTP_1_1);
    query.setHost(target.host, static_cast<Poco::UInt16>(target.port));
    query.setKeepAlive(false);
    session.sendRequest(query);
    HTTPResponse response;
    std::istream& in = session.receiveResponse(response);
    if (response.getStatus() != HTTPResponse::HTTP_OK)
        return failed("HTTP status " + std::to_string(static_cast<int>(response.getStatus())));
    // A declared length over the limit fails before any body byte is read.
    if (response.hasContentLength() &&
        response.getContentLength64() > static_cast<Poco::Int64>(call_.maxBodyBytes))
        return failed("answer too large");

    if (!enter("reading the answer"))
        return abandoned();
    HttpsResult result;
    result.outcome = HttpsOutcome::Body;
    char buffer[512];
    // Reads at most maxBodyBytes + 1 bytes. With a limit of 1000: 512 bytes, then min(512, 489) =
    // 489, then the loop stops at 1001. A body without a declared length that is too long
    // therefore ends one byte over the limit.
    while (result.body.size() <= call_.maxBodyBytes) {
        const std::size_t want = std::min(sizeof buffer, call_.maxBodyBytes + 1 - result.body.size());
        in.read(buffer, static_cast<std::streamsize>(want));
        if (in.gcount() <= 0)
            break;
        result.body.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return result;
}

}  // namespace

// The exported entry point turns Poco and standard exceptions into a failure whose reason starts
// with the phase, such as "reading the answer: " followed by the exception text.
extern "C" __attribute__((visibility("default"))) void velloro_https_get(const HttpsCall& call, HttpsResult& result)
{
    Exchange exchange(call);
    try {
        result = exchange.run();
    } catch (const Poco::Exception& e) {
        result = failed(std::string(exchange.phase()) + ": " + e.displayText());
    } catch (const std::exception& e) {
        result = failed(std::string(exchange.phase()) + ": " + e.what());
    }
}
