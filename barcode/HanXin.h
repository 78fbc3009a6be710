// Han Xin Code through the HSEncode encoder kit (kits/hsencode). The program carries
// the kit's library image; before loading it, the image is placed in the user's
// private folder and the file there is checked byte for byte, so that only our own
// copy is ever loaded. SymRenderHanXin and SymMeasureHanXin (SymbolRender.h) load the
// kit for a call and unload it once an encoding has succeeded.
//
// The kit binding is module-level state; like the rest of the library it serves one
// thread at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace glyph {

// The kit's library file as built with the program.
std::span<const std::uint8_t> HanXinKitImage();

// Where the kit is placed: "libHSEncode.so" in the private folder (created with mode
// 0700 when missing); empty when there is no safe private folder.
std::string HanXinKitPath();

// Replaces the file at path with the kit image. False when it cannot be written.
bool WriteHanXinKitImage(const std::string& path);

// 1 when the kit is (or already was) loaded with its three entries, else 0. Loads
// only the file at HanXinKitPath(), and only when its content is the kit image,
// writing the image there first when the file is missing or differs.
int LoadHanXinKit();
// Forgets the entries and unloads the kit; nothing when it is not loaded.
void UnloadHanXinKit();

} // namespace glyph
