// The request socket's messages without any window: a length is judged before
// anything is reserved for it, a refused message leaves the program answering, the
// socket is this user's alone, connections that never finish their message are
// closed when their time runs out (on a clock the test drives), and a socket file is
// removed only when no program accepts on it or when it is still the program's own.
#include "app/DdeChannel.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <fstream>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace glyph {
namespace {

std::string Length(std::uint32_t length)
{
    return {static_cast<char>(length >> 24), static_cast<char>(length >> 16), static_cast<char>(length >> 8),
            static_cast<char>(length)};
}

TEST(DdeChannel, ALengthIsJudgedBeforeAnythingIsReserved)
{
    using State = CDdeFrameReader::State;
    struct Case {
        std::string bytes;
        State state;
        const char* why;
    };
    const std::string request = "[open(\"/a.gmd\")]";
    const Case cases[] = {
        {FrameDdeRequest(request), State::complete, "a whole request"},
        {FrameDdeRequest(request).substr(0, 10), State::reading, "half a request"},
        {Length(0), State::complete, "the empty question"},
        {Length(0xFFFFFFFF), State::refused, "4 GiB asked for"},
        {Length(kMaxDdeRequestBytes + 1), State::refused, "one byte over the limit"},
        {Length(kMaxDdeRequestBytes) + "[", State::reading, "the limit itself is taken"},
    };
    for (const Case& c : cases) {
        CDdeFrameReader reader;
        // Byte by byte, as a slow sender would deliver it.
        for (char byte : c.bytes)
            reader.Feed(std::span<const char>(&byte, 1));
        EXPECT_EQ(reader.GetState(), c.state) << c.why;
        EXPECT_LE(reader.GetReservedBytes(), kMaxDdeRequestBytes + 16) << c.why;
        if (c.state == State::refused) {
            EXPECT_LT(reader.GetReservedBytes(), 64u) << c.why << ": nothing reserved for it";
        }
    }
    CDdeFrameReader reader;
    const std::string twice = FrameDdeRequest(request) + FrameDdeRequest("x");
    EXPECT_EQ(reader.Feed(twice), FrameDdeRequest(request).size()) << "it stops at the end of the request";
    EXPECT_EQ(reader.GetRequest(), request);
}

// A running program's channel served from this thread, as the window thread does.
class ChannelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::chmod(m_folder.Path().c_str(), 0700);
        ASSERT_EQ(m_channel.Listen(m_path), CDdeChannel::ListenResult::listening);
    }
    // Serves the channel until the future is ready.
    template <class T>
    T ServeUntil(std::future<T>& result)
    {
        ServeWhile([&] { return result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready; });
        return result.get();
    }
    template <class Condition>
    void ServeWhile(Condition going)
    {
        std::vector<int> watched;
        while (going()) {
            std::vector<pollfd> fds{{m_channel.GetListenDescriptor(), POLLIN, 0}};
            for (int fd : watched)
                fds.push_back({fd, POLLIN, 0});
            ::poll(fds.data(), fds.size(), 20);
            if (fds[0].revents & POLLIN)
                for (int fd = m_channel.Accept(); fd >= 0; fd = m_channel.Accept())
                    watched.push_back(fd);
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (fds[i].revents == 0)
                    continue;
                const auto progress = m_channel.Read(fds[i].fd);
                if (progress == CDdeChannel::Progress::waiting)
                    continue;
                std::erase(watched, fds[i].fd);
                if (progress == CDdeChannel::Progress::ready)
                    m_channel.Answer(fds[i].fd);
            }
        }
    }
    // Sends raw bytes on a new connection, ends its sending side and waits for the
    // answer: the byte, or nothing when the connection closed without one.
    std::optional<char> RawExchange(const std::string& bytes)
    {
        std::future<std::optional<char>> answer = std::async(std::launch::async, [this, bytes]() -> std::optional<char> {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", m_path.c_str());
            std::optional<char> result;
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
                ::shutdown(fd, SHUT_WR); // nothing more comes
                char byte = 0;
                if (::recv(fd, &byte, 1, 0) == 1)
                    result = byte;
            }
            ::close(fd);
            return result;
        });
        return ServeUntil(answer);
    }

    test::TempFolder m_folder{"dde"};
    std::string m_path = m_folder / "glyphmill.dde";
    std::vector<std::vector<DdeCommand>> m_received;
    std::chrono::steady_clock::time_point m_now{};
    // Whether a request was carried out; the answers held back instead, when set.
    std::function<bool(const std::vector<DdeCommand>&)> m_carryOut = [](const std::vector<DdeCommand>&) {
        return true;
    };
    bool m_holdAnswers = false;
    std::vector<std::shared_ptr<CDdeReply>> m_held;
    CDdeChannel m_channel{CDdeChannel::DeferringHandler(
                              [this](const std::vector<DdeCommand>& commands, std::shared_ptr<CDdeReply> reply) {
                                  m_received.push_back(commands);
                                  if (m_holdAnswers)
                                      m_held.push_back(std::move(reply));
                                  else
                                      reply->Send(m_carryOut(commands));
                              }),
                          [this] { return m_now; }};
};

