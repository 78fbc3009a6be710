#include "platform/image/ImageTypes.h"

#include <array>

namespace glyph {
namespace {

struct ExtensionType {
    std::string_view extension;
    int type;
};

constexpr std::array<ExtensionType, 22> kExtensionTypes{{
    {"bmp", IMAGE_FORMAT_BMP},  {"gif", IMAGE_FORMAT_GIF},  {"jpg", IMAGE_FORMAT_JPG},
    {"jpeg", IMAGE_FORMAT_JPG}, {"png", IMAGE_FORMAT_PNG},  {"ico", IMAGE_FORMAT_ICO},
    {"tif", IMAGE_FORMAT_TIF},  {"tiff", IMAGE_FORMAT_TIF}, {"tga", IMAGE_FORMAT_TGA},
    {"pcx", IMAGE_FORMAT_PCX},  {"wbmp", IMAGE_FORMAT_WBMP}, {"wmf", IMAGE_FORMAT_WMF},
    {"emf", IMAGE_FORMAT_WMF},  {"jp2", IMAGE_FORMAT_JP2},  {"j2k", IMAGE_FORMAT_JP2},
    {"jpc", IMAGE_FORMAT_JPC},  {"j2c", IMAGE_FORMAT_JPC},  {"pgx", IMAGE_FORMAT_PGX},
    {"pnm", IMAGE_FORMAT_PNM},  {"pgm", IMAGE_FORMAT_PNM},  {"ppm", IMAGE_FORMAT_PNM},
    {"ras", IMAGE_FORMAT_RAS},
}};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

std::string GetFileExtension(std::string_view fileName)
{
    const auto dot = fileName.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot + 1));
}

int ImageTypeFromExtension(std::string_view extension)
{
    std::string lower(extension);
    for (char& c : lower)
        c = LowerAscii(c);
    for (const ExtensionType& row : kExtensionTypes)
        if (row.extension == lower)
            return row.type;
    return IMAGE_FORMAT_UNKNOWN;
}

std::vector<std::string_view> PictureFileExtensions()
{
    std::vector<std::string_view> extensions;
    for (const ExtensionType& row : kExtensionTypes)
        extensions.push_back(row.extension);
    return extensions;
}

} // namespace glyph
