// The messages on the shell's request socket, in both directions, and the two ends of
// it without any window toolkit: the running program listens, a second start sends.
//
// A request goes as a 4-byte length (most significant byte first) followed by that
// many bytes of UTF-8 text; the answer is one byte, '1' when the program carried the
// whole request out, '0' when it did not (refused it, or a file could not be opened
// or printed). The answer comes once the request has been carried out, which may be
// after the channel handed it on (CDdeReply). A length over kMaxDdeRequestBytes is refused
// as soon as its 4 bytes are in, before anything is reserved for the text: no message
// makes the program hold more than the limit. An empty request asks only whether a
// program listens; it is answered '1' and carries nothing out.
//
// The socket is the user's alone: its file has mode 0600 in a private folder
// (DdeSocketPath), and each end checks that the other runs as the same user.
//
// A connection that has not sent its whole message kDdeMessageTimeout after it was
// accepted is closed, so that connections left hanging cannot hold every place.
// (A test may give the channel a limit of its own, SetMessageTimeout.)
// A socket file is only ever removed when nothing listens on it (listening) or when
// it is still the one this program made (at its end): a program that still runs
// keeps its socket.
#pragma once

#include "app/DdeCommands.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

inline constexpr std::size_t kDdeLengthBytes = 4;
inline constexpr char kDdeAnswerDone = '1';
inline constexpr char kDdeAnswerRefused = '0';
// A second start waits this long for the running program to carry its request out
// (opening a large document; a message box it shows meanwhile waits for the user).
inline constexpr int kDdeAnswerTimeoutMs = 600'000;
// The question whether a program listens is answered at once by a program that runs.
inline constexpr int kDdePingTimeoutMs = 5'000;
// Connections the running program keeps open at once; more are closed unread.
inline constexpr std::size_t kMaxDdeConnections = 16;
// Time a connection has for its whole message.
inline constexpr std::chrono::seconds kDdeMessageTimeout{5};

// The time the channel reads the deadlines from; the tests drive their own.
using DdeClock = std::function<std::chrono::steady_clock::time_point()>;

// The bytes of one request as they go on the socket.
std::string FrameDdeRequest(std::string_view request);

// Collects one request from the bytes as they arrive.
class CDdeFrameReader {
public:
    enum class State { reading, complete, refused };

    // Takes bytes of the connection; answers how many it used (none once the request
    // is complete or refused).
    std::size_t Feed(std::span<const char> bytes);
    State GetState() const { return m_state; }
    // The request's text, once complete.
    const std::string& GetRequest() const { return m_request; }
    // What the reader holds for the text so far: never more than the limit.
    std::size_t GetReservedBytes() const { return m_request.capacity(); }

private:
    std::array<unsigned char, kDdeLengthBytes> m_length{};
    std::size_t m_lengthBytes = 0;
    std::uint32_t m_expected = 0;
    std::string m_request;
    State m_state = State::reading;
};

// The answer to one request, sent once: Send, or '0' when it goes unsent. It holds
// the connection until then, so a request may be answered after its handler has
// returned (a print that runs once the socket's event is done with).
class CDdeReply {
public:
    explicit CDdeReply(int fd) : m_fd(fd) {}
    ~CDdeReply();
    CDdeReply(const CDdeReply&) = delete;
    CDdeReply& operator=(const CDdeReply&) = delete;

    // Answers '1' (done) or '0' and closes the connection; later calls do nothing.
    void Send(bool done);

private:
    int m_fd;
};

// The running program's end: a listening socket and the connections it accepted,
// all non-blocking. The window thread watches the descriptors and calls in when one
// has something to read.
class CDdeChannel {
public:
    // Carries the request out and tells whether it was.
    using Handler = std::function<bool(const std::vector<DdeCommand>&)>;
    // Carries the request out, now or later, and answers through the reply.
    using DeferringHandler = std::function<void(const std::vector<DdeCommand>&, std::shared_ptr<CDdeReply>)>;
    enum class Progress { waiting, ready, closed };

    enum class ListenResult {
        listening,
        taken,    // a program accepts connections there: it is left alone
        failed,   // no socket can be made there
    };

    explicit CDdeChannel(Handler handler, DdeClock clock = std::chrono::steady_clock::now);
    explicit CDdeChannel(DeferringHandler handler, DdeClock clock = std::chrono::steady_clock::now);
    ~CDdeChannel();
    CDdeChannel(const CDdeChannel&) = delete;
    CDdeChannel& operator=(const CDdeChannel&) = delete;

    // Listens on the socket. A socket file there is replaced only when connecting to
    // it is refused (its program ended without removing it); any other file is left.
    ListenResult Listen(const std::string& socketPath);
    int GetListenDescriptor() const { return m_listenFd; }
    // Accepts a waiting connection: its descriptor to watch, or -1 when none waits or
    // it was closed at once (another user's, or too many open).
    int Accept();
    // Reads what the connection has sent: waiting for more, ready (the request is
    // in: stop watching it and call Answer), or closed (refused or broken off; the
    // descriptor is gone: stop watching it).
    Progress Read(int fd);
    // Hands a ready request to the handler, which answers it (a malformed one is
    // answered '0' here); the connection closes once it is answered.
    void Answer(int fd);
    // Closes the connections whose time for their message has run out; `forget` is
    // told each descriptor before it closes (to stop watching it).
    void CloseLateConnections(const std::function<void(int)>& forget);
    // Open connections.
    std::size_t GetConnectionCount() const { return m_connections.size(); }
    // The time a connection has for its whole message, kDdeMessageTimeout unless a test
    // sets another; it counts from each connection's acceptance, open ones included.
    void SetMessageTimeout(std::chrono::steady_clock::duration limit) { m_messageTimeout = limit; }

private:
    struct Connection {
        CDdeFrameReader reader;
        std::chrono::steady_clock::time_point accepted;
    };
    void Close(int fd);

    DeferringHandler m_handler;
    DdeClock m_clock;
    std::chrono::steady_clock::duration m_messageTimeout = kDdeMessageTimeout;
    int m_listenFd = -1;
    std::string m_socketPath;
    // The socket file this program made, as bind() left it.
    dev_t m_socketDevice = 0;
    ino_t m_socketInode = 0;
    std::map<int, Connection> m_connections;
};

// What became of a request handed to the program on the socket.
enum class DdeDelivery {
    done,        // carried out
    refused,     // the program refused it
    noListener,  // nothing listens there
    noAnswer,    // something accepted the connection but gave no answer
};

// Delivers a request to the program listening on the socket; false when none
// answers, the listener is another user's, or the program refused it.
bool SendDdeRequest(const std::string& socketPath, const std::string& request);
// The same, telling what became of it. A listener of another user counts as one
// that gives no answer.
DdeDelivery DeliverDdeRequest(const std::string& socketPath, const std::string& request);
// True when a program of this user listens on the socket and answers.
bool DdeServerAnswers(const std::string& socketPath);

} // namespace glyph