// The answer tells whether the whole request was carried out: a print or print-to of
// a file that cannot be opened is answered '0', alone or after an open that was
// carried out. The actions stand in for the program's: a file opens and prints when
// it can be read.
TEST_F(ChannelFixture, TheAnswerTellsWhetherTheRequestWasCarriedOut)
{
    const std::string label = m_folder / "label.gmd";
    std::ofstream(label) << "label";
    const std::string missing = m_folder / "missing.gmd";
    const auto readable = [](const std::string& file) { return std::ifstream(file).good(); };
    const DdeActions actions{readable, readable};
    m_carryOut = [&](const std::vector<DdeCommand>& commands) { return CarryOutDdeCommands(commands, actions); };
    const struct {
        std::string request;
        char answer;
    } cases[] = {
        {"[print(\"" + label + "\")]", kDdeAnswerDone},
        {"[open(\"" + label + "\")]", kDdeAnswerDone},
        {"[print(\"" + missing + "\")]", kDdeAnswerRefused},
        {"[printto(\"" + missing + "\",\"label\",\"driver\",\"port\")]", kDdeAnswerRefused},
        {"[open(\"" + label + "\")][print(\"" + missing + "\")]", kDdeAnswerRefused},
        {"[open(\"" + missing + "\")]", kDdeAnswerRefused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RawExchange(FrameDdeRequest(c.request)), c.answer) << c.request;
    EXPECT_EQ(m_received.size(), std::size(cases));
}

// A request may be answered after its handler returned (a print that runs once the
// socket's event is done with): the sender waits for that answer, and a reply let go
// unsent answers '0'.
TEST_F(ChannelFixture, AnAnswerMayComeOnceTheRequestIsCarriedOut)
{
    m_holdAnswers = true;
    for (const bool sent : {true, false}) {
        m_held.clear();
        std::future<DdeDelivery> delivery = std::async(std::launch::async, [this] {
            return DeliverDdeRequest(m_path, "[print(\"/labels/a.gmd\")]");
        });
        ServeWhile([&] { return m_held.empty(); });
        EXPECT_EQ(delivery.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
            << "no answer before the request is carried out";
        if (sent)
            m_held.front()->Send(true);
        m_held.clear();
        EXPECT_EQ(delivery.get(), sent ? DdeDelivery::done : DdeDelivery::refused);
    }
}

TEST_F(ChannelFixture, ARefusedSizeLeavesTheProgramAnswering)
{
    struct stat socketFile {};
    ASSERT_EQ(::lstat(m_path.c_str(), &socketFile), 0);
    EXPECT_TRUE(S_ISSOCK(socketFile.st_mode));
    EXPECT_EQ(socketFile.st_mode & 0777, 0600u) << "the socket is this user's alone";

    EXPECT_EQ(RawExchange(Length(0xFFFFFFFF)), kDdeAnswerRefused);
    EXPECT_EQ(RawExchange(Length(kMaxDdeRequestBytes + 1) + std::string(100, 'x')), kDdeAnswerRefused);
    EXPECT_EQ(RawExchange(FrameDdeRequest("[open(\"unquoted)]")), kDdeAnswerRefused) << "malformed";
    EXPECT_EQ(m_channel.GetConnectionCount(), 0u);
    EXPECT_TRUE(m_received.empty());

    std::future<bool> sent = std::async(std::launch::async, [this] {
        return SendDdeRequest(m_path, MakeDdeOpenRequest({"/labels/a.gmd", "/labels/b.gmd"}));
    });
    EXPECT_TRUE(ServeUntil(sent)) << "the next request is carried out";
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].size(), 2u);
    EXPECT_EQ(m_received[0][1].args[0], "/labels/b.gmd");

    // A request at the limit is taken whole.
    const std::string longName = "/" + std::string(kMaxDdeRequestBytes - 20, 'n');
    std::future<bool> longOne = std::async(std::launch::async, [&] { return SendDdeRequest(m_path, "[open(\"" + longName + "\")]"); });
    EXPECT_TRUE(ServeUntil(longOne));
    ASSERT_EQ(m_received.size(), 2u);
    EXPECT_EQ(m_received[1][0].args[0], longName);

    std::future<bool> asked = std::async(std::launch::async, [this] { return DdeServerAnswers(m_path); });
    EXPECT_TRUE(ServeUntil(asked));
    EXPECT_EQ(m_received.size(), 2u) << "the question carries nothing out";
}

