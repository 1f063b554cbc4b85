#pragma once

namespace Oberline {
namespace Zel {

// The client's context, handed through the renderer to every pass untouched. Clients
// derive their own context from it; a pass that knows its client casts back.
class RenderCallbacks
{ };

} // namespace Zel
} // namespace Oberline
