// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/revision_state.h"

#include <QStringList>
#include <algorithm>
#include <utility>

#include "document/document_error.h"
#include "document/qpdf_objects.h"

namespace sealmaker::document {
namespace {

// The value of `key` in `field` or the nearest of its parents that has it, as fields inherit.
QPDFObjectHandle Inherited(const QPDFObjectHandle& field, const char* key) {
  std::set<QPDFObjGen> seen;
  for (QPDFObjectHandle node = field; node.isDictionary(); node = node.getKey("/Parent")) {
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second) break;
    if (node.hasKey(key)) return node.getKey(key);
  }
  return QPDFObjectHandle::newNull();
}

ObjectRole RoleOf(Role role, int page = 0, QString detail = {}) {
  ObjectRole result;
  result.role = role;
  result.page = page;
  result.detail = std::move(detail);
  return result;
}

// Each step looked at before the next: qpdf warns on a key asked of what is no dictionary.
QPDFObjectHandle KeyOf(QPDFObjectHandle object, const char* key) {
  return object.isDictionary() ? object.getKey(key) : QPDFObjectHandle::newNull();
}

std::vector<QPDFObjectHandle> ItemsOf(QPDFObjectHandle array) {
  return array.isArray() ? array.getArrayAsVector() : std::vector<QPDFObjectHandle>{};
}

// The DocMDP level of a certifying signature: /Perms /DocMDP's reference to the DocMDP
// transform, whose /P is 2 when not given. The stamper reads it the same way.
int CertificationLevel(QPDF& pdf) {
  QPDFObjectHandle value = KeyOf(KeyOf(pdf.getRoot(), "/Perms"), "/DocMDP");
  if (!value.isDictionary()) return 0;
  for (QPDFObjectHandle& reference : ItemsOf(value.getKey("/Reference"))) {
    if (!reference.isDictionary() ||
        !reference.getKey("/TransformMethod").isNameAndEquals("/DocMDP")) {
      continue;
    }
    QPDFObjectHandle level = KeyOf(reference.getKey("/TransformParams"), "/P");
    return level.isInteger() ? std::clamp(level.getIntValueAsInt(), 1, 3) : 2;
  }
  return 2;
}

// Marks objects with their roles, each object once, counting them against the limit.
class Walker {
 public:
  Walker(RevisionState& state, const QString& name, std::size_t maxObjects)
      : state_(state), name_(name), maxObjects_(maxObjects) {}

  // `object` alone, when it is indirect and has no role yet; true when it was marked.
  bool MarkOne(const QPDFObjectHandle& object, const ObjectRole& role) {
    if (!object.isIndirect()) return false;
    if (!state_.roles.emplace(object.getObjGen(), role).second) return false;
    if (state_.roles.size() > maxObjects_) {
      throw DocumentError(DocumentErrorCode::kTooManyObjectsToCompare,
                          {name_, QString::number(maxObjects_)});
    }
    return true;
  }

  // `start` and everything it reaches that has no role yet. The walk stops at objects marked
  // already, so each object is looked into once however the graph loops. Direct objects are
  // trees, parsed from the file's text, and cannot loop.
  void MarkAll(const QPDFObjectHandle& start, const ObjectRole& role) {
    std::vector<QPDFObjectHandle> pending{start};
    while (!pending.empty()) {
      QPDFObjectHandle item = pending.back();
      pending.pop_back();
      if (item.isIndirect() && !MarkOne(item, role)) continue;
      QPDFObjectHandle inside = item.isStream() ? item.getDict() : item;
      if (inside.isArray()) {
        for (QPDFObjectHandle& part : inside.getArrayAsVector())
          pending.push_back(part);
      } else if (inside.isDictionary()) {
        for (auto& [key, value] : inside.getDictAsMap())
          pending.push_back(value);
      }
    }
  }

 private:
  RevisionState& state_;
  const QString& name_;
  std::size_t maxObjects_;
};

// The page tree's nodes and pages, in the order readers show the pages; a node met twice is
// walked once.
void WalkPages(RevisionState& state, Walker& walker) {
  std::vector<QPDFObjectHandle> pending{KeyOf(state.pdf->getRoot(), "/Pages")};
  std::set<QPDFObjGen> seen;
  while (!pending.empty()) {
    QPDFObjectHandle node = pending.back();
    pending.pop_back();
    if (!node.isDictionary()) continue;
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second) continue;
    if (node.getKey("/Kids").isArray()) {
      walker.MarkOne(node, RoleOf(Role::kPageTree));
      std::vector<QPDFObjectHandle> kids = node.getKey("/Kids").getArrayAsVector();
      pending.insert(pending.end(), kids.rbegin(), kids.rend());
      walker.MarkOne(node.getKey("/Kids"), RoleOf(Role::kPageTree));
    } else if (node.isIndirect()) {
      state.pages.push_back(node.getObjGen());
      walker.MarkOne(node, RoleOf(Role::kPage, static_cast<int>(state.pages.size())));
    }
  }
}

