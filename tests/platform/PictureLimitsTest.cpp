// Small picture files that ask for much (fixtures/pictures/limits, made by
// make-limits.sh): each is read in a process of its own (probe/PictureProbe.cpp), and
// the kernel's count of the most memory that process held judges what it cost. A
// file past a bound is refused with its reason before the memory is taken; the
// largest EMF drawing within the bounds is drawn within the picture library's memory.
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"
#include "platform/image/PictureBudget.h"

#include "platform/TestEnvironment.h"
#include "support/ProgramChild.h"
#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace glyph {
namespace {

namespace fs = std::filesystem;

const std::string kPictures = std::string(GLYPH_TEST_FIXTURES) + "/pictures/";
const std::string kLimits = kPictures + "limits/";

struct Probe {
    int status = -1;
    std::string told; // the first line: the size read, or the reason
    long peakMiB = 0; // the most resident memory of the process
};

Probe Read(const std::string& file)
{
    test::TempFolder home("picture-limits");
    const test::ChildResult run = test::RunChild(GLYPH_PICTURE_PROBE, {file, home.Path(), "peak"}, home.Path());
    Probe probe;
    probe.status = run.status;
    probe.told = run.errorText.substr(0, run.errorText.find('\n'));
    const auto at = run.errorText.rfind("peak ");
    if (at != std::string::npos)
        probe.peakMiB = std::atol(run.errorText.c_str() + at + 5) >> 10;
    return probe;
}

TEST(PictureLimits, FilesAskingForMoreThanTheBoundsAreRefusedBeforeTheCostIsPaid)
{
    if (test::kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's own memory hides what reading costs";
    // What the process holds with the picture module loaded and a small picture read.
    const Probe small = Read(kPictures + "pattern.png");
    ASSERT_EQ(small.status, 0) << small.told;
    ASSERT_GT(small.peakMiB, 0);

    const std::string tooLarge = "is too large: pictures of up to 33554432 pixels";
    const struct {
        const char* file;
        std::string reason;
    } cases[] = {
        // A palette of 16 or 255 columns over 4096 x 4096 would be 16 or 255 components
        // of 64 MiB each.
        {"limits/palette-16.jp2", "JPEG 2000 pictures of 16 components are not read (1 to 4)"},
        {"limits/palette-255.jp2", "JPEG 2000 pictures of 255 components are not read (1 to 4)"},
        {"limits/over-pixels.j2k", "the picture 5793 x 5793 " + tooLarge},
        {"limits/over-pixels.emf", "the picture 5793 x 5793 " + tooLarge},
        // The picture library's own readers refuse by the same limit.
        {"8192x8192.png", "the picture 8192 x 8192 " + tooLarge},
        {"limits/rectangles-over.emf", "the EMF file has " + std::to_string(picture_budget::kMaxEmfDrawings + 1) +
                                           " drawing records, more than the " +
                                           std::to_string(picture_budget::kMaxEmfDrawings) + " drawn"},
        {"limits/points-over.emf", "the EMF file has " + std::to_string(picture_budget::kMaxEmfPoints + 1) +
                                       " points in its poly records, more than the " +
                                       std::to_string(picture_budget::kMaxEmfPoints) + " drawn"},
        {"limits/text-over.emf", "the EMF file has " + std::to_string(picture_budget::kMaxEmfCharacters + 1) +
                                     " characters in its text records, more than the " +
                                     std::to_string(picture_budget::kMaxEmfCharacters) + " drawn"},
    };
    for (const auto& c : cases) {
        const Probe probe = Read(kPictures + c.file);
        EXPECT_EQ(probe.status, 1) << c.file;
        EXPECT_EQ(probe.told.rfind(c.reason, 0), 0u) << c.file << ": " << probe.told;
        EXPECT_LT(probe.peakMiB - small.peakMiB, 64) << c.file;
    }
}

TEST(PictureLimits, TheLargestDrawingWithinTheBoundsIsDrawnWithinThePictureMemory)
{
    if (test::kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's own memory hides what reading costs";
    const Probe small = Read(kPictures + "pattern.png");
    ASSERT_EQ(small.status, 0) << small.told;
    // As many drawing records, points and characters as are drawn.
    const Probe probe = Read(kLimits + "largest-within.emf");
    EXPECT_EQ(probe.status, 0) << probe.told;
    EXPECT_EQ(probe.told, "600x300");
    EXPECT_LT(probe.peakMiB - small.peakMiB, picture_budget::kLibraryMemoryBytes >> 20);
    RecordProperty("MiB held", std::to_string(probe.peakMiB - small.peakMiB));
}

// Writes a PGX picture of zeros (grey, 8 or 16 bits a sample) into the folder; its
// path.
std::string WritePgx(const test::TempFolder& folder, int width, int height, int depth = 8)
{
    const std::string path = folder / ("zeros-" + std::to_string(width) + "x" + std::to_string(height) + "-" +
                                       std::to_string(depth) + ".pgx");
    std::ofstream file(path, std::ios::binary);
    file << "PG ML + " << depth << " " << width << " " << height << "\n";
    const std::string row(static_cast<std::size_t>(width) * (depth > 8 ? 2 : 1), '\0');
    for (int y = 0; y < height; ++y)
        file.write(row.data(), static_cast<std::streamsize>(row.size()));
    return path;
}

// Every picture within the stated limits reads on its own: the most pixels (2^25,
// as an 8-bit grey and a 16-bit RGBA PNG and as PGX), the largest square, the widest
// side, a JPEG 2000 picture whose decoding takes just under the memory a picture may
// take, a file just under the largest read. One just past a limit is refused naming
// the limit it passes. The kernel's
// count of the reading process's peak memory shows what a picture within the limits
// costs: the library's memory for the pictures it holds, and beside it at most the
// file and the samples decoded from it, each at most a byte a sample here.
TEST(PictureLimits, APictureAtEachLimitReadsAndOnePastItIsRefusedNamingThatLimit)
{
    if (test::kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's own memory hides what reading costs";
    const Probe small = Read(kPictures + "pattern.png");
    ASSERT_EQ(small.status, 0) << small.told;
    test::TempFolder folder("pixel-limits");
    const std::string pixelLimits = "is too large: pictures of up to 33554432 pixels and 65536 on a side are read";
    // A 16-bit PGX of the most pixels is just past the largest picture file read.
    const std::string pastFileSize = WritePgx(folder, 8192, 4096, 16);
    const struct {
        std::string file;
        std::string told; // the size read, or the start of the reason
        long extraMiB = 0; // the file and its decoded samples, held beside the library's memory
    } cases[] = {
        {kLimits + "at-pixels-grey.png", "8192x4096"},
        {kLimits + "at-pixels-rgba16.png", "8192x4096"},
        {kLimits + "square-5792.png", "5792x5792"},
        {kLimits + "at-side.png", "65536x512"},
        {WritePgx(folder, 8192, 4095), "8192x4095", 64},
        {WritePgx(folder, 8192, 4096), "8192x4096", 64},
        {WritePgx(folder, 8192, 4095, 16), "8192x4095", 96},
        {kLimits + "rgb-5000.j2k", "5000x5000", 5000 * 5000 * 3 >> 20},
        {kLimits + "over-pixels.png", "the picture 8192 x 4097 " + pixelLimits},
        {kLimits + "over-side.png", "the picture 65537 x 1 " + pixelLimits},
        {WritePgx(folder, 8192, 4097), "the picture 8192 x 4097 " + pixelLimits},
        {WritePgx(folder, 65537, 1), "the picture 65537 x 1 " + pixelLimits},
        {pastFileSize, pastFileSize + ": " + picture_budget::PictureFileTooLarge()},
        {kLimits + "rgb-5300.j2k", "the JPEG 2000 picture 5300 x 5300 is too large: decoding its 3 components takes "
                                   "321 MiB (4 bytes a sample), more than the 320 MiB a picture may take"},
    };
    for (const auto& c : cases) {
        const Probe probe = Read(c.file);
        const bool within = c.told.find(' ') == std::string::npos;
        EXPECT_EQ(probe.status, within ? 0 : 1) << c.file << ": " << probe.told;
        EXPECT_EQ(probe.told.rfind(c.told, 0), 0u) << c.file << ": " << probe.told;
        if (within) {
            EXPECT_LT(probe.peakMiB - small.peakMiB, (picture_budget::kLibraryMemoryBytes >> 20) + c.extraMiB + 16)
                << c.file;
        }
        RecordProperty(fs::path(c.file).filename().string() + " MiB", std::to_string(probe.peakMiB - small.peakMiB));
    }
}

// The picture library holds one 5000 x 5000 picture (238 MiB at its 10 bytes a
// pixel) within its memory, not two: the second is told as one it cannot hold beside
// the first, with the memory they share, and reads once the first is let go.
TEST(PictureLimits, APictureThePictureMemoryCannotHoldBesideTheOthersIsToldAsTooLarge)
{
    const std::string file = kLimits + "large-5000.j2k";
    CImage first, second;
    ASSERT_TRUE(first.Load(file, IMAGE_FORMAT_JPC)) << first.GetLastError();
    EXPECT_FALSE(second.Load(file, IMAGE_FORMAT_JPC));
    EXPECT_EQ(second.GetLastError(),
              picture_budget::PictureMemoryFull(5000, 5000, std::int64_t{5000} * 5000 *
                                                                picture_budget::kLibraryBytesPerPixel));
    first.Clear();
    EXPECT_TRUE(second.Load(file, IMAGE_FORMAT_JPC)) << second.GetLastError();
    EXPECT_EQ(second.GetWidth(), 5000);
}

} // namespace
} // namespace glyph
