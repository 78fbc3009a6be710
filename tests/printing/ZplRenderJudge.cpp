#include "ZplRenderJudge.h"

#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace glyph::test {

namespace {

constexpr char kSI = '\x0F';

bool IsNameEnd(char c) { return c == '^' || c == '~' || c == ',' || c == kSI || c == '\n' || c == '\r'; }

// Compressed ~DG data from `at` on, with each row-final '!' written out as F.
std::size_t ExpandGraphicData(std::string_view s, std::size_t at, int rowBytes, std::string& out)
{
    const int rowChars = 2 * rowBytes;
    int column = 0;
    int count = 0;
    for (; at < s.size() && s[at] != '^' && s[at] != '~'; ++at) {
        const char c = s[at];
        if (c >= 'G' && c <= 'Y') {
            count += c - 70;
        } else if (c >= 'g' && c <= 'z') {
            count += (c - 102) * 20;
        } else if (c == '!') {
            out.append(static_cast<std::size_t>(rowChars - column), 'F');
            column = 0;
            count = 0;
            continue;
        } else if (c == ',' || c == ':') {
            column = 0;
            count = 0;
        } else if (std::isxdigit(static_cast<unsigned char>(c)) != 0) {
            column = (column + (count > 0 ? count : 1)) % (rowChars > 0 ? rowChars : 1);
            count = 0;
        }
        out += c;
    }
    return at;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::string AdaptZplForRenderer(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + 64);
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == kSI) {
            out += "^FS";
            ++i;
        } else if (s.compare(i, 3, "~DG") == 0 || s.compare(i, 3, "^XG") == 0) {
            const bool download = s[i] == '~';
            out.append(s.substr(i, 3));
            out += "R:";
            std::size_t end = i + 3;
            while (end < s.size() && !IsNameEnd(s[end]))
                ++end;
            out.append(s.substr(i + 3, end - i - 3));
            out += ".GRF";
            i = end;
            if (download && i < s.size() && s[i] == ',') {
                // total,bytes per row,data
                const std::size_t second = s.find(',', i + 1);
                const std::size_t third = second == std::string_view::npos ? second : s.find(',', second + 1);
                if (third == std::string_view::npos)
                    continue;
                const int rowBytes = std::atoi(std::string(s.substr(second + 1, third - second - 1)).c_str());
                out.append(s.substr(i, third + 1 - i));
                i = ExpandGraphicData(s, third + 1, rowBytes, out);
            }
        } else if (s.compare(i, 3, "^SN") == 0) {
            const std::size_t end = s.find("^FS", i);
            std::string_view field = s.substr(i + 3, end == std::string_view::npos ? end : end - i - 3);
            for (int k = 0; k < 2; ++k)
                field = field.substr(0, field.rfind(','));
            out += "^FD";
            out += field;
            i = end == std::string_view::npos ? s.size() : end;
        } else {
            out += s[i++];
        }
    }
    return out;
}

ZplRendering RenderZpl(std::string_view stream, double widthMm, double heightMm, int dpi, bool adapt)
{
    ZplRendering result;
    const std::filesystem::path renderer = std::filesystem::path(GLYPH_TEST_FIXTURES) / ".." / "zplrender";
    if (!std::filesystem::exists(renderer / "node_modules" / "zpl-renderer-js")) {
        result.error = "zpl-renderer-js is missing: run scripts/install-deps.sh";
        return result;
    }
    std::string folderTemplate = (std::filesystem::temp_directory_path() / "zplrender-XXXXXX").string();
    if (mkdtemp(folderTemplate.data()) == nullptr) {
        result.error = "no temporary folder";
        return result;
    }
    const std::filesystem::path folder = folderTemplate;
    {
        std::ofstream out(folder / "stream.zpl", std::ios::binary);
        if (adapt)
            out << AdaptZplForRenderer(stream);
        else
            out << stream;
    }
    const long dpmm = std::lround(dpi / 25.4);
    char size[96];
    std::snprintf(size, sizeof size, " %.3f %.3f %ld", widthMm, heightMm, dpmm);
    const std::string command = "node '" + (renderer / "render.cjs").string() + "' '" + (folder / "stream.zpl").string() +
                                "' '" + (folder / "label-").string() + "'" + size + " > '" +
                                (folder / "count").string() + "' 2> '" + (folder / "error").string() + "'";
    const int status = std::system(command.c_str());
    if (status != 0) {
        result.error = "renderer failed: " + ReadFile(folder / "error");
    } else {
        const int count = std::atoi(ReadFile(folder / "count").c_str());
        result.ok = true;
        for (int n = 0; n < count && result.ok; ++n) {
            CImage image;
            if (!image.Load((folder / ("label-" + std::to_string(n) + ".png")).string(), IMAGE_FORMAT_PNG)) {
                result.ok = false;
                result.error = "unreadable picture: " + image.GetLastError();
                break;
            }
            CMonoBitmap label(image.GetWidth(), image.GetHeight());
            for (int y = 0; y < label.Height(); ++y)
                for (int x = 0; x < label.Width(); ++x) {
                    const COLORREF c = image.GetPixelColor(x, y);
                    if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128)
                        label.SetBlack(x, y);
                }
            result.labels.push_back(std::move(label));
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}

} // namespace glyph::test
