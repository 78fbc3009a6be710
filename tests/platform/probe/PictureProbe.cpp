// Reads one picture file through CImage, of the type its extension names, in a
// process of its own, from the working folder given:
//   picture-probe <file> <folder> [peak]
// Tells the picture's size, or why it was not read, on stderr; the status is 0 when
// it was read, 1 when not. With "peak", a last line "peak <KiB>" tells the most
// resident memory the process held (the kernel's own count), so that a test can
// judge what reading the file cost.
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"

#include <string>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if ((argc != 3 && argc != 4) || ::chdir(argv[2]) != 0)
        return 2;
    const bool peak = argc == 4 && std::string(argv[3]) == "peak";
    glyph::CImage image;
    const std::string file = argv[1];
    const bool read = image.Load(file, glyph::ImageTypeFromExtension(glyph::GetFileExtension(file)));
    if (read)
        std::fprintf(stderr, "%dx%d\n", image.GetWidth(), image.GetHeight());
    else
        std::fprintf(stderr, "%s\n", image.GetLastError().c_str());
    if (peak) {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::fprintf(stderr, "peak %ld\n", usage.ru_maxrss);
    }
    return read ? 0 : 1;
}
