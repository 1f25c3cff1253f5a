// SPDX-License-Identifier: GPL-3.0-or-later
// The English words of each change, as the command line says them.
#include <QStringList>

#include "document/revision_changes.h"

namespace sealmaker::document {
namespace {

// Turns a RevisionChange into an English phrase and, with its report, into one line of output.
// RevisionChangeLine puts the revision's number and signers before ChangeText, which joins the
// words for the kind of change to the reason it is restricted. The helpers return fragments that
// bring their own leading space or comma, or nothing at all, so callers append them without
// testing for a missing page or restriction.
QString OnPage(const RevisionChange& change) {
  return change.page > 0 ? QStringLiteral(" on page %1").arg(change.page) : QString();
}

QString OfPage(const RevisionChange& change) {
  return change.page > 0 ? QStringLiteral(" of page %1").arg(change.page) : QString();
}

// An annotation's subtype with its article: "a FreeText annotation", "an Ink annotation".
QString AnAnnotation(const QString& subtype) {
  // Only capitals are looked up, as subtypes such as Ink begin with one. An empty subtype must be
  // ruled out before front(), and it takes "a", like the "?" that stands for an unknown subtype.
  const bool vowel = !subtype.isEmpty() && QStringLiteral("AEIOU").contains(subtype.front());
  return (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + subtype +
         QStringLiteral(" annotation");
}

// A switch without default: a new kind without its words does not build.
QString Words(const RevisionChange& change) {
  // What the detail holds depends on the kind: a field's name for signatures and form fields, a
  // dictionary key for page and catalog entries, a subtype for annotations.
  const QString& d = change.detail;
  switch (change.kind) {
    case ChangeKind::kSignatureAdded:
      return QStringLiteral("adds the signature %1").arg(d);
    case ChangeKind::kSignatureFieldAdded:
      return QStringLiteral("adds the empty signature field %1").arg(d);
    case ChangeKind::kSignatureFilled:
      return QStringLiteral("signs the empty signature field %1").arg(d);
    case ChangeKind::kDocumentTimestamp:
      return QStringLiteral("adds a document timestamp (%1)").arg(d);
    case ChangeKind::kValidationData:
      return QStringLiteral("adds validation data for the signatures (/DSS)");
    case ChangeKind::kPageContent:
      return QStringLiteral("changes the content") + OfPage(change);
    case ChangeKind::kPageResources:
      return QStringLiteral("changes the fonts, images or forms") + OfPage(change);
    case ChangeKind::kPageEntry:
      return QStringLiteral("changes the entry %1").arg(d) + OfPage(change);
    case ChangeKind::kPageTree:
      return QStringLiteral("changes the pages: adds, removes or reorders them");
    case ChangeKind::kAnnotationAdded:
      return QStringLiteral("adds ") + AnAnnotation(d) + OnPage(change);
    case ChangeKind::kAnnotationChanged:
      return QStringLiteral("changes ") + AnAnnotation(d) + OnPage(change);
    case ChangeKind::kAnnotationRemoved:
      return QStringLiteral("removes ") + AnAnnotation(d) +
             (change.page > 0 ? QStringLiteral(" from page %1").arg(change.page) : QString());
    case ChangeKind::kFormFieldFilled:
      return QStringLiteral("fills the form field %1").arg(d);
    case ChangeKind::kFormChanged:
      // The detail is empty when the form's own dictionary changed rather than one field, or when
      // the field has no name to give.
      return d.isEmpty() ? QStringLiteral("changes the form")
                         : QStringLiteral("changes the form field %1").arg(d);
    case ChangeKind::kSignatureChanged:
      return QStringLiteral("rewrites the signature %1").arg(d);
    case ChangeKind::kSignatureRemoved:
      return QStringLiteral("removes the signature field %1: it is no longer in the document")
          .arg(d);
    case ChangeKind::kCatalogChanged:
      return QStringLiteral("changes the catalog's entry %1").arg(d);
    case ChangeKind::kCatalogReplaced:
      return QStringLiteral(
                 "replaces the catalog: the signature field %1 is no longer in the document")
          .arg(d);
    case ChangeKind::kRootMoved:
      return QStringLiteral("points the document to another catalog");
    case ChangeKind::kObjectRepointed:
      // The page goes in the middle of the sentence: object 12 on page 3 reads "gives object 12
      // (part of page 3) another body", and page 0 drops the brackets.
      return QStringLiteral("gives object %1%2 another body, written earlier in the file")
          .arg(change.object)
          .arg(change.page > 0 ? QStringLiteral(" (part of page %1)").arg(change.page) : QString());
    case ChangeKind::kObjectChanged:
      return QStringLiteral("changes object %1").arg(change.object);
    case ChangeKind::kDocumentInformation:
      return QStringLiteral("changes the document information (metadata only)");
  }
  // Reached only by a value that is none of the enumerators; it gives an empty phrase.
  return {};
}

// Each reason is a clause that starts with a comma, so it must follow the words of the change
// directly.
QString Reason(Restriction restriction) {
  switch (restriction) {
    case Restriction::kNone:
      return {};
    case Restriction::kCertification:
      return QStringLiteral(", which the document's certification does not allow");
    case Restriction::kFieldLock:
      return QStringLiteral(", which an earlier signature's field lock does not allow");
  }
  return {};
}

}  // namespace

// A filled field Approval under a field lock reads "signs the empty signature field Approval,
// which an earlier signature's field lock does not allow".
QString ChangeText(const RevisionChange& change) {
  return Words(change) + Reason(change.restriction);
}

QString RevisionChangeLine(const RevisionReport& report, const RevisionChange& change) {
  // "unsigned" speaks of the signatures listed for this revision: one that only changes a page is
  // unsigned even if the document was signed before it.
  const QString signedBy = report.signatures.isEmpty()
                               ? QStringLiteral("unsigned")
                               : QStringLiteral("signed by %1").arg(report.signatures.join(", "));
  // The number is filled in first, then both texts in a single call, which does not search
  // inserted text for place markers. With separate calls, a field name containing "%3" would be
  // taken for the place of the change's words.
  return QStringLiteral("revision %1, %2, %3").arg(report.number).arg(signedBy, ChangeText(change));
}

}  // namespace sealmaker::document
