// What a start of the program does, decided from its command line before any window
// toolkit starts, and the printing of a document from the command line.
#pragma once

#include "app/CommandLine.h"
#include "printing/PrnProcessor.h"

#include <cstdio>
#include <functional>
#include <string>

namespace glyph {

class CGMDoc;
class CSettingsStore;

inline constexpr int IDS_USAGE = 19120;      // the command line's switches
inline constexpr int IDS_NO_DISPLAY = 19121; // a command that needs windows, without a display
inline constexpr int IDS_PRINT_STOPPED = 19131; // "%1" the whole labels that went to the printer
inline constexpr int IDS_NOTHING_PRINTED = 20702; // a question's safe answer ended the print

// The exit status of a print that a signal stopped: this plus the signal's number,
// as a shell reports a program that the signal ended (130 for Ctrl+C).
inline constexpr int kStoppedExitBase = 128;

enum class StartAction {
    showVersion,
    showHelp,
    registerTypes,   // install the desktop files, then end
    unregisterTypes, // remove them, then end
    printHeadless,   // /p or /pt without a display: print through the console
    noDisplay,       // anything else needs windows, and there is no display
    runWindows,
};

// What every start does before anything reads an option, whichever way it goes on:
// chooses the user-interface language (LanguageID, else the system's) and reads the
// eight integer options of the settings section into AppOptions().
void LoadStartSettings(const CSettingsStore& store);

// --version and --help first, then registration, then printing without a display;
// everything else needs a display.
StartAction ChooseStartAction(const CGMCommandLineInfo& info, bool displayAvailable);

// Prints the command line's file to the printer its document names, with the
// command line's quantity when it gives one, else the document's. The job's status
// and every message go to `console`; questions take their safe answer, told on the
// next line, and when that ended the print before a label went out, a line says that
// nothing was printed. The exit status: 0 only when the job was sent; after Ctrl+C
// or SIGTERM (which end any wait and stop the job after the batch it is in)
// kStoppedExitBase plus the signal, with a message that says how many whole labels
// went to the printer; else 1.
int PrintFromCommandLine(const CGMCommandLineInfo& info, std::FILE* console);

// What a print from the command line with a display asks of the windows.
struct CommandLinePrintWindows {
    // Opens the file in a window and makes it the active one; null when it cannot be
    // opened (the reason was told). `missingPrinter` gets the name of the document's
    // printer when that is missing and another took its place.
    std::function<CGMDoc*(const std::string& path, std::string& missingPrinter)> open;
    // The view's Print without dialog on the document, with the command line's
    // quantity (-1 when it gives none).
    std::function<PrintJobResult(CGMDoc& doc, int quantity)> print;
};

// The same print with a display: the document opens in a window and its view prints
// it as the desktop's print verbs do (the values typed at print time are asked for),
// with the same lines on `console` and the same exit statuses; messages go through
// the installed user interaction. The console's progress is installed for the job
// unless a print progress is installed already.
int PrintFromCommandLineInWindows(const CGMCommandLineInfo& info, const CommandLinePrintWindows& windows,
                                  std::FILE* console);

} // namespace glyph
