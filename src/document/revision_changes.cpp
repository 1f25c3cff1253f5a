// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing each revision with the one before, object by object. Every object whose definition
// changed is explained by an addition that co-signers and archives make, or it changes the
// document; what it changes is named after what the object is for in the revision before (a
// content stream redefined is the page's content, whatever it says now).
#include "document/revision_changes.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFExc.hh>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "document/document_error.h"
#include "document/document_limits.h"
#include "document/pdf_checks.h"
#include "document/revision_state.h"

namespace sealmaker::document {
namespace {

// Whether two objects, of two revisions, say the same: references by number, streams by their
// dictionary and their bytes as stored.
bool Same(QPDFObjectHandle a, QPDFObjectHandle b) {
  if (a.isStream() != b.isStream()) return false;
  if (!a.isStream()) return a.unparseResolved() == b.unparseResolved();
  if (a.getDict().unparse() != b.getDict().unparse()) return false;
  return a.getRawStreamData()->getSize() == b.getRawStreamData()->getSize() &&
         std::equal(a.getRawStreamData()->getBuffer(),
                    a.getRawStreamData()->getBuffer() + a.getRawStreamData()->getSize(),
                    b.getRawStreamData()->getBuffer());
}

QPDFObjectHandle Key(QPDFObjectHandle object, const std::string& key) {
  return object.isDictionary() ? object.getKey(key) : QPDFObjectHandle::newNull();
}

std::set<std::string> KeysOf(QPDFObjectHandle a, QPDFObjectHandle b) {
  std::set<std::string> keys;
  if (a.isDictionary()) keys = a.getKeys();
  if (b.isDictionary()) {
    for (const std::string& key : b.getKeys())
      keys.insert(key);
  }
  return keys;
}

// The entries of two dictionaries that differ, leaving out `ignored`.
std::vector<std::string> DifferentKeys(const QPDFObjectHandle& a, const QPDFObjectHandle& b,
                                       const std::set<std::string>& ignored) {
  std::vector<std::string> keys;
  for (const std::string& key : KeysOf(a, b)) {
    if (ignored.count(key) == 0 && Key(a, key).unparse() != Key(b, key).unparse()) {
      keys.push_back(key);
    }
  }
  return keys;
}

QString KeyName(const std::string& key) {
  return QString::fromStdString(key);
}

// The subtype of an annotation, without its slash.
QString SubtypeOf(const QPDFObjectHandle& annotation) {
  QPDFObjectHandle subtype = Key(annotation, "/Subtype");
  return subtype.isName() ? QString::fromStdString(subtype.getName()).mid(1) : QStringLiteral("?");
}

// A change of the document.
RevisionChange Change(ChangeKind kind, int page = 0, QString detail = {}, int object = 0) {
  RevisionChange change;
  change.kind = kind;
  change.page = page;
  change.detail = std::move(detail);
  change.object = object;
  return change;
}

// An addition co-signers and archives make.
RevisionChange Allowed(ChangeKind kind) {
  RevisionChange change = Change(kind);
  change.allowed = true;
  return change;
}

class Comparison {
 public:
  Comparison(const RevisionState& before, const RevisionState& after, std::int64_t beforeEnd)
      : before_(before), after_(after), beforeEnd_(beforeEnd) {}

  std::vector<RevisionChange> Changes(QStringList& signatures);

 private:
  void FindAdditions(QStringList& signatures);
  void AddReachable(const QPDFObjectHandle& start);
  void ChangedObject(const QPDFObjGen& object, bool repointed);
  void NewObject(const QPDFObjGen& object);
  void CompareCatalog(const QPDFObjectHandle& before, const QPDFObjectHandle& after);
  void CompareForm(QPDFObjectHandle before, QPDFObjectHandle after);
  void CompareFields(const QPDFObjectHandle& before, const QPDFObjectHandle& after);
  void ComparePage(int page, const QPDFObjectHandle& before, const QPDFObjectHandle& after);
  void CompareAnnotations(int page, const QPDFObjectHandle& before, const QPDFObjectHandle& after);
  void CompareByRole(const ObjectRole& role, const QPDFObjGen& object);
  void CheckTrailer();
  void CheckSignaturesKept();
  void Add(RevisionChange change);
  bool IsNew(const QPDFObjGen& object) const { return before_.xref.count(object) == 0; }

