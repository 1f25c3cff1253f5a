// SPDX-License-Identifier: GPL-3.0-or-later
// The program's way to the PDF features: the module beside the program (the build folder), else
// where the install puts it relative to the program. The place is the program's own, never one
// the environment names, so that nothing outside the installation decides what code runs.
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <mutex>
#include <string>

#include "pdf/pdf_features.h"

namespace sealmaker::pdf {
namespace {

constexpr char kPdfModule[] = "sealmaker_pdf.so";
constexpr char kVerifyModule[] = "sealmaker_verify.so";

// The folder of the running program, from the kernel's link to it.
std::string ProgramFolder() {
  std::array<char, 4096> path{};
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return ".";
  const std::string program(path.data(), static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/'));
}

// The features the module `name` hands out through its one function `entryName`.
template <typename Features>
const Features* LoadModule(const std::string& name, const char* entryName) {
  const std::string folder = ProgramFolder();
  QStringList failures;
  for (const std::string& candidate :
       {folder + '/' + name, folder + "/" SEALMAKER_INSTALLED_PDF_MODULE_DIR "/" + name}) {
    if (access(candidate.c_str(), F_OK) != 0) continue;
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      failures += QString::fromUtf8(dlerror());
      continue;
    }
    using Entry = const Features* (*)();
    // dlsym gives a data pointer that POSIX guarantees can be called as the function it names.
    const auto entry = reinterpret_cast<Entry>(dlsym(module, entryName));
    if (entry != nullptr) return entry();
    failures += QString::fromStdString(candidate) + QStringLiteral(" has no PDF features");
  }
  const QStringList where = {QString::fromStdString(name), QString::fromStdString(folder)};
  if (failures.isEmpty()) throw PdfUnavailable(PdfUnavailableCode::kModuleMissing, where);
  throw PdfUnavailable(PdfUnavailableCode::kModuleBroken,
                       where + QStringList{failures.join(QStringLiteral("; "))});
}

}  // namespace

const PdfFeatures& Pdf() {
  static std::once_flag loaded;
  static const PdfFeatures* features = nullptr;
  std::call_once(loaded,
                 [] { features = LoadModule<PdfFeatures>(kPdfModule, "sealmaker_pdf_features"); });
  return *features;
}

const VerifyFeatures& Verification() {
  static std::once_flag loaded;
  static const VerifyFeatures* features = nullptr;
  std::call_once(loaded, [] {
    features = LoadModule<VerifyFeatures>(kVerifyModule, "sealmaker_verify_features");
  });
  return *features;
}

}  // namespace sealmaker::pdf
