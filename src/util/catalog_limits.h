#pragma once

#include <cstddef>

namespace zentrix {

// The limits of the catalog services' texts, in characters of the single-byte text the clients
// send; the service refuses longer values and the clients' dialogs stop at them.
inline constexpr size_t kCatalogTitleMax = 64;
inline constexpr size_t kCatalogAuthorMax = 64;
inline constexpr size_t kCatalogMailMax = 128;
inline constexpr size_t kCatalogDescrMax = 8000;
inline constexpr size_t kCatalogNotesMax = 2000;
inline constexpr size_t kCatalogUrlMax = 512;
// A scenario's text and a system's combination list.
inline constexpr size_t kCatalogBodyMax = 1u << 20;

}  // namespace zentrix
