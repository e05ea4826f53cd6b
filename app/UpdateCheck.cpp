/*
 * Asks an HTTPS endpoint whether a newer version exists and reads the one-line answer strictly.
 * UpdateFetch parses the address and proxy, then runs exchange on a detached thread through a
 * dynamically loaded HTTPS module, while wait() blocks on the shared State until the answer, the
 * deadline or a cancel arrives. Both threads hold State through a shared_ptr and use its mutex. A
 * waiter that leaves abandons the State and shuts down a duplicate of the connection's socket, so
 * the exchange stops. UpdateCheck runs wait() on its own thread and posts the answer with a
 * generation number, so stopped checks deliver nothing.
 */
#include "app/UpdateCheck.h"

#include "app/HttpsExchange.h"
#include "app/SupportMail.h"
#include "core/Version.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

const char* const UPDATE_ENDPOINT = "https://update.velloro.org/index.php";
const char* const UPDATE_TEST_ENDPOINT = "https://update.velloro.org/test/index.php";

std::string updateEndpoint(bool test)
{
    return test ? UPDATE_TEST_ENDPOINT : UPDATE_ENDPOINT;
}

// The version is percent-encoded: "7.1.0-beta 2" is sent as "v=7.1.0-beta%202".
std::string updateQueryAddress(const std::string& endpoint, const std::string& version)
{
    return endpoint + "?os=win" + "&v=" + urlEncodeUtf8(wxString::FromUTF8(version)).utf8_string();
}

namespace {

const std::string kAnswerPrefix = "NEW VERSION: ";

UpdateAnswer failed(const std::string& reason)
{
    return {UpdateOutcome::Failed, {}, reason};
}

UpdateAnswer refused(const std::string& reason)
{
    return {UpdateOutcome::Refused, {}, reason};
}

// A piece of outside text made fit for a log line: printable ASCII only, and short.
std::string printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text.substr(0, 60))
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    return text.size() > 60 ? out + "..." : out;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isIdentifierChar(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// A decimal number without leading zeros that fits 32 bits, or a pre-release identifier.
bool isNumber(const std::string& part)
{
    if (part.empty() || part.size() > 9)
        return false;
    for (char c : part)
        if (!isDigit(c))
            return false;
    return part.size() == 1 || part[0] != '0';
}

// Always returns at least one part. Separators at either end or doubled give empty parts: "1..2"
// gives "1", "", "2", and "" gives one empty part, which the callers then reject.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

bool isStrictVersion(const std::string& text)
{
    // Only the first dash splits the core from the pre-release part; later dashes are identifier
    // characters. "1.2.3-rc.1" passes, "1.2" has too few numbers, "1.2.3-" has an empty
    // identifier, and "1.2.3-01" has a numeric identifier with a leading zero.
    const std::size_t dash = text.find('-');
    const std::vector<std::string> numbers = split(text.substr(0, dash), '.');
    if (numbers.size() != 3)
        return false;
    for (const std::string& n : numbers)
        if (!isNumber(n))
            return false;
    if (dash == std::string::npos)
        return true;
    for (const std::string& id : split(text.substr(dash + 1), '.')) {
        if (id.empty())
            return false;
        bool numeric = true;
        for (char c : id) {
            if (!isIdentifierChar(c))
                return false;
            numeric = numeric && isDigit(c);
        }
        if (numeric && id.size() > 1 && id[0] == '0')
            return false;
    }
    return true;
}

// Where a request goes: host, port and the request target, as sent.
using Target = HttpsHop;

bool parsePort(const std::string& text, unsigned& port)
{
    // At most five digits, so stoul cannot overflow; 0 and 65536 then fail the range check.
    if (text.empty() || text.size() > 5)
        return false;
    for (char c : text)
        if (!isDigit(c))
            return false;
    port = static_cast<unsigned>(std::stoul(text));
    return port >= 1 && port <= 65535;
}

// "host", "host:port", "[v6]" or "[v6]:port"; no user name.
bool parseAuthority(const std::string& authority, unsigned defaultPort, Target& target)
{
    if (authority.empty() || authority.find('@') != std::string::npos)
        return false;
    std::string portText;
    // Bracketed form: the host is what lies between the brackets, and anything after "]" must
    // start with a colon, so "[::1]x" fails.
    if (authority[0] == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        target.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':')
                return false;
            portText = authority.substr(close + 2);
        }
    } else {
        const std::size_t colon = authority.rfind(':');
        target.host = authority.substr(0, colon);
        if (colon != std::string::npos)
            portText = authority.substr(colon + 1);
        if (target.host.find(':') != std::string::npos)
            return false;  // an IPv6 address needs its brackets
    }
    if (target.host.empty())
        return false;
    for (char c : target.host)
        if (!(isIdentifierChar(c) || c == '.' || c == ':' || c == '_'))
            return false;
    // The proxy passes 0 as its default, so a proxy without a port reaches the constructor's port
    // check and is refused: "proxy:3128" passes, "proxy" does not.
    target.port = defaultPort;
    return portText.empty() || parsePort(portText, target.port);
}