  const RevisionState& before_;
  const RevisionState& after_;
  std::int64_t beforeEnd_;
  std::vector<RevisionChange> changes_;
  std::set<QPDFObjGen> allowedObjects_;  // new objects of the additions co-signers make
  std::set<QPDFObjGen> addedFields_;     // new signature fields
  std::set<QPDFObjGen> addedWidgets_;    // their widgets
  std::set<QPDFObjGen> filledFields_;    // empty signature fields now signed, and their widgets
  bool validationData_ = false;
  bool catalogChanged_ = false;
};

void Comparison::Add(RevisionChange change) {
  if (std::find(changes_.begin(), changes_.end(), change) == changes_.end()) {
    changes_.push_back(std::move(change));
  }
}

// The new objects reached from `start`, stopping at objects of the revision before.
void Comparison::AddReachable(const QPDFObjectHandle& start) {
  std::vector<QPDFObjectHandle> pending{start};
  while (!pending.empty()) {
    QPDFObjectHandle item = pending.back();
    pending.pop_back();
    if (item.isIndirect()) {
      if (!IsNew(item.getObjGen()) || !allowedObjects_.insert(item.getObjGen()).second) continue;
    }
    QPDFObjectHandle inside = item.isStream() ? item.getDict() : item;
    if (inside.isArray()) {
      for (QPDFObjectHandle& part : inside.getArrayAsVector())
        pending.push_back(part);
    } else if (inside.isDictionary()) {
      for (auto& [key, value] : inside.getDictAsMap()) {
        // A widget names its page, which is of the revision before anyway.
        if (key != "/P") pending.push_back(value);
      }
    }
  }
}

// The signature fields added or signed, the validation data, each worded once, and what they
// may bring: their widgets, appearances and signature dictionaries.
void Comparison::FindAdditions(QStringList& signatures) {
  const bool noChange = before_.certification == 1 || before_.noChangeLock;
  for (const auto& [object, field] : after_.fields) {
    if (!field.signature) continue;
    const FieldState* earlier = before_.FieldOf(object);
    RevisionChange change;
    change.detail = field.name;
    if (earlier == nullptr && IsNew(object)) {
      change.kind = !field.hasValue   ? ChangeKind::kSignatureFieldAdded
                    : field.timestamp ? ChangeKind::kDocumentTimestamp
                                      : ChangeKind::kSignatureAdded;
      addedFields_.insert(object);
      addedWidgets_.insert(field.widgets.begin(), field.widgets.end());
      AddReachable(after_.pdf->getObject(object));
    } else if (earlier != nullptr && earlier->signature && !earlier->hasValue && field.hasValue) {
      change.kind = field.timestamp ? ChangeKind::kDocumentTimestamp : ChangeKind::kSignatureFilled;
      filledFields_.insert(object);
      filledFields_.insert(field.widgets.begin(), field.widgets.end());
      // The field itself is of the revision before: what it gains is its value.
      AddReachable(after_.pdf->getObject(object).getKey("/V"));
      for (const QPDFObjGen& widget : field.widgets)
        AddReachable(after_.pdf->getObject(widget).getKey("/AP"));
      for (const FieldLock& lock : before_.locks) {
        if (lock.Locks(field.name)) change.restriction = Restriction::kFieldLock;
      }
    } else {
      continue;
    }
    // Document timestamps are archive data, which even a certification that allows no change
    // lets an archive add, as it does validation data: without them no signature outlives its
    // certificate.
    if (noChange && change.kind != ChangeKind::kDocumentTimestamp) {
      change.restriction = Restriction::kCertification;
    }
    change.allowed = change.restriction == Restriction::kNone;
    if (field.hasValue) signatures << field.name;
    Add(change);
  }
  QPDFObjectHandle store = Key(after_.pdf->getRoot(), "/DSS");
  if (!store.isNull()) AddReachable(store);
}

std::vector<RevisionChange> Comparison::Changes(QStringList& signatures) {
  FindAdditions(signatures);
  for (const auto& [object, entry] : after_.xref) {
    const auto earlier = before_.xref.find(object);
    if (earlier == before_.xref.end()) {
      NewObject(object);
      continue;
    }
    const QPDFXRefEntry& old = earlier->second;
    const bool sameEntry =
        old.getType() == entry.getType() &&
        (entry.getType() == 1 ? old.getOffset() == entry.getOffset()
                              : old.getObjStreamNumber() == entry.getObjStreamNumber() &&
                                    old.getObjStreamIndex() == entry.getObjStreamIndex());
    if (sameEntry) continue;
    if (Same(before_.pdf->getObject(object), after_.pdf->getObject(object))) continue;
    // An update writes its objects after the bytes before it. An entry that points back into
    // them gives the number a body that was written, unseen, before the revisions signed.
    const bool repointed =
        (entry.getType() == 1 && entry.getOffset() < beforeEnd_) ||
        (entry.getType() == 2 && !IsNew(QPDFObjGen(entry.getObjStreamNumber(), 0)));
    ChangedObject(object, repointed);
  }
  for (const auto& [object, entry] : before_.xref) {
    if (after_.xref.count(object) == 0) ChangedObject(object, false);
  }
  CheckTrailer();
  if (before_.pages != after_.pages) Add(Change(ChangeKind::kPageTree));
  if (validationData_) Add(Allowed(ChangeKind::kValidationData));
  CheckSignaturesKept();
  return std::move(changes_);
}

// A new object that no addition explains changes the document where the revision uses it; one
// it does not use changes nothing a reader shows. Referring to it is itself a change of an
// object of the revision before, worded there.
void Comparison::NewObject(const QPDFObjGen& object) {
  if (allowedObjects_.count(object) != 0) return;
  const auto role = after_.roles.find(object);
  if (role == after_.roles.end()) return;
  if (role->second.role == Role::kValidationData) {
    validationData_ = true;
    return;
  }
  CompareByRole(role->second, object);
}

void Comparison::ChangedObject(const QPDFObjGen& object, bool repointed) {
  const auto earlier = before_.roles.find(object);
  const auto later = after_.roles.find(object);
  const ObjectRole* role = earlier != before_.roles.end() ? &earlier->second
                           : later != after_.roles.end()  ? &later->second
                                                          : nullptr;
  if (repointed) {
    Add(Change(ChangeKind::kObjectRepointed, role != nullptr ? role->page : 0, QString(),
               object.getObj()));
    return;
  }
  if (role == nullptr) {
    Add(Change(ChangeKind::kObjectChanged, 0, QString(), object.getObj()));
    return;
  }
  CompareByRole(*role, object);
}

void Comparison::CompareByRole(const ObjectRole& role, const QPDFObjGen& object) {
  QPDFObjectHandle before = before_.pdf->getObject(object);
  QPDFObjectHandle after = after_.pdf->getObject(object);
  switch (role.role) {
    case Role::kCatalog:
      CompareCatalog(before, after);
      return;
    case Role::kPageTree:
      Add(Change(ChangeKind::kPageTree));
      return;
    case Role::kPage:
      ComparePage(role.page, before, after);
      return;
    case Role::kPageContent:
      Add(Change(ChangeKind::kPageContent, role.page));
      return;
    case Role::kPageResources:
      Add(Change(ChangeKind::kPageResources, role.page));
      return;
    case Role::kPageAnnotations:
      CompareAnnotations(role.page, before, after);
      return;
    case Role::kAnnotation: {
      if (filledFields_.count(object) != 0 &&
          DifferentKeys(before, after, {"/AP", "/V", "/AS"}).empty()) {
        return;
      }
      Add(IsNew(object) ? Change(ChangeKind::kAnnotationAdded, role.page, role.detail)
                        : Change(ChangeKind::kAnnotationChanged, role.page, SubtypeOf(before)));
      return;
    }
    case Role::kForm:
      if (after.isDictionary() && (before.isDictionary() || IsNew(object))) {
        CompareForm(before, after);
      } else if (after.isArray() && (before.isArray() || IsNew(object))) {
        CompareFields(before, after);
      } else {
        Add(Change(ChangeKind::kFormChanged));
      }
      return;
    case Role::kFormField: {
      if (filledFields_.count(object) != 0 &&
          DifferentKeys(before, after, {"/AP", "/V", "/AS"}).empty()) {
        return;
      }
      const bool valueOnly = !IsNew(object) && before.isDictionary() && after.isDictionary() &&
                             DifferentKeys(before, after, {"/V", "/AP", "/AS"}).empty();
      Add(Change(valueOnly ? ChangeKind::kFormFieldFilled : ChangeKind::kFormChanged, 0,
                 role.detail));
      return;
    }
    case Role::kSignatureValue:
      Add(Change(ChangeKind::kSignatureChanged, 0, role.detail));
      return;
    case Role::kValidationData:
      validationData_ = true;
      return;
    case Role::kInformation:
      Add(Change(ChangeKind::kDocumentInformation));
      return;
    case Role::kCatalogEntry:
      Add(Change(ChangeKind::kCatalogChanged, 0, role.detail));
      return;
  }
}

// The catalog may change only by the form gaining signature fields and by validation data.
void Comparison::CompareCatalog(const QPDFObjectHandle& before, const QPDFObjectHandle& after) {
  const std::size_t known = changes_.size();
  for (const std::string& key : DifferentKeys(before, after, {"/AcroForm", "/DSS"})) {
    // Validation data comes with the declaration of the extension it is defined in (ESIC),
    // which changes nothing a reader shows.
    if (key == "/Extensions" &&
        DifferentKeys(Key(before, key), Key(after, key), {"/ESIC"}).empty()) {
      validationData_ = true;
      continue;
    }
    Add(Change(ChangeKind::kCatalogChanged, 0, KeyName(key)));
  }
  QPDFObjectHandle formBefore = Key(before, "/AcroForm");
  QPDFObjectHandle formAfter = Key(after, "/AcroForm");
  if (formBefore.unparse() != formAfter.unparse()) {
    // An indirect form of the revision before is compared as its own object.
    const bool sameObject = formBefore.isIndirect() && formAfter.isIndirect() &&
                            formBefore.getObjGen() == formAfter.getObjGen();
    if (!sameObject) CompareForm(formBefore, formAfter);
    // The catalog written again with another form: a signature it lost is the catalog's doing.
    catalogChanged_ = catalogChanged_ || !sameObject;
  }
  if (Key(before, "/DSS").unparse() != Key(after, "/DSS").unparse()) validationData_ = true;
  catalogChanged_ = catalogChanged_ || changes_.size() > known;
}

// The form may gain signature fields and their flags, nothing else.
void Comparison::CompareForm(QPDFObjectHandle before, QPDFObjectHandle after) {
  if (!after.isDictionary()) {
    if (!before.isNull()) Add(Change(ChangeKind::kFormChanged));
    return;
  }
  if (!DifferentKeys(before, after, {"/Fields", "/SigFlags"}).empty()) {
    Add(Change(ChangeKind::kFormChanged));
  }
  QPDFObjectHandle fieldsBefore = Key(before, "/Fields");
  QPDFObjectHandle fieldsAfter = Key(after, "/Fields");
  if (fieldsBefore.unparse() == fieldsAfter.unparse()) return;
  if (fieldsBefore.isIndirect() && fieldsAfter.isIndirect() &&
      fieldsBefore.getObjGen() == fieldsAfter.getObjGen()) {
    return;  // compared as its own object
  }
  CompareFields(fieldsBefore, fieldsAfter);
}

// An array of fields or annotations: what it held before, in order, with additions among them.
// Hands each addition and each removal to `added` and `removed`.
template <typename Added, typename Removed>
void CompareList(QPDFObjectHandle before, QPDFObjectHandle after, Added added, Removed removed) {
  const std::vector<QPDFObjectHandle> old =
      before.isArray() ? before.getArrayAsVector() : std::vector<QPDFObjectHandle>{};
  const std::vector<QPDFObjectHandle> now =
      after.isArray() ? after.getArrayAsVector() : std::vector<QPDFObjectHandle>{};
  std::size_t next = 0;
  for (const QPDFObjectHandle& item : now) {
    if (next < old.size() &&
        QPDFObjectHandle(old[next]).unparse() == QPDFObjectHandle(item).unparse()) {
      ++next;
    } else {
      added(item);
    }
  }
  // What is left of the old list, and items of it skipped as additions, are gone.
  std::set<std::string> kept;
  for (const QPDFObjectHandle& item : now)
    kept.insert(QPDFObjectHandle(item).unparse());
  for (const QPDFObjectHandle& item : old) {
    if (kept.count(QPDFObjectHandle(item).unparse()) == 0) removed(item);
  }
}

void Comparison::CompareFields(const QPDFObjectHandle& before, const QPDFObjectHandle& after) {
  const auto name = [](QPDFObjectHandle field) {
    return field.isDictionary() ? FullFieldName(field) : QString();
  };
  CompareList(
      before, after,
      [&](const QPDFObjectHandle& field) {
        const bool added = field.isIndirect() && addedFields_.count(field.getObjGen()) != 0;
        if (!added) Add(Change(ChangeKind::kFormChanged, 0, name(field)));
      },
      [&](const QPDFObjectHandle& field) {
        // A signature that is gone is said once, by the check of the signatures kept.
        const FieldState* state = field.isIndirect() ? before_.FieldOf(field.getObjGen()) : nullptr;
        if (state == nullptr || !state->signature || !state->hasValue) {
          Add(Change(ChangeKind::kFormChanged, 0, name(field)));
        }
      });
}

void Comparison::ComparePage(int page, const QPDFObjectHandle& before,
                             const QPDFObjectHandle& after) {
  for (const std::string& key : DifferentKeys(before, after, {})) {
    if (key == "/Contents") {
      Add(Change(ChangeKind::kPageContent, page));
    } else if (key == "/Resources") {
      Add(Change(ChangeKind::kPageResources, page));
    } else if (key == "/Annots") {
      QPDFObjectHandle a = Key(before, key);
      QPDFObjectHandle b = Key(after, key);
      if (!(a.isIndirect() && b.isIndirect() && a.getObjGen() == b.getObjGen())) {
        CompareAnnotations(page, a, b);
      }
    } else {
      Add(Change(ChangeKind::kPageEntry, page, KeyName(key)));
    }
  }
}

// A page's annotations may gain the widgets of new signature fields, nothing else.
void Comparison::CompareAnnotations(int page, const QPDFObjectHandle& before,
                                    const QPDFObjectHandle& after) {
  CompareList(
      before, after,
      [&](const QPDFObjectHandle& annotation) {
        if (annotation.isIndirect() && addedWidgets_.count(annotation.getObjGen()) != 0) return;
        Add(Change(ChangeKind::kAnnotationAdded, page, SubtypeOf(annotation)));
      },
      [&](const QPDFObjectHandle& annotation) {
        Add(Change(ChangeKind::kAnnotationRemoved, page, SubtypeOf(annotation)));
      });
}

void Comparison::CheckTrailer() {
  QPDFObjectHandle before = before_.pdf->getTrailer();
  QPDFObjectHandle after = after_.pdf->getTrailer();
  QPDFObjectHandle rootBefore = before.getKey("/Root");
  QPDFObjectHandle rootAfter = after.getKey("/Root");
  if (rootBefore.getObjGen() != rootAfter.getObjGen()) {
    Add(Change(ChangeKind::kRootMoved));
    CompareCatalog(rootBefore, rootAfter);
    catalogChanged_ = true;
  }
  if (before.getKey("/Info").unparse() != after.getKey("/Info").unparse()) {
    Add(Change(ChangeKind::kDocumentInformation));
  }
}

// A signature of the revision before must still be in the document: one that is gone is said,
// as the catalog's replacement when the catalog changed with it.
void Comparison::CheckSignaturesKept() {
  const std::set<QString> now = after_.SignedFields();
  for (const QString& field : before_.SignedFields()) {
    if (now.count(field) != 0) continue;
    if (catalogChanged_) {
      Add(Change(ChangeKind::kCatalogReplaced, 0, field));
    } else {
      Add(Change(ChangeKind::kSignatureRemoved, 0, field));
    }
  }
}

// The file's bytes, read once and refused beyond the limit before they are read.
QByteArray ReadFile(const QString& path, const QString& name, const RevisionLimits& limits) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw DocumentError(DocumentErrorCode::kCannotRead, {name});
  if (file.size() > limits.fileBytes) {
    throw DocumentError(DocumentErrorCode::kTooLargeToCompare,
                        {name, QString::number(limits.fileBytes >> 20)});
  }
  QByteArray bytes = file.readAll();
  if (bytes.size() != file.size()) throw DocumentError(DocumentErrorCode::kCannotRead, {name});
  return bytes;
}

bool IsLimit(DocumentErrorCode code) {
  using enum DocumentErrorCode;
  return code == kTooManyObjects || code == kObjectStreamTooLarge ||
         code == kObjectStreamsTooLarge || code == kTooManyObjectStreamValues ||
         code == kTooManyPages || code == kTooManyObjectsToCompare;
}

// qpdf's reading of a revision's bytes, as they are: no repair, no warning printed.
std::unique_ptr<QPDF> OpenRevision(const std::shared_ptr<InputSource>& input,
                                   const QByteArray& password) {
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  pdf->setAttemptRecovery(false);
  pdf->processInputSource(input, password.isEmpty() ? nullptr : password.constData());
  return pdf;
}

// Revision `end` of `file`, read by qpdf from the file's first `end` bytes as it lies in memory,
// without repairs; null when qpdf could read it only by repairing it.
std::unique_ptr<RevisionState> ReadRevision(QByteArray& file, std::int64_t end, const QString& name,
                                            const RevisionLimits& limits,
                                            const QByteArray& password) {
  // The buffer only points into the file's bytes, which outlive the revision's reading.
  auto input = std::make_shared<BufferInputSource>(
      name.toStdString(),
      new Buffer(reinterpret_cast<unsigned char*>(file.data()), static_cast<std::size_t>(end)),
      true);
  auto state = std::make_unique<RevisionState>();
  try {
    const CrossReferences sections =
        CheckCrossReferences(input, name.toStdString(), kDocumentLimits);
    state->pdf = OpenRevision(sections.input, password);
    CheckObjectStreams(*state->pdf, name.toStdString(), kDocumentLimits);
    CheckPageCount(*state->pdf, name.toStdString(), kDocumentLimits);
    state->Walk(name, limits.objectsPerRevision);
    for (const QPDFExc& warning : state->pdf->getWarnings()) {
      if (IsRepair(warning)) return nullptr;
    }
    // The walk has read every object into memory; the comparison needs again only the few that
    // changed. A fresh reading of the same bytes holds just the cross-reference table, so that
    // two revisions side by side cost one walk, not two (a form of 100,000 fields is some
    // hundred megabytes per walk).
    state->pdf = OpenRevision(sections.input, password);
  } catch (const DocumentError& e) {
    if (IsLimit(e.ErrorCode())) throw;
    return nullptr;
  } catch (const QPDFExc& e) {
    if (e.getErrorCode() == qpdf_e_password) {
      throw PasswordError(DocumentErrorCode::kPasswordNeeded, name);
    }
    return nullptr;
  } catch (const std::exception&) {
    // qpdf's logic errors on a file it cannot make sense of: damage as well.
    return nullptr;
  }
  return state;
}

}  // namespace

