#include "dialogs/OpenListKeys.h"

namespace glyph {

OpenListKeyRoute RouteOfKey(bool escape, bool listOpen)
{
    return escape && listOpen ? OpenListKeyRoute::CloseList : OpenListKeyRoute::AsUsual;
}

} // namespace glyph
