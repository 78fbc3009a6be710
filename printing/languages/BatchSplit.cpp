#include "printing/languages/BatchSplit.h"

#include <algorithm>

namespace glyph {

std::vector<BatchPiece> SplitBatch(int sets, int copies, int maxCopies, std::int64_t maxRows)
{
    std::vector<BatchPiece> pieces;
    if (sets <= 0 || copies <= 0)
        return pieces;
    if (copies <= maxCopies) {
        const int setsPerFormat = static_cast<int>(std::clamp<std::int64_t>(maxRows / copies, 1, sets));
        for (int s = 0; s < sets; s += setsPerFormat)
            pieces.push_back({s * copies, std::min(setsPerFormat, sets - s), copies});
        return pieces;
    }
    for (int s = 0; s < sets; ++s)
        for (int c = 0; c < copies; c += maxCopies)
            pieces.push_back({s * copies + c, 1, std::min(maxCopies, copies - c)});
    return pieces;
}

} // namespace glyph