bool RevisionReport::OnlyAllowed() const {
  return !damaged && std::all_of(changes.begin(), changes.end(),
                                 [](const RevisionChange& change) { return change.allowed; });
}

std::vector<RevisionReport> CompareRevisions(const QString& path,
                                             const std::vector<std::int64_t>& revisionEnds,
                                             const QString& name, const RevisionLimits& limits,
                                             const QByteArray& password) {
  if (revisionEnds.size() > limits.revisions) {
    throw DocumentError(DocumentErrorCode::kTooManyRevisions,
                        {name, QString::number(limits.revisions)});
  }
  QByteArray file = ReadFile(path, name, limits);
  std::vector<RevisionReport> reports;
  std::unique_ptr<RevisionState> before;
  std::int64_t beforeEnd = 0;
  std::int64_t previousEnd = 0;
  for (const std::int64_t end : revisionEnds) {
    RevisionReport report;
    report.number = static_cast<int>(reports.size() + 1);
    report.end = end;
    std::unique_ptr<RevisionState> state;
    if (end > previousEnd && end <= file.size())
      state = ReadRevision(file, end, name, limits, password);
    previousEnd = std::max(previousEnd, end);
    report.damaged = state == nullptr;
    if (state != nullptr && before != nullptr) {
      try {
        report.changes = Comparison(*before, *state, beforeEnd).Changes(report.signatures);
      } catch (const QPDFExc&) {
        // An object of this revision that qpdf can read only by repairing it.
        report.damaged = true;
        report.changes.clear();
      }
    } else if (state != nullptr) {
      report.signatures = [&] {
        QStringList names;
        for (const QString& field : state->SignedFields())
          names << field;
        return names;
      }();
    }
    // A damaged revision is compared with nothing: the next one is compared with the last one
    // read, so that what it changes is still said.
    if (state != nullptr) {
      before = std::move(state);
      beforeEnd = end;
    }
    reports.push_back(std::move(report));
  }
  return reports;
}

bool OnlyAllowedAfter(const std::vector<RevisionReport>& reports, std::int64_t signedEnd) {
  return std::all_of(reports.begin(), reports.end(), [signedEnd](const RevisionReport& report) {
    return report.end <= signedEnd || report.OnlyAllowed();
  });
}

}  // namespace sealmaker::document
