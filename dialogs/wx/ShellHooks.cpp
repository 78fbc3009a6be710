#include "dialogs/wx/ShellHooks.h"

namespace glyph {

ShellHooks& GetShellHooks()
{
    static ShellHooks hooks;
    return hooks;
}

} // namespace glyph
