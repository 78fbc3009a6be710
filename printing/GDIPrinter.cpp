#include "printing/GDIPrinter.h"

namespace glyph {

bool CGDIPrinter::Print(const std::string& /*printerName*/, bool /*toFile*/) { return false; }

int CGDIPrinter::GetCapability(int what, int argument) const
{
    switch (what) {
    case PRNCAP_NATIVE_MODULE:
        return CPrnProcessor::GetCapability(PRNCAP_MAX_MODULE, argument);
    case PRNCAP_REVERSE_TEXT:
    case PRNCAP_COLOURS:
    case PRNCAP_SHAPES:
        return 1;
    default:
        return CPrnProcessor::GetCapability(what, argument);
    }
}

} // namespace glyph
