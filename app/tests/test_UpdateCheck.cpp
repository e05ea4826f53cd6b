// The update check against a local HTTPS server with certificates made at test time: what is sent,
// which answers are taken and which refused, which certificates are refused, and that every wait ends
// (a silent server, a hanging name lookup, a cancel). Nothing but the one query is ever requested.
#include "app/UpdateCheck.h"
#include "app/UpdateNotice.h"

#include "app/CommandLine.h"
#include "app/tests/HttpsServerTestSupport.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/SharedConstants.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <random>
#include <regex>
#include <mutex>

using namespace updatetest;

namespace {

// Turns an outcome into its name, so EXPECT_STREQ prints readable names on a mismatch. "?" covers
// any value outside the four cases.
const char* outcomeName(UpdateOutcome o)
{
    switch (o) {
    case UpdateOutcome::Failed:
        return "Failed";
    case UpdateOutcome::NoUpdate:
        return "NoUpdate";
    case UpdateOutcome::Refused:
        return "Refused";
    case UpdateOutcome::NewVersion:
        return "NewVersion";
    }
    return "?";
}

// The path and query of an endpoint address, after its origin.
std::string afterOrigin(const std::string& address)
{
    return address.substr(address.find('/', std::string("https://").size()));
}

// The os parameter is fixed to "win". The version is percent-encoded, so a space, "&" or "#" in it
// stays inside the v parameter.
TEST(UpdateCheckTest, QueryAddresses)
{
    EXPECT_EQ(updateQueryAddress(updateEndpoint(false), "7.0.10"), "https://update.velloro.org/index.php?os=win&v=7.0.10");
    EXPECT_EQ(updateQueryAddress(updateEndpoint(true), "7.0.10"),
              "https://update.velloro.org/test/index.php?os=win&v=7.0.10");
    // A version never adds a parameter of its own.
    EXPECT_EQ(updateQueryAddress("https://h/i.php", "7.1 &u=x#"), "https://h/i.php?os=win&v=7.1%20%26u%3Dx%23");
}

// The exact, case-sensitive prefix "NEW VERSION: " decides the path. A body without it (lower
// case, empty, wrapped in HTML) is NoUpdate. A body with it must carry a strict three-part
// version, with an optional pre-release and no build part, and nothing after it but one optional
// "\n" or "\r\n"; otherwise it is Refused. The version must also be newer than 7.0.10, so 7.0.10,
// 7.0.9 and 7.0.10-rc.1 are Refused.
TEST(UpdateCheckTest, AnswersTakenAndRefused)
{
    const struct {
        const char* body;
        UpdateOutcome outcome;
        const char* version;
    } cases[] = {
            {"NEW VERSION: 7.1.0", UpdateOutcome::NewVersion, "7.1.0"},
            {"NEW VERSION: 7.1.0\n", UpdateOutcome::NewVersion, "7.1.0"},
            {"NEW VERSION: 7.1.0\r\n", UpdateOutcome::NewVersion, "7.1.0"},
            {"NEW VERSION: 8.0.0-beta.2", UpdateOutcome::NewVersion, "8.0.0-beta.2"},
            {"NEW VERSION: 7.0.11", UpdateOutcome::NewVersion, "7.0.11"},
            {"new version: 7.1.0", UpdateOutcome::NoUpdate, ""},
            {"", UpdateOutcome::NoUpdate, ""},
            {"NO UPDATE", UpdateOutcome::NoUpdate, ""},
            {"<html>NEW VERSION: 7.1.0</html>", UpdateOutcome::NoUpdate, ""},
            {"NEW VERSION: ", UpdateOutcome::Refused, ""},
            {"NEW VERSION:  7.1.0", UpdateOutcome::Refused, ""},
            {"NEW VERSION: 7.1.0 ", UpdateOutcome::Refused, ""},
            {"NEW VERSION: 7.1.0\n\n", UpdateOutcome::Refused, ""},
            {"NEW VERSION: 7.1.0\nsecond line", UpdateOutcome::Refused, ""},
            {"NEW VERSION: 7.1", UpdateOutcome::Refused, ""},
            {"NEW VERSION: 07.1.0", UpdateOutcome::Refused, ""},
            {"NEW VERSION: 7.1.0+b12", UpdateOutcome::Refused, ""},
            {"NEW VERSION: 7.1.0-", UpdateOutcome::Refused, ""},
            {"NEW VERSION: 7.1.0-rc..1", UpdateOutcome::Refused, ""},
            {"NEW VERSION: 7.1.0-01", UpdateOutcome::Refused, ""},
            {"NEW VERSION: 9999999999.0.0", UpdateOutcome::Refused, ""},
            {"NEW VERSION: 7.1.0-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", UpdateOutcome::Refused, ""},
            {"NEW VERSION: Velloro_update.exe", UpdateOutcome::Refused, ""},
            {"NEW VERSION: ../../7.1.0", UpdateOutcome::Refused, ""},
            {"NEW VERSION: 7.1.0&u=x", UpdateOutcome::Refused, ""},
            {"NEW VERSION: 7.0.10", UpdateOutcome::Refused, ""},
            {"NEW VERSION: 7.0.9", UpdateOutcome::Refused, ""},
            {"NEW VERSION: 7.0.10-rc.1", UpdateOutcome::Refused, ""},
    };
    for (const auto& c : cases) {
        const UpdateAnswer a = interpretUpdateAnswer(c.body, "7.0.10");
        EXPECT_STREQ(outcomeName(a.outcome), outcomeName(c.outcome)) << c.body;
        EXPECT_EQ(a.version, c.version) << c.body;
        // A reason is given exactly when the answer is Refused; every other outcome leaves it
        // empty.
        EXPECT_EQ(a.reason.empty(), a.outcome != UpdateOutcome::Refused) << c.body;
    }
    // A byte the log must not carry is shown as "?".
    const UpdateAnswer nul = interpretUpdateAnswer(std::string("NEW VERSION: 7.1.0\0\x1b", 20), "7.0.10");
    EXPECT_EQ(nul.outcome, UpdateOutcome::Refused);
    EXPECT_NE(nul.reason.find("7.1.0??"), std::string::npos) << nul.reason;
}

// Mutated answers (a short, repeatable mutation run): a version is taken only when it has the strict
// form, checked here with an independent pattern, and only with the body exactly as announced.
TEST(UpdateCheckTest, MutatedAnswersPassOnlyStrictVersions)
{
    // This pattern is written independently of the code under test. A number is 0 or one to nine
    // digits with no leading zero, which is why the ten-digit 9999999999 is refused. A pre-release
    // part is either a number without a leading zero or a run that holds at least one letter or
    // hyphen.
    const std::string number = "(0|[1-9][0-9]{0,8})";
    const std::string id = "(0|[1-9][0-9]*|[0-9]*[A-Za-z-][0-9A-Za-z-]*)";
    const std::regex strict(number + "\\." + number + "\\." + number + "(-" + id + "(\\." + id + ")*)?");
    const char* seeds[] = {"NEW VERSION: 7.1.0", "NEW VERSION: 8.0.0-beta.2\r\n", "NEW VERSION: 10.20.30-rc.1-x\n"};
    // sizeof minus one drops only the array's terminator, so the explicit NUL stays in the
    // alphabet. The 0xff byte adds a non-ASCII byte.
    const char letters[] = "0123456789.-+:/ \r\n\0aZ\xff";
    const std::string alphabet(letters, sizeof letters - 1);
    // A fixed seed makes the 30000 mutations the same on every run.
    std::mt19937 random(20261213);
    int taken = 0;
    for (int i = 0; i < 30000; ++i) {
        std::string body = seeds[i % 3];
        // Each body gets one to three edits, each chosen at random: an insert, a delete or a
        // replacement. The position may equal the body's size; only an insert acts there, and the
        // other two skip it.
        for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
            const std::size_t at = random() % (body.size() + 1);
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
            case 0:
                body.insert(at, 1, c);
                break;
            case 1:
                if (at < body.size())
                    body.erase(at, 1);
                break;
            default:
                if (at < body.size())
                    body[at] = c;
            }
        }
        const UpdateAnswer a = interpretUpdateAnswer(body, "7.0.10");
        if (a.outcome != UpdateOutcome::NewVersion)
            continue;
        ++taken;
        EXPECT_TRUE(std::regex_match(a.version, strict)) << a.version;
        EXPECT_LE(a.version.size(), kMaxUpdateVersionLength);
        const std::string announced = "NEW VERSION: " + a.version;
        // An accepted version must come from a body that is exactly the announcement, with at most
        // one trailing line ending.
        EXPECT_TRUE(body == announced || body == announced + "\n" || body == announced + "\r\n") << body;
    }
    // This guards against mutations so heavy that the accepting path is never tested at all.
    EXPECT_GT(taken, 100);  // the run reaches the accepting path, too
}

