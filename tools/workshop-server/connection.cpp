// One client connection. Every wait has a bound: the quiet time before a request, one deadline for its whole
// head and body (not a time per read, which a client trickling bytes would renew for ever), and one for the
// reply. Bodies are counted against their limit as they arrive, in any framing; compressed ones are refused
// unread, since unpacking could make them any size and the game never sends them.
#include "tools/workshop-server/connection.h"

#include <boost/asio/dispatch.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <memory>
#include <optional>

namespace qv {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

constexpr const char* kServicePath = "/quorvane/v1";
// After a refusal the rest of what the client sends is read and dropped for a while, so that it sees the
// refusal instead of a reset connection.
constexpr size_t kDrainLimit = 1 << 20;
constexpr size_t kReadPiece = 1024; // a request line is far shorter; a longer request reads on

struct Connection {
    beast::tcp_stream stream;
    beast::flat_buffer buffer{kWorkshopHeadLimit + kWorkshopBodyLimit};
    std::optional<http::request_parser<http::string_body>> parser;
    http::response<http::string_body> reply;
    bool refused = false;
    size_t drained = 0;
    WorkshopState& state;
    WorkshopLimits limits;

    Connection(tcp::socket socket, WorkshopState& state, const WorkshopLimits& limits)
        : stream(std::move(socket)), state(state), limits(limits) {}
};
using ConnectionPtr = std::shared_ptr<Connection>;

void awaitRequest(const ConnectionPtr& c);

void endConnection(Connection& c) {
    beast::error_code ignored;
    c.stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    c.stream.close();
}

void drainSome(const ConnectionPtr& c) {
    c->buffer.clear();
    c->stream.async_read_some(c->buffer.prepare(kReadPiece), [c](beast::error_code ec, size_t read) {
        c->drained += read;
        if (ec || c->drained > kDrainLimit) return endConnection(*c);
        drainSome(c);
    });
}

void sendReply(const ConnectionPtr& c) {
    c->reply.prepare_payload();
    c->stream.expires_after(c->limits.reply);
    http::async_write(c->stream, c->reply, [c](beast::error_code ec, size_t) {
        if (ec) return endConnection(*c);
        if (c->refused) {
            beast::error_code ignored;
            c->stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
            c->stream.expires_after(c->limits.quiet);
            return drainSome(c);
        }
        if (!c->reply.keep_alive()) return endConnection(*c);
        awaitRequest(c);
    });
}

void refuse(const ConnectionPtr& c, http::status status) {
    c->reply = http::response<http::string_body>(status, 11);
    c->reply.keep_alive(false);
    c->refused = true;
    sendReply(c);
}

// Broken requests are refused with their status; a client that went away or ran out of time is dropped.
void failed(const ConnectionPtr& c, beast::error_code ec) {
    if (ec == http::error::body_limit) return refuse(c, http::status::payload_too_large);
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
        return refuse(c, http::status::request_header_fields_too_large);
    const bool malformed = ec.category() == beast::error_code(http::error::bad_method).category() &&
                           ec != http::error::end_of_stream && ec != http::error::partial_message;
    if (malformed) return refuse(c, http::status::bad_request);
    endConnection(*c);
}

// Only an identity body is read; a transfer coding other than chunked is a compression too.
bool plainBody(const http::request_parser<http::string_body>::value_type& head) {
    for (auto [field, end] = head.equal_range(http::field::content_encoding); field != end; ++field)
        if (!beast::iequals(field->value(), "identity")) return false;
    for (auto [field, end] = head.equal_range(http::field::transfer_encoding); field != end; ++field)
        if (!beast::iequals(field->value(), "chunked")) return false;
    return true;
}

void answer(const ConnectionPtr& c) {
    http::request<http::string_body> request = c->parser->release();
    c->reply = http::response<http::string_body>(http::status::not_found, request.version());
    if (request.method() == http::verb::post && request.target() == kServicePath) {
        c->reply.result(http::status::ok);
        c->reply.set(http::field::content_type, "text/plain");
        c->reply.body() = dispatchLine(c->state, request.body());
    }
    c->reply.keep_alive(request.keep_alive());
    sendReply(c);
}

void readBody(const ConnectionPtr& c) {
    http::async_read(c->stream, c->buffer, *c->parser, [c](beast::error_code ec, size_t) {
        if (ec) return failed(c, ec);
        answer(c);
    });
}

void readHead(const ConnectionPtr& c) {
    http::async_read_header(c->stream, c->buffer, *c->parser, [c](beast::error_code ec, size_t) {
        if (ec) return failed(c, ec);
        if (!plainBody(c->parser->get())) return refuse(c, http::status::unsupported_media_type);
        readBody(c);
    });
}

// The request's deadline starts with the wait for it, so a silent client is gone after the quiet time and
// a slow one once the deadline has passed, however it spaces its bytes.
void awaitRequest(const ConnectionPtr& c) {
    c->parser.emplace();
    c->parser->header_limit(kWorkshopHeadLimit);
    c->parser->body_limit(kWorkshopBodyLimit);
    const auto deadline = std::chrono::steady_clock::now() + c->limits.request;
    if (c->buffer.size() > 0) { // the next request came with the last one
        c->stream.expires_at(deadline);
        return readHead(c);
    }
    c->stream.expires_after(
        std::min<std::chrono::steady_clock::duration>(c->limits.quiet, c->limits.request));
    c->stream.async_read_some(c->buffer.prepare(kReadPiece),
                              [c, deadline](beast::error_code ec, size_t read) {
                                  if (ec) return endConnection(*c);
                                  c->buffer.commit(read);
                                  c->stream.expires_at(deadline);
                                  readHead(c);
                              });
}

} // namespace

void serveConnection(tcp::socket socket, WorkshopState& state, const WorkshopLimits& limits) {
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    auto c = std::make_shared<Connection>(std::move(socket), state, limits);
    net::dispatch(c->stream.get_executor(), [c] { awaitRequest(c); });
}

} // namespace qv
