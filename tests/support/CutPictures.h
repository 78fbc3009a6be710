// Picture files of each type the program reads, cut short as a copy broken off in
// transfer is: made from the fixtures (GLYPH_TEST_FIXTURES) into a folder of the
// caller's. The cut JPEGs end inside their pixels, where the picture library reads
// what they hold and only warns.
#pragma once

#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"
#include "support/EmfWriter.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace glyph::test {

struct CutPicture {
    std::string kind;
    std::string path;
    // What the program tells of it after the file's name: the picture library's
    // words for the damage, or the reader's own reason.
    std::string detail;
    bool damage = true; // told as a file cut short or damaged, the detail after that
};

// The cut files, written into `folder` (which must exist).
inline std::vector<CutPicture> WriteCutPictures(const std::filesystem::path& folder)
{
    const std::filesystem::path pictures = std::filesystem::path(GLYPH_TEST_FIXTURES) / "pictures";
    const auto bytesOf = [&](const std::string& file) {
        std::ifstream in(pictures / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::vector<CutPicture> cut;
    const auto write = [&](std::string kind, const std::string& name, const std::string& bytes, std::string detail,
                           bool damage = true) {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        cut.push_back({std::move(kind), path.string(), std::move(detail), damage});
    };
    const auto half = [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); };

    const std::string jpeg = bytesOf("pattern.jpg");
    const std::string progressive = bytesOf("kinds/progressive.jpg");
    std::vector<std::uint8_t> wmf;
    {
        CImage image;
        if (image.Load((pictures / "pattern.png").string(), IMAGE_FORMAT_PNG))
            image.Encode(IMAGE_FORMAT_WMF, wmf);
    }
    EmfWriter emf(60, 30, 300);
    emf.Box({20, 10, 40, 20});
    const std::vector<std::uint8_t> emfBytes = emf.Bytes();

    write("BMP", "cut.bmp", half(bytesOf("kinds/bmp24.bmp")), "Improper image header");
    write("GIF", "cut.gif", half(bytesOf("pattern.gif")), "Corrupt image");
    write("JPEG inside its scan", "cut in scan.jpg", jpeg.substr(0, jpeg.size() - 8), "Premature end of JPEG file");
    write("JPEG between its scans", "cut between scans.jpg", progressive.substr(0, progressive.find("\xFF\xDA", 300)),
          "Premature end of JPEG file");
    write("PNG", "cut.png", half(bytesOf("pattern.png")), "Read Exception");
    write("TIFF", "cut.tif", half(bytesOf("pattern.tif")), "Can not read TIFF directory. (TIFFFetchDirectory)");
    // The pattern's PCX ends in a palette that its three planes do not use: cut inside
    // its rows.
    const std::string pcx = bytesOf("pattern.pcx");
    write("PCX", "cut.pcx", pcx.substr(0, pcx.size() / 4), "Insufficient image data in file");
    write("JPEG 2000", "cut.jp2", half(bytesOf("jpeg2000/pattern.jp2")),
          "JPEG 2000: Failed to decode the codestream in the JP2 file", false);
    write("EMF", "cut.emf", half(std::string(emfBytes.begin(), emfBytes.end())), "the EMF file is cut short", false);
    write("WMF", "cut.wmf", half(std::string(wmf.begin(), wmf.end())), "the WMF file is cut short", false);
    return cut;
}

} // namespace glyph::test
