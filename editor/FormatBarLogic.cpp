#include "editor/FormatBarLogic.h"

#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/FontsEnum.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"

#include <algorithm>

namespace glyph {

namespace {

constexpr std::string_view kLastNamedSize = "七号";

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The combo's prefix search: the first item beginning with the text, ASCII letters
// compared without case.
int FindPrefix(const std::vector<std::string>& items, std::string_view prefix)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        if (item.size() >= prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), item.begin(),
                       [](char a, char b) { return AsciiLower(a) == AsciiLower(b); }))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

void FillFormatBarQuery(FORMATBARNOTIFY& record, CGMDoc* document, std::span<CDrawObj* const> selection)
{
    record.document = document;
    for (const CDrawObj* object : selection) {
        const std::string* face = nullptr;
        int size = 0;
        if (const auto* text = dynamic_cast<const CDrawText*>(object); text && object->m_nKind == OBJKIND_TEXT) {
            face = &text->m_strFaceName;
            size = text->m_nFontSize;
        } else if (const auto* barcode = dynamic_cast<const CDrawBarcode*>(object);
                   barcode && object->m_nKind == OBJKIND_BARCODE &&
                   (barcode->m_nTextPosition == BCTEXT_ABOVE || barcode->m_nTextPosition == BCTEXT_BELOW)) {
            face = &barcode->m_strFaceName;
            size = barcode->m_nFontSize;
        }
        if (!face)
            continue;
        if (record.face.empty())
            record.face = *face;
        else if (record.face != *face)
            record.face = "\n";
        if (record.size == 0)
            record.size = size;
        else if (record.size != size)
            record.size = -1;
    }
}

// ---- one combo

void FormatCombo::Clear()
{
    items.clear();
    itemData.clear();
    selection = -1;
    text.clear();
}

void FormatCombo::Select(int index)
{
    if (index < 0 || index >= static_cast<int>(items.size())) {
        ClearSelection();
        return;
    }
    selection = index;
    text = items[static_cast<std::size_t>(index)];
}

void FormatCombo::ClearSelection()
{
    selection = -1;
    text.clear();
}

// ---- the bar

const CFontsEnum* CFormatBarLogic::Catalog() const
{
    return m_pDocument ? dynamic_cast<const CFontsEnum*>(m_pDocument->GetFontCatalog()) : nullptr;
}

void CFormatBarLogic::SetDocument(CGMDoc* document)
{
    m_pDocument = document;
    FillNameBox();
}

void CFormatBarLogic::FillNameBox()
{
    m_name.Clear();
    for (FontFaceEntry& entry : SortedFontFaces(Catalog())) {
        m_name.items.push_back(std::move(entry.face));
        m_name.itemData.push_back(entry.type);
    }
}

void CFormatBarLogic::SetLanguage(int language)
{
    if (language == m_nLanguage)
        return;
    m_nLanguage = language;
    if (m_size.items.empty())
        return;
    const std::optional<int> shown = ApplySize();
    FillSizeBox(m_sizeFace);
    if (shown)
        SelectSize(*shown);
}

void CFormatBarLogic::FillSizeBox(std::string_view face)
{
    m_size.Clear();
    m_sizeFace = face;
    if (face.empty())
        return;
    const CFontsEnum* fonts = Catalog();
    const CGMFont* font = fonts ? fonts->FindFont(face) : nullptr;
    if (font && font->IsPrinterFont()) {
        m_size.items = font->GetSizeList(m_pDocument->GetLabelFormat());
        m_size.editable = false;
        return;
    }
    const int rows = m_nLanguage == 0 ? static_cast<int>(std::size(kFontSizeTable)) : kPlainFontSizeCount;
    for (int i = 0; i < rows; ++i)
        m_size.items.emplace_back(kFontSizeTable[i].text);
    m_size.editable = true;
}

void CFormatBarLogic::SelectSize(int size)
{
    if (m_size.items.empty())
        return;
    const std::string text = FontSizeText(size);
    if (m_size.items.back() == kLastNamedSize) {
        // From the list's end, so that "五号" wins over "10.5" and "小五" over "9".
        for (int i = static_cast<int>(m_size.items.size()) - 1; i >= 0; --i) {
            if (kFontSizeTable[i].size == size) {
                m_size.Select(i);
                return;
            }
        }
    }
    if (m_size.editable) {
        m_size.selection = -1;
        m_size.text = text;
    } else {
        // A list without an edit field can only show one of its entries.
        const auto it = std::find(m_size.items.begin(), m_size.items.end(), text);
        m_size.Select(it == m_size.items.end() ? -1 : static_cast<int>(it - m_size.items.begin()));
    }
}

void CFormatBarLogic::Refresh(bool printOnly, bool answered, CGMDoc* document, std::string_view face, int size)
{
    if (printOnly) {
        m_name.ClearSelection();
        m_size.ClearSelection();
        return;
    }
    if (!answered) {
        m_name.Clear();
        m_size.Clear();
        m_pDocument = nullptr;
        return;
    }
    if (document != m_pDocument)
        SetDocument(document);
    const bool enabled = !(m_pDocument && IsTemplatePath(*m_pDocument));
    m_name.enabled = enabled;
    m_size.enabled = enabled;
    if (face.empty()) {
        m_name.ClearSelection();
        m_size.ClearSelection();
        return;
    }
    if (face == "\n") {
        m_name.ClearSelection();
    } else if (m_name.selection < 0 || face != m_name.text) {
        const int index = FindPrefix(m_name.items, face);
        m_name.Select(index);
        if (index >= 0)
            FillSizeBox(m_name.text);
    }
    if (size > 0)
        SelectSize(size);
    else
        m_size.ClearSelection();
}

void CFormatBarLogic::SizeTyped(std::string text)
{
    m_size.selection = -1;
    m_size.text = std::move(text);
}

std::optional<std::string> CFormatBarLogic::ApplyName()
{
    if (m_name.selection < 0 || m_name.text.empty())
        return std::nullopt;
    const std::string face = m_name.text;
    FillSizeBox(face);
    return face;
}

std::optional<int> CFormatBarLogic::ApplySize() const
{
    if (m_size.selection < 0)
        return ParseTypedFontSize(m_size.text);
    const std::string& item = m_size.items[static_cast<std::size_t>(m_size.selection)];
    if (const std::optional<int> size = ParseTypedFontSize(item))
        return size;
    // A named size: its row of the table.
    if (m_size.selection < static_cast<int>(std::size(kFontSizeTable)))
        return kFontSizeTable[m_size.selection].size;
    return std::nullopt;
}

} // namespace glyph
