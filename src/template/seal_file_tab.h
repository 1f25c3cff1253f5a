// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <optional>

#include "template/setting_names.h"

namespace sealmaker::templates {

// The tab a seal file is for, from its bytes: a JSON seal file's (`json`, as IsSealJsonFile says
// of its name) by its "seal" key; a template's by its number of lines, which each tab's settings
// table decides (see TemplateLineCount). No value when the file does not say: a JSON seal file
// without "seal", a template of another number of lines. Throws std::invalid_argument as
// SealJsonTab does for a JSON seal file that is no JSON object or names no tab.
std::optional<SealTab> SealFileTab(QByteArrayView bytes, bool json);

}  // namespace sealmaker::templates
