// A stand-in for the window library. Loading it appends its own path, as the loader
// opened it, to the file that $GLYPHMILL_PLANTED_MARKER names; its entry answers 42.
// The tests plant copies where the program must never look for its library (the
// working folder, the loader's search path) and one where it must.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int GlyphmillRunWindows(const void*, int, char**) { return 42; }

namespace {

struct MarkOnLoad {
    MarkOnLoad()
    {
        const char* marker = std::getenv("GLYPHMILL_PLANTED_MARKER");
        Dl_info self{};
        if (marker == nullptr || ::dladdr(reinterpret_cast<void*>(&GlyphmillRunWindows), &self) == 0)
            return;
        if (std::FILE* file = std::fopen(marker, "a")) {
            std::fprintf(file, "%s\n", self.dli_fname ? self.dli_fname : "?");
            std::fclose(file);
        }
    }
} g_markOnLoad;

} // namespace
