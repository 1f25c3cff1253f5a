// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/font_faces.h"

#include <QFontDatabase>

namespace sealmaker::gfx {

// Picks the seal's default face by walking a fixed preference list against the font database's
// family names; moving an entry changes which face wins where several are installed.
QStringList DefaultSealFaceCandidates() {
  return {QStringLiteral("方正小标宋简体"), QStringLiteral("宋体"), QStringLiteral("SimSun"),
          QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN")};
}

QString DefaultSealFace() {
  const QStringList installed = QFontDatabase::families();
  for (const QString& face : DefaultSealFaceCandidates()) {
    if (installed.contains(face)) return face;
  }
  return {};
}

}  // namespace sealmaker::gfx
