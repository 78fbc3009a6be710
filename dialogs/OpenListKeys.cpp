#include "dialogs/OpenListKeys.h"

namespace glyph {

OpenListKeyRoute RouteOfKey(bool escape, bool listOpen)
{
    if (!listOpen)
        return OpenListKeyRoute::Dialog;
    return escape ? OpenListKeyRoute::CloseList : OpenListKeyRoute::List;
}

} // namespace glyph
