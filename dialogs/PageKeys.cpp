#include "dialogs/PageKeys.h"

namespace glyph {

std::optional<int> PageAfterKey(const PageKeyPress& press, int current, int count)
{
    if (press.key == PageKey::Other || !press.ctrl || press.shift || press.alt || count <= 0)
        return std::nullopt;
    // Without a page shown, the next page is the first and the previous the last.
    if (current < 0 || current >= count)
        return press.key == PageKey::PageDown ? 0 : count - 1;
    const int step = press.key == PageKey::PageDown ? 1 : -1;
    return (current + step + count) % count;
}

} // namespace glyph
