#include "app/wx/DdeServer.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/timer.h>

#include <map>

namespace glyph {

class CDdeServer::Impl {
public:
    explicit Impl(Handler handler) : m_channel(std::move(handler)), m_listenWatch(*this, -1), m_lateCheck(*this) {}
    ~Impl()
    {
        m_lateCheck.Stop();
        // The watches go before the descriptors they watch.
        m_watches.clear();
        m_listenSource.reset();
    }

    CDdeChannel::ListenResult Listen(const std::string& socketPath)
    {
        const CDdeChannel::ListenResult result = m_channel.Listen(socketPath);
        if (result != CDdeChannel::ListenResult::listening)
            return result;
        m_listenSource.reset(wxEventLoopBase::AddSourceForFD(m_channel.GetListenDescriptor(), &m_listenWatch,
                                                             wxEVENT_SOURCE_INPUT));
        return m_listenSource ? result : CDdeChannel::ListenResult::failed;
    }

    void SetMessageTimeout(std::chrono::steady_clock::duration limit)
    {
        m_channel.SetMessageTimeout(limit);
        // Connections already late go at the next check, as they would have.
        if (m_channel.GetConnectionCount() > 0 && !m_lateCheck.IsRunning())
            m_lateCheck.Start(kLateCheckMs);
    }

private:
    // Calls the channel when a descriptor has something to read: the listening
    // socket (fd -1 here) or one connection.
    class Watch : public wxEventLoopSourceHandler {
    public:
        Watch(Impl& impl, int fd) : m_impl(impl), m_fd(fd) {}
        void OnReadWaiting() override { m_impl.OnReadable(m_fd); }
        void OnWriteWaiting() override {}
        void OnExceptionWaiting() override { m_impl.OnReadable(m_fd); }

    private:
        Impl& m_impl;
        int m_fd;
    };

    // Looks for connections whose time ran out while any is open.
    class LateCheck : public wxTimer {
    public:
        explicit LateCheck(Impl& impl) : m_impl(impl) {}
        void Notify() override { m_impl.CloseLateConnections(); }

    private:
        Impl& m_impl;
    };

    struct Watched {
        std::unique_ptr<Watch> handler;
        std::unique_ptr<wxEventLoopSource> source;
    };

    void CloseLateConnections()
    {
        m_channel.CloseLateConnections([this](int fd) { Forget(fd); });
        if (m_channel.GetConnectionCount() == 0)
            m_lateCheck.Stop();
        if (m_depth == 0)
            m_finished.clear();
    }

    // Stops watching a connection; its handler is not deleted from inside its own call.
    void Forget(int fd)
    {
        if (auto found = m_watches.find(fd); found != m_watches.end()) {
            found->second.source.reset();
            m_finished.push_back(std::move(found->second.handler));
            m_watches.erase(found);
        }
    }

    void OnReadable(int fd)
    {
        if (fd < 0) {
            // Places held by connections whose time ran out are freed first.
            CloseLateConnections();
            for (int accepted = m_channel.Accept(); accepted >= 0; accepted = m_channel.Accept()) {
                Watched watched{std::make_unique<Watch>(*this, accepted), nullptr};
                watched.source.reset(
                    wxEventLoopBase::AddSourceForFD(accepted, watched.handler.get(), wxEVENT_SOURCE_INPUT));
                m_watches[accepted] = std::move(watched);
            }
            if (m_channel.GetConnectionCount() > 0 && !m_lateCheck.IsRunning())
                m_lateCheck.Start(kLateCheckMs);
            return;
        }
        const CDdeChannel::Progress progress = m_channel.Read(fd);
        if (progress == CDdeChannel::Progress::waiting)
            return;
        ++m_depth;
        // The watch goes before the request runs (its handler may pump events) and
        // before the descriptor closes.
        Forget(fd);
        if (progress == CDdeChannel::Progress::ready)
            m_channel.Answer(fd);
        // Handlers of finished connections, once no call of theirs runs.
        if (--m_depth == 0)
            m_finished.clear();
    }

    static constexpr int kLateCheckMs = 1000;

    CDdeChannel m_channel;
    Watch m_listenWatch;
    LateCheck m_lateCheck;
    std::unique_ptr<wxEventLoopSource> m_listenSource;
    std::map<int, Watched> m_watches;
    std::vector<std::unique_ptr<Watch>> m_finished;
    int m_depth = 0;
};

CDdeServer::CDdeServer(Handler handler) : m_impl(std::make_unique<Impl>(std::move(handler))) {}

CDdeServer::~CDdeServer() = default;

CDdeChannel::ListenResult CDdeServer::Listen(const std::string& socketPath) { return m_impl->Listen(socketPath); }

void CDdeServer::SetMessageTimeoutForTests(std::chrono::steady_clock::duration limit)
{
    m_impl->SetMessageTimeout(limit);
}

} // namespace glyph
