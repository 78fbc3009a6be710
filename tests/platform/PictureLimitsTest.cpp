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
#include <string>

namespace glyph {
namespace {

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
        // The picture library's own readers refuse by the same limit (its PNG reader
        // tells no size then).
        {"8192x8192.png", "the picture " + tooLarge},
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

// The picture library holds one 5000 x 5000 picture (190 MiB at its 8 bytes a
// pixel) within its memory, not two: the second is told as too large, with its size
// and the limits, and reads once the first is let go.
TEST(PictureLimits, APictureThePictureMemoryCannotHoldBesideTheOthersIsToldAsTooLarge)
{
    const std::string file = kLimits + "large-5000.j2k";
    CImage first, second;
    ASSERT_TRUE(first.Load(file, IMAGE_FORMAT_JPC)) << first.GetLastError();
    EXPECT_FALSE(second.Load(file, IMAGE_FORMAT_JPC));
    EXPECT_EQ(second.GetLastError(), picture_budget::PictureTooLarge(5000, 5000));
    first.Clear();
    EXPECT_TRUE(second.Load(file, IMAGE_FORMAT_JPC)) << second.GetLastError();
    EXPECT_EQ(second.GetWidth(), 5000);
}

} // namespace
} // namespace glyph