// Credentials of the session are sent only when the configured proxy's host:port equals the one
// they belong to. User data written into PROXY ("old:secret@") is dropped from the proxy; because
// the host matches, the session's credentials are used instead. caFile stays empty, which leaves
// verification to the system store.
TEST(UpdateCheckTest, RequestFromTheSettings)
{
    const struct {
        const char* proxy;          // PROXY
        const char* sessionProxy;   // the address the session's credentials belong to
        const char* expectedProxy;
        bool credentialsSent;
    } cases[] = {
            {"", "", "", false},
            {"proxy.example:3128", "proxy.example:3128", "proxy.example:3128", true},
            {"other.example:8080", "proxy.example:3128", "other.example:8080", false},
            {"old:secret@proxy.example:3128", "proxy.example:3128", "proxy.example:3128", true},
    };
    for (bool test : {false, true}) {
        for (const auto& c : cases) {
            Preferences prefs;
            prefs.setString(PROXY, c.proxy);
            // sessionProxyCredentials() is shared state assigned through a reference. It is reset
            // after the loops so later tests do not inherit it.
            sessionProxyCredentials() = ProxyParts{c.sessionProxy, "anna", "s3cret"};
            const UpdateRequest r = updateRequestFromSettings(prefs, test);
            EXPECT_EQ(r.address, updateQueryAddress(updateEndpoint(test), APP_VERSION.utf8_string()));
            EXPECT_EQ(r.runningVersion, "7.0.10");
            EXPECT_EQ(r.proxy, c.expectedProxy) << c.proxy;
            EXPECT_EQ(r.proxyUser, c.credentialsSent ? "anna" : "") << c.proxy;
            EXPECT_EQ(r.proxyPassword, c.credentialsSent ? "s3cret" : "") << c.proxy;
            EXPECT_TRUE(r.caFile.empty());
        }
    }
    sessionProxyCredentials() = ProxyParts();
}

