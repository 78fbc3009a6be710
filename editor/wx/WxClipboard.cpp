#include "editor/wx/WxClipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace glyph {

namespace {

// The format registered under its name with the display, once per name.
wxDataFormat FormatOf(std::string_view name)
{
    if (name == kObjectClipboardFormat) {
        static const wxDataFormat objects(wxString::FromUTF8(kObjectClipboardFormat.data(), kObjectClipboardFormat.size()));
        return objects;
    }
    return wxDataFormat(wxString::FromUTF8(name.data(), name.size()));
}

// Marks the clipboard busy for the length of one call.
class BusyScope {
public:
    explicit BusyScope(bool& busy) : m_busy(busy) { m_busy = true; }
    ~BusyScope() { m_busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_busy;
};

} // namespace

bool CWxClipboard::Put(std::string_view format, const std::vector<std::uint8_t>& bytes)
{
    if (m_busy)
        return false;
    BusyScope busy(m_busy);
    wxClipboardLocker locker;
    if (!locker)
        return false;
    // The clipboard takes the data object over.
    auto* data = new wxCustomDataObject(FormatOf(format));
    data->SetData(bytes.size(), bytes.data());
    return wxTheClipboard->SetData(data);
}

std::optional<std::vector<std::uint8_t>> CWxClipboard::Get(std::string_view format)
{
    if (m_busy)
        return std::nullopt;
    BusyScope busy(m_busy);
    wxClipboardLocker locker;
    if (!locker)
        return std::nullopt;
    const wxDataFormat wanted = FormatOf(format);
    if (!wxTheClipboard->IsSupported(wanted))
        return std::nullopt;
    wxCustomDataObject data(wanted);
    if (!wxTheClipboard->GetData(data))
        return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(data.GetData());
    if (bytes == nullptr)
        return std::vector<std::uint8_t>{};
    return std::vector<std::uint8_t>(bytes, bytes + data.GetSize());
}

bool CWxClipboard::Offers(std::string_view format)
{
    if (m_busy)
        return m_lastOffer;
    BusyScope busy(m_busy);
    wxClipboardLocker locker;
    m_lastOffer = !!locker && wxTheClipboard->IsSupported(FormatOf(format));
    return m_lastOffer;
}

CWxClipboard& WxClipboard()
{
    static CWxClipboard clipboard;
    return clipboard;
}

} // namespace glyph
