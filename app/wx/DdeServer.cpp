#include "app/wx/DdeServer.h"

#include <wx/ipc.h>

namespace glyph {

namespace {

class CDdeConnection : public wxConnection {
public:
    explicit CDdeConnection(CDdeServer::Handler handler) : m_handler(std::move(handler)) {}

    // A request is carried out only when the whole of it is well formed.
    bool OnExec(const wxString& /*topic*/, const wxString& data) override
    {
        const auto commands = ParseDdeRequest(data.utf8_string());
        return commands && m_handler && m_handler(*commands);
    }

private:
    CDdeServer::Handler m_handler;
};

// The client side's connection: it only sends.
std::unique_ptr<wxConnectionBase> Connect(const std::string& socketPath)
{
    wxClient client;
    return std::unique_ptr<wxConnectionBase>(
        client.MakeConnection("localhost", wxString::FromUTF8(socketPath), kDdeTopic));
}

} // namespace

class CDdeServer::Impl : public wxServer {
public:
    explicit Impl(Handler handler) : m_handler(std::move(handler)) {}

    wxConnectionBase* OnAcceptConnection(const wxString& topic) override
    {
        if (topic != kDdeTopic)
            return nullptr;
        return new CDdeConnection(m_handler); // wx deletes it when it disconnects
    }

private:
    Handler m_handler;
};

CDdeServer::CDdeServer(Handler handler) : m_impl(std::make_unique<Impl>(std::move(handler))) {}

CDdeServer::~CDdeServer() = default;

bool CDdeServer::Listen(const std::string& socketPath)
{
    return !socketPath.empty() && m_impl->Create(wxString::FromUTF8(socketPath));
}

bool SendDdeRequest(const std::string& socketPath, const std::string& request)
{
    if (socketPath.empty())
        return false;
    auto connection = Connect(socketPath);
    if (!connection)
        return false;
    const bool done = connection->Execute(wxString::FromUTF8(request));
    connection->Disconnect();
    return done;
}

bool DdeServerAnswers(const std::string& socketPath)
{
    if (socketPath.empty())
        return false;
    auto connection = Connect(socketPath);
    if (!connection)
        return false;
    connection->Disconnect();
    return true;
}

} // namespace glyph
