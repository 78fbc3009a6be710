#include "barcode/HanXin.h"
#include "barcode/SymbolRender.h"
#include "platform/CodePage.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace glyph {
namespace {

namespace fs = std::filesystem;

// Each test places the kit in a private folder under a runtime folder of its own.
class HanXinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/glyph-hanxin-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_runtime = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_oldRuntime = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    }
    void TearDown() override
    {
        UnloadHanXinKit();
        if (m_oldRuntime)
            ::setenv("XDG_RUNTIME_DIR", m_oldRuntime->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(m_runtime);
    }

    std::string KitPath() const { return m_runtime + "/glyphmill/libHSEncode.so"; }

    // The lines of this process's memory map that name the kit: a file or a memory file.
    static std::vector<std::string> KitMappings()
    {
        std::ifstream maps("/proc/self/maps");
        std::vector<std::string> found;
        for (std::string line; std::getline(maps, line);)
            if (line.find("libHSEncode.so") != std::string::npos)
                found.push_back(line);
        return found;
    }
    static bool KitLoaded() { return !KitMappings().empty(); }
    static bool KitMappedFrom(const std::string& text)
    {
        for (const std::string& line : KitMappings())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::string m_runtime;
    std::optional<std::string> m_oldRuntime;
};

struct ZintMatrix {
    int side = 0;
    std::vector<bool> dark;
};

ZintMatrix ZintHanXin(const std::string& data, int inputMode, int level, int version)
{
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = BARCODE_HANXIN;
    symbol->input_mode = inputMode;
    symbol->option_1 = level;
    symbol->option_2 = version;
    const int error = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                      static_cast<int>(data.size()));
    EXPECT_LT(error, ZINT_ERROR) << symbol->errtxt;
    ZintMatrix m;
    m.side = symbol->width;
    for (int r = 0; r < symbol->rows; ++r)
        for (int c = 0; c < symbol->width; ++c)
            m.dark.push_back(((symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1) != 0);
    return m;
}

// Our symbol, read back one module per `module` dots.
ZintMatrix Modules(const CMonoBitmap& bitmap, int module)
{
    ZintMatrix m;
    m.side = bitmap.Width() / module;
    for (int r = 0; r < m.side; ++r)
        for (int c = 0; c < m.side; ++c)
            m.dark.push_back(bitmap.IsBlack(c * module, r * module));
    return m;
}

SymbolBitmap Render(const std::string& data, int level, int version, int module)
{
    return SymRenderHanXin(data.data(), static_cast<int>(data.size()), level, 0, 0, 0, version, module, 0, 0, 0);
}

TEST_F(HanXinTest, SymbolsEqualLibzint)
{
    struct Case {
        const char* why;
        std::string data;   // what we hand over: the code page's bytes
        std::string zintIn; // what zint gets
        int zintMode;
        int level, version;
    };
    const std::string chinese = "汉信码是中国的二维条码，用于标签打印";
    const Case cases[] = {
        {"text, version chosen", "Glyphmill 2.0 label", "Glyphmill 2.0 label", DATA_MODE, 2, 0},
        {"digits, level 4", "12345678901234567890", "12345678901234567890", DATA_MODE, 4, 0},
        {"fixed version", "ABC", "ABC", DATA_MODE, 1, 10},
        // zint turns UTF-8 into GB 18030 and uses the Chinese character modes; the
        // kit must make the same symbol from the GB 18030 bytes.
        {"Chinese in GB 18030", ToCodePage(chinese), chinese, UNICODE_MODE, 3, 0},
        {"mixed Chinese and Latin", ToCodePage("批号 A-20240101 数量 36"), "批号 A-20240101 数量 36", UNICODE_MODE, 2, 0},
    };
    for (const Case& c : cases) {
        const ZintMatrix expected = ZintHanXin(c.zintIn, c.zintMode, c.level, c.version);
        const SymbolBitmap symbol = Render(c.data, c.level, c.version, 2);
        ASSERT_TRUE(symbol) << c.why;
        EXPECT_EQ(symbol->Width(), 2 * expected.side) << c.why;
        const ZintMatrix ours = Modules(*symbol, 2);
        EXPECT_EQ(ours.side, expected.side) << c.why;
        EXPECT_TRUE(ours.dark == expected.dark) << c.why;
    }
}

TEST_F(HanXinTest, MeasureGivesTheChosenVersionsSize)
{
    const std::string data = ToCodePage("汉信码测量");
    const ZintMatrix expected = ZintHanXin("汉信码测量", UNICODE_MODE, 1, 0);
    CSize size;
    ASSERT_EQ(SymMeasureHanXin(&size, data.data(), static_cast<int>(data.size()), 1, 0, 0, 0, 0, 3, 270), 1);
    EXPECT_EQ(size.cx, 3 * expected.side);
    EXPECT_EQ(size.cy, 3 * expected.side);
    EXPECT_EQ((expected.side - 21) % 2, 0);
}

TEST_F(HanXinTest, KitLoadsFromSealedMemoryWithoutAFolder)
{
    ASSERT_EQ(LoadHanXinKit(), 1);
    EXPECT_TRUE(KitMappedFrom("/memfd:libHSEncode.so"));
    EXPECT_FALSE(fs::exists(m_runtime + "/glyphmill")) << "no file is placed anywhere";
    UnloadHanXinKit();
    EXPECT_FALSE(KitLoaded());
}

TEST_F(HanXinTest, KitIsPlacedInAPrivateFolderAndReplacedWhenItDiffers)
{
    ASSERT_EQ(LoadHanXinKitFromFolder(), 1);
    EXPECT_TRUE(KitMappedFrom(KitPath()));
    UnloadHanXinKit();
    struct stat folder{};
    ASSERT_EQ(::stat((m_runtime + "/glyphmill").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    const std::span<const std::uint8_t> image = HanXinKitImage();
    const std::vector<std::uint8_t> genuine(image.begin(), image.end());
    EXPECT_EQ(ReadWholeFile(KitPath(), image.size() + 1), genuine);

    // A different file of that name, or the kit writable by others, is replaced by a
    // file of our own before anything is loaded.
    WriteFileAtomically(KitPath(), std::string_view("not the kit"));
    EXPECT_EQ(LoadHanXinKitFromFolder(), 1);
    UnloadHanXinKit();
    EXPECT_EQ(ReadWholeFile(KitPath(), image.size() + 1), genuine);
    ASSERT_EQ(::chmod(KitPath().c_str(), 0666), 0);
    EXPECT_EQ(LoadHanXinKitFromFolder(), 1);
    struct stat kit{};
    ASSERT_EQ(::stat(KitPath().c_str(), &kit), 0);
    EXPECT_EQ(kit.st_mode & 0777, 0600u);
}

TEST_F(HanXinTest, PlantedLinkIsReplacedNotFollowed)
{
    // A link to a copy of the kit elsewhere: its content passes, but whoever holds the
    // other folder could change the copy after the check.
    ASSERT_FALSE(GetPrivateFolder().empty());
    const std::string elsewhere = m_runtime + "/elsewhere.so";
    const std::span<const std::uint8_t> image = HanXinKitImage();
    WriteFileAtomically(elsewhere, image);
    fs::create_symlink(elsewhere, KitPath());

    ASSERT_EQ(LoadHanXinKitFromFolder(), 1);
    EXPECT_FALSE(KitMappedFrom(elsewhere));
    EXPECT_TRUE(KitMappedFrom(KitPath()));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(KitPath()))) << "the link itself was replaced";
    EXPECT_EQ(ReadWholeFile(elsewhere, image.size() + 1), std::vector<std::uint8_t>(image.begin(), image.end()));
}

TEST_F(HanXinTest, FileSwappedAfterTheCheckIsNotLoaded)
{
    ASSERT_FALSE(GetPrivateFolder().empty());
    ASSERT_TRUE(WriteHanXinKitImage(KitPath()));
    const FileDescriptor checked = OpenOwnFile(KitPath());
    // Between the check and the load the name is given to other bytes.
    WriteFileAtomically(KitPath(), std::string_view("not the kit"));

    ASSERT_EQ(LoadHanXinKitFile(checked.Get()), 1);
    EXPECT_TRUE(KitMappedFrom(KitPath() + " (deleted)")) << "the checked file, no longer under its name";
    EXPECT_TRUE(Render("swapped", 1, 0, 1));
    EXPECT_EQ(ReadWholeFile(KitPath(), 100), std::vector<std::uint8_t>({'n', 'o', 't', ' ', 't', 'h', 'e', ' ', 'k', 'i', 't'}));

    // A descriptor of anything but the kit image is refused.
    const FileDescriptor other = OpenOwnFile(KitPath());
    EXPECT_EQ(LoadHanXinKitFile(other.Get()), 0);
    EXPECT_EQ(LoadHanXinKitFile(-1), 0);
}

TEST_F(HanXinTest, FilePlantedByAnotherUserIsNeverLoaded)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "planting a file as another user needs root";
    // The private folder was once open to everyone; another user put a genuine copy
    // of the kit there (which that user could change at any time).
    const std::string folder = GetPrivateFolder();
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(::chmod(m_runtime.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const std::string copy = m_runtime + "/copy.so";
    WriteFileAtomically(copy, HanXinKitImage());
    const std::string plant = "setpriv --reuid=65534 --regid=65534 --clear-groups sh -c 'cat > " + KitPath() +
                              "' < " + copy;
    ASSERT_EQ(std::system(plant.c_str()), 0);
    struct stat planted{};
    ASSERT_EQ(::stat(KitPath().c_str(), &planted), 0);
    ASSERT_EQ(planted.st_uid, 65534u);

    ASSERT_EQ(LoadHanXinKitFromFolder(), 1);
    struct stat loaded{};
    ASSERT_EQ(::stat(KitPath().c_str(), &loaded), 0);
    EXPECT_EQ(loaded.st_uid, 0u) << "a fresh folder holds our own copy";
    EXPECT_NE(loaded.st_ino, planted.st_ino);
    // The untrusted folder was set aside with what it held.
    int setAside = 0;
    for (const auto& entry : fs::directory_iterator(m_runtime))
        if (entry.path().filename().string().starts_with("glyphmill.untrusted-")) {
            ++setAside;
            EXPECT_TRUE(fs::exists(entry.path() / "libHSEncode.so"));
        }
    EXPECT_EQ(setAside, 1);
}

TEST_F(HanXinTest, KitThatCannotBePlacedFailsOnlyInTheFolder)
{
    // A folder where the kit should go cannot be replaced by the kit.
    ASSERT_FALSE(GetPrivateFolder().empty());
    fs::create_directories(KitPath());
    EXPECT_EQ(LoadHanXinKitFromFolder(), 0);
    EXPECT_TRUE(Render("data", 1, 0, 1)) << "the kit still loads from memory";
}

TEST_F(HanXinTest, KitStaysLoadedAfterAFailedEncodingOnly)
{
    ASSERT_TRUE(Render("ok", 1, 0, 1));
    EXPECT_FALSE(KitLoaded());
    // Too much data for version 1: Encode fails and the kit stays for the next call.
    EXPECT_FALSE(Render(std::string(200, 'x'), 1, 1, 1));
    EXPECT_TRUE(KitLoaded());
    EXPECT_TRUE(Render("ok", 1, 0, 1));
    EXPECT_FALSE(KitLoaded());
    // Encode succeeds but the bitmap would be too large: the matrix still goes back
    // and the kit is unloaded.
    EXPECT_FALSE(Render("ok", 1, 84, 200));
    EXPECT_FALSE(KitLoaded());
}

TEST_F(HanXinTest, RefusedRequests)
{
    struct Case {
        const char* why;
        const char* data;
        int length, level, version, module, rotation;
    };
    const std::string tooLong(8000, '\x7f');
    const int tooLongLength = static_cast<int>(tooLong.size());
    const Case cases[] = {
        {"no data", nullptr, 4, 1, 0, 2, 0},
        {"length 0", "data", 0, 1, 0, 2, 0},
        {"negative length", "data", -4, 1, 0, 2, 0},
        {"level 0", "data", 4, 0, 0, 2, 0},
        {"level 5", "data", 4, 5, 0, 2, 0},
        {"version -1", "data", 4, 1, -1, 2, 0},
        {"version 85", "data", 4, 1, 85, 2, 0},
        {"module 0", "data", 4, 1, 0, 0, 0},
        {"negative module", "data", 4, 1, 0, -2, 0},
        {"rotation 45", "data", 4, 1, 0, 2, 45},
        {"data beyond version 84", tooLong.c_str(), tooLongLength, 4, 84, 1, 0},
        {"symbol too large for a bitmap", "data", 4, 1, 84, 200, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(SymRenderHanXin(c.data, c.length, c.level, 0, 0, 0, c.version, c.module, c.rotation, 0, 0))
            << c.why;
        CSize size{3, 3};
        EXPECT_EQ(SymMeasureHanXin(&size, c.data, c.length, c.level, 0, 0, 0, c.version, c.module, c.rotation), 0)
            << c.why;
        EXPECT_EQ(size.cx, 0) << c.why;
        EXPECT_EQ(size.cy, 0) << c.why;
    }
    EXPECT_FALSE(SymRenderHanXin("data", 4, 1, 0, 0, 0, 0, 2, 0, 3, 0)) << "mirror 3";
}

} // namespace
} // namespace glyph