TEST_F(ChannelFixture, AConnectionBrokenOffMidwayIsForgotten)
{
    EXPECT_EQ(RawExchange(Length(100) + "[open("), std::nullopt);
    EXPECT_EQ(m_channel.GetConnectionCount(), 0u);
    EXPECT_TRUE(m_received.empty());
}

// Connects to the socket and sends the bytes, keeping the connection open.
int HoldConnection(const std::string& path, const std::string& bytes)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Every place held by a connection that sent half its message: a request finds no
// answer until their time runs out; then the program closes them and serves it.
TEST_F(ChannelFixture, HalfMessagesAreClosedWhenTheirTimeRunsOut)
{
    std::vector<int> held;
    for (std::size_t i = 0; i < kMaxDdeConnections; ++i) {
        held.push_back(HoldConnection(m_path, Length(100) + "[open(\""));
        ASSERT_GE(held.back(), 0);
    }
    ServeWhile([&] { return m_channel.GetConnectionCount() < kMaxDdeConnections; });

    std::future<DdeDelivery> blocked = std::async(std::launch::async, [this] {
        return DeliverDdeRequest(m_path, MakeDdeOpenRequest({"/labels/blocked.gmd"}));
    });
    EXPECT_EQ(ServeUntil(blocked), DdeDelivery::noAnswer) << "every place is held";

    std::vector<int> forgotten;
    m_now += kDdeMessageTimeout - std::chrono::milliseconds(1);
    m_channel.CloseLateConnections([&](int fd) { forgotten.push_back(fd); });
    EXPECT_EQ(m_channel.GetConnectionCount(), kMaxDdeConnections) << "their time has not run out yet";
    m_now += std::chrono::milliseconds(1);
    m_channel.CloseLateConnections([&](int fd) { forgotten.push_back(fd); });
    EXPECT_EQ(m_channel.GetConnectionCount(), 0u);
    EXPECT_EQ(forgotten.size(), kMaxDdeConnections) << "each is forgotten before it closes";
    for (const int fd : held) {
        char byte = 0;
        // Closed without an answer: the end of the stream, or a reset where the
        // program had not read all that was sent.
        const ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
        EXPECT_TRUE(got == 0 || (got < 0 && errno == ECONNRESET)) << got << " " << std::strerror(errno);
        ::close(fd);
    }

    std::future<bool> sent = std::async(std::launch::async, [this] {
        return SendDdeRequest(m_path, MakeDdeOpenRequest({"/labels/after.gmd"}));
    });
    EXPECT_TRUE(ServeUntil(sent));
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0][0].args[0], "/labels/after.gmd");
}

// A limit set while connections wait holds them past the usual time, counted from
// their acceptance; the usual limit put back closes those whose time has run out.
TEST_F(ChannelFixture, AMessageTimeoutSetMeanwhileCountsFromEachAcceptance)
{
    m_channel.SetMessageTimeout(std::chrono::minutes(10));
    const int early = HoldConnection(m_path, Length(100) + "[open(\"");
    ASSERT_GE(early, 0);
    ServeWhile([&] { return m_channel.GetConnectionCount() < 1; });
    m_now += 2 * kDdeMessageTimeout;
    const int late = HoldConnection(m_path, Length(100) + "[open(\"");
    ASSERT_GE(late, 0);
    ServeWhile([&] { return m_channel.GetConnectionCount() < 2; });
    std::vector<int> forgotten;
    m_channel.CloseLateConnections([&](int fd) { forgotten.push_back(fd); });
    EXPECT_TRUE(forgotten.empty()) << "both held by the long limit";

    m_channel.SetMessageTimeout(kDdeMessageTimeout);
    m_channel.CloseLateConnections([&](int fd) { forgotten.push_back(fd); });
    EXPECT_EQ(forgotten.size(), 1u) << "the one accepted before the usual time";
    EXPECT_EQ(m_channel.GetConnectionCount(), 1u);
    m_now += kDdeMessageTimeout;
    m_channel.CloseLateConnections([&](int fd) { forgotten.push_back(fd); });
    EXPECT_EQ(m_channel.GetConnectionCount(), 0u);
    ::close(early);
    ::close(late);
}

