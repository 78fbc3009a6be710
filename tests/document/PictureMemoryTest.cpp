// Documents whose few kilobytes unpack into huge pictures open and draw in a child
// process whose address space is limited: pictures past the budgets stay empty with
// their reason, and the rest of the label is drawn.
#include "DocumentFileTestSupport.h"

#include "objects/CompressedFile.h"
#include "objects/DrawPicture.h"
#include "objects/DrawRect.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/image/Dib.h"
#include "support/ProcessStatus.h"
#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace glyph {
namespace {

using test::DocumentFileEnvironment;
using test::ReadBytes;
using test::StatusKb;
using test::TempFolder;
using test::WriteBytes;

constexpr rlim_t kAddressSpaceLimit = rlim_t{512} << 20;
const std::string kPictures = std::string(GLYPH_TEST_FIXTURES) + "/pictures/";
// 10 x 10 mm at the top left; pictures go elsewhere.
const CRect kMarkRect(0, 0, 1000, 1000);

// A 1-bit picture of side x side pixels, black along its top row.
std::vector<std::uint8_t> OneBitPicture(int side)
{
    std::vector<std::uint8_t> dib = MakeDib(side, side, 1, std::vector<COLORREF>{RGB(255, 255, 255), RGB(0, 0, 0)});
    const DibLayout layout = *ParseDib(dib);
    for (int x = 0; x < side; ++x)
        SetDibPixel(layout, dib.data(), x, 0, 1);
    return dib;
}

CDrawPicture* AddPictureObject(CGMDoc& doc, int source, int index)
{
    auto picture = std::make_unique<CDrawPicture>(CRect(1500 + 500 * index, 1500, 1900 + 500 * index, 1900));
    picture->m_nSource = source;
    picture->m_nScaling = PICSCALE_FIT;
    picture->m_bKeepAspect = 0;
    picture->m_nCompression = CCompressedFile::kindLzw;
    return static_cast<CDrawPicture*>(doc.AddObject(std::move(picture)));
}

void SaveWithMark(CGMDoc& doc, DocumentFileEnvironment& environment, const std::string& path)
{
    environment.UsePrinter(doc.GetLabelFormat(), "zm400");
    doc.GetLabelFormat().m_sizeLabel = {4000, 2000};
    auto mark = std::make_unique<CDrawRect>(kMarkRect);
    doc.AddObject(std::move(mark));
    ASSERT_TRUE(OnSaveDocument(doc, path));
}

std::string HugePictures(DocumentFileEnvironment& environment, const TempFolder& folder, int count)
{
    const std::string path = folder / ("huge-" + std::to_string(count) + ".gmd");
    CGMDoc doc;
    const std::vector<std::uint8_t> dib = OneBitPicture(16384);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(AddPictureObject(doc, PICSOURCE_EMBEDDED, i)->GetImage().Attach(dib));
    SaveWithMark(doc, environment, path);
    return path;
}

// An LZW block of noise whose header claims 256 MiB.
std::string NoiseBlock(DocumentFileEnvironment& environment, const TempFolder& folder)
{
    const std::string path = folder / "noise.gmd";
    CGMDoc doc;
    // A plain picture of known bytes, replaced in the file by the block.
    const std::vector<std::uint8_t> dib = MakeDib(800, 1000, 1, std::vector<COLORREF>{RGB(255, 255, 255)});
    CDrawPicture* picture = AddPictureObject(doc, PICSOURCE_EMBEDDED, 0);
    picture->m_nCompression = CCompressedFile::kindPlain;
    EXPECT_TRUE(picture->GetImage().Attach(dib));
    SaveWithMark(doc, environment, path);

    std::vector<std::uint8_t> bytes = ReadBytes(path);
    const auto at = std::search(bytes.begin(), bytes.end(), dib.begin(), dib.end());
    EXPECT_NE(at, bytes.end());
    std::vector<std::uint8_t> block{'*', '*', '+', '+', 'L', 'Z', 'W', ' ', 0, 0, 0, 0x10};
    const auto coded = static_cast<std::uint32_t>(dib.size() - CCompressedFile::kHeaderSize);
    for (int i = 0; i < 4; ++i)
        block.push_back(static_cast<std::uint8_t>(coded >> (8 * i)));
    std::mt19937 noise(14);
    while (block.size() < dib.size())
        block.push_back(static_cast<std::uint8_t>(noise()));
    std::copy(block.begin(), block.end(), at);
    at[-8] = CCompressedFile::kindLzw; // the kind before the length
    WriteBytes(path, bytes);
    return path;
}

std::string LinkedPng(DocumentFileEnvironment& environment, const TempFolder& folder)
{
    const std::string path = folder / "png.gmd";
    CGMDoc doc;
    AddPictureObject(doc, PICSOURCE_LINKED, 0)->m_strFileName = kPictures + "8192x8192.png";
    SaveWithMark(doc, environment, path);
    return path;
}

struct ChildResult {
    bool exited = false;
    int opened = 0;   // 1 when the document opened
    int pictures = 0; // pictures held
    int marked = 0;   // 1 when the mark was drawn
    int inked = 0;    // black pixels where the pictures go
    int openedMb = 0; // how far opening raised the peak of the address space
    int drawnMb = 0;  // how far opening and drawing raised it
};

// Opens and draws the document in a child limited to kAddressSpaceLimit.
ChildResult OpenAndDrawInChild(const std::string& path)
{
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const rlimit limit{kAddressSpaceLimit, kAddressSpaceLimit};
        ::setrlimit(RLIMIT_AS, &limit);
        int result[6] = {0, 0, 0, 0, 0, 0};
        try {
            test::MessageRecorder messages;
            CGMDoc doc;
            const long before = StatusKb("VmSize:");
            result[0] = OnOpenDocument(doc, path) ? 1 : 0;
            result[4] = static_cast<int>((StatusKb("VmPeak:") - before) >> 10);
            for (CDrawObj* object : doc.GetObjectList())
                if (auto* picture = dynamic_cast<CDrawPicture*>(object))
                    result[1] += picture->GetImage().IsValid() ? 1 : 0;
            CDC dc = CDC::CreateMono(1, 1);
            dc = CDC::CreateMono(MulDiv(4000, dc.GetDeviceCaps(LOGPIXELSX), 2540),
                                 MulDiv(2000, dc.GetDeviceCaps(LOGPIXELSY), 2540));
            for (CDrawObj* object : doc.GetObjectList())
                object->DrawForPrint(dc, nullptr, CPoint{0, 0}, false, 0);
            const CMonoBitmap drawn = dc.GetMonoBitmap();
            result[2] = drawn.IsBlack(0, 0) ? 1 : 0;
            // The pictures lie right of the mark; their top rows are black.
            for (int y = 0; y < drawn.Height(); ++y)
                for (int x = drawn.Width() / 3; x < drawn.Width(); ++x)
                    result[3] += drawn.IsBlack(x, y) ? 1 : 0;
            result[5] = static_cast<int>((StatusKb("VmPeak:") - before) >> 10);
        } catch (...) {
            ::_exit(1); // out of memory, or another failure: reported as not exited
        }
        (void)!::write(fds[1], result, sizeof result);
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildResult out;
    int result[6] = {0, 0, 0, 0, 0, 0};
    const bool got = ::read(fds[0], result, sizeof result) == static_cast<ssize_t>(sizeof result);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    out.exited = got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    out.opened = result[0];
    out.pictures = result[1];
    out.marked = result[2];
    out.inked = result[3];
    out.openedMb = result[4];
    out.drawnMb = result[5];
    return out;
}

TEST(PictureMemory, HugePicturesOpenAndDrawWithinAnAddressSpaceLimit)
{
    if (test::kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
    DocumentFileEnvironment environment;
    TempFolder folder("picture-memory");
    struct Case {
        const char* why;
        std::string path;
        int pictures; // held after opening
        int maxOpenedMb; // the most that opening may add to the address space
    };
    const Case cases[] = {
        {"one 16384 x 16384 1-bit picture", HugePictures(environment, folder, 1), 1, 512},
        {"four of them: past the document's budget", HugePictures(environment, folder, 4), 1, 512},
        {"noise claiming 256 MiB: nothing is allocated for the claim", NoiseBlock(environment, folder), 0, 32},
        {"a PNG of 2^26 pixels", LinkedPng(environment, folder), 0, 512},
    };
    for (const Case& c : cases) {
        EXPECT_LT(ReadBytes(c.path).size(), 150000u) << c.why;
        const ChildResult result = OpenAndDrawInChild(c.path);
        EXPECT_TRUE(result.exited) << c.why;
        EXPECT_EQ(result.opened, 1) << c.why;
        EXPECT_EQ(result.pictures, c.pictures) << c.why;
        EXPECT_EQ(result.marked, 1) << c.why;
        EXPECT_EQ(result.inked > 0, c.pictures > 0) << c.why;
        EXPECT_LE(result.openedMb, c.maxOpenedMb) << c.why;
        RecordProperty(std::string(c.why) + ": MiB opened, drawn",
                       std::to_string(result.openedMb) + ", " + std::to_string(result.drawnMb));
    }
}

} // namespace
} // namespace glyph