bool parseHttpsAddress(const std::string& address, Target& target)
{
    const std::string scheme = "https://";
    if (address.compare(0, scheme.size(), scheme) != 0)
        return false;
    const std::size_t start = scheme.size();
    // The authority ends at the first "/", "?" or "#": a rest of "h:8443/a" after the scheme gives
    // host h, port 8443 and path "/a".
    const std::size_t end = address.find_first_of("/?#", start);
    if (!parseAuthority(address.substr(start, end == std::string::npos ? std::string::npos : end - start), 443,
                        target))
        return false;
    target.path = end == std::string::npos ? "/" : address.substr(end);
    // A query right after the host gets a slash, so "?x=1" becomes "/?x=1". A fragment, or any
    // blank, control or non-ASCII byte, fails the whole address.
    if (target.path[0] == '?')
        target.path = "/" + target.path;
    for (unsigned char c : target.path)
        if (c <= 0x20 || c >= 0x7f || c == '#')
            return false;
    return true;
}


std::vector<std::string> systemResolve(const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_ADDRCONFIG asks only for address families the machine has configured. A failed lookup
    // returns an empty list, and only IPv4 and IPv6 entries are turned into numeric text.
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    std::vector<std::string> addresses;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return addresses;
    for (addrinfo* a = found; a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = a->ai_family == AF_INET6
                                  ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr)
                                  : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr);
        if ((a->ai_family == AF_INET || a->ai_family == AF_INET6) && inet_ntop(a->ai_family, raw, text, sizeof text))
            addresses.emplace_back(text);
    }
    freeaddrinfo(found);
    return addresses;
}

}  // namespace

UpdateAnswer interpretUpdateAnswer(const std::string& body, const std::string& runningVersion)
{
    if (body.compare(0, kAnswerPrefix.size(), kAnswerPrefix) != 0)
        return {UpdateOutcome::NoUpdate, {}, {}};
    std::string version = body.substr(kAnswerPrefix.size());
    // At most one line break is cut, and "\r\n" is tried first so both bytes go: "NEW VERSION:
    // 7.2.0\r\n" with running "7.1.3" yields NewVersion 7.2.0, while text after a second line
    // break stays in the version and fails the strict check.
    for (const char* end : {"\r\n", "\n"}) {
        const std::string e = end;
        if (version.size() >= e.size() && version.compare(version.size() - e.size(), e.size(), e) == 0) {
            version.erase(version.size() - e.size());
            break;
        }
    }
    if (version.size() > kMaxUpdateVersionLength || !isStrictVersion(version))
        return refused("not a version: \"" + printable(version) + "\"");
    if (!Version::lessThan(Version::parse(runningVersion), Version::parse(version)))
        return refused("version " + version + " is not newer than " + printable(runningVersion));
    return {UpdateOutcome::NewVersion, version, {}};
}

