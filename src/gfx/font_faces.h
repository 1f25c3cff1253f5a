// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace sealmaker::gfx {

// The faces a seal is set in by default, best first.
QStringList DefaultSealFaceCandidates();

// The first default face that is installed (an exact family name of the font database, not a
// substitute), or an empty text when none is. Needs a QGuiApplication.
QString DefaultSealFace();

}  // namespace sealmaker::gfx
