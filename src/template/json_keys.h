// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace sealmaker::templates {

// The first key that an object of the JSON text `json` names a second time, as the key reads
// once JSON's escapes are undone ("d\u0070i" is "dpi"); nothing when every object's keys differ.
// Objects at any depth are checked, each on its own. QJsonDocument keeps one of two equal keys
// without a word, so a file that gives a setting twice has to be caught here.
//
// `json` must be text QJsonDocument accepted: the scan follows JSON's structure but checks none
// of it.
std::optional<QString> FirstRepeatedJsonKey(QByteArrayView json);

}  // namespace sealmaker::templates
