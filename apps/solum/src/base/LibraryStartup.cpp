#include "base/LibraryStartup.h"

namespace Hueloom {

// Nothing in the library needs process-wide preparation yet: network access
// goes through Qt, and the library's objects set themselves up when created.

void Initialise()
{
}

void Destroy()
{
}

} // namespace Hueloom
