/*
 * Copies caller text up to the shared length limit, and turns a render result into the measure
 * answer: 1 with the bitmap size, or 0 with zero size.
 */
#include "barcode/SymbolChecks.h"

#include <cstring>

namespace glyph {

std::optional<std::string> CopySymbolText(const char* text)
{
    if (text == nullptr)
        return std::nullopt;
    return std::string(text, ::strnlen(text, kSymbolTextCopyLimit));
}

int MeasureResult(CSize* size, const SymbolBitmap& bitmap)
{
    const CSize result = bitmap ? CSize{bitmap->Width(), bitmap->Height()} : CSize{};
    if (size != nullptr)
        *size = result;
    return bitmap ? 1 : 0;
}

} // namespace glyph
