#include "services/ObjectFontService.h"

namespace glyph {

namespace {

const IObjectFontService* g_installed = nullptr;

} // namespace

const IObjectFontService* InstalledObjectFontService()
{
    return g_installed;
}

void SetObjectFontService(const IObjectFontService* service)
{
    g_installed = service;
}

} // namespace glyph
