/*
 * Fills the printer catalogue at start and makes the OCR-B face usable. InstallApplicationPrinters
 * hands the catalogue to SetApplicationPrinters and runs CheckPrintersInstalled at once or passes
 * it along as a callback. EnsureOcrBFont adds a file from OcrBFontFiles only after
 * IsOcrBFontAvailable misses.
 */
#include "app/StartupServices.h"

#include "app/CommandLine.h"
#include "document/Document.h"
#include "document/LabelFormat.h"
#include "document/UserInteraction.h"
#include "platform/Paths.h"
#include "printing/PrinterCatalog.h"
#include "services/PrinterServices.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <memory>

namespace glyph {

namespace {

constexpr const char* kOcrBFace = "OCR-B 10 Pitch BT";
constexpr const char* kOcrBFamily = "OCR B";

// Lets unique_ptr destroy each fontconfig pattern on every return path, early false included.
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

} // namespace

bool CheckPrintersInstalled(CPrinterEnum& printers)
{
    printers.Refresh();
    if (printers.GetCount() == 0) {
        UserInteraction().ShowMessage(MSG_NO_PRINTER_INSTALLED, {}, MessageButtons::ok, MessageIcon::warning);
        printers.m_bNoPrinterInstalled = true;
        printers.AddPlaceholderPrinter();
    }
    return true;
}

PrinterListFill PrinterListFillAtStart(const CGMCommandLineInfo& info)
{
    return info.IsPrint() ? PrinterListFill::now : PrinterListFill::atFirstUse;
}

void InstallApplicationPrinters(CPrinterEnum& printers, PrinterListFill when)
{
    if (when == PrinterListFill::now) {
        SetApplicationPrinters(&printers);
        CheckPrintersInstalled(printers);
        return;
    }
    // The check travels as a callback, so the print system is asked only when the catalogue is
    // first used.
    SetApplicationPrinters(&printers, [](CPrinterEnum& catalogue) { CheckPrintersInstalled(catalogue); });
}

bool IsOcrBFontAvailable()
{
    PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(kOcrBFace)));
    if (!pattern)
        return false;
    // Applies the configuration's substitutions and the defaults first, so aliases in fontconfig
    // files take effect.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* family = nullptr;
    // FcFontMatch answers its closest font even without any OCR-B face, so only a family equal to
    // either name, case ignored, counts.
    return match && FcPatternGetString(match.get(), FC_FAMILY, 0, &family) == FcResultMatch &&
           (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(kOcrBFamily)) == 0 ||
            FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(kOcrBFace)) == 0);
}

bool EnsureOcrBFont(const std::vector<std::string>& fontFiles)
{
    if (IsOcrBFontAvailable())
        return true;
    std::error_code ec;
    // Stops at the first file that exists and is added; a failed add moves on, and availability is
    // not checked again.
    for (const std::string& file : fontFiles) {
        if (std::filesystem::is_regular_file(file, ec) &&
            FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str())))
            break;
    }
    return true;
}

std::vector<std::string> OcrBFontFiles()
{
    const std::string home = GetHomeFolder();
    return {home + "/.local/share/fonts/OCRB.otf", home + "/.fonts/OCRB.otf",
            "/usr/share/fonts/opentype/ocr-b/OCRB.otf", "/usr/local/share/fonts/OCRB.otf"};
}

} // namespace glyph