// Only "de" gets a page of its own. Any other code falls back to the English page, including an
// empty one, "NONE", or one holding path segments.
TEST(UpdateCheckTest, DownloadLinkIsTheProgramsOwnHttpsPage)
{
    EXPECT_EQ(updateDownloadLink("de"), "https://www.velloro.org/de/download");
    for (const char* code : {"en", "fr", "", "de/../../x", "NONE"})
        EXPECT_EQ(updateDownloadLink(code), "https://www.velloro.org/en/download") << code;
}

class UpdateServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test in this fixture needs the certificates made at test time; a null result means
        // they could not be created.
        ASSERT_NE(certificates(), nullptr) << "openssl could not make the test certificates";
    }
    UpdateRequest request(const std::string& address) const
    {
        UpdateRequest r;
        r.address = address;
        r.runningVersion = "7.0.10";
        r.caFile = certificates()->caFile;
        // Ten seconds is ample for the local server; the timeout tests shorten it on their own
        // copy of the request.
        r.timeout = std::chrono::milliseconds(10000);
        return r;
    }
    std::string query(const HttpsServer& server) const
    {
        return updateQueryAddress(server.origin() + "/index.php", "7.0.10");
    }
};

TEST_F(UpdateServerTest, SendsTheQueryOfEachEndpointByteForByte)
{
    for (bool test : {false, true}) {
        HttpsServer server;
        server.setReply({200, "NEW VERSION: 7.1.0"});
        // The path of each real endpoint is joined onto the local server's origin. This way the
        // request line actually sent for that endpoint can be checked.
        const std::string endpoint = server.origin() + afterOrigin(updateEndpoint(test));
        const UpdateAnswer a = fetchUpdateAnswer(request(updateQueryAddress(endpoint, APP_VERSION.utf8_string())));
        EXPECT_EQ(a.outcome, UpdateOutcome::NewVersion) << a.reason;
        const std::vector<std::string> expected = {test ? "GET /test/index.php?os=win&v=7.0.10 HTTP/1.1"
                                                        : "GET /index.php?os=win&v=7.0.10 HTTP/1.1"};
        // A single request line shows the fetch sent one GET and nothing more.
        EXPECT_EQ(server.requestLines(), expected);
        EXPECT_TRUE(server.sawHeader("Host"));
        // With no proxy configured, no proxy header may reach the server.
        EXPECT_FALSE(server.sawHeader("Proxy-Authorization"));
    }
}

