// The program's command line: the shell command with its file, the print quantity and
// the start flags.
//
// Switches start with "/" or "-" and are compared without regard to case: "p" file
// (print), "pt" file printer driver port (print to), "dde" (open the files given, or
// hand them to the running program), "Embedding", "Automation", "Register",
// "Regserver", "RegisterPerUser", "Unregister", "Unregserver", "UnregisterPerUser",
// and "q" followed directly by the print quantity. Since paths start with "/" here, a
// "/" argument that is no known switch is a file name. "--version" and "--help" are
// answered without starting the windows.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace glyph {

enum class ShellCommand {
    nothing,      // start with no document (a bare file name opens nothing either)
    print,        // /p: print the file and end
    printTo,      // /pt: print the file and end (to the document's own printer)
    dde,          // /dde: open the files here or in the program already running
    registerTypes,
    unregisterTypes,
};

struct CGMCommandLineInfo {
    ShellCommand m_nShellCommand = ShellCommand::nothing;
    std::string m_strFileName;      // the first file argument
    std::vector<std::string> m_files; // every file argument, in order
    std::string m_strPrinterName;   // /pt: the three arguments after the file
    std::string m_strDriverName;
    std::string m_strPortName;
    bool m_bShowSplash = true;      // false for /Embedding and /Automation
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    bool m_bVersion = false;
    bool m_bHelp = false;
    int m_nQuantity = -1;           // labels to print; -1 when no valid quantity is given

    bool IsPrint() const
    {
        return m_nShellCommand == ShellCommand::print || m_nShellCommand == ShellCommand::printTo;
    }
};

// Parses the arguments after the program name.
CGMCommandLineInfo ParseCommandLine(std::span<const std::string> args);
// The quantity an argument gives ("-q5", "/Q5"); -1 when it gives none: not a quantity
// argument, no number right after the letter, a number below 1 or beyond the int range.
int ParseQuantityArgument(const std::string& arg);

} // namespace glyph
