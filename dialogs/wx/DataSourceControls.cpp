/*
 * Loads the kind and tool image strips, draws each row of the kind drop list and of the sub-string
 * list as an image followed by one line of text, and builds the list's context menu. CDataTypeBox
 * keeps one kind per entry beside the combo's strings. CSubVarListBox reads its rows from its
 * owning data-source page when one is set, and otherwise from the entries it was given. Both
 * controls share DrawLine and LineHeight, so their rows look and measure alike.
 */
#include "dialogs/wx/DataSourceControls.h"

#include "dialogs/DataSourcePage.h"
#include "dialogs/wx/CommandIds.h"
#include "document/Variable.h"
#include "platform/Paths.h"
#include "services/Resources.h"

#include <wx/dc.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <array>

namespace glyph {

namespace {

// Image strips: the kinds in kind order, the tool bar in button order.
constexpr const char* kKindImageFile = "bitmaps/variable_kinds.png";
constexpr int kKindImageWidth = 16;
constexpr int kKindImageHeight = 13;
constexpr int kKindImageCount = 7;
constexpr const char* kToolImageFile = "bitmaps/substring_tools.png";
constexpr int kToolImageWidth = 13;
constexpr int kToolImageHeight = 12;
constexpr int kToolImageCount = 6;
// Text starts this far right of the image's left edge.
constexpr int kTextIndent = 19;

// Cuts a horizontal strip into count bitmaps of width by height. The strip must be exactly count
// images wide and one image high, e.g. 16 × 7 = 112 by 13 for the kinds; a failed load or any
// other size leaves every bitmap null.
std::vector<wxBitmap> LoadStrip(const char* file, int width, int height, int count)
{
    std::vector<wxBitmap> images(static_cast<std::size_t>(count));
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler); // wx owns its image handlers
    wxImage strip;
    const wxString path = wxString::FromUTF8(GetDataFolder() + "/" + file);
    if (!strip.LoadFile(path, wxBITMAP_TYPE_PNG) || strip.GetWidth() != width * count || strip.GetHeight() != height)
        return images;
    // Magenta pixels become the mask, so they draw as transparent.
    strip.SetMaskColour(255, 0, 255);
    for (int i = 0; i < count; ++i)
        images[static_cast<std::size_t>(i)] = wxBitmap(strip.GetSubImage(wxRect(i * width, 0, width, height)));
    return images;
}

wxBitmap ImageAt(const std::vector<wxBitmap>& images, int index)
{
    // An out-of-range index, including the -1 used for "no kind", gives wxNullBitmap, which
    // DrawLine skips.
    return index >= 0 && index < static_cast<int>(images.size()) ? images[static_cast<std::size_t>(index)] : wxNullBitmap;
}

// The image and text of one line, centred vertically.
void DrawLine(wxDC& dc, const wxRect& rect, int kind, const std::string& text, bool selected)
{
    // Text starts 2 pixels in, or 2 + 19 after an image. Example: with rect.x 0, the image goes at
    // 2 and the text at 21; without an image the text starts at 2.
    int x = rect.x + 2;
    const wxBitmap image = VariableKindImage(kind);
    if (image.IsOk()) {
        dc.DrawBitmap(image, x, rect.y + (rect.height - image.GetHeight()) / 2, true);
        x += kTextIndent;
    }
    dc.SetTextForeground(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_LISTBOXTEXT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // One line: the first line of the text, the rest clipped.
    wxString shown = wxString::FromUTF8(text.empty() ? LoadResourceString(IDS_EMPTY_SUBSTRING) : text);
    // Carriage returns are dropped and line feeds become spaces, so "a\r\nb" draws as "a b" on a
    // single row.
    shown.Replace("\r", "");
    shown.Replace("\n", " ");
    const wxSize extent = dc.GetTextExtent(shown);
    dc.DrawText(shown, x, rect.y + (rect.height - extent.y) / 2);
}

int LineHeight(const wxWindow& window)
{
    // A row is the taller of the image height plus 4 (17) and the font's character height plus 4.
    return std::max(kKindImageHeight + 4, window.GetCharHeight() + 4);
}

} // namespace

wxBitmap VariableKindImage(int kind)
{
    // The static local loads the strip on the first call only, and later calls share that vector.
    static const std::vector<wxBitmap> images = LoadStrip(kKindImageFile, kKindImageWidth, kKindImageHeight, kKindImageCount);
    return ImageAt(images, kind);
}

wxBitmap SubStringToolImage(int index)
{
    static const std::vector<wxBitmap> images = LoadStrip(kToolImageFile, kToolImageWidth, kToolImageHeight, kToolImageCount);
    return ImageAt(images, index);
}

CDataTypeBox::CDataTypeBox(wxWindow* parent, wxWindowID id)
    : wxOwnerDrawnComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY)
{
}