// Shared by the waiter and the exchange thread; whichever lets go last frees it. The deadline is
// set before the exchange thread starts.
struct UpdateFetch::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::chrono::steady_clock::time_point deadline;
    bool done = false;
    bool cancelled = false;
    bool abandoned = false;  // nobody waits any more: the exchange stops at its next step
    int socket = -1;         // a duplicate of the connection's socket, so that the waiter can cut it
    const char* phase = "starting";
    UpdateAnswer answer;

    // False when the waiter has left.
    bool enter(const char* next)
    {
        std::lock_guard<std::mutex> lock(mutex);
        phase = next;
        return !abandoned;
    }
    long long remainingMicros() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline -
                                                                                 std::chrono::steady_clock::now());
        // Never below 1000 microseconds, so after the deadline has passed the module still gets a
        // small positive budget rather than zero or a negative one.
        return std::max<long long>(left.count(), 1000);
    }
    // Publishes the socket for cutting; false when the waiter has left.
    bool publish(int connection)
    {
        // dup runs outside the lock. An earlier copy is closed, so only the newest connection can
        // be cut, and a failed dup stores -1, which leaves nothing to cut.
        const int copy = ::dup(connection);
        std::lock_guard<std::mutex> lock(mutex);
        closeSocket();
        if (abandoned) {
            if (copy >= 0)
                ::close(copy);
            return false;
        }
        this->socket = copy;
        return true;
    }
    void closeSocket()
    {
        if (socket >= 0)
            ::close(socket);
        socket = -1;
    }
    void finish(const UpdateAnswer& result)
    {
        std::lock_guard<std::mutex> lock(mutex);
        closeSocket();
        answer = result;
        done = true;
        changed.notify_all();
    }
    // With the lock held: nobody waits any more, and the connection is cut.
    void abandon()
    {
        abandoned = true;
        // Called with the lock held. shutdown, not close: the exchange thread still uses its own
        // descriptor, and its blocking reads and writes now return. The copy itself is closed
        // later by finish or publish.
        if (socket >= 0)
            ::shutdown(socket, SHUT_RDWR);
    }
};

namespace {

using State = UpdateFetch::State;
// Returned once the waiter has left; wait() has already returned its own failure by then, so only
// the State keeps this answer.
const UpdateAnswer kAbandoned = failed("abandoned");

// The HTTPS module: next to the program (a build tree) or in the program's library folder (an
// installed program); loaded once, when the first check starts.
struct HttpsModule {
    HttpsGet get = nullptr;
    std::string error;
};

const HttpsModule& httpsModule()
{
    // A function-local static, so the module is looked up once, by the first exchange thread that
    // asks, and later threads wait for that. The first place that exists decides, and a load
    // failure there ends the search; the handle is never closed, so the entry point stays valid.
    static const HttpsModule module = [] {
        HttpsModule loaded;
        std::error_code ignored;
        const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path();
        const char* const name = "libvelloro_https.so";
        const std::filesystem::path places[] = {folder / name, folder / ".." / "lib" / "velloro" / name};
        for (const std::filesystem::path& path : places) {
            if (!std::filesystem::exists(path, ignored))
                continue;
            void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* why = ::dlerror();
                loaded.error = "the HTTPS module cannot be loaded: " + std::string(why ? why : path.string());
                return loaded;
            }
            loaded.get = reinterpret_cast<HttpsGet>(::dlsym(handle, VELLORO_HTTPS_ENTRY));
            if (!loaded.get)
                loaded.error = "the HTTPS module has no entry point: " + path.string();
            return loaded;
        }
        loaded.error = "the HTTPS module is missing (" + places[0].string() + ", " +
                       places[1].lexically_normal().string() + ")";
        return loaded;
    }();
    return module;
}

UpdateAnswer exchange(State& state, const UpdateRequest& request, const Target& target, const Target* proxy)
{
    if (!state.enter("loading the HTTPS module"))
        return kAbandoned;
    const HttpsModule& module = httpsModule();
    if (!module.get)
        return failed(module.error);
    HttpsCall call;
    call.target = target;
    call.proxy = proxy;
    call.proxyUser = request.proxyUser;
    call.proxyPassword = request.proxyPassword;
    call.caFile = request.caFile;
    call.maxBodyBytes = request.maxBodyBytes;
    call.resolve = request.resolve;
    // These callbacks capture the State by reference; it stays alive because runExchange holds a
    // shared_ptr to it for the whole call.
    call.enter = [&state](const char* phase) { return state.enter(phase); };
    call.publish = [&state](int connection) { return state.publish(connection); };
    call.remainingMicros = [&state] { return state.remainingMicros(); };
    HttpsResult result;
    module.get(call, result);
    switch (result.outcome) {
    case HttpsOutcome::Abandoned:
        return kAbandoned;
    case HttpsOutcome::Failed:
        return failed(result.reason);
    case HttpsOutcome::Body:
        break;
    }
    if (result.body.size() > request.maxBodyBytes)
        return failed("answer too large");
    return interpretUpdateAnswer(result.body, request.runningVersion);
}

