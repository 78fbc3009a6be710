#include "platform/image/magick/StandardFonts.h"

#include <Magick++.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>

namespace glyph {
namespace {

// The picture library's names of the 35 standard PostScript fonts (its type map's,
// and the names its WMF reader gives a metafile's fonts), and the family and style of
// the metric-compatible fonts that take their place on a system (URW's base 35, as
// fontconfig knows them).
struct StandardFont {
    std::string_view name;
    std::string_view pattern;
};

constexpr StandardFont kStandardFonts[] = {
    {"AvantGarde-Book", "URW Gothic:style=Book"},
    {"AvantGarde-BookOblique", "URW Gothic:style=Book Oblique"},
    {"AvantGarde-Demi", "URW Gothic:style=Demi"},
    {"AvantGarde-DemiOblique", "URW Gothic:style=Demi Oblique"},
    {"Bookman-Demi", "URW Bookman:style=Demi"},
    {"Bookman-DemiItalic", "URW Bookman:style=Demi Italic"},
    {"Bookman-Light", "URW Bookman:style=Light"},
    {"Bookman-LightItalic", "URW Bookman:style=Light Italic"},
    {"Courier", "Nimbus Mono PS:style=Regular"},
    {"Courier-Bold", "Nimbus Mono PS:style=Bold"},
    {"Courier-Oblique", "Nimbus Mono PS:style=Italic"},
    {"Courier-BoldOblique", "Nimbus Mono PS:style=Bold Italic"},
    {"Helvetica", "Nimbus Sans:style=Regular"},
    {"Helvetica-Bold", "Nimbus Sans:style=Bold"},
    {"Helvetica-Oblique", "Nimbus Sans:style=Italic"},
    {"Helvetica-BoldOblique", "Nimbus Sans:style=Bold Italic"},
    {"Helvetica-Narrow", "Nimbus Sans Narrow:style=Regular"},
    {"Helvetica-Narrow-Oblique", "Nimbus Sans Narrow:style=Oblique"},
    {"Helvetica-Narrow-Bold", "Nimbus Sans Narrow:style=Bold"},
    {"Helvetica-Narrow-BoldOblique", "Nimbus Sans Narrow:style=Bold Oblique"},
    {"NewCenturySchlbk-Roman", "C059:style=Roman"},
    {"NewCenturySchlbk-Italic", "C059:style=Italic"},
    {"NewCenturySchlbk-Bold", "C059:style=Bold"},
    {"NewCenturySchlbk-BoldItalic", "C059:style=Bold Italic"},
    {"Palatino-Roman", "P052:style=Roman"},
    {"Palatino-Italic", "P052:style=Italic"},
    {"Palatino-Bold", "P052:style=Bold"},
    {"Palatino-BoldItalic", "P052:style=Bold Italic"},
    {"Times-Roman", "Nimbus Roman:style=Regular"},
    {"Times-Bold", "Nimbus Roman:style=Bold"},
    {"Times-Italic", "Nimbus Roman:style=Italic"},
    {"Times-BoldItalic", "Nimbus Roman:style=Bold Italic"},
    {"Symbol", "Standard Symbols PS:style=Regular"},
    {"ZapfChancery-MediumItalic", "Z003:style=Medium Italic"},
    {"ZapfDingbats", "D050000L:style=Regular"},
};

struct PatternFree {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

bool Readable(const char* path) { return path != nullptr && ::access(path, R_OK) == 0; }

// The file of the installed scalable font fontconfig matches to `pattern` (the first
// face of the file, the one the library draws); empty when there is none.
std::string InstalledFontFile(std::string_view pattern)
{
    const Pattern wanted(FcNameParse(reinterpret_cast<const FcChar8*>(std::string(pattern).c_str())));
    if (!wanted)
        return {};
    FcPatternAddBool(wanted.get(), FC_SCALABLE, FcTrue);
    if (!FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern))
        return {};
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    const Pattern found(FcFontMatch(nullptr, wanted.get(), &result));
    FcChar8* file = nullptr;
    int index = 0;
    if (!found || FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch ||
        (FcPatternGetInteger(found.get(), FC_INDEX, 0, &index) == FcResultMatch && index != 0))
        return {};
    const auto* path = reinterpret_cast<const char*>(file);
    return Readable(path) ? std::string(path) : std::string();
}

} // namespace

void UseInstalledStandardFonts()
{
    // The library reads its type map at this first look-up and keeps it to the end of
    // the process; nothing else uses it yet. Its entries are the library's own
    // (magick/type.h), their strings its allocations, replaced through its own calls.
    MagickLib::ExceptionInfo exception;
    MagickLib::GetExceptionInfo(&exception);
    const MagickLib::TypeInfo* types = MagickLib::GetTypeInfo("*", &exception);
    MagickLib::DestroyExceptionInfo(&exception);
    for (auto* type = const_cast<MagickLib::TypeInfo*>(types); type != nullptr; type = type->next) {
        if (type->name == nullptr || Readable(type->glyphs))
            continue;
        for (const StandardFont& font : kStandardFonts) {
            if (font.name != type->name)
                continue;
            const std::string file = InstalledFontFile(font.pattern);
            if (file.empty())
                break;
            MagickLib::CloneString(&type->glyphs, file.c_str());
            // The old package's metrics file is gone with its glyphs; the font's own
            // file holds its metrics.
            if (!Readable(type->metrics)) {
                MagickLib::MagickFree(type->metrics);
                type->metrics = nullptr;
            }
            break;
        }
    }
}

} // namespace glyph
