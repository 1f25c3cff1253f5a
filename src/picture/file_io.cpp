#include "picture/file_io.h"

#include "picture/picture_error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sealmaker::picture {

void WriteFileAtomically(const QString& fileName, ByteView bytes) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    throw PictureError(
        QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
  }
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.commit()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    throw PictureError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, reason));
  }
}

Bytes ReadWholeFile(const QString& fileName) {
  if (QFileInfo(fileName).isDir()) {
    throw PictureError(QStringLiteral("Cannot open file \"%1\". Is a directory").arg(fileName));
  }
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    throw PictureError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  }
  const QByteArray content = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    throw PictureError(
        QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
  }
  return Bytes(content.begin(), content.end());
}

}  // namespace sealmaker::picture