void runExchange(std::shared_ptr<State> state, UpdateRequest request, Target target, std::optional<Target> proxy)
{
    UpdateAnswer answer;
    try {
        // Any exception becomes Failed and names the phase it happened in. finish always runs, so
        // a waiting caller gets a result as soon as the exchange ends.
        answer = exchange(*state, request, target, proxy ? &*proxy : nullptr);
    } catch (const std::exception& e) {
        answer = failed(std::string(state->phase) + ": " + e.what());
    }
    state->finish(answer);
}

}  // namespace

UpdateFetch::UpdateFetch(const UpdateRequest& request) : state_(std::make_shared<State>())
{
    // The deadline counts from construction, so parsing and starting the thread also use up the
    // timeout.
    state_->deadline = std::chrono::steady_clock::now() + request.timeout;
    Target target;
    std::optional<Target> proxy;
    // A bad address or proxy finishes at once without a thread, so wait() returns that failure
    // immediately.
    if (!parseHttpsAddress(request.address, target)) {
        state_->finish(failed("not a valid https address: " + printable(request.address)));
        return;
    }
    if (!request.proxy.empty()) {
        proxy.emplace();
        if (!parseAuthority(request.proxy, 0, *proxy) || proxy->port == 0) {
            state_->finish(failed("the proxy is not host:port: " + printable(request.proxy)));
            return;
        }
    }
    UpdateRequest copy = request;
    if (!copy.resolve)
        copy.resolve = systemResolve;
    try {
        // Detached: nothing joins it, and it works on its own copies of the request and the
        // targets.
        std::thread(runExchange, state_, std::move(copy), std::move(target), std::move(proxy)).detach();
    } catch (const std::system_error& e) {
        state_->finish(failed(e.what()));
    }
}

UpdateFetch::~UpdateFetch()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Only an unfinished exchange is abandoned: it stops at its next enter or publish, and its
    // socket is cut.
    if (!state_->done)
        state_->abandon();
}

UpdateAnswer UpdateFetch::wait()
{
    State& s = *state_;
    std::unique_lock<std::mutex> lock(s.mutex);
    // done is tested before cancelled, so an answer that came before the cancel is still returned.
    // On a timeout the reason names the phase last entered, such as "timed out while loading the
    // HTTPS module".
    s.changed.wait_until(lock, s.deadline, [&s] { return s.done || s.cancelled; });
    if (s.done)
        return s.answer;
    s.abandon();
    if (s.cancelled)
        return failed("cancelled");
    return failed(std::string("timed out while ") + s.phase);
}

void UpdateFetch::cancel()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Only sets the flag and wakes wait(); the connection is cut later, by wait() through abandon
    // or by the destructor.
    state_->cancelled = true;
    state_->changed.notify_all();
}

UpdateAnswer fetchUpdateAnswer(const UpdateRequest& request)
{
    return UpdateFetch(request).wait();
}

UpdateCheck::UpdateCheck(Receiver receiver) : handOff_(std::move(receiver)) {}

UpdateCheck::~UpdateCheck()
{
    stop();
}

void UpdateCheck::start(const UpdateRequest& request)
{
    stop();
    // The generation is taken before the fetch starts, so the answer carries the number that was
    // current at start, and a later stop or start makes it stale.
    const uint64_t generation = handOff_.nextGeneration();
    auto fetch = std::make_shared<UpdateFetch>(request);
    fetch_ = fetch;
    // The waiter captures this, which is why stop() joins it before the object goes.
    waiter_ = std::thread([this, fetch, generation] { handOff_.post(fetch->wait(), generation); });
}

void UpdateCheck::stop()
{
    // The generation is bumped before cancel and join, so an answer posted in between is already
    // stale.
    handOff_.nextGeneration();  // an answer still on its way is dropped
    if (fetch_)
        fetch_->cancel();
    if (waiter_.joinable())
        waiter_.join();  // returns at once: the waiter never waits for the network after cancel()
    fetch_.reset();
}
