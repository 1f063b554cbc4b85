#pragma once

namespace Hueloom {

// Marks, on the calling thread, the notifications that only tell that
// something came into memory (an asset loaded or unloaded, a loading state):
// views still hear them, while a document that keeps track of its edits does
// not count them as one. Scopes nest.
class LoadNotice
{
public:
    LoadNotice();
    ~LoadNotice();
    LoadNotice(const LoadNotice &) = delete;
    LoadNotice &operator=(const LoadNotice &) = delete;

    // Whether a load is being announced on this thread.
    static bool isActive();
};

} // namespace Hueloom
