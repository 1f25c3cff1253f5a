// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

#include "seal/round/round_seal_renderer.h"

// What the files of the round tab (round_seal_tab*.cpp) share about its layout.
namespace sealmaker::app::round_tab {

// The property that names the class a control stands for among the design controls that an
// import disables ("TSpinEdit", "TTntEdit", ...).
inline constexpr char kDesignClass[] = "designClass";

inline constexpr int kRowHeight = 20;

// The panel the preview sits in, and the ruler over its lower edge.
inline constexpr QRect kPnlBack(387, 0, seal::kPreviewPanelWidth, seal::kPreviewPanelHeight);
inline constexpr QRect kRuler(389, 298, 320, 31);

}  // namespace sealmaker::app::round_tab
