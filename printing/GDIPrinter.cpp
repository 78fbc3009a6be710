#include "printing/GDIPrinter.h"

namespace glyph {

bool CGDIPrinter::Print(const std::string& /*printerName*/, bool /*toFile*/) { return false; }

int DrawnLabelCapability(const CPrnProcessor& driver, int what, int argument)
{
    switch (what) {
    case PRNCAP_NATIVE_MODULE:
        return driver.CPrnProcessor::GetCapability(PRNCAP_MAX_MODULE, argument);
    case PRNCAP_REVERSE_TEXT:
    case PRNCAP_COLOURS:
    case PRNCAP_SHAPES:
        return 1;
    default:
        return driver.CPrnProcessor::GetCapability(what, argument);
    }
}

int CGDIPrinter::GetCapability(int what, int argument) const { return DrawnLabelCapability(*this, what, argument); }

} // namespace glyph
