#include "document/DocumentView.h"

namespace glyph {

namespace {

IDocumentShell* g_shell = nullptr;

} // namespace

IDocumentShell* DocumentShell() { return g_shell; }

void SetDocumentShell(IDocumentShell* shell) { g_shell = shell; }

} // namespace glyph