// A socket file that another program still accepts on is left to it, answering or
// not; one that refuses connections is replaced; any other file is left. At its end a
// program removes only its own socket.
TEST(DdeChannel, ASocketFileIsOnlyReplacedWhenNothingAcceptsOnIt)
{
    test::TempFolder folder("dde");
    const std::string path = folder / "glyphmill.dde";
    const auto inode = [&path] {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    const auto makeSocket = [&path](bool listening) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (listening) {
            EXPECT_EQ(::listen(fd, 4), 0);
        }
        return fd;
    };
    const CDdeChannel::Handler none = [](const std::vector<DdeCommand>&) { return true; };

    // A program that accepts (the kernel queues the connection) and never answers.
    const int silent = makeSocket(true);
    const ino_t silentInode = inode();
    {
        CDdeChannel channel(none);
        EXPECT_EQ(channel.Listen(path), CDdeChannel::ListenResult::taken);
    }
    EXPECT_EQ(inode(), silentInode) << "neither the listen nor the end removed the other's socket";
    ::close(silent);
    ::unlink(path.c_str());

    // A socket file left by a program that ended: connecting to it is refused.
    ::close(makeSocket(false));
    {
        CDdeChannel channel(none);
        EXPECT_EQ(channel.Listen(path), CDdeChannel::ListenResult::listening);
        EXPECT_EQ(DeliverDdeRequest(path, ""), DdeDelivery::refused) << "an empty request is never sent";
        // Another program put its own socket in place meanwhile: it stays.
        ::unlink(path.c_str());
        ::close(makeSocket(false));
    }
    const ino_t othersInode = inode();
    EXPECT_NE(othersInode, ino_t{0}) << "the other program's socket is left at the end";
    ::unlink(path.c_str());
    {
        CDdeChannel channel(none);
        EXPECT_EQ(channel.Listen(path), CDdeChannel::ListenResult::listening);
    }
    EXPECT_EQ(inode(), ino_t{0}) << "its own socket goes at the end";

    // Any other file is left.
    std::FILE* plain = std::fopen(path.c_str(), "w");
    std::fclose(plain);
    CDdeChannel channel(none);
    EXPECT_EQ(channel.Listen(path), CDdeChannel::ListenResult::failed);
    struct stat st {};
    EXPECT_TRUE(::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode));
    EXPECT_EQ(DeliverDdeRequest(path, MakeDdeOpenRequest({"/a.gmd"})), DdeDelivery::noListener);
}

TEST(DdeChannel, NoListenerNoAnswer)
{
    test::TempFolder folder("dde");
    EXPECT_FALSE(DdeServerAnswers(folder / "glyphmill.dde"));
    EXPECT_FALSE(SendDdeRequest(folder / "glyphmill.dde", MakeDdeOpenRequest({"/a.gmd"})));
    EXPECT_FALSE(SendDdeRequest(folder / "glyphmill.dde", ""));
}

// Another user's connection is closed unread, and a listener of another user gets
// no files. Run as root: the other user is nobody (65534).
TEST_F(ChannelFixture, AnotherUsersConnectionIsClosedUnread)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    ::chmod(m_folder.Path().c_str(), 0755);
    ::chmod(m_path.c_str(), 0666); // only the credential check stands in the way
    // Everything the child needs is made before the fork: it calls only the system.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", m_path.c_str());
    const std::string frame = FrameDdeRequest(MakeDdeOpenRequest({"/etc/shadow"}));
    std::future<int> child = std::async(std::launch::async, [&address, &frame] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                ::_exit(4);
            (void)::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
            char byte = 0;
            ::_exit(::recv(fd, &byte, 1, 0) == 1 ? 1 : 0);
        }
        int status = -1;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    });
    EXPECT_EQ(ServeUntil(child), 0) << "closed without an answer";
    EXPECT_TRUE(m_received.empty());
    EXPECT_EQ(m_channel.GetConnectionCount(), 0u);
}

} // namespace
} // namespace glyph
