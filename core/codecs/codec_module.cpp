/*
 * Finds the codec module, loads it and passes decode calls to its entry function.
 * DecodeInCodecModule triggers the search through LoadModule, which tries two folders derived from
 * the program's own path.
 */
#include "core/codecs/codec_module.h"

#include <filesystem>
#include <string>
#include <system_error>

#include <dlfcn.h>

namespace {

using ModuleEntry = decltype(&MendoraDecodeInModule);

ModuleEntry OpenModuleIn(const std::filesystem::path& folder) {
    const std::string path = (folder / kCodecModuleName).string();
    // Never unloaded: its decoders stay for the next file, and libraries such as glib do not
    // support being unloaded.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return nullptr;
    // A library without the entry symbol gives null too, so LoadModule moves on to the next
    // folder.
    return reinterpret_cast<ModuleEntry>(dlsym(module, kCodecModuleEntry));
}

ModuleEntry LoadModule() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return nullptr;
    const std::filesystem::path folder = program.parent_path();
    if (ModuleEntry entry = OpenModuleIn(folder))
        return entry;
    return OpenModuleIn(folder / ".." / "lib" / "mendora");
}

} // namespace

bool DecodeInCodecModule(ImageFormat format, FileBytes file, CxImage& image) {
    // Initialised once, even with several threads calling; a failed load is remembered as well and
    // not tried again.
    static const ModuleEntry entry = LoadModule();
    return entry != nullptr && entry(format, file, image);
}
