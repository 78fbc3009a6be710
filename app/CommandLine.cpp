#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <string_view>

namespace glyph {

namespace {

enum class Switch { none, print, printTo, dde, embedding, automation, registerTypes, unregisterTypes, quantity };

struct SwitchName {
    std::string_view name; // lower case
    Switch kind;
};

constexpr SwitchName kSwitches[] = {
    {"p", Switch::print},
    {"pt", Switch::printTo},
    {"dde", Switch::dde},
    {"embedding", Switch::embedding},
    {"automation", Switch::automation},
    {"register", Switch::registerTypes},
    {"regserver", Switch::registerTypes},
    {"registerperuser", Switch::registerTypes},
    {"unregister", Switch::unregisterTypes},
    {"unregserver", Switch::unregisterTypes},
    {"unregisterperuser", Switch::unregisterTypes},
};

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool IsQuantityArgument(const std::string& arg)
{
    return arg.size() >= 2 && (arg[0] == '-' || arg[0] == '/') && (arg[1] == 'q' || arg[1] == 'Q');
}

// The switch an argument is. "-" arguments are always switches (unknown ones are
// ignored); "/" arguments only when they name one, else they are paths.
Switch Classify(const std::string& arg, bool& isSwitch)
{
    isSwitch = false;
    if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/'))
        return Switch::none;
    const auto digits = std::string_view(arg).substr(2);
    if (IsQuantityArgument(arg) &&
        (arg[0] == '-' || (!digits.empty() && std::all_of(digits.begin(), digits.end(), ::isdigit)))) {
        isSwitch = true;
        return Switch::quantity;
    }
    const std::string name = Lower(std::string_view(arg).substr(1));
    for (const SwitchName& known : kSwitches) {
        if (known.name == name) {
            isSwitch = true;
            return known.kind;
        }
    }
    isSwitch = arg[0] == '-';
    return Switch::none;
}

} // namespace

int ParseQuantityArgument(const std::string& arg)
{
    if (!IsQuantityArgument(arg))
        return -1;
    const char* first = arg.data() + 2;
    const char* last = arg.data() + arg.size();
    if (first != last && *first == '+')
        ++first;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc{} || ptr == first || value < 1)
        return -1;
    // "/" arguments count only as "/q" and digits; "-q5x" reads the leading number.
    if (arg[0] == '/' && ptr != last)
        return -1;
    return value;
}

CGMCommandLineInfo ParseCommandLine(std::span<const std::string> args)
{
    CGMCommandLineInfo info;
    for (const std::string& arg : args) {
        if (arg == "--version") {
            info.m_bVersion = true;
            continue;
        }
        if (arg == "--help") {
            info.m_bHelp = true;
            continue;
        }
        bool isSwitch = false;
        switch (Classify(arg, isSwitch)) {
        case Switch::print: info.m_nShellCommand = ShellCommand::print; continue;
        case Switch::printTo: info.m_nShellCommand = ShellCommand::printTo; continue;
        case Switch::dde: info.m_nShellCommand = ShellCommand::dde; continue;
        case Switch::embedding:
            info.m_bRunEmbedded = true;
            info.m_bShowSplash = false;
            continue;
        case Switch::automation:
            info.m_bRunAutomated = true;
            info.m_bShowSplash = false;
            continue;
        case Switch::registerTypes: info.m_nShellCommand = ShellCommand::registerTypes; continue;
        case Switch::unregisterTypes: info.m_nShellCommand = ShellCommand::unregisterTypes; continue;
        case Switch::quantity:
            // The last valid quantity wins.
            if (const int quantity = ParseQuantityArgument(arg); quantity != -1)
                info.m_nQuantity = quantity;
            continue;
        case Switch::none:
            if (isSwitch)
                continue; // an unknown "-" switch
            break;
        }
        // Print-to takes the printer, driver and port after its file.
        if (info.m_nShellCommand == ShellCommand::printTo && !info.m_strFileName.empty()) {
            const auto fields = {&info.m_strPrinterName, &info.m_strDriverName, &info.m_strPortName};
            const auto empty = std::find_if(fields.begin(), fields.end(), [](auto* f) { return f->empty(); });
            if (empty != fields.end()) {
                **empty = arg;
                continue;
            }
        }
        if (info.m_strFileName.empty())
            info.m_strFileName = arg;
        info.m_files.push_back(arg);
    }
    return info;
}

} // namespace glyph