void CDataTypeBox::SetKinds(const std::vector<std::string>& names, const std::vector<int>& kinds)
{
    Clear();
    m_kinds = kinds;
    // Missing kinds are padded with -1 so that each name has one; extra kinds are dropped.
    m_kinds.resize(names.size(), -1);
    for (const std::string& name : names)
        Append(wxString::FromUTF8(name));
    // Entry widths change with the new texts, so the best size is measured again.
    InvalidateBestSize();
}

void CDataTypeBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    // Calls with no item, or with an item beyond the stored kinds, draw nothing.
    if (item == wxNOT_FOUND || item >= static_cast<int>(m_kinds.size()))
        return;
    // Highlight colours are used only for the selected item in the popup, not when painting the
    // closed box's face.
    DrawLine(dc, rect, m_kinds[static_cast<std::size_t>(item)], GetString(static_cast<unsigned>(item)).utf8_string(),
             (flags & wxODCB_PAINTING_SELECTED) != 0 && (flags & wxODCB_PAINTING_CONTROL) == 0);
}

wxCoord CDataTypeBox::OnMeasureItem(size_t) const
{
    return LineHeight(*this);
}

wxCoord CDataTypeBox::OnMeasureItemWidth(size_t item) const
{
    int width = 0;
    GetTextExtent(GetString(static_cast<unsigned>(item)), &width, nullptr);
    // The 2-pixel margin, the indent, the text and 4 pixels: text 50 wide gives 75.
    return 2 + kTextIndent + width + 4;
}

CSubVarListBox::CSubVarListBox(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxVListBox(parent, id, wxDefaultPosition, size, wxBORDER_THEME)
{
    Bind(wxEVT_RIGHT_DOWN, &CSubVarListBox::OnRightDown, this);
}

void CSubVarListBox::SetEntries(std::vector<SubVarEntry> entries)
{
    m_entries = std::move(entries);
    Reload();
}

std::size_t CSubVarListBox::EntryCount() const
{
    // With an owning page, the count comes from the page's sub-strings and m_entries is ignored.
    return m_pPage != nullptr ? m_pPage->SubStrings().size() : m_entries.size();
}

SubVarEntry CSubVarListBox::EntryAt(size_t n) const
{
    if (m_pPage == nullptr)
        return n < m_entries.size() ? m_entries[n] : SubVarEntry{};
    const auto& list = m_pPage->SubStrings();
    if (n >= list.size())
        return {};
    return {list[n]->m_nKind, m_pPage->GetEntryText(static_cast<int>(n))};
}

void CSubVarListBox::Reload()
{
    // wxVListBox draws only as many rows as it was told, so the count is set again before each
    // repaint.
    SetItemCount(EntryCount());
    RefreshAll();
}

void CSubVarListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    const SubVarEntry entry = EntryAt(n);
    DrawLine(dc, rect, entry.kind, entry.text, IsSelected(n));
}

wxCoord CSubVarListBox::OnMeasureItem(size_t) const
{
    return LineHeight(*this);
}

bool CSubVarListBox::IsMenuCommandEnabled(int command) const
{
    const int count = static_cast<int>(GetItemCount());
    const int selection = GetSelection();
    switch (command) {
    case ID_SUB_NEW:
    case ID_SUB_COPY:
        return true;
    case ID_SUB_PASTE:
        // Paste needs an owning page that holds clipboard content.
        return m_pPage != nullptr && m_pPage->HasClipboard();
    case ID_SUB_DELETE:
        // Delete needs at least two entries, so the last one can't be removed. Move up needs a
        // selection below the first row, and move down a selection above the last. Example: with
        // count 3 and selection 2, up is on and down is off.
        return count >= 2;
    case ID_SUB_MOVEUP:
        return selection >= 1 && count >= 2;
    case ID_SUB_MOVEDOWN:
        return selection != wxNOT_FOUND && selection < count - 1 && count >= 2;
    default:
        return false;
    }
}

void CSubVarListBox::OnRightDown(wxMouseEvent& event)
{
    wxMenu menu;
    for (int command : kSubCommands) {
        // Menu items use the wx ids, which the data-source panel maps back to program ids.
        const int id = WxCommandId(command);
        menu.Append(id, wxString::FromUTF8(LoadResourceString(ControlTextId(IDD_DATASOURCE_PAGE, command))));
        menu.Enable(id, IsMenuCommandEnabled(command));
    }
    // The commands go to the list's parent under their wx ids; only the data-source
    // page acts on them.
    PopupMenu(&menu, event.GetPosition());
    // Skipped so that other handlers also see the right click.
    event.Skip();
}

} // namespace glyph