TEST_F(UpdateServerTest, AnswersOfTheServer)
{
    // The body is 18 characters plus 300 spaces, 318 bytes, and must be rejected as too large
    // whatever the third field of the reply holds. The size limit is therefore below 318 bytes.
    const std::string big = "NEW VERSION: 7.1.0" + std::string(300, ' ');
    const struct {
        Reply reply;
        UpdateOutcome outcome;
        // An empty reasonPart is found at position 0 in any reason, so the find check below passes
        // for the outcomes other than Failed.
        const char* reasonPart;  // Failed: in the reason
    } cases[] = {
            {{200, "NEW VERSION: 7.1.0"}, UpdateOutcome::NewVersion, ""},
            {{200, "NEW VERSION: 7.1.0\n", true}, UpdateOutcome::NewVersion, ""},
            {{200, "new version: 7.1.0"}, UpdateOutcome::NoUpdate, ""},
            {{200, ""}, UpdateOutcome::NoUpdate, ""},
            {{200, std::string("\x89PNG\r\n\x1a\n\0\0garbage", 17)}, UpdateOutcome::NoUpdate, ""},
            {{200, "NEW VERSION: 7.1.0.exe"}, UpdateOutcome::Refused, ""},
            {{404, "NEW VERSION: 7.1.0"}, UpdateOutcome::Failed, "HTTP status 404"},
            {{302, ""}, UpdateOutcome::Failed, "HTTP status 302"},
            {{200, big}, UpdateOutcome::Failed, "too large"},
            {{200, big, true}, UpdateOutcome::Failed, "too large"},
    };
    for (const auto& c : cases) {
        HttpsServer server;
        server.setReply(c.reply);
        const UpdateAnswer a = fetchUpdateAnswer(request(query(server)));
        EXPECT_STREQ(outcomeName(a.outcome), outcomeName(c.outcome)) << c.reply.body << " " << a.reason;
        EXPECT_NE(a.reason.find(c.reasonPart), std::string::npos) << a.reason;
        EXPECT_EQ(a.version, a.outcome == UpdateOutcome::NewVersion ? "7.1.0" : "");
        // The one query and nothing else: no download is ever asked for.
        EXPECT_EQ(server.requestLines().size(), 1u) << c.reply.body;
    }
}

