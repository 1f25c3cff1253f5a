// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Inside the document library only: this speaks qpdf's types.

#include <qpdf/InputSource.hh>

#include <memory>
#include <string>

namespace sealmaker::document {

// A document's bytes from its "%PDF-" header on. Readers take a header that bytes precede (a
// mail program's lines, comments), and every offset the document states (its cross-reference
// sections, /Prev, startxref) counts from the header: reading through this view, those offsets
// are positions, for the cross-reference scan as for qpdf.
class HeaderOffsetInput : public InputSource {
 public:
  // `header` is where the header starts in `input`, above 0.
  HeaderOffsetInput(std::shared_ptr<InputSource> input, qpdf_offset_t header);

  qpdf_offset_t findAndSkipNextEOL() override;
  std::string const& getName() const override;
  qpdf_offset_t tell() override;
  void seek(qpdf_offset_t offset, int whence) override;
  void rewind() override;
  size_t read(char* into, size_t length) override;
  void unreadCh(char ch) override;

 private:
  std::shared_ptr<InputSource> input_;
  qpdf_offset_t header_;
};

}  // namespace sealmaker::document
