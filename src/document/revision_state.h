// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One revision of a document as the comparison of revisions sees it: qpdf's reading of the
// file's bytes up to the revision's end, and what each object of it is for (a page's content,
// an annotation, a form field, ...), so that a changed object can be named in words. Inside the
// document library only: this speaks qpdf's types.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFXRefEntry.hh>

#include <QString>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace sealmaker::document {

// What an object is for in a revision. An object shared by several parts has the role of the
// first part walked: the catalog, the page tree, the pages, the form, the annotations, then
// resources and the rest.
enum class Role {
  kCatalog,
  kPageTree,         // a node of the page tree other than a page
  kPage,             // a page dictionary
  kPageContent,      // a content stream of a page, or the array of them
  kPageResources,    // anything reached from a page's /Resources
  kPageAnnotations,  // a page's /Annots array
  kAnnotation,       // an annotation and what it holds (its appearance)
  kForm,             // /AcroForm, its /Fields array and what else it holds
  kFormField,        // a field and its value
  kSignatureValue,   // a signature dictionary and what it holds
  kValidationData,   // the catalog's /DSS and what it holds
  kInformation,      // the trailer's /Info and what it holds
  kCatalogEntry,     // what another entry of the catalog holds
};

struct ObjectRole {
  Role role = Role::kCatalogEntry;
  int page = 0;    // from 1; 0 for none
  QString detail;  // a field's full name, an annotation's subtype, a catalog key
};

struct FieldLock {
  enum Action { kAll, kInclude, kExclude } action = kAll;
  std::set<QString> fields;  // the fields named by /Include or /Exclude

  bool Locks(const QString& field) const;
};

// A form field, or a signature field found only as a widget of a page.
struct FieldState {
  QString name;  // the full name
  bool signature = false;
  bool hasValue = false;            // /V is a dictionary (signature) or set (other fields)
  bool timestamp = false;           // a signature value of /Type /DocTimeStamp
  QPDFObjGen value;                 // the signature dictionary, when indirect
  std::vector<QPDFObjGen> widgets;  // the field itself when it is its own widget
};

struct RevisionState {
  std::unique_ptr<QPDF> pdf;
  std::map<QPDFObjGen, QPDFXRefEntry> xref;
  std::map<QPDFObjGen, ObjectRole> roles;
  std::vector<QPDFObjGen> pages;                 // in the order readers show them
  std::map<QPDFObjGen, FieldState> fields;       // by the field's object
  std::map<QPDFObjGen, ObjectRole> annotations;  // every annotation of a page: page, subtype
  int certification = 0;                         // 0 none; else the DocMDP level of /Perms, 1..3
  std::vector<FieldLock> locks;                  // of the signed signature fields
  bool noChangeLock = false;                     // a signed field's /Lock asks for no change (/P 1)

  // Walks `pdf`'s objects from its trailer, each object once, within `maxObjects` (else
  // DocumentError kTooManyObjectsToCompare naming `name`).
  void Walk(const QString& name, std::size_t maxObjects);
  // The full names of the signed signature fields.
  std::set<QString> SignedFields() const;
  const FieldState* FieldOf(const QPDFObjGen& object) const;
};

// The full name of `field`: its and its parents' /T joined by dots.
QString FullFieldName(const QPDFObjectHandle& field);

}  // namespace sealmaker::document
