#include "dialogs/wx/PrintHooks.h"

namespace glyph {

PrintWindowHooks& GetPrintWindowHooks()
{
    static PrintWindowHooks hooks;
    return hooks;
}

} // namespace glyph
