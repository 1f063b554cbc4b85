#pragma once

namespace Oberline {
namespace Breakpad {

// Registers the reporter's compiled-in Qt resources (the logo); safe to call
// more than once.
void initialiseResources();

} // namespace Breakpad
} // namespace Oberline
