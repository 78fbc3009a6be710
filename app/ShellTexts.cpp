#include "app/ShellTexts.h"

#include "platform/DesktopOpener.h"
#include "services/PrivateBase64.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

#include <cstdio>
#include <vector>

namespace glyph {

namespace {

// The web address, scrambled as stored values are.
constexpr const char* kScrambledWebAddress = "Mx18yxNaUtZV/VyJsbfFydpIM7fSUYerH7BCldc~";

constexpr int IDR_GMDTYPE = 129;
constexpr int IDS_UNTITLED = 14000;
constexpr int kNewDocumentNameField = 1;

constexpr int kFirstHelpId = 131272;
constexpr int kLastHelpId = 131313;

// Answers of the shell's open call that the opener's outcomes map to.
constexpr int kOpened = 33;
constexpr int kFileNotFound = 2;
constexpr int kNoAssociation = 31;
constexpr int kOutOfResources = 0;

struct ErrorText {
    int code;
    const char* text;
};
constexpr ErrorText kErrorTexts[] = {
    {0, "The operating system is out\nof memory or resources."},
    {2, "The specified file was not found."},
    {3, "The specified path was not found."},
    {5, "The operating system denied\naccess to the specified file."},
    {8, "There was not enough memory to complete the operation."},
    {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {26, "A sharing violation occurred. "},
    {27, "The filename association is\nincomplete or invalid."},
    {28, "The DDE transaction could not\nbe completed because the request timed out."},
    {29, "The DDE transaction failed."},
    {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
    {31, "There is no application associated\nwith the given filename extension."},
    {32, "The specified dynamic-link library was not found."},
};

} // namespace

std::string PrintOnlyTag(bool printOnly)
{
    if (!printOnly)
        return {};
    const std::string tag = LoadResourceString(IDS_PRINT_ONLY);
    return " [" + (tag.empty() ? std::string("Print Only") : tag) + "]";
}

std::string MainFrameTitle(bool printOnly)
{
    return std::string(kProgramName) + " " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) +
           PrintOnlyTag(printOnly);
}

std::string VersionLine(bool printOnly)
{
    return std::string(kProgramName) + " " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) +
           "  Build  " + std::to_string(kVersionBuild) + PrintOnlyTag(printOnly);
}

std::string MakerWebAddress() { return DecodePrivateBase64(kScrambledWebAddress); }

std::string HelpWebPageAddress()
{
    return MakerWebAddress() + "/glyphmill_lnk.asp?ver=" + std::to_string(kVersionBuild) + ".4";
}

std::string DocumentStringField(int field)
{
    const std::vector<std::string> fields = SplitString(LoadResourceString(IDR_GMDTYPE), '\n');
    return field >= 0 && field < static_cast<int>(fields.size()) ? fields[static_cast<std::size_t>(field)]
                                                                   : std::string();
}

std::string NewDocumentTitle(int number)
{
    const std::string name = DocumentStringField(kNewDocumentNameField);
    return name.empty() ? LoadResourceString(IDS_UNTITLED) : name + std::to_string(number);
}

std::string DocumentWindowName(std::string_view name, bool modified)
{
    std::string shown(name);
    if (modified)
        shown += '*';
    return shown;
}

std::string WindowMenuEntry(std::size_t index, std::string_view windowName)
{
    std::string entry = "&" + std::to_string(index + 1) + " ";
    for (const char c : windowName) {
        if (c == '&')
            entry += '&';
        entry += c;
    }
    return entry;
}

int FilterHelpData(int data)
{
    return data == 0 || (data >= kFirstHelpId && data <= kLastHelpId) ? data : 0;
}

int HyperlinkAnswer(const OpenerResult& result)
{
    switch (result.outcome) {
    case OpenerOutcome::opened: return kOpened;
    case OpenerOutcome::noSuchFile: return kFileNotFound;
    case OpenerOutcome::noProgram:
    case OpenerOutcome::missing:
    case OpenerOutcome::notStarted: return kNoAssociation;
    case OpenerOutcome::failed: break;
    }
    return kOutOfResources;
}

std::string HyperlinkErrorText(int code)
{
    std::string text = "Unable to open hyperlink:\n\n";
    for (const ErrorText& entry : kErrorTexts)
        if (entry.code == code)
            return text + entry.text;
    char unknown[64];
    std::snprintf(unknown, sizeof unknown, "Unknown Error (%d) occurred.", code);
    return text + unknown;
}

std::optional<std::string> HyperlinkTrouble(const OpenerResult& result)
{
    const int answer = HyperlinkAnswer(result);
    if (answer > 32)
        return std::nullopt;
    return HyperlinkErrorText(answer);
}

} // namespace glyph
