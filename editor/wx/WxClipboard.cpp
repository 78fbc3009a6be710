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

// Asking the display for the clipboard's formats or data waits in a nested event
// loop; an update of the menus and bars that runs there asks again. The clipboard is
// still open then: the nested question is answered as "nothing" instead of opening it
// twice.
bool InUse() { return wxTheClipboard->IsOpened(); }

} // namespace

bool CWxClipboard::Put(std::string_view format, const std::vector<std::uint8_t>& bytes)
{
    if (InUse())
        return false;
    m_offers.Forget();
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
    if (InUse())
        return std::nullopt;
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
    if (InUse())
        return false;
    return m_offers.Offers(format, CClipboardOffers::Clock::now(), [format] {
        wxClipboardLocker locker;
        return !!locker && wxTheClipboard->IsSupported(FormatOf(format));
    });
}

CWxClipboard& WxClipboard()
{
    static CWxClipboard clipboard;
    return clipboard;
}

} // namespace glyph
