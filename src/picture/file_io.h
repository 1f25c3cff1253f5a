#pragma once

#include "picture/byte_buffer.h"

#include <QString>

namespace sealmaker::picture {

// Replaces (or creates) `fileName` with `bytes` as one step: the bytes go to a temporary file in
// the same folder, which is renamed over the target only once it is complete. A failure (no
// permission, a full disk) leaves no partial file and the old file, if any, untouched. Fails with
// "Cannot create file "NAME". REASON" or "Cannot write file "NAME". REASON".
void WriteFileAtomically(const QString& fileName, ByteView bytes);

// All bytes of `fileName`; fails with "Cannot open file "NAME". REASON" (a folder included).
Bytes ReadWholeFile(const QString& fileName);

}  // namespace sealmaker::picture
