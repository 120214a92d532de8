#pragma once

#include "core/codecs/image_format.h"

// The decoders whose libraries cost most to load (WMF through libwmf, EMF through libemf2svg
// and librsvg's cairo, pango and glib, camera raw through LibRaw: some fifty libraries) live in
// a shared module, "mendora-codecs.so", loaded the first time a file needs one, so that a
// program opening JPEG or PNG files starts without them. The module is looked for beside the
// program, then in ../lib/mendora/ as installed.
inline constexpr char kCodecModuleName[] = "mendora-codecs.so";

// What the module exports under this name: decodes a file of a format it holds (Wmf, Emf or
// CameraRaw) as the decoders in decoders.h do. Module and program are built together, so C++
// types may cross.
inline constexpr char kCodecModuleEntry[] = "MendoraDecodeInModule";
extern "C" bool MendoraDecodeInModule(ImageFormat format, FileBytes file, CxImage& image);

// Loads the module on first call and decodes with it; false when it cannot be loaded, as for a
// file that cannot be read.
bool DecodeInCodecModule(ImageFormat format, FileBytes file, CxImage& image);
