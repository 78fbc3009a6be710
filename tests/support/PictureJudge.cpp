/*
 * Reads pictures that the program wrote through outside tools and turns them into black-and-white
 * bitmaps, and checks such bitmaps. ReadWithGraphicsMagick is where every reader ends. The wmf2gd
 * and OpenJPEG paths each write an intermediate PNG or PGM beside the input, read it back through
 * GraphicsMagick and then remove it. ShortestRun measures the narrowest element along one row.
 * DiffersOnlyAtEdges compares a drawn bitmap with its source and lets them disagree only next to
 * the source's edges.
 */
#include "support/PictureJudge.h"

#include "support/RunProgram.h"

#include <Magick++.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <vector>

namespace glyph::test {

namespace {

// Converts a density to dots per inch: per-centimetre values are multiplied by 2.54, so 118.11 per
// cm gives 300 dpi. Any other unit, including an undefined one, gives 0, the header's "no
// resolution".
double Dpi(double density, MagickLib::ResolutionType units)
{
    if (units == MagickLib::PixelsPerInchResolution)
        return density;
    if (units == MagickLib::PixelsPerCentimeterResolution)
        return density * 2.54;
    return 0;
}

} // namespace

std::optional<ReadPicture> ReadWithGraphicsMagick(const std::string& path)
{
    static std::once_flag once;
    // call_once makes GraphicsMagick initialise once per process, even when the first reads happen
    // on several threads at once.
    std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
    Magick::Image image;
    // A Warning is swallowed and the image read despite it is used; any other Magick exception
    // means no picture.
    try {
        image.read(path);
    } catch (const Magick::Warning&) {
    } catch (const Magick::Exception&) {
        return std::nullopt;
    }
    // A zero-sized image yields nothing, so CMonoBitmap is never built with an empty size.
    if (image.columns() == 0 || image.rows() == 0)
        return std::nullopt;
    ReadPicture picture;
    picture.coder = image.magick();
    picture.width = static_cast<int>(image.columns());
    picture.height = static_cast<int>(image.rows());
    picture.xDpi = Dpi(image.density().width(), image.resolutionUnits());
    picture.yDpi = Dpi(image.density().height(), image.resolutionUnits());
    picture.bitmap = CMonoBitmap(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y) {
        // Fetches one row of `columns()` pixels at a time and indexes it by x.
        const Magick::PixelPacket* row = image.getConstPixels(0, y, image.columns(), 1);
        for (int x = 0; x < picture.width; ++x) {
            // Weights the channels 0.299/0.587/0.114 and calls a pixel black below half of MaxRGB.
            // With MaxRGB 255 the threshold is 127.5, so a grey of 127 is black and 128 is white.
            const double luminance = 0.299 * row[x].red + 0.587 * row[x].green + 0.114 * row[x].blue;
            picture.bitmap.SetBlack(x, y, luminance < MaxRGB / 2.0);
        }
    }
    return picture;
}

std::optional<ReadPicture> RenderWmfWithLibwmf(const std::string& path, int width, int height)
{
    const std::string png = path + ".wmf2gd.png";
    // Removes a PNG left from an earlier run, so a run that writes nothing is not judged by stale
    // pixels.
    std::filesystem::remove(png);
    std::vector<std::string> args{"wmf2gd", "-t", "png", "-o", png};
    // The size options are passed only when both dimensions are positive; one zero leaves the
    // metafile at its stated size.
    if (width > 0 && height > 0) {
        args.push_back("--maxwidth=" + std::to_string(width));
        args.push_back("--maxheight=" + std::to_string(height));
        args.push_back("--maxsize");
    }
    args.push_back(path);
    // wmf2gd reports its progress on standard output, which is dropped.
    if (!RunProgram(std::move(args)))
        return std::nullopt;
    std::optional<ReadPicture> picture = ReadWithGraphicsMagick(png);
    // The PNG is removed whether or not GraphicsMagick could read it.
    std::filesystem::remove(png);
    return picture;
}

std::optional<ReadPicture> ReadWithOpenJpeg(const std::string& path)
{
    std::string codestream = path;
    // A PGX file is first compressed into a temporary codestream with one resolution level, and
    // that codestream is what opj_decompress decodes.
    if (path.ends_with(".pgx")) {
        // One resolution level: any size of picture takes it.
        codestream = path + ".opj.j2k";
        std::filesystem::remove(codestream);
        if (!RunProgram({"opj_compress", "-n", "1", "-i", path, "-o", codestream}))
            return std::nullopt;
    }
    const std::string pgm = path + ".opj.pgm";
    std::filesystem::remove(pgm);
    // The outcome is kept before cleanup so the temporary codestream is removed on success and
    // failure alike; the input itself is never removed, because then codestream equals path.
    const bool decoded = RunProgram({"opj_decompress", "-i", codestream, "-o", pgm}).has_value();
    if (codestream != path)
        std::filesystem::remove(codestream);
    std::optional<ReadPicture> picture = decoded ? ReadWithGraphicsMagick(pgm) : std::nullopt;
    std::filesystem::remove(pgm);
    return picture;
}

int ShortestRun(const CMonoBitmap& bitmap, int y)
{
    // Only runs with a change of colour on both sides: the margins are no elements.
    int shortest = INT_MAX;
    // start stays -1 until the first change of colour, so the run from the left margin is never
    // counted. Each later change closes a run. For W W B B W B W the changes are at 2, 4, 5 and 6,
    // giving runs of 2, 1 and 1, so the result is 1.
    int start = -1;
    for (int x = 1; x < bitmap.Width(); ++x) {
        if (bitmap.IsBlack(x, y) == bitmap.IsBlack(x - 1, y))
            continue;
        if (start >= 0)
            shortest = std::min(shortest, x - start);
        start = x;
    }
    // Fewer than two changes of colour leave no closed run, and that gives 0.
    return shortest == INT_MAX ? 0 : shortest;
}

bool DiffersOnlyAtEdges(const CMonoBitmap& drawn, const CMonoBitmap& source)
{
    // Pictures of different sizes never match.
    if (drawn.Width() != source.Width() || drawn.Height() != source.Height())
        return false;
    // A pixel at an edge has a pixel of the other colour among its eight neighbours.
    const auto atEdge = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // Clamping maps neighbours outside the picture back onto the border, so the
                // picture's border alone never counts as an edge.
                const int nx = std::clamp(x + dx, 0, source.Width() - 1);
                const int ny = std::clamp(y + dy, 0, source.Height() - 1);
                if (source.IsBlack(nx, ny) != source.IsBlack(x, y))
                    return true;
            }
        return false;
    };
    // Only edges of the source count: a differing pixel inside a flat area of the source fails the
    // whole comparison.
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x)
            if (drawn.IsBlack(x, y) != source.IsBlack(x, y) && !atEdge(x, y))
                return false;
    return true;
}

} // namespace glyph::test