FieldLock LockOf(QPDFObjectHandle lock) {
  FieldLock result;
  if (lock.getKey("/Action").isNameAndEquals("/Include")) result.action = FieldLock::kInclude;
  if (lock.getKey("/Action").isNameAndEquals("/Exclude")) result.action = FieldLock::kExclude;
  for (QPDFObjectHandle& field : ItemsOf(lock.getKey("/Fields")))
    result.fields.insert(TextOf(field));
  return result;
}

constexpr qsizetype kLongestFieldName = 256;

// What a field takes from the fields above it: its full name, its type and its value, carried
// down the form's tree so that each field costs one step, however deep the tree.
struct Inheritance {
  QString name;
  QPDFObjectHandle type = QPDFObjectHandle::newNull();
  QPDFObjectHandle value = QPDFObjectHandle::newNull();

  // What `field`, below these, has and passes on.
  Inheritance Below(QPDFObjectHandle field) const {
    Inheritance below = *this;
    // A name past the longest any real form has is cut and then shared as it is: a hostile
    // tree 100,000 deep would otherwise hold a copy of every length, gigabytes of names.
    if (field.getKey("/T").isString() && name.size() < kLongestFieldName) {
      const QString own = TextOf(field.getKey("/T"));
      below.name = name.isEmpty() ? own : name + QLatin1Char('.') + own;
      if (below.name.size() > kLongestFieldName) {
        below.name = below.name.left(kLongestFieldName) + QStringLiteral("…");
      }
    }
    if (field.hasKey("/FT")) below.type = field.getKey("/FT");
    if (field.hasKey("/V")) below.value = field.getKey("/V");
    return below;
  }
};

// The same climbing the /Parent chain: for a widget the form does not list, met once.
Inheritance InheritanceOf(const QPDFObjectHandle& field) {
  Inheritance inherited;
  inherited.name = FullFieldName(field);
  inherited.type = Inherited(field, "/FT");
  inherited.value = Inherited(field, "/V");
  return inherited;
}

void AddField(RevisionState& state, QPDFObjectHandle field, const Inheritance& inherited) {
  FieldState entry;
  entry.name = inherited.name;
  QPDFObjectHandle type = inherited.type;
  entry.signature = type.isNameAndEquals("/Sig");
  QPDFObjectHandle value = inherited.value;
  entry.hasValue = entry.signature ? value.isDictionary() : !value.isNull();
  if (entry.signature && value.isDictionary()) {
    entry.timestamp = value.getKey("/Type").isNameAndEquals("/DocTimeStamp");
    if (value.isIndirect()) entry.value = value.getObjGen();
    QPDFObjectHandle lock = field.getKey("/Lock");
    if (lock.isDictionary()) {
      state.locks.push_back(LockOf(lock));
      QPDFObjectHandle level = lock.getKey("/P");
      state.noChangeLock = state.noChangeLock || (level.isInteger() && level.getIntValue() == 1);
    }
  }
  if (field.getKey("/Subtype").isNameAndEquals("/Widget"))
    entry.widgets.push_back(field.getObjGen());
  for (QPDFObjectHandle& kid : ItemsOf(field.getKey("/Kids"))) {
    // A kid without a name of its own is a widget of this field, not a field.
    if (kid.isIndirect() && kid.isDictionary() && !kid.hasKey("/T")) {
      entry.widgets.push_back(kid.getObjGen());
    }
  }
  state.fields[field.getObjGen()] = std::move(entry);
}