TEST_F(UpdateServerTest, CertificatesAndAddresses)
{
    const struct {
        const char* certificate;
        const char* host;       // in the address
        bool trustTestCa;       // false: the system's store only
        bool accepted;
    } cases[] = {
            {"server", "127.0.0.1", true, true},
            {"server", "localhost", true, true},
            {"selfsigned", "127.0.0.1", true, false},
            {"othername", "127.0.0.1", true, false},
            {"server", "127.0.0.1", false, false},
    };
    for (const auto& c : cases) {
        HttpsServer server(c.certificate);
        server.setReply({200, "NEW VERSION: 7.1.0"});
        UpdateRequest r = request(updateQueryAddress(
                "https://" + std::string(c.host) + ":" + std::to_string(server.port()) + "/index.php", "7.0.10"));
        if (!c.trustTestCa)
            r.caFile.clear();
        const UpdateAnswer a = fetchUpdateAnswer(r);
        const std::string what = std::string(c.certificate) + " " + c.host;
        if (c.accepted) {
            EXPECT_EQ(a.outcome, UpdateOutcome::NewVersion) << what << ": " << a.reason;
            EXPECT_EQ(server.requestLines().size(), 1u) << what;
        } else {
            EXPECT_EQ(a.outcome, UpdateOutcome::Failed) << what;
            EXPECT_NE(a.reason.find("TLS handshake"), std::string::npos) << what << ": " << a.reason;
            EXPECT_TRUE(server.requestLines().empty()) << what;
        }
    }
    // Only https, and no user name in the address.
    HttpsServer server;
    // These addresses are refused before any connection is made: a plain http scheme, a user name
    // before the host, port 99999 (above 65535), and a bare path with no scheme.
    for (const std::string& address : {"http://127.0.0.1:" + std::to_string(server.port()) + "/index.php",
                                       "https://user@127.0.0.1:" + std::to_string(server.port()) + "/index.php",
                                       std::string("https://127.0.0.1:99999/index.php"), std::string("index.php")}) {
        const UpdateAnswer a = fetchUpdateAnswer(request(address));
        EXPECT_EQ(a.outcome, UpdateOutcome::Failed) << address;
        EXPECT_NE(a.reason.find("not a valid https address"), std::string::npos) << a.reason;
    }
    EXPECT_TRUE(server.requestLines().empty());
}

TEST_F(UpdateServerTest, SlowServerTimesOut)
{
    HttpsServer server;
    // The reply is held back far past the two-second timeout set below. release() is called before
    // the server goes out of scope.
    server.setReply({200, "NEW VERSION: 7.1.0", false, 60000});
    UpdateRequest r = request(query(server));
    r.timeout = std::chrono::milliseconds(2000);
    const UpdateAnswer a = fetchUpdateAnswer(r);
    EXPECT_EQ(a.outcome, UpdateOutcome::Failed);
    EXPECT_EQ(a.reason, "timed out while waiting for the answer");
    EXPECT_EQ(server.requestLines().size(), 1u);
    server.release();
}

// A name lookup that hangs until the test lets it go.
struct HangingResolver {
    std::mutex mutex;
    std::condition_variable go;
    bool released = false;
    bool called = false;
    std::vector<std::string> resolve()
    {
        std::unique_lock<std::mutex> lock(mutex);
        called = true;
        // The predicate form returns at once if release came before the wait, and it sleeps again
        // after a spurious wake-up.
        go.wait(lock, [this] { return released; });
        return {"127.0.0.1"};
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The flag is set under the same mutex the waiter uses, so the notify cannot slip in
        // between its check and its sleep.
        released = true;
        go.notify_all();
    }
};

TEST_F(UpdateServerTest, NameResolutionTimesOutOrFails)
{
    HttpsServer server;
    server.setReply({200, "NEW VERSION: 7.1.0"});
    auto hanging = std::make_shared<HangingResolver>();
    UpdateRequest r = request(query(server));
    r.timeout = std::chrono::milliseconds(2000);
    r.resolve = [hanging](const std::string&) { return hanging->resolve(); };
    const UpdateAnswer a = fetchUpdateAnswer(r);
    EXPECT_EQ(a.outcome, UpdateOutcome::Failed);
    EXPECT_EQ(a.reason, "timed out while resolving the name");
    EXPECT_TRUE(hanging->called);
    // A lookup that returns after the timeout connects nowhere.
    hanging->release();
    // A lookup that finds nothing fails with "name not found". The supplied resolver is used even
    // though the host is a literal IP address.
    r.resolve = [](const std::string&) { return std::vector<std::string>(); };
    EXPECT_EQ(fetchUpdateAnswer(r).reason, "name not found: 127.0.0.1");
    // Neither lookup, the late one or the empty one, leads to a connection to the server.
    EXPECT_TRUE(server.requestLines().empty());
}

