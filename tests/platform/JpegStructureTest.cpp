// Telling a JPEG whose bytes run out from a whole one by its markers.
#include "platform/image/JpegStructure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace glyph {
namespace {

const std::string kPictures = std::string(GLYPH_TEST_FIXTURES) + "/pictures/";

std::string BytesOf(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::span<const std::uint8_t> Span(const std::string& bytes)
{
    return std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool EndsEarly(const std::string& bytes) { return JpegEndsEarly(Span(bytes)); }

// The start of a JPEG up to its scan's header, without tables: the walk reads markers
// only.
const std::string kScanStart = std::string("\xFF\xD8", 2) + std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
const std::string kEnd("\xFF\xD9", 2);

TEST(JpegStructure, WholeFilesEndAtTheirEndOfImageMarker)
{
    const std::string baseline = BytesOf(kPictures + "pattern.jpg");
    const std::string progressive = BytesOf(kPictures + "kinds/progressive.jpg");
    ASSERT_TRUE(baseline.ends_with(kEnd));
    ASSERT_TRUE(progressive.ends_with(kEnd));
    const std::size_t scan = baseline.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    const struct {
        const char* why;
        std::string bytes;
        bool endsEarly;
    } cases[] = {
        {"a baseline picture", baseline, false},
        {"a progressive picture, of several scans", progressive, false},
        {"trailing bytes after the end", baseline + "trailing bytes", false},
        {"a second picture after the end, itself cut", baseline + progressive.substr(0, 300), false},
        {"extraneous bytes before a marker", baseline.substr(0, scan) + "\x12\x34" + baseline.substr(scan), false},
        {"extraneous bytes before a marker, then cut inside the scan",
         baseline.substr(0, scan) + "\x12\x34" + baseline.substr(scan, baseline.size() - scan - 6), true},
        {"fill bytes before the end", baseline.substr(0, baseline.size() - 2) + "\xFF\xFF" + kEnd, false},
        {"stuffed zeros and restarts inside the scan",
         kScanStart + std::string("\x12\xFF\x00\x34\xFF\xD0\x56\xFF\xFF\xD1\x78", 11) + kEnd, false},
        {"cut after a stuffed prefix", kScanStart + std::string("\x12\xFF\x00\x34\xFF", 5), true},
        {"cut after a restart", kScanStart + std::string("\x12\xFF\xD0", 3), true},
        {"an end marker inside a comment, the scan cut",
         std::string("\xFF\xD8\xFF\xFE\x00\x04\xFF\xD9", 8) + baseline.substr(2, baseline.size() - 12), true},
        {"a segment running past the bytes", std::string("\xFF\xD8\xFF\xE0\x01\x00JFIF", 10), true},
        {"a segment length cut in half", std::string("\xFF\xD8\xFF\xE0\x01", 5), true},
        {"only the start marker", std::string("\xFF\xD8", 2), true},
        {"not a JPEG", BytesOf(kPictures + "pattern.png"), false},
        {"nothing", std::string(), false},
        {"a segment length below its own bytes: the library judges it",
         std::string("\xFF\xD8\xFF\xE0\x00\x01", 6), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(EndsEarly(c.bytes), c.endsEarly);
    }
}

// Every cut of a picture before its end marker ends early, wherever it falls: in a
// table, inside a scan, between a progressive picture's scans, inside the end marker.
TEST(JpegStructure, EveryCutBeforeTheEndEndsEarly)
{
    for (const char* file : {"pattern.jpg", "kinds/progressive.jpg", "kinds/exif-turned.jpg"}) {
        SCOPED_TRACE(file);
        const std::string whole = BytesOf(kPictures + file);
        ASSERT_GT(whole.size(), 100u);
        for (std::size_t size = 2; size < whole.size(); ++size)
            EXPECT_TRUE(EndsEarly(whole.substr(0, size))) << size << " of " << whole.size();
    }
}

} // namespace
} // namespace glyph
