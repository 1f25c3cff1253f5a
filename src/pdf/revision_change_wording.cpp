// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/revision_change_wording.h"

namespace sealmaker::pdf {
namespace {

using document::ChangeKind;
using document::Restriction;
using document::RevisionChange;

// Puts one change of a later revision into a Chinese phrase for the window. ChineseChangeText
// joins two parts: Words says what was done, choosing by the kind and filling in the page, the
// detail or the object, and Reason adds why it was not permitted, if a restriction applies. The
// functions keep no state, so the phrase depends on the change alone.
QString PageText(const RevisionChange& change) {
  // Page 3 gives "第 3 页"; a page of 0 or less means no page is known, and the general word takes
  // its place, so that kPageContent then reads "更改了页面的内容".
  return change.page > 0 ? QStringLiteral("第 %1 页").arg(change.page) : QStringLiteral("页面");
}

// A switch without default: a new kind without its words does not build.
QString Words(const RevisionChange& change) {
  const QString& d = change.detail;
  switch (change.kind) {
    case ChangeKind::kSignatureAdded:
      return QStringLiteral("添加了签名 %1").arg(d);
    case ChangeKind::kSignatureFieldAdded:
      return QStringLiteral("添加了空白签名域 %1").arg(d);
    case ChangeKind::kSignatureFilled:
      return QStringLiteral("在空白签名域 %1 中签名").arg(d);
    case ChangeKind::kDocumentTimestamp:
      return QStringLiteral("添加了文档时间戳（%1）").arg(d);
    case ChangeKind::kValidationData:
      return QStringLiteral("添加了签名的验证数据（/DSS）");
    case ChangeKind::kPageContent:
      return QStringLiteral("更改了%1的内容").arg(PageText(change));
    case ChangeKind::kPageResources:
      return QStringLiteral("更改了%1的字体、图像或表单").arg(PageText(change));
    case ChangeKind::kPageEntry:
      return QStringLiteral("更改了%1的条目 %2").arg(PageText(change), d);
    case ChangeKind::kPageTree:
      return QStringLiteral("更改了页面：添加、删除或重排了页面");
    case ChangeKind::kAnnotationAdded:
      return QStringLiteral("在%1添加了 %2 批注").arg(PageText(change), d);
    case ChangeKind::kAnnotationChanged:
      return QStringLiteral("更改了%1的 %2 批注").arg(PageText(change), d);
    case ChangeKind::kAnnotationRemoved:
      return QStringLiteral("删除了%1的 %2 批注").arg(PageText(change), d);
    case ChangeKind::kFormFieldFilled:
      return QStringLiteral("填写了表单域 %1").arg(d);
    case ChangeKind::kFormChanged:
      // The detail is the field's name here; without one the phrase speaks of the form as a whole
      // rather than end in a blank.
      return d.isEmpty() ? QStringLiteral("更改了表单") : QStringLiteral("更改了表单域 %1").arg(d);
    case ChangeKind::kSignatureChanged:
      return QStringLiteral("改写了签名 %1").arg(d);
    case ChangeKind::kSignatureRemoved:
      return QStringLiteral("删除了签名域 %1：文档中已没有它").arg(d);
    case ChangeKind::kCatalogChanged:
      return QStringLiteral("更改了文档目录的条目 %1").arg(d);
    case ChangeKind::kCatalogReplaced:
      return QStringLiteral("替换了文档目录：文档中已没有签名域 %1").arg(d);
    case ChangeKind::kRootMoved:
      return QStringLiteral("使文档指向另一个目录");
    case ChangeKind::kObjectRepointed:
      // This kind and the next name the object instead of using the detail.
      return QStringLiteral("让对象 %1 改用文件中更早写下的另一个定义").arg(change.object);
    case ChangeKind::kObjectChanged:
      return QStringLiteral("更改了对象 %1").arg(change.object);
    case ChangeKind::kDocumentInformation:
      return QStringLiteral("更改了文档信息（仅元数据）");
  }
  // Reached only by a value outside the listed kinds; the text is then empty.
  return {};
}

// The clause starts with its own comma, so it can follow any of the phrases directly; without a
// restriction it is empty and the phrase stands alone.
QString Reason(Restriction restriction) {
  switch (restriction) {
    case Restriction::kNone:
      return {};
    case Restriction::kCertification:
      return QStringLiteral("，而文档的认证不允许这样做");
    case Restriction::kFieldLock:
      return QStringLiteral("，而先前签名的域锁定不允许这样做");
  }
  return {};
}

}  // namespace

// An added annotation on page 2 with the detail "Text", barred by the certification, reads "在第 2
// 页添加了 Text 批注，而文档的认证不允许这样做".
QString ChineseChangeText(const RevisionChange& change) {
  return Words(change) + Reason(change.restriction);
}

}  // namespace sealmaker::pdf