TEST_F(UpdateServerTest, CancelEndsTheWaitAtOnce)
{
    HttpsServer server;
    server.setReply({200, "NEW VERSION: 7.1.0", false, 60000});
    UpdateRequest r = request(query(server));
    r.timeout = std::chrono::milliseconds(60000);
    UpdateFetch fetch(r);
    std::thread canceller([&] {
        // The canceller polls until the server has seen the GET. The cancel therefore comes while
        // the fetch waits for an answer held back 60 seconds, not before it connects.
        while (server.requestLines().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        fetch.cancel();
    });
    const UpdateAnswer a = fetch.wait();
    canceller.join();
    EXPECT_EQ(a.outcome, UpdateOutcome::Failed);
    EXPECT_EQ(a.reason, "cancelled");
    server.release();
}

// The proxy receives a CONNECT to the server's host:port, with Basic credentials built from the
// user and the password. The password contains ":". The tunnelled GET reaches the server carrying
// neither a Proxy-Authorization nor an Authorization header.
TEST_F(UpdateServerTest, ProxyGetsItsCredentialsAndTheServerNone)
{
    HttpsServer server;
    server.setReply({200, "NEW VERSION: 7.1.0"});
    {
        ConnectProxy proxy;
        UpdateRequest r = request(query(server));
        r.proxy = proxy.address();
        r.proxyUser = "anna";
        r.proxyPassword = "s3:cret";
        const UpdateAnswer a = fetchUpdateAnswer(r);
        EXPECT_EQ(a.outcome, UpdateOutcome::NewVersion) << a.reason;
        ASSERT_EQ(proxy.heads().size(), 1u);
        const std::string head = proxy.heads()[0];
        // rfind with position 0 returns 0 only when the head starts with this CONNECT line, which
        // makes it a starts-with check.
        EXPECT_EQ(head.rfind("CONNECT 127.0.0.1:" + std::to_string(server.port()) + " HTTP/1.1\r\n", 0), 0u) << head;
        EXPECT_NE(head.find("Proxy-Authorization: Basic YW5uYTpzMzpjcmV0\r\n"), std::string::npos) << head;
        EXPECT_EQ(server.requestLines(), std::vector<std::string>{"GET /index.php?os=win&v=7.0.10 HTTP/1.1"});
        EXPECT_FALSE(server.sawHeader("Proxy-Authorization"));
        EXPECT_FALSE(server.sawHeader("Authorization"));
    }
    {
        ConnectProxy proxy;  // without credentials none are sent
        UpdateRequest r = request(query(server));
        r.proxy = proxy.address();
        EXPECT_EQ(fetchUpdateAnswer(r).outcome, UpdateOutcome::NewVersion);
        ASSERT_EQ(proxy.heads().size(), 1u);
        EXPECT_EQ(proxy.heads()[0].find("Proxy-Authorization"), std::string::npos);
    }
    {
        // A proxy that answers 407 ends the fetch, and the reason names the status.
        ConnectProxy proxy(407);
        UpdateRequest r = request(query(server));
        r.proxy = proxy.address();
        EXPECT_EQ(fetchUpdateAnswer(r).reason, "the proxy answered 407");
    }
    // Each of these is refused as "not host:port": a missing port, an empty port, a user name, a
    // port that is not a number, IPv6 without brackets, an unclosed bracket, and a space in the
    // host.
    for (const char* bad : {"proxy.example", "proxy.example:", "a@proxy.example:80", "proxy.example:http", "::1:8080",
                            "[::1:8080", "proxy example:80"}) {
        UpdateRequest r = request(query(server));
        r.proxy = bad;
        const UpdateAnswer a = fetchUpdateAnswer(r);
        EXPECT_NE(a.reason.find("not host:port"), std::string::npos) << bad << ": " << a.reason;
    }
    // Only the two successful tunnels reached the server. The 407 proxy and the malformed proxy
    // settings never got a request through.
    EXPECT_EQ(server.requestLines().size(), 2u);
}

}  // namespace
