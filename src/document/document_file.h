// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include "picture/file_io.h"

namespace sealmaker::document {

// A PDF document read to be stamped: room for long scanned contracts, which qpdf holds in
// memory whole.
inline constexpr picture::ReadLimit kDocumentFileLimit{std::size_t{1} << 30, "a PDF document"};

}  // namespace sealmaker::document
