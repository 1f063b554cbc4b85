#pragma once

namespace Hueloom {
namespace Solum {

// Puts the containers' own page cipher under the database library (its
// version 3, which the containers' format is), once per process and before
// the first key is set. It computes exactly what the library's own OpenSSL
// calls compute (the same AES-256-CBC, HMAC-SHA1 and PBKDF2), so stored
// containers read and write as before; it keeps its cipher and MAC keyed
// from page to page instead of building them for every page.
void installContainerCipher();

// True once installContainerCipher has put the cipher in place.
bool containerCipherInstalled();

} // namespace Solum
} // namespace Hueloom
