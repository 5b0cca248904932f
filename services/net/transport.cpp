// postRequest over libcurl: one easy handle per request, nothing reused, fixed headers, strict status and
// size.
#include "services/net/transport.h"

#include <curl/curl.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace qv {

namespace {

// Sends one text line as an HTTP POST and returns the reply body, or throws with a short fixed
// text. postRequestTo sets up a new curl handle and a Transfer on its own stack, and curl calls
// onProgress and onBody with that Transfer while curl_easy_perform blocks. The callbacks can only
// make the transfer end with an error; the code after it chooses the text from the HTTP status,
// the tooLarge flag and the connect time. initNetwork has to come before any handle is made, so
// postRequestTo calls it first.
constexpr long kConnectTimeoutMs = 8000;  // name resolution 4 s plus connect 4 s
constexpr long kStallSeconds = 5;         // send or receive making no progress
constexpr long kOverallTimeoutMs = 18000; // a trickling server cannot hold a shutdown wait for ever

[[noreturn]] void fail(const char* text) {
    throw std::runtime_error(text);
}

struct Transfer {
    CURL* curl = nullptr;
    std::string body;
    bool tooLarge = false;
    // Starts at -1, which no real byte count equals, so the first progress call restarts the
    // clock.
    curl_off_t moved = -1; // bytes sent plus received when last seen
    std::chrono::steady_clock::time_point movedAt;
};

// Stops a transfer once no byte has moved either way for the stall limit (curl's own check is an average).
int onProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
    auto* transfer = static_cast<Transfer*>(user);
    auto now = std::chrono::steady_clock::now();
    curl_off_t connected = 0;
    bool connecting = curl_easy_getinfo(transfer->curl, CURLINFO_CONNECT_TIME_T, &connected) == CURLE_OK &&
                      connected == 0; // resolving and connecting have their own limit
    // While connecting, movedAt is renewed on every call, so the stall limit starts counting only
    // once the connection stands. If the last byte moved at 10 s, a call at 14 s returns 0 and one
    // at 15 s returns 1, which makes curl abort.
    if (connecting || received + sent != transfer->moved) {
        transfer->moved = received + sent;
        transfer->movedAt = now;
        return 0;
    }
    return now - transfer->movedAt >= std::chrono::seconds(kStallSeconds) ? 1 : 0;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t n = size * count;
    // The body of any other status is never read, however large it is.
    long status = 0;
    // Returning less than n makes curl stop with a write error.
    if (curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200)
        return 0;
    // Tested before the append, so the body never exceeds kReplyLimit: a chunk that fills it
    // exactly is kept, one byte more refuses the whole chunk.
    if (transfer->body.size() + n > kReplyLimit) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, n);
    return n;
}

// Frees the handle and the header list on every way out, including the throws of fail. The handle
// goes first because curl keeps a pointer to the list, not a copy.
struct EasyHandle {
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    ~EasyHandle() {
        if (curl != nullptr) curl_easy_cleanup(curl);
        curl_slist_free_all(headers);
    }
};

bool isConnectFailure(CURLcode code) {
    return code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ||
           code == CURLE_COULDNT_CONNECT;
}

} // namespace

bool isLocalWorkshop() {
    const char* value = std::getenv("QUORVANE_LOCAL_WORKSHOP");
    // Only the exact value "1" counts; "true" or "01" leaves the mode off.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

Endpoint localEndpoint(uint16_t port) {
    return Endpoint{"127.0.0.1", port, false};
}

Endpoint serviceEndpoint() {
    if (isLocalWorkshop()) return localEndpoint(kLocalWorkshopPort);
    return Endpoint{std::string(webHost()), 443, true};
}

void initNetwork() {
    static std::once_flag once;
    // Threads arriving together wait here until the first has finished the set-up.
    std::call_once(once, [] {
        // Without this, writing to a connection the server has closed could end the whole process.
        std::signal(SIGPIPE, SIG_IGN);
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

std::string postRequest(const std::string& line) {
    return postRequestTo(serviceEndpoint(), line);
}

std::string postRequestTo(const Endpoint& endpoint, const std::string& line) {
    initNetwork();
    EasyHandle handle;
    CURL* curl = handle.curl;
    if (curl == nullptr) fail("Network initialization failed");

    std::string url = std::string(endpoint.secure ? "https://" : "http://") + endpoint.host + ":" +
                      std::to_string(endpoint.port) + kServicePath;
    handle.headers = curl_slist_append(handle.headers, "Content-Type: text/plain");
    // Appending to a null list would start a new one, so the first result is tested before going
    // on. "Expect:" without a value stops curl from adding that header itself and waiting for a
    // go-ahead before the body.
    if (handle.headers != nullptr) handle.headers = curl_slist_append(handle.headers, "Expect:");
    if (handle.headers == nullptr) fail("Network initialization failed");

    Transfer transfer;
    transfer.curl = curl;
    transfer.movedAt = std::chrono::steady_clock::now();
    // The chain stops at the first option that fails. NOSIGNAL keeps curl from using signals for
    // timeouts, which does not suit request threads. POSTFIELDS keeps only a pointer, so line must
    // stay alive until the transfer ends. NOPROGRESS must be 0 or onProgress is never called.
    // Redirects are not followed, so one ends as a status other than 200.
    bool ok = curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_URL, url.c_str()) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, endpoint.secure ? "https" : "http") == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_HTTPHEADER, handle.headers) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_POST, 1L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_POSTFIELDS, line.data()) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(line.size())) ==
                  CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kOverallTimeoutMs) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
    if (ok && !endpoint.secure) {
        // The local server is on this machine: no proxy from the environment may come between.
        ok = curl_easy_setopt(curl, CURLOPT_PROXY, "") == CURLE_OK &&
             curl_easy_setopt(curl, CURLOPT_NOPROXY, "*") == CURLE_OK;
    }
    if (!ok) fail("Network initialization failed");

    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    bool haveStatus = curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status != 0;
    // Checked before the curl code: onBody aborts the body of an error page, and that write error
    // would otherwise be reported as "Invalid response".
    if (haveStatus && status != 200) fail("Server unavailable");
    if (code != CURLE_OK) {
        // Here haveStatus means a 200 had arrived, so the reply was too large, stalled or broke
        // off.
        if (transfer.tooLarge || haveStatus) fail("Invalid response");
        curl_off_t connected = 0;
        if (isConnectFailure(code)) fail("Connection failed");
        // This code covers the connect limit and the overall limit alike; a connect time of 0
        // tells that no connection was made.
        if (code == CURLE_OPERATION_TIMEDOUT &&
            (curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected) != CURLE_OK || connected == 0))
            fail("Connection failed");
        fail("Match request failed");
    }
    if (!haveStatus) fail("Server unavailable");
    // The body is a member, not a local variable, so without the move it would be copied.
    return std::move(transfer.body);
}

} // namespace qv
