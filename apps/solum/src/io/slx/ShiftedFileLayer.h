#pragma once

// The file layer under container databases: the default layer of the database
// library with every file offset moved by the 64-byte container header. It is
// registered under its own name and used only by the containers; plain
// databases keep the library's default layer.
namespace Hueloom {
namespace Solum {

constexpr int kContainerHeaderSize = 64;

// Name of the layer, registered on first use; never the process default.
const char *shiftedFileLayerName();

} // namespace Solum
} // namespace Hueloom
