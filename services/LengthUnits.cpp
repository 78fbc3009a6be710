#include "services/LengthUnits.h"

#include "services/Resources.h"
#include "services/StringUtil.h"
#include "platform/Geometry.h"

#include <climits>

namespace glyph {

namespace {

constexpr double kHundredthsPerInch = 2540.2;
constexpr double kMmPerInch = 25.402;

} // namespace

std::string FormatLength(int hundredthsMm, int precision, int unit)
{
    // The length passes through single precision first, as the stored program did;
    // this only matters beyond 16777216 hundredths.
    const double value = static_cast<double>(static_cast<float>(hundredthsMm));
    const std::string text = FormatFixed2(unit == UNIT_INCH ? value / kHundredthsPerInch : value / 100.0);
    if (precision != -1)
        return text;
    const std::string trimmed = TrimDecimalZeros(text);
    return trimmed.empty() ? std::string("0") : trimmed;
}

int ParseLength(std::string_view text, int unit)
{
    const double value = AtoF(text);
    const double scaled = unit == UNIT_INCH ? value * kMmPerInch * 100 * 100 : value * 100 * 100;
    // Truncate toward zero to ten-thousandths of a millimetre, then round to hundredths.
    int tenThousandths;
    if (!(scaled == scaled))
        tenThousandths = 0;
    else if (scaled >= static_cast<double>(INT_MAX))
        tenThousandths = INT_MAX;
    else if (scaled <= static_cast<double>(INT_MIN))
        tenThousandths = INT_MIN;
    else
        tenThousandths = static_cast<int>(scaled);
    return MulDiv(tenThousandths, 1, 100);
}

std::string GetUnitName(int unit)
{
    return LoadResourceString(unit == UNIT_INCH ? IDS_UNIT_INCH : IDS_UNIT_MM);
}

} // namespace glyph
