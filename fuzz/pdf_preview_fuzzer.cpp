// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the page preview's child, as the document tab starts it: the checks made
// before Poppler, then Poppler drawing the first page into a box of 200 x 200 pixels. The child
// reads a file, so each input is written to one first; the picture it writes goes nowhere.
#include <unistd.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "pdf/page_preview.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The child writes its picture to standard output.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const QByteArray path =
      QDir::temp().filePath(QStringLiteral("pdf_preview_fuzzer-%1.pdf").arg(getpid())).toUtf8();
  QFile file(QString::fromUtf8(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  file.close();
  QByteArray arguments[] = {"sealmaker", "--page-preview", path, "0", "200", "200"};
  char* argv[6];
  for (int i = 0; i < 6; ++i)
    argv[i] = arguments[i].data();
  sealmaker::app::RunPagePreviewIfAsked(6, argv);
  return 0;
}
