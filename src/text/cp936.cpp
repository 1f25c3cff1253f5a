// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/cp936.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace sealmaker::text {
namespace {

// One iconv descriptor per direction and thread; opening one costs far more than a conversion.
class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    // iconv_open reports a failure as (iconv_t)-1, a pointer made of an integer by its contract.
    if (handle_ == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
      throw Cp936Error(Cp936ErrorCode::kNoConversion,
                       {QString::fromLatin1(from), QString::fromLatin1(to)});
    }
  }
  ~IconvHandle() { iconv_close(handle_); }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  // Converts all of `input`; every sequence iconv rejects is replaced by `replacement` and
  // skipped by `skip(input)` bytes.
  template <typename SkipFn>
  QByteArray Convert(const QByteArray& input, const QByteArray& replacement, SkipFn skip) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    QByteArray out;
    out.reserve(input.size() * 2 + 4);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    std::array<char, 256> buffer{};
    while (inLeft > 0) {
      char* outPtr = buffer.data();
      size_t outLeft = buffer.size();
      const size_t rc = iconv(handle_, &in, &inLeft, &outPtr, &outLeft);
      out.append(buffer.data(), static_cast<qsizetype>(buffer.size() - outLeft));
      if (rc != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a sequence cut off at the end): replace and step over it.
      out.append(replacement);
      const size_t step = std::min(inLeft, skip(in, inLeft));
      in += step;
      inLeft -= step;
    }
    return out;
  }

 private:
  iconv_t handle_;
};

// Length of the UTF-8 sequence starting at `p` (at least 1).
size_t Utf8SequenceLength(const char* p, size_t left) {
  const auto lead = static_cast<unsigned char>(*p);
  size_t length = 1;
  if (lead >= 0xF0)
    length = 4;
  else if (lead >= 0xE0)
    length = 3;
  else if (lead >= 0xC0)
    length = 2;
  return std::min(length, left);
}

// A rejected code page 936 sequence: a lead byte takes its trail byte with it.
size_t Cp936SequenceLength(const char* p, size_t left) {
  return (IsCp936LeadByte(static_cast<unsigned char>(*p)) && left >= 2) ? 2 : 1;
}

}  // namespace

QByteArray ToCp936(const QString& text) {
  thread_local IconvHandle toCp936("CP936", "UTF-8");
  // Qt turns a lone surrogate into U+FFFD, which the code page cannot encode either.
  return toCp936.Convert(text.toUtf8(), QByteArrayLiteral("?"), Utf8SequenceLength);
}

std::optional<char32_t> FirstCharacterOutsideCp936(const QString& text) {
  // Most texts come back unchanged from the code page, and then all of them is in it.
  if (FromCp936(ToCp936(text)) == text) return std::nullopt;
  for (qsizetype at = 0; at < text.size();) {
    const bool pair =
        at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate();
    const QString character = text.sliced(at, pair ? 2 : 1);
    // Only "?" itself may come out as "?".
    if (character != u"?" && ToCp936(character) == "?") {
      return pair ? QChar::surrogateToUcs4(character[0], character[1]) : character[0].unicode();
    }
    at += character.size();
  }
  return std::nullopt;
}

QString FromCp936(const QByteArray& bytes) {
  thread_local IconvHandle fromCp936("UTF-8", "CP936");
  return QString::fromUtf8(fromCp936.Convert(bytes, QByteArrayLiteral("?"), Cp936SequenceLength));
}

bool IsDoubleByteCharacter(QChar ch) {
  if (ch.unicode() < 0x80) return false;  // ASCII never needs iconv
  const QByteArray bytes = ToCp936(QString(ch));
  return !bytes.isEmpty() && IsCp936LeadByte(static_cast<unsigned char>(bytes[0]));
}

}  // namespace sealmaker::text
