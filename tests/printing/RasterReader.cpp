#include "RasterReader.h"

#include <cctype>

namespace glyph::test {

namespace {

constexpr char ESC = '\x1b';
constexpr char kFormFeed = '\x0c';

class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) {}
    bool AtEnd() const { return m_at >= m_text.size(); }
    char Peek() const { return m_text[m_at]; }
    char Take() { return m_text[m_at++]; }
    bool Has(std::size_t n) const { return m_text.size() - m_at >= n; }
    std::string_view Take(std::size_t n)
    {
        const std::string_view part = m_text.substr(m_at, n);
        m_at += n;
        return part;
    }
    // A header value: everything up to the next ESC or form feed.
    std::string Value()
    {
        std::string value;
        while (!AtEnd() && Peek() != ESC && Peek() != kFormFeed)
            value += Take();
        return value;
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

int CountOf(std::string_view digits, bool decimal)
{
    int n = 0;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)) || (decimal && !std::isdigit(static_cast<unsigned char>(c))))
            return -1;
        n = n * (decimal ? 10 : 16) + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10);
    }
    return n;
}

} // namespace

CMonoBitmap RasterPage::ToBitmap(int width) const
{
    CMonoBitmap bitmap(width, static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t i = 0; i < rows[y].size(); ++i)
            for (int bit = 0; bit < 8; ++bit)
                if ((static_cast<unsigned char>(rows[y][i]) & (0x80 >> bit)) != 0)
                    bitmap.SetBlack(static_cast<int>(i * 8) + bit, static_cast<int>(y));
    return bitmap;
}

RasterJob ReadRasterJob(std::string_view stream, bool decimalCounts, int longRowBytes)
{
    RasterJob job;
    Cursor in(stream);
    auto fail = [&](std::string why) {
        job.error = std::move(why);
        return job;
    };
    while (!in.AtEnd()) {
        if (in.Take() != ESC)
            return fail("a page does not start with ESC");
        if (in.AtEnd()) {
            job.endsWithEsc = true;
            break;
        }
        RasterPage page;
        bool inRows = false;
        // Commands up to the form feed.
        for (;;) {
            const char letter = in.Take();
            if (letter == 'G' || letter == 'L') {
                inRows = true;
                std::size_t n = static_cast<std::size_t>(longRowBytes);
                if (letter == 'G') {
                    // Two digits: the reader's pages are at most 255 bytes wide.
                    if (!in.Has(2))
                        return fail("a row count is cut off");
                    int count = CountOf(in.Take(2), decimalCounts);
                    if (count < 0)
                        return fail("a row count is not a number");
                    n = static_cast<std::size_t>(count);
                }
                if (!in.Has(n))
                    return fail("a row is cut off");
                page.rows.emplace_back(in.Take(n));
            } else if (inRows) {
                return fail(std::string("command ") + letter + " among the rows");
            } else {
                page.header.push_back({letter, in.Value()});
            }
            if (in.AtEnd())
                return fail("a page has no form feed");
            const char next = in.Take();
            if (next == kFormFeed)
                break;
            if (next != ESC)
                return fail("a command does not start with ESC");
        }
        // After the form feed: ESC "f" belongs to the page; another ESC starts the
        // next page or ends the job.
        while (in.Has(2)) {
            Cursor probe = in;
            if (probe.Take() != ESC || probe.Take() != 'f')
                break;
            in.Take(2);
            page.trailer.push_back({'f', in.Value()});
        }
        job.pages.push_back(std::move(page));
    }
    job.ok = true;
    return job;
}

} // namespace glyph::test
