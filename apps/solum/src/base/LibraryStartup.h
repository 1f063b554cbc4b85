#pragma once

namespace Hueloom {

// Bracket the main program's use of the model library: Initialise once before
// the Qt application object and any library singleton exist, Destroy once
// after all of them are gone. Neither may be called after Destroy.
//
// They are the place for process-wide set-up and clean-up that belongs to no
// single class (global initialisation of an outside library, say). Settings,
// managers, singletons, meta-type registration and logging are set up by the
// main program through their own operations, not here.
void Initialise();
void Destroy();

} // namespace Hueloom
