// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sealmaker::cli {

// Exit statuses of the command line.
inline constexpr int kExitDone = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitUsage = 2;

}  // namespace sealmaker::cli
