#include "app/ShellTexts.h"

#include "platform/DesktopOpener.h"
#include "services/MessageText.h"
#include "services/PrivateBase64.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

#include <cstdio>
#include <cstring>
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

// The first line of every hyperlink failure, and the shell's answer for a file that
// does not exist.
constexpr const char* kHyperlinkFailed = "Unable to open hyperlink:\n\n";
constexpr int kFileNotFound = 2;

// Why the desktop's opener did not open a web address.
constexpr int IDS_LINK_NO_PROGRAM = 21112;
constexpr int IDS_LINK_OPENER_MISSING = 21113;
constexpr int IDS_LINK_OPENER_FAILED = 21114;      // "%1" its exit status
constexpr int IDS_LINK_OPENER_NOT_STARTED = 21115; // "%1" the system's reason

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

std::string HyperlinkErrorText(int code)
{
    const std::string text = kHyperlinkFailed;
    for (const ErrorText& entry : kErrorTexts)
        if (entry.code == code)
            return text + entry.text;
    char unknown[64];
    std::snprintf(unknown, sizeof unknown, "Unknown Error (%d) occurred.", code);
    return text + unknown;
}

std::optional<std::string> HyperlinkTrouble(const OpenerResult& result)
{
    std::string reason;
    switch (result.outcome) {
    case OpenerOutcome::opened: return std::nullopt;
    case OpenerOutcome::noSuchFile: return HyperlinkErrorText(kFileNotFound);
    case OpenerOutcome::noProgram: reason = LoadResourceString(IDS_LINK_NO_PROGRAM); break;
    case OpenerOutcome::missing: reason = LoadResourceString(IDS_LINK_OPENER_MISSING); break;
    case OpenerOutcome::failed: reason = LoadMessageText(IDS_LINK_OPENER_FAILED, {result.code}); break;
    case OpenerOutcome::notStarted:
        reason = LoadMessageText(IDS_LINK_OPENER_NOT_STARTED, {std::string(std::strerror(result.code))});
        break;
    }
    return kHyperlinkFailed + reason;
}

} // namespace glyph
