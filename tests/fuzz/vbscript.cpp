// Label scripts come with documents that users exchange. Any text must parse and run
// without harm within the engine's limits, and so must the events called afterwards.
#include "platform/vbscript/Interpreter.h"

#include <chrono>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace glyph::vbs;
    ScriptLimits limits;
    // Small limits keep each input quick; the rules are the same as the program's.
    limits.steps = 200000;
    limits.time = std::chrono::milliseconds(250);
    limits.memoryBytes = std::size_t{16} << 20;
    limits.cacheBlocks = false;
    ScriptHostHooks hooks;
    hooks.messageBox = [](const std::string&, int, const std::string&) { return 1; };
    hooks.inputBox = [](const std::string&, const std::string&, const std::string& text) { return text; };
    hooks.now = [] { return 45322.5; };
    Interpreter in(hooks, limits);
    in.SetStringGlobal("V_PAGE", "1");
    in.SetStringGlobal("Lot", "a\" : x = \"1");
    in.AddCode(std::string_view(reinterpret_cast<const char*>(data), size));
    Variant result;
    in.Call("OnBeginPrint", {Variant::Long(2)}, result);
    in.Call("OnBeginLabel", {}, result);
    in.Call("OnGetData", {}, result);
    in.GetGlobal("V_TOTALLABELS");
    return 0;
}
