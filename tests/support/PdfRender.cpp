#include "support/PdfRender.h"

#include "support/RunProgram.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace glyph::test {

namespace {

namespace fs = std::filesystem;

// A binary PBM (P4) image.
CMonoBitmap ParsePbm(const std::string& data)
{
    std::istringstream in(data);
    std::string magic;
    in >> magic;
    if (magic != "P4")
        return {};
    int width = 0;
    int height = 0;
    // Comments may stand between the numbers.
    auto number = [&in](int& value) {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        in >> value;
    };
    number(width);
    number(height);
    in.get(); // the one white-space character before the bits
    if (width <= 0 || height <= 0)
        return {};
    const std::size_t rowBytes = static_cast<std::size_t>(width + 7) / 8;
    const std::size_t start = static_cast<std::size_t>(in.tellg());
    if (data.size() < start + rowBytes * static_cast<std::size_t>(height))
        return {};
    CMonoBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(data.data() + start + rowBytes * y);
        for (int x = 0; x < width; ++x)
            if ((row[x / 8] >> (7 - x % 8)) & 1)
                bitmap.SetBlack(x, y);
    }
    return bitmap;
}

// A file holding the bytes for the time of one call.
struct TempPdf {
    explicit TempPdf(const std::string& bytes)
    {
        std::string pattern = (fs::temp_directory_path() / "glyph-pdf-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0)
            return;
        close(fd);
        path = pattern;
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~TempPdf()
    {
        if (!path.empty())
            std::remove(path.c_str());
    }
    std::string path;
};

} // namespace

std::optional<PdfInfo> ReadPdfInfo(const std::string& path)
{
    const auto text = RunProgram({"pdfinfo", path});
    if (!text)
        return std::nullopt;
    PdfInfo info;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with("Pages:"))
            info.pages = std::atoi(line.substr(6).c_str());
        else if (line.starts_with("Page size:"))
            std::sscanf(line.c_str(), "Page size: %lf x %lf", &info.widthPt, &info.heightPt);
    }
    return info;
}

CMonoBitmap RenderPdfPage(const std::string& path, int page, int dpi)
{
    const std::string number = std::to_string(page);
    const std::string resolution = std::to_string(dpi);
    // Without antialiasing the page keeps hard module edges, as a printer's would.
    const auto pbm = RunProgram({"pdftoppm", "-mono", "-aa", "no", "-aaVector", "no", "-r", resolution, "-f", number, "-l",
                          number, path});
    return pbm ? ParsePbm(*pbm) : CMonoBitmap{};
}

CMonoBitmap RenderPdfBytes(const std::string& bytes, int page, int dpi)
{
    TempPdf file(bytes);
    return file.path.empty() ? CMonoBitmap{} : RenderPdfPage(file.path, page, dpi);
}

std::optional<PdfInfo> ReadPdfBytesInfo(const std::string& bytes)
{
    TempPdf file(bytes);
    return file.path.empty() ? std::nullopt : ReadPdfInfo(file.path);
}

CMonoBitmap CutOut(const CMonoBitmap& page, int x0, int y0, int width, int height)
{
    CMonoBitmap part(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (page.IsBlack(x0 + x, y0 + y))
                part.SetBlack(x, y);
    return part;
}

std::optional<std::string> ReadPdfBytesText(const std::string& bytes)
{
    TempPdf file(bytes);
    if (file.path.empty())
        return std::nullopt;
    return RunProgram({"pdftotext", "-layout", file.path, "-"});
}

std::optional<std::vector<PdfWord>> ReadPdfWords(const std::string& path)
{
    const auto html = RunProgram({"pdftotext", "-bbox", path, "-"});
    if (!html)
        return std::nullopt;
    static const std::regex item(
        R"re(<page\b|<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    int page = 0;
    for (auto it = std::sregex_iterator(html->begin(), html->end(), item); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (!m[1].matched) {
            ++page;
            continue;
        }
        words.push_back({page, m[5].str(), std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return words;
}

} // namespace glyph::test
