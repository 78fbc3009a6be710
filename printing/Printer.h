// The output sink of one print job. Printer drivers write bytes and strings into a
// CPrinter and never learn where they go: a file, a raw job of a CUPS queue, or a
// memory buffer that is streamed to a serial or parallel port afterwards.
//
// A sink remembers the first failure of a write, of finishing a document or of
// closing, so that the job can stop after the batch it is in and report it. Cancel
// throws the output away: a CUPS job is cancelled at the scheduler, a file that was
// being replaced stays as it was.
#pragma once

#include "printing/OutputFailure.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// Results of CPrinter::Open.
inline constexpr int SINKOPEN_DONE = 0;
inline constexpr int SINKOPEN_FAILED = 1;
inline constexpr int SINKOPEN_CANCELLED = 2; // the user declined to choose a file

// The job name used when the document has no title.
inline constexpr std::string_view kDefaultJobName = "Glyphmill";

class CPrinter {
public:
    virtual ~CPrinter() = default;
    CPrinter(const CPrinter&) = delete;
    CPrinter& operator=(const CPrinter&) = delete;

    // SINKOPEN_DONE, SINKOPEN_FAILED or SINKOPEN_CANCELLED.
    virtual int Open() = 0;
    // Writes all bytes; false (and the sink failed) when they cannot be written.
    bool Write(const void* data, std::size_t count, std::size_t* written = nullptr);
    bool WriteString(std::string_view text, std::size_t* written = nullptr)
    {
        return Write(text.data(), text.size(), written);
    }
    // Ends the output and hands it over; false (and the sink failed) when the output
    // did not reach its destination.
    virtual bool Close() = 0;
    // Throws the output away and closes.
    virtual void Cancel() = 0;
    virtual bool IsOpen() const = 0;
    // Ends the current spooler document and starts the next one of the job; false for
    // sinks that are not spooler jobs.
    virtual bool RestartDocument() { return false; }

    // A write, a document end or the close failed since Open.
    bool HasFailed() const { return m_bFailed; }
    // What failed, where a file or a print system is to blame (the open or the first
    // failure since).
    const OutputFailure& GetFailure() const { return m_failure; }
    // Called each time a document of the job reaches its destination before the job
    // ends (a spooler document finished by RestartDocument): what was written up to
    // then prints, whatever becomes of the rest.
    void SetOnDocumentDelivered(std::function<void()> callback) { m_onDocumentDelivered = std::move(callback); }

protected:
    CPrinter() = default;
    // Writes all bytes or answers false.
    virtual bool WriteBytes(const void* data, std::size_t count) = 0;
    void SetFailed() { m_bFailed = true; }
    // Fails the sink and keeps the first failure that names a file or a print system.
    void SetFailed(OutputFailure failure)
    {
        m_bFailed = true;
        NoteFailure(std::move(failure));
    }
    void NoteFailure(OutputFailure failure)
    {
        if (!m_failure.NamesAFile() && !m_failure.NamesAScheduler())
            m_failure = std::move(failure);
    }
    void ClearFailed()
    {
        m_bFailed = false;
        m_failure = {};
    }
    void DocumentDelivered()
    {
        if (m_onDocumentDelivered)
            m_onDocumentDelivered();
    }

private:
    bool m_bFailed = false;
    OutputFailure m_failure;
    std::function<void()> m_onDocumentDelivered;
};

// A disk file. With a fixed path the file is that path; otherwise the user chooses
// it (when the option to ask is on) or it is the "OutFileName" setting, else
// "OutFile.txt" on the desktop. A regular file is replaced only when the job closes
// well (a temporary file in the same folder, renamed over it); a device or a FIFO
// is written in place.
class CFilePrinter : public CPrinter {
public:
    CFilePrinter() = default;
    explicit CFilePrinter(std::string path) : m_strPath(std::move(path)) {}
    ~CFilePrinter() override;

    int Open() override;
    bool Close() override;
    void Cancel() override;
    bool IsOpen() const override { return m_fd >= 0; }
    // The file written (after Open).
    const std::string& GetPath() const { return m_strPath; }

private:
    bool WriteBytes(const void* data, std::size_t count) override;
    void CloseHandle();

    std::string m_strPath;
    std::string m_strTempPath; // empty when writing in place
    int m_fd = -1;
};

// A memory buffer that the caller owns.
class CMemoryPrinter : public CPrinter {
public:
    explicit CMemoryPrinter(std::vector<std::uint8_t>& buffer) : m_buffer(&buffer) {}

    int Open() override { return SINKOPEN_DONE; }
    bool Close() override { return true; }
    void Cancel() override {}
    bool IsOpen() const override { return m_buffer != nullptr; }

private:
    bool WriteBytes(const void* data, std::size_t count) override;

    std::vector<std::uint8_t>* m_buffer;
};

// The path "OutFile.txt" goes to when no name is set: the user's desktop folder.
std::string DefaultOutputFilePath();

} // namespace glyph
