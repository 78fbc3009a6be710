// The seed records of the driver_settings fuzz target that the program's own settings
// pages write: for each printer language with a settings form, the record of a new
// record and the record with every field at its far end (the last choice, the
// largest number), each in a queue's block as the page writes it. The raster printer
// has no form: its maker's record is written by hand, once in a block of the usual
// public size and once in a longer public part that holds the record's last fields.
//
//   driver_settings_seeds write FOLDER   writes the seeds into FOLDER
//   driver_settings_seeds check FOLDER   fails unless FOLDER holds a record of each
//                                        language that these seeds cover
#include "document/PrintLanguage.h"
#include "printing/PrinterDriverRegistry.h"
#include "printing/languages/SettingsForm.h"
#include "services/DevMode.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace glyph;

struct FormLanguage {
    PRINTLANGUAGE language;
    const char* name;
};

// Each form once: the three DPL model lines share one form.
constexpr FormLanguage kFormLanguages[] = {
    {PL_ZPL, "zpl"},   {PL_DPL, "dpl"},   {PL_EPL, "epl"},   {PL_PPLB, "pplb"}, {PL_PPL, "ppl"},  {PL_TSPL, "tspl"},
    {PL_TSC, "tsc"},   {PL_EZPL, "ezpl"}, {PL_SATO, "sato"}, {PL_FASA, "fasa"}, {PL_TEC, "tec"},
};

// The raster printer's record: the header its driver knows it by, and the fields it
// reads (offsets from the start of the block).
constexpr std::uint16_t kRasterSpecVersion = 0x0401;
constexpr std::uint16_t kRasterDriverVersion = 0x0500;
constexpr std::uint16_t kRasterDriverExtra = 1148;
constexpr std::size_t kRasterQMode = 160;       // 32-bit, 0-2
constexpr std::size_t kRasterHValue = 1300;     // byte
constexpr std::size_t kRasterTMode = 1301;      // byte, 0-1
constexpr std::size_t kRasterVendorByte = 1303; // byte
constexpr std::size_t kRasterModeChoice = 1304; // 16-bit, 0-2
constexpr std::size_t kRasterRfValue = 1306;    // 16-bit

// The block of the queue a document prints to, before any record.
CDevMode QueueBlock()
{
    CDevMode block;
    block.SetDeviceName("label");
    block.SetFields(CDevMode::DM_ORIENTATION);
    block.SetShort(CDevMode::offOrientation, 1);
    return block;
}

SettingsValues FarValues(const SettingsForm& form)
{
    SettingsValues values;
    for (const SettingsField& field : form.fields)
        values.push_back(field.choices.empty() ? field.maximum * field.scale : field.choices.back().stored);
    return values;
}

// The raster record in a block whose public part is `publicSize` bytes long.
std::vector<std::uint8_t> RasterRecord(std::size_t publicSize)
{
    std::vector<std::uint8_t> bytes(publicSize + kRasterDriverExtra, 0);
    const auto put = [&bytes](std::size_t offset, std::uint32_t value, std::size_t width) {
        for (std::size_t i = 0; i < width && offset + i < bytes.size(); ++i)
            bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    const std::string_view name = "label";
    std::copy(name.begin(), name.end(), bytes.begin() + CDevMode::offDeviceName);
    put(CDevMode::offSpecVersion, kRasterSpecVersion, 2);
    put(CDevMode::offDriverVersion, kRasterDriverVersion, 2);
    put(CDevMode::offSize, static_cast<std::uint32_t>(publicSize), 2);
    put(CDevMode::offDriverExtra, kRasterDriverExtra, 2);
    put(CDevMode::offFields, CDevMode::DM_ORIENTATION, 4);
    put(CDevMode::offOrientation, 1, 2);
    put(kRasterQMode, 2, 4);
    put(kRasterHValue, 12, 1);
    put(kRasterTMode, 1, 1);
    put(kRasterVendorByte, 0x5a, 1);
    put(kRasterModeChoice, 1, 2);
    put(kRasterRfValue, 40, 2);
    return bytes;
}

bool IsRasterRecord(const CDevMode& block)
{
    return block.SpecVersion() == kRasterSpecVersion && block.DriverVersion() == kRasterDriverVersion &&
           block.DriverExtra() == kRasterDriverExtra;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int Write(const std::filesystem::path& folder)
{
    bool written = true;
    for (const FormLanguage& entry : kFormLanguages) {
        const SettingsForm& form = *SettingsFormFor(entry.language);
        const std::string name = entry.name;
        written &= WriteFile(folder / (name + "_form_new"),
                             WriteSettingsForm(form, InitialSettings(form), QueueBlock()).Bytes());
        written &= WriteFile(folder / (name + "_form_far"), WriteSettingsForm(form, FarValues(form), QueueBlock()).Bytes());
    }
    written &= WriteFile(folder / "raster_record", RasterRecord(CDevMode::kPublicSize));
    written &= WriteFile(folder / "raster_record_long_public", RasterRecord(CDevMode::kPublicSize + 64));
    if (!written) {
        std::fprintf(stderr, "%s: the seeds are not all written\n", folder.c_str());
        return 1;
    }
    return 0;
}

int Check(const std::filesystem::path& folder)
{
    std::vector<CDevMode> blocks;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (std::optional<CDevMode> block = CDevMode::FromBytes(bytes))
            blocks.push_back(std::move(*block));
    }
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", folder.c_str(), ec.message().c_str());
        return 2;
    }
    int missing = 0;
    for (const FormLanguage& entry : kFormLanguages) {
        const SettingsForm& form = *SettingsFormFor(entry.language);
        bool found = false;
        for (const CDevMode& block : blocks)
            found = found || CarriesSettingsForm(form, block);
        if (!found) {
            std::fprintf(stderr, "no seed carries the %s settings form\n", entry.name);
            ++missing;
        }
    }
    bool raster = false;
    for (const CDevMode& block : blocks)
        raster = raster || IsRasterRecord(block);
    if (!raster) {
        std::fprintf(stderr, "no seed carries the raster printer's record\n");
        ++missing;
    }
    if (missing == 0)
        std::printf("%zu seed blocks; each form and the raster record among them\n", blocks.size());
    return missing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view mode = argc == 3 ? argv[1] : "";
    if (mode != "write" && mode != "check") {
        std::fprintf(stderr, "usage: %s write|check FOLDER\n", argv[0]);
        return 2;
    }
    InstallPrinterDrivers(); // registers every language's settings form
    return mode == "write" ? Write(argv[2]) : Check(argv[2]);
}
