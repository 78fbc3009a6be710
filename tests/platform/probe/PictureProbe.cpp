// Reads one picture file through CImage, of the type its extension names, in a
// process of its own, from the working folder given: "picture-probe <file> <folder>". Tells the picture's size, or why it
// was not read, on stderr; the status is 0 when it was read, 1 when not.
#include "platform/image/Image.h"
#include "platform/image/ImageTypes.h"

#include <string>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3 || ::chdir(argv[2]) != 0)
        return 2;
    glyph::CImage image;
    const std::string file = argv[1];
    if (!image.Load(file, glyph::ImageTypeFromExtension(glyph::GetFileExtension(file)))) {
        std::fprintf(stderr, "%s\n", image.GetLastError().c_str());
        return 1;
    }
    std::fprintf(stderr, "%dx%d\n", image.GetWidth(), image.GetHeight());
    return 0;
}
