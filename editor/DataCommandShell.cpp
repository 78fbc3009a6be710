#include "editor/DataCommandShell.h"

#include "document/Document.h"
#include "editor/DocumentCommands.h"

namespace glyph {

bool CDataCommandShell::SubmitChangeDatabase(CGMDoc& doc)
{
    const std::vector<IDocumentView*>& views = doc.GetViews();
    return !views.empty() && glyph::SubmitChangeDatabase(*views.front(), OP_DATABASE_SETUP);
}

} // namespace glyph
