// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "document/revision_changes.h"

namespace sealmaker::pdf {

// The window's Chinese words of a change a later revision makes: "更改了第 1 页的内容".
QString ChineseChangeText(const document::RevisionChange& change);

}  // namespace sealmaker::pdf