// The form's fields through /Fields and /Kids, each field once, and their values.
void WalkForm(RevisionState& state, Walker& walker) {
  QPDFObjectHandle form = KeyOf(state.pdf->getRoot(), "/AcroForm");
  walker.MarkOne(form, RoleOf(Role::kForm));
  walker.MarkOne(KeyOf(form, "/Fields"), RoleOf(Role::kForm));
  std::vector<std::pair<QPDFObjectHandle, Inheritance>> pending;
  for (QPDFObjectHandle& top : ItemsOf(KeyOf(form, "/Fields")))
    pending.emplace_back(top, Inheritance{});
  std::set<QPDFObjGen> seen;
  while (!pending.empty()) {
    auto [field, above] = std::move(pending.back());
    pending.pop_back();
    if (!field.isDictionary() || !field.isIndirect() || !seen.insert(field.getObjGen()).second) {
      continue;
    }
    if (!field.hasKey("/T") && field.getKey("/Subtype").isNameAndEquals("/Widget")) continue;
    const Inheritance inherited = above.Below(field);
    AddField(state, field, inherited);
    const FieldState& entry = state.fields[field.getObjGen()];
    walker.MarkOne(field, RoleOf(Role::kFormField, 0, entry.name));
    walker.MarkAll(
        field.getKey("/V"),
        RoleOf(entry.signature ? Role::kSignatureValue : Role::kFormField, 0, entry.name));
    for (QPDFObjectHandle& kid : ItemsOf(field.getKey("/Kids"))) {
      pending.emplace_back(kid, inherited);
    }
  }
}

// The pages' content and annotations, and signature fields found only as widgets of a page.
void WalkPageParts(RevisionState& state, Walker& walker) {
  for (std::size_t i = 0; i < state.pages.size(); ++i) {
    const int page = static_cast<int>(i + 1);
    QPDFObjectHandle dictionary = state.pdf->getObject(state.pages[i]);
    walker.MarkAll(dictionary.getKey("/Contents"), RoleOf(Role::kPageContent, page));
    QPDFObjectHandle annotations = dictionary.getKey("/Annots");
    walker.MarkOne(annotations, RoleOf(Role::kPageAnnotations, page));
    for (QPDFObjectHandle& annotation : ItemsOf(annotations)) {
      if (!annotation.isDictionary() || !annotation.isIndirect()) continue;
      const ObjectRole role =
          RoleOf(Role::kAnnotation, page, TextOf(annotation.getKey("/Subtype")));
      state.annotations.emplace(annotation.getObjGen(), role);
      if (state.fields.count(annotation.getObjGen()) == 0 && annotation.hasKey("/T") &&
          Inherited(annotation, "/FT").isNameAndEquals("/Sig")) {
        AddField(state, annotation, InheritanceOf(annotation));
      }
      walker.MarkAll(annotation, role);
    }
  }
  for (std::size_t i = 0; i < state.pages.size(); ++i) {
    walker.MarkAll(state.pdf->getObject(state.pages[i]).getKey("/Resources"),
                   RoleOf(Role::kPageResources, static_cast<int>(i + 1)));
  }
}

}  // namespace

bool FieldLock::Locks(const QString& field) const {
  switch (action) {
    case kAll:
      return true;
    case kInclude:
      return fields.count(field) != 0;
    case kExclude:
      return fields.count(field) == 0;
  }
  return true;
}

QString FullFieldName(const QPDFObjectHandle& field) {
  QStringList parts;
  std::set<QPDFObjGen> seen;
  for (QPDFObjectHandle node = field; node.isDictionary(); node = node.getKey("/Parent")) {
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second) break;
    if (node.getKey("/T").isString()) parts.prepend(TextOf(node.getKey("/T")));
  }
  return parts.join(QLatin1Char('.'));
}

void RevisionState::Walk(const QString& name, std::size_t maxObjects) {
  xref = pdf->getXRefTable();
  if (xref.size() > maxObjects) {
    throw DocumentError(DocumentErrorCode::kTooManyObjectsToCompare,
                        {name, QString::number(maxObjects)});
  }
  Walker walker(*this, name, maxObjects);
  QPDFObjectHandle root = pdf->getRoot();
  walker.MarkOne(root, RoleOf(Role::kCatalog));
  WalkPages(*this, walker);
  WalkForm(*this, walker);
  WalkPageParts(*this, walker);
  walker.MarkAll(KeyOf(root, "/DSS"), RoleOf(Role::kValidationData));
  walker.MarkAll(KeyOf(root, "/AcroForm"), RoleOf(Role::kForm));
  walker.MarkAll(pdf->getTrailer().getKey("/Info"), RoleOf(Role::kInformation));
  if (root.isDictionary()) {
    for (auto& [key, value] : root.getDictAsMap()) {
      walker.MarkAll(value, RoleOf(Role::kCatalogEntry, 0, QString::fromStdString(key)));
    }
  }
  certification = CertificationLevel(*pdf);
}

std::set<QString> RevisionState::SignedFields() const {
  std::set<QString> names;
  for (const auto& [object, field] : fields) {
    if (field.signature && field.hasValue) names.insert(field.name);
  }
  return names;
}

const FieldState* RevisionState::FieldOf(const QPDFObjGen& object) const {
  const auto found = fields.find(object);
  return found == fields.end() ? nullptr : &found->second;
}

}  // namespace sealmaker::document
