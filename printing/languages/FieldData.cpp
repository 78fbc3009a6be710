#include "printing/languages/FieldData.h"

#include "barcode/Symbology.h"
#include "document/Document.h"
#include "document/FontsEnum.h"
#include "document/GMFont.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "platform/CodePage.h"
#include "services/AppOptions.h"

#include <algorithm>

namespace glyph {

std::string NativeSymbolData(CDrawBarcode& barcode, const CLabelNo* label)
{
    return NativeSymbolData(barcode, barcode.GetPrintText(label));
}

std::string NativeSymbolData(CDrawBarcode& barcode, std::string_view printText)
{
    return barcode.GetSymbolBytes(printText, AppOptions().m_n2DBarcodeCode != 0);
}

std::string PrinterTextBytes(std::string_view utf8) { return ToCodePage(utf8); }

bool IsEanUpcSymbology(int symbology)
{
    return symbology == SYM_EAN13 || symbology == SYM_UPCA || symbology == SYM_EAN8 || symbology == SYM_UPCE;
}

bool IsGraphicOnlySymbology(int symbology) { return symbology >= SYM_CODE39_FULL && symbology <= SYM_ADDON5; }

FieldFont ResidentFontOf(const CGMDoc& doc, const CDrawObj& object)
{
    FieldFont field;
    std::string face;
    if (const auto* t = dynamic_cast<const CDrawText*>(&object)) {
        face = t->m_strFaceName;
        field.size = t->m_nFontSize;
        field.widthScale = t->m_nWidthScale;
    } else if (const auto* b = dynamic_cast<const CDrawBarcode*>(&object)) {
        face = b->m_strFaceName;
        field.size = b->m_nFontSize;
        field.widthScale = b->m_nWidthScale;
    }
    const auto* catalog = dynamic_cast<const CFontsEnum*>(doc.GetFontCatalog());
    const CGMFont* font = catalog != nullptr ? catalog->FindFont(face) : nullptr;
    if (font != nullptr && font->IsPrinterFont())
        field.font = font;
    return field;
}

FontMagnification ResidentFontMagnification(const FieldFont& field, const CLabelFormat& format, int rotation)
{
    FontMagnification m;
    if (field.font == nullptr)
        return m;
    const CPrinterFontInfo& info = field.font->GetPrinterFont();
    m.cell = field.font->GetCellSize(field.widthScale, field.size, format);
    // A magnification below 1 would ask for no text at all.
    const int across = info.cellWidth > 0 ? std::max(m.cell.cx / info.cellWidth, 1) : 1;
    const int along = info.cellHeight > 0 ? std::max(m.cell.cy / info.cellHeight, 1) : 1;
    const bool turned = (static_cast<unsigned>(rotation) & 1U) != 0;
    m.horizontal = turned ? along : across;
    m.vertical = turned ? across : along;
    return m;
}

namespace {

std::string Escaped(std::string_view data, const FieldGuard& guard)
{
    std::string out;
    out.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (guard.escape != 0 && (c == guard.quote || c == guard.escape))
            out += guard.escape;
        const bool endsFrame = !guard.frameEnd.empty() && data.substr(i).starts_with(guard.frameEnd);
        out += endsFrame || guard.terminators.find(c) != std::string_view::npos ? ' ' : c;
    }
    return out;
}

} // namespace

std::string GuardedText(std::string_view data, const FieldGuard& guard) { return Escaped(data, guard); }

std::optional<std::string> GuardedSymbolData(std::string_view data, const FieldGuard& guard)
{
    if (data.find_first_of(guard.terminators) != std::string_view::npos)
        return std::nullopt;
    if (!guard.frameEnd.empty() && data.find(guard.frameEnd) != std::string_view::npos)
        return std::nullopt;
    return Escaped(data, guard);
}

} // namespace glyph
