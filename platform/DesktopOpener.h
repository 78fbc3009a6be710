// The desktop's opener (xdg-open), the stand-in for the shell's "open" verb: it shows
// a file in the program the desktop chose for its type, or a web address in the
// browser. The target is passed as one argument, never through a shell.
#pragma once

#include <string>

namespace glyph {

// What became of a request to the opener.
enum class OpenerOutcome {
    opened,     // it handed the target to a program
    noSuchFile, // the file named does not exist
    noProgram,  // it found no program for the target ("no method available")
    failed,     // it found a program that failed, or failed itself (the exit status in `code`)
    missing,    // no opener is installed: none on the PATH
    notStarted, // it could not be started (the system's error number in `code`)
};

struct OpenerResult {
    OpenerOutcome outcome = OpenerOutcome::opened;
    int code = 0;
    bool operator==(const OpenerResult&) const = default;
};

// The opener's path on the PATH; empty when none is installed.
std::string FindDesktopOpener();

// The result of an opener that ended with this exit status (xdg-open: 0 done, 2 no
// such file, 3 no program found, 1 and 4 failed); -1 when it ended by a signal.
OpenerResult OpenerResultOf(int exitStatus);

} // namespace glyph
