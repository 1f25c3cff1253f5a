// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Making the objects that stamping adds to a document: boxes, streams, forms and placements as
// qpdf objects and PDF text. Inside the document library only: these speak qpdf's types.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <string>

namespace sealmaker::document {

// Composed as a QByteArray: GCC 12 warns falsely (-Wrestrict, its bug 105651) on a string literal
// added to a std::string temporary, which stops Release builds whose warnings are errors.
std::string BoxArray(const QRectF& box);

// A stream of `data` compressed with Flate, so that the document's own streams can be written
// exactly as they were while the new ones stay small.
QPDFObjectHandle NewStream(QPDF& pdf, const QByteArray& data);

QRectF RectangleOf(QPDFObjectHandle array);

// A string's text (UTF-8 or PDFDocEncoding read as PDF says) or a name without its slash; empty
// for any other object.
QString TextOf(QPDFObjectHandle value);

// A form XObject of `content` (working pixels) over `box`, with `dictionary` entries added.
QPDFObjectHandle NewForm(QPDF& pdf, const QByteArray& content, const QRectF& box,
                         const std::string& entries);

// A `cm` operator for `matrix` whose components keep nine significant digits, written as plain
// reals (PDF has no exponents): a page with a large /UserUnit scales the seal by factors of a
// few millionths.
QByteArray PlacementOperator(const QTransform& matrix);

}  // namespace sealmaker::document
