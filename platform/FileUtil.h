// Whole-file reads with a size cap, and replacing writes that never leave a damaged
// file behind: the bytes go to a temporary file in the same folder, which is flushed
// to disk and then renamed over the target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// A failed file operation: what went wrong, the system's error number and the file.
class CFileException : public std::runtime_error {
public:
    enum Cause {
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile, // not a regular file
        diskFull,
        hardIO,
        tooLarge,    // more bytes than the reader accepts
    };
    CFileException(Cause cause, int osError, std::string fileName);

    Cause GetCause() const { return m_cause; }
    int GetOsError() const { return m_osError; }
    const std::string& GetFileName() const { return m_fileName; }

    static Cause CauseFromErrno(int osError);

private:
    Cause m_cause;
    int m_osError;
    std::string m_fileName;
};

// The whole content of a regular file. Raises CFileException; tooLarge when the file
// holds more than maxBytes bytes.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t maxBytes);

// Replaces the file's content with the bytes, or raises CFileException and leaves the
// file as it was. A new file takes the usual permissions (0666 less the umask), a
// replaced one keeps its own; a symbolic link is followed and stays in place.
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
void WriteFileAtomically(const std::string& path, std::string_view bytes);

} // namespace glyph
