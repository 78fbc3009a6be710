// Picture objects on EPL2 and TSPL printers, which take pictures as PCX files: EPL2
// stores one with GM"name"<size>LF<bytes> and prints it with GGx,y,"name"; TSPL
// with DOWNLOAD "name",<size>,<bytes> and PUTPCX x,y,"name" (the manuals). A small
// reader of those commands takes the files out of the stream, GraphicsMagick reads
// them, and the label they draw must show the picture in its frame.
#include "DriverTestDocument.h"
#include "PictureTestSupport.h"

#include "document/Document.h"
#include "objects/DrawPicture.h"
#include "support/BitmapText.h"
#include "support/PdfRender.h"
#include "support/PictureJudge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace glyph {
namespace {

constexpr int kDpi = 203;

struct Language {
    PRINTLANGUAGE language;
    const char* store; // the store command up to the name's opening quote
    const char* place; // the print command up to x
};
const Language kLanguages[] = {
    {PL_EPL, "GM\"", "GG"},
    {PL_TSPL, "DOWNLOAD \"", "PUTPCX "},
};

// The label the stream's stored pictures draw where its print commands place them.
CMonoBitmap DrawnLabel(const std::string& stream, const Language& l, int width, int height)
{
    std::map<std::string, CMonoBitmap> stored;
    const std::string store = l.store;
    for (std::size_t at = stream.find(store); at != std::string::npos; at = stream.find(store, at + 1)) {
        const std::size_t nameEnd = stream.find('"', at + store.size());
        const std::string name = stream.substr(at + store.size(), nameEnd - at - store.size());
        // EPL2: the size follows the name and ends at LF; TSPL: a comma before and after.
        std::size_t sizeAt = nameEnd + 1;
        if (stream[sizeAt] == ',')
            ++sizeAt;
        std::size_t sizeEnd = sizeAt;
        while (std::isdigit(static_cast<unsigned char>(stream[sizeEnd])))
            ++sizeEnd;
        const std::size_t size = std::stoul(stream.substr(sizeAt, sizeEnd - sizeAt));
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("glyph-thermal-" + std::to_string(::getpid()) + ".pcx")).string();
        std::ofstream(file, std::ios::binary) << stream.substr(sizeEnd + 1, size);
        const std::optional<test::ReadPicture> picture = test::ReadWithGraphicsMagick(file);
        std::filesystem::remove(file);
        EXPECT_TRUE(picture && picture->coder == "PCX") << name;
        if (picture)
            stored[name] = picture->bitmap.Clone();
    }
    CMonoBitmap label(width, height);
    const std::regex place(std::string(l.place) + R"((\d+),(\d+),"([^"]+)\")");
    for (std::sregex_iterator it(stream.begin(), stream.end(), place), end; it != end; ++it) {
        const auto found = stored.find((*it)[3]);
        EXPECT_NE(found, stored.end()) << (*it)[3];
        if (found == stored.end())
            continue;
        const int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]);
        const CMonoBitmap& picture = found->second;
        for (int py = 0; py < picture.Height(); ++py)
            for (int px = 0; px < picture.Width(); ++px)
                if (picture.IsBlack(px, py))
                    label.SetBlack(x + px, y + py);
    }
    return label;
}

TEST(PictureThermal, PcxPicturesStandTurnedInTheirFrames)
{
    for (const Language& l : kLanguages)
        for (int rotation = 0; rotation < 4; ++rotation) {
            SCOPED_TRACE(std::string(l.store) + " rotation " + std::to_string(rotation));
            test::DriverDocument job(l.language, kDpi);
            CDrawPicture* picture =
                &test::AddFittedPicture(job.doc, test::kPictureFixtures + "pattern.png", rotation);
            ASSERT_TRUE(picture->GetImage().IsValid());

            const CRect device = picture->GetDeviceRect(nullptr);
            const CMonoBitmap label = DrawnLabel(job.Print(1), l, 400, 240);
            const CMonoBitmap drawn = test::CutOut(label, device.left, device.top, device.Width(), device.Height());
            // pattern.png has 24 bits per pixel: its grey and red squares are halftoned.
            const std::string fault = test::HalftonedPatternFault(drawn, rotation);
            EXPECT_TRUE(fault.empty()) << fault << "\n" << test::BitmapToText(drawn);
            const CRect ink = test::InkBounds(label);
            EXPECT_TRUE(ink.left >= device.left && ink.top >= device.top && ink.right <= device.right &&
                        ink.bottom <= device.bottom)
                << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
        }
}

} // namespace
} // namespace glyph
