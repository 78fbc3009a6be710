#include "dialogs/wx/FontNameBox.h"

#include "platform/Paths.h"

#include <wx/image.h>

#include <array>
#include <cstdint>

namespace glyph {

namespace {

constexpr const char* kFontTypeFile = "bitmaps/font_types.png";
constexpr int kIconWidth = 15;
constexpr int kIconHeight = 12;
constexpr int kIconCount = 3;

const std::array<wxBitmap, kIconCount>& Icons()
{
    static const std::array<wxBitmap, kIconCount> icons = [] {
        std::array<wxBitmap, kIconCount> out;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler); // wx owns its image handlers
        wxImage strip;
        const wxString path = wxString::FromUTF8(GetDataFolder() + "/" + kFontTypeFile);
        if (!strip.LoadFile(path, wxBITMAP_TYPE_PNG) || strip.GetWidth() != kIconWidth * kIconCount ||
            strip.GetHeight() != kIconHeight)
            return out;
        strip.SetMaskColour(255, 0, 255);
        for (int i = 0; i < kIconCount; ++i)
            out[static_cast<std::size_t>(i)] = wxBitmap(strip.GetSubImage(wxRect(i * kIconWidth, 0, kIconWidth, kIconHeight)));
        return out;
    }();
    return icons;
}

} // namespace

wxBitmap FontTypeIcon(int type)
{
    if (type < 0 || type >= kIconCount)
        return wxNullBitmap;
    return Icons()[static_cast<std::size_t>(type)];
}

CFontNameBox::CFontNameBox(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxBitmapComboBox(parent, id, wxEmptyString, wxDefaultPosition, size, 0, nullptr, wxCB_READONLY)
{
}

int CFontNameBox::GTKIMFilterKeypress(GdkEventKey* event) const
{
    // Without a text field the key goes to the window's own input method, if any.
    return GetEntry() != nullptr ? wxBitmapComboBox::GTKIMFilterKeypress(event) : wxWindow::GTKIMFilterKeypress(event);
}

void CFontNameBox::FillFonts(const CFontsEnum* fonts, int filter)
{
    std::vector<std::string> faces;
    std::vector<int> types;
    for (const FontFaceEntry& entry : SortedFontFaces(fonts, filter)) {
        faces.push_back(entry.face);
        types.push_back(entry.type);
    }
    SetFaces(faces, types);
}

void CFontNameBox::SetFaces(const std::vector<std::string>& faces, const std::vector<int>& types)
{
    Freeze();
    Clear();
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const int type = i < types.size() ? types[i] : 0;
        Append(wxString::FromUTF8(faces[i]), FontTypeIcon(type),
               reinterpret_cast<void*>(static_cast<std::intptr_t>(type)));
    }
    Thaw();
}

int CFontNameBox::GetFontType(int index) const
{
    if (index < 0 || index >= static_cast<int>(GetCount()))
        return -1;
    return static_cast<int>(reinterpret_cast<std::intptr_t>(GetClientData(static_cast<unsigned>(index))));
}

} // namespace glyph
