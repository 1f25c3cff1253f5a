// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace sealmaker::document {

// What a document may expand to once read. Each is far above what real contracts hold (a
// 10,000-page scanned contract has some 50,000 objects and object streams of a few megabytes),
// and low enough that a small hostile file is refused within a few hundred megabytes of memory:
// qpdf keeps about 130 bytes for each cross-reference entry and 300 for each token it parses.
struct DocumentLimits {
  // Cross-reference entries over all sections of the file, tables and streams.
  std::size_t objects = 1'000'000;
  // Pages, counted through the page tree as readers count them (a page listed twice counts twice).
  std::size_t pages = 100'000;
  // The decoded bytes of one object stream, and of one cross-reference stream.
  std::size_t objectStreamBytes = std::size_t{32} << 20;
  // The decoded bytes of all object streams together. qpdf keeps what it parsed of each (a
  // string of 31 MB stays 31 MB) and the writer packs it again, so a file of a few KB with seven
  // streams just within the limit of one would cost 400 MB; real documents, a 100,000-page one
  // included, pack some tens of megabytes.
  std::size_t objectStreamsBytes = std::size_t{96} << 20;
  // Tokens in all object streams together: what parsing them costs.
  std::size_t objectStreamTokens = 1'000'000;
  // The decoded content of one page, when its content streams must be joined.
  std::size_t pageContentBytes = std::size_t{256} << 20;
  // The decoded content of all pages whose streams must be joined, a list of streams counted once
  // however many pages share it: decoding 256 MB takes a second or two, and a file of a few KB can
  // give every one of its pages a different list (one stream of 250 MB and a few bytes of its own)
  // that just stays within the page's limit.
  std::size_t documentContentBytes = std::size_t{512} << 20;
  // The value of one signature (/Contents): a CMS signature with its certificate chain,
  // timestamp and revocation data is some tens of kilobytes; ten times more is still far below.
  std::size_t signatureValueBytes = std::size_t{1} << 20;
  // Signatures in one document. Verifying reads the signed bytes once for each, so a file that
  // lists one signature many times would cost its size many times over; real contracts carry a
  // handful, a register of deeds a few dozen.
  std::size_t signatures = 200;
};

inline constexpr DocumentLimits kDocumentLimits{};

}  // namespace sealmaker::document
