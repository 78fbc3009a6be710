// Han Xin Code through the HSEncode encoder kit (kits/hsencode). The program carries
// the kit's library image and loads only those bytes: from a sealed memory file where
// the system allows, else from a copy in the user's private folder that only this
// user controls. Either way the bytes are checked through an open descriptor and that
// same descriptor is loaded, never a path looked up again. SymRenderHanXin and
// SymMeasureHanXin (SymbolRender.h) load the kit for a call and unload it once an
// encoding has succeeded.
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

// Replaces the file at path with the kit image, mode 0600; a symbolic link at the
// path is replaced, not followed. False when it cannot be written.
bool WriteHanXinKitImage(const std::string& path);

// 1 when the kit is (or already was) loaded with its three entries, else 0:
// - LoadHanXinKit: from a sealed memory file, else as LoadHanXinKitFromFolder;
// - LoadHanXinKitFromFolder: from the file at HanXinKitPath(), opened without
//   following a link and only when it is this user's regular file that no one else
//   may write and holds the kit image; otherwise the image is written there afresh
//   and checked again;
// - LoadHanXinKitFile: from the open file `fd` when its content is the kit image.
int LoadHanXinKit();
int LoadHanXinKitFromFolder();
int LoadHanXinKitFile(int fd);
// Forgets the entries and unloads the kit; nothing when it is not loaded.
void UnloadHanXinKit();

} // namespace glyph
