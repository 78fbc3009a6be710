#include "services/Resources.h"

#include "services/ResourcePack.h"

namespace glyph {

namespace {

const IResourceSource* g_source = nullptr;

} // namespace

const IResourceSource& BuiltInResources()
{
    // The build checks the table, so the built-in pack is always well-formed; an empty
    // pack would only leave every text empty.
    static const CResourcePack pack = CResourcePack::FromBytes(BuiltInLanguagePack()).value_or(CResourcePack{});
    return pack;
}

void SetResourceSource(const IResourceSource* source) { g_source = source; }

const IResourceSource& CurrentResources() { return g_source ? *g_source : BuiltInResources(); }

std::string LoadResourceString(int id)
{
    if (g_source) {
        if (auto text = g_source->String(id))
            return *text;
    }
    return BuiltInResources().String(id).value_or(std::string{});
}

std::string LoadScriptResource(int id)
{
    auto text = CurrentResources().Script(id).value_or(std::string{});
    const auto nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

} // namespace glyph
