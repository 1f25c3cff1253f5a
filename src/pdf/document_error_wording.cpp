// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/document_error_wording.h"

#include <QString>
#include <exception>
#include <optional>

#include "app/error_wording.h"

namespace sealmaker::document {

// A switch without default: a new code without its wording does not build.
const char* ChineseWording(DocumentErrorCode code) {
  using enum DocumentErrorCode;
  // The returned pointers are string literals that live as long as the program, so a caller
  // neither frees nor copies them. Codes that share a return read the same in Chinese; only the
  // detail WordedWithDetail appends can tell them apart.
  switch (code) {
    case kNoPdfHeader:
    case kUnreadable:
      return "这不是可读的PDF文档";
    case kDamaged:
    case kDamagedObject:
    case kCrossReferenceStreamUncounted:
    case kCrossReferenceStreamTooLarge:
      return "文档已损坏，阅读器要重建文件才能显示它";
    case kNoPages:
      return "文档没有页面";
    // The tab opens signed documents all the same, and SaveDocument asks the user to sign or to
    // give up the signatures before it stamps.
    case kSigned:
      return "文档带有数字签名，盖章会使签名失效";
    case kPasswordNeeded:
      return "文档已加密，盖章需要未加密的文档";
    // OpenDocumentFile catches PasswordError and asks again in its own words, so this text does
    // not show while a document is being opened.
    case kWrongPassword:
      return "文档已加密，所给的密码打不开它";
    case kCannotRead:
      return "无法读取文档“%1”";
    case kTooManyObjects:
    case kObjectStreamTooLarge:
    case kObjectStreamsTooLarge:
    case kTooManyObjectStreamValues:
    case kPageContentTooLarge:
    case kDocumentContentTooLarge:
      return "文档展开后太大，超出盖章能处理的范围";
    // These limits belong to comparing revisions, so the text does not say that stamping is out of
    // reach.
    case kTooLargeToCompare:
    case kTooManyRevisions:
    case kTooManyObjectsToCompare:
      return "文档太大，超出比较各个修订版能处理的范围";
    // Markers keep the numbers of the English text even where that leaves a gap. Renumbering %2 to
    // %1 here would name a different argument.
    case kTooManyPages:
      return "文档超过 %2 页，超出盖章能处理的范围";
    case kObjectStreamUndecodable:
      return "文档已损坏：对象流 %2 无法解码";
    case kPageContentUndecodable:
      return "第 %2 页的内容无法解码";
    case kPageOutOfRange:
      return "没有第 %2 页：文档只有 %3 页";
    // The page count is written into the text, so %3 is not used. With several pages it is: page 5
    // of 3 gives "没有第 5 页：文档只有 3 页".
    case kPageOutOfRangeOfOne:
      return "没有第 %2 页：文档只有 1 页";
    case kPageWithoutSize:
      return "文档已损坏：第 %2 页没有尺寸";
    case kPageTooLarge:
      return "此页的尺寸超出了盖章能处理的范围";
    case kUnplaceableUnits:
      return "此页的度量单位（/UserUnit）无法放置印章";
    case kPositionOffPage:
      return "印章位置超出了页面：第 %3 页为 %4 × %5 毫米";
    // SaveDocument already stops at a backwards cross-page range through CrossPageProblem, whose
    // message names the controls to change.
    case kRangeBackwards:
      return "页码范围倒了：从第 %1 页到第 %2 页";
    // Page and height are %2 and %3 here, but the page is %3 in kPositionOffPage: text copied
    // between the two needs its markers changed.
    case kHeightOffPage:
      return "印章位置超出了页面：第 %2 页高 %3 毫米";
    case kSquareSealWithoutPicture:
      return "方形章还没有可画的图形";
    case kPdfA1Transparency:
      return "文档声明为 PDF/A-1，不允许透明效果，而此印章的中心图案用到了透明";
    // This wording and the next point to a digital signature as the way left open; the two after
    // them offer none, because there the certification rules that out too.
    case kCertifiedNoChange:
      return "文档经作者认证，不允许任何改动；印章只能作为数字签章加上";
    case kCertifiedNoPageChange:
      return "文档经作者认证，不允许改动页面内容；印章只能作为数字签章加上";
    case kCertifiedNoWidget:
      return "文档经作者认证，不允许任何改动";
    case kCertifiedNoSignature:
      return "文档经作者认证，不允许任何改动，签名也不行";
    case kTooLargeToSign:
      return "文档太大，无法在这里签章";
    case kSignatureBeyondRoom:
      return "签名超出了为它预留的空间";
    // An appended PDF update has to point back to the previous cross-reference section, so without
    // that section there is nothing to attach it to.
    case kNoLastSection:
      return "找不到文档最后的交叉引用段，无法追加更新";
    case kCannotWrite:
      return "无法写出盖章后的文档";
    // The size is in bytes but the limit is in megabytes, so %2 and %3 must not be swapped or
    // given the same unit.
    case kSignatureValueTooLarge:
      return "签名域“%1”的签名值有 %2 字节，超过 %3 MB；真实的签名没有这么大";
    case kTooManySignatures:
      return "文档带有超过 %2 个签名，超出验证能处理的范围";
    // Readers show only the part of the crop box inside the media box. With a media box 0 to 595
    // wide and a crop box starting at 700, nothing is left to show.
    case kPageShowsNothing:
      return "第 %2 页的裁剪框在媒体框之外，页面什么也不显示，放在上面的印章无法看到";
    case kEncryptedForbidsSigning:
      return "文档已加密，其权限不允许添加注释或表单域，而签章要添加两者";
    case kEncryptedUnknownMethod:
      return "文档的加密方式无法用于写出签章的更新";
    // Adjacent literals are joined with nothing between them, so the space after "B-T" has to stay
    // inside the first one.
    case kEncryptedLongTerm:
      return "文档已加密：暂不能为加密文档添加长期验证数据（B-LT、B-LTA）；请以 B-T "
             "级别签章，或先解除加密";
    case kPdfA1PictureSeal:
      return "文档声明为 PDF/A-1，不允许透明效果，而图片印章靠透明遮罩露出纸面";
    case kPictureSealNotPng:
      return "“%1”不是 PNG 图片：图片印章须是带透明的 PNG";
    // The size on paper follows from pixels and resolution: 1200 pixels at 300 per inch are 4
    // inches, or 101.6 mm. Without a resolution it has to be given.
    case kPictureSealWithoutSize:
      return "“%1”没有写明纸上的尺寸（PNG 中没有分辨率）：请给出以毫米计的尺寸";
    case kPictureSealSize:
      return "图片印章的尺寸须大于 0、至多 %2 毫米，而不是 %1";
  }
  return "";
}

}  // namespace sealmaker::document

namespace sealmaker::sign {

// A switch without default: a new code without its wording does not build.
const char* ChineseWording(SignErrorCode code) {
  using enum SignErrorCode;
  // kWrongPassword and kSignatureBeyondRoom are also names in DocumentErrorCode, with other texts
  // and markers. The using enum inside each function keeps the two sets apart.
  switch (code) {
    case kCannotOpenFile:
      return "无法打开文件“%1”：%2";
    case kCannotReadFile:
      return "无法读取文件“%1”：%2";
    case kCannotOpenPasswordFile:
      return "无法打开密码文件“%1”：%2";
    case kPasswordFileNotRegular:
      return "无法读取密码文件“%1”：它不是普通文件";
    case kPasswordFileTooLarge:
      return "密码文件“%1”超过 %2 字节；它应当在第一行存放密码";
    case kCannotReadPasswordFile:
      return "无法读取密码文件“%1”：%2";
    case kPasswordVariableUnset:
      return "环境变量 %1 没有设置";
    // Only the variable's name and the limit are given, since its value is a password.
    case kPasswordVariableTooLong:
      return "环境变量 %1 超过 %2 字节";
    case kPromptWithoutTerminalInput:
      return "无法询问密码：标准输入不是终端。请给出密码文件，或设置环境变量 %1";
    // %1 stays the environment variable in all the prompt wordings, so the reason is %2 although
    // it comes first in this sentence.
    case kPromptWithoutTerminal:
      return "无法询问密码：没有终端（%2）。请给出密码文件，或设置环境变量 %1";
    case kPromptCannotHide:
      return "无法询问密码：终端无法隐藏输入的内容。请给出密码文件，或设置环境变量 %1";
    case kPromptCannotWrite:
      return "无法询问密码：%2。请给出密码文件，或设置环境变量 %1";
    case kCannotReadTerminal:
      return "无法从终端读取密码：%1";
    case kTypedPasswordTooLong:
      return "输入的密码超过 %1 字节";
    case kPkcs12TooLarge:
      return "“%1”超过 %2 字节，不是 PKCS#12 证书文件";
    case kNotPkcs12:
      return "“%1”不是 PKCS#12 证书文件（.p12、.pfx）";
    case kWrongPassword:
      return "证书文件“%1”的密码错误";
    case kPasswordUncheckable:
      return "无法检查证书文件“%1”的密码";
    // The variant with an OpenSSL reason has its own code, so the plain text is not left with
    // empty brackets.
    case kPasswordUncheckableOpenSsl:
      return "无法检查证书文件“%1”的密码（OpenSSL：%2）";
    case kCannotDecrypt:
      return "无法解密“%1”（密码不对，或其加密方式不受支持）";
    case kCannotDecryptOpenSsl:
      return "无法解密“%1”（密码不对，或其加密方式不受支持；OpenSSL：%2）";
    case kNoPrivateKey:
      return "“%1”中没有私钥";
    case kNoCertificateForKey:
      return "“%1”中没有与私钥相配的证书";
    case kRsaKeyTooShort:
      return "“%1”中的密钥是 %2 位的 RSA 密钥；签名至少需要 %3 位";
    case kUnsupportedKey:
      return "“%1”中的密钥是 %2（%3 位）；只有 %4 位及以上的 RSA 密钥和 P-256 曲线上的 ECDSA "
             "密钥能签名";
    // The curve is %5 so that %1 to %4 mean the same as in kUnsupportedKey.
    case kUnsupportedCurve:
      return "“%1”中的密钥是曲线 %5 上的 %2（%3 位）；只有 %4 位及以上的 RSA 密钥和 P-256 "
             "曲线上的 ECDSA 密钥能签名";
    case kCertificateNotYetValid:
      return "“%1”中的证书在 %2 之前无效";
    case kCertificateExpired:
      return "“%1”中的证书已于 %2 过期";
    case kCertificateMayNotSign:
      return "“%1”中的证书不能签署文档：其密钥用途既不允许数字签名，也不允许不可否认";
    case kSigningStepFailed:
      return "无法签名：%1（OpenSSL：%2）";
    // The expected size comes first here: 32 and 20 read "应有 32 字节，而不是 20 字节". In
    // kSignatureBeyondRoom the actual size comes first.
    case kDigestSize:
      return "无法签名：SHA-256 摘要应有 %1 字节，而不是 %2 字节";
    // The room is set before signing, from the reserveBytes that SignatureRequest passes on. The
    // signed byte ranges lie around it, so it cannot grow afterwards.
    case kSignatureBeyondRoom:
      return "签名占 %1 字节，超过为它预留的 %2 字节";
    case kTimestampRequestFailed:
      return "无法生成时间戳请求（OpenSSL：%1）";
    case kServerWithoutEventLoop:
      return "无法询问时间戳服务器“%1”：程序没有事件循环";
    case kServerReplyTooLarge:
      return "时间戳服务器“%1”的应答超过 %2 字节；时间戳应答只有几 KB";
    case kServerTimedOut:
      return "时间戳服务器“%1”在 %2 秒内没有应答";
    case kServerUnreachable:
      return "无法连接时间戳服务器“%1”：%2";
    case kServerHttpStatus:
      return "时间戳服务器“%1”以 HTTP 状态 %2 应答";
    case kServerHttpStatusPhrase:
      return "时间戳服务器“%1”以 HTTP 状态 %2（%3）应答";
    case kServerNotTimestampResponse:
      return "时间戳服务器“%1”的应答不是时间戳应答";
    case kServerRefused:
      return "时间戳服务器“%1”拒绝了请求（%2）";
    case kServerSentNoToken:
      return "时间戳服务器“%1”同意了请求，却没有发来时间戳";
    case kServerTokenForOtherData:
      return "时间戳服务器“%1”发来的时间戳不是为此签名做的";
    // A timestamp reply repeats the random number of its request; a different one means the token
    // answers another request.
    case kServerTokenNonceDiffers:
      return "时间戳服务器“%1”发来的时间戳答复的是另一个请求（随机数不同）";
    case kServerTokenSignatureBroken:
      return "时间戳服务器“%1”发来的时间戳的签名验证不通过";
    case kNotTimestampToken:
      return "时间戳不是带签名的 RFC 3161 时间戳";
    case kNotCms:
      return "签名不是分离式 CMS 签名：其字节不是 CMS 结构";
    case kNotSignedData:
      return "签名不是分离式 CMS 签名：它不是 SignedData";
    case kSignerCount:
      return "签名不是分离式 CMS 签名：它有 %1 个签名者，而不是一个";
    case kSignerCertificateMissing:
      return "签名不是分离式 CMS 签名：它没有带上签名者的证书";
    case kDigestAlgorithmUnknown:
      return "签名不是分离式 CMS 签名：其摘要算法未知";
    case kDigestUncomputable:
      return "签名不是分离式 CMS 签名：无法计算其摘要";
    case kPemTooLarge:
      return "“%1”超过 %2 字节，不是 PEM 证书文件";
    case kNoPemCertificate:
      return "“%1”中没有 PEM 证书";
    case kIssuerMissing:
      return "签名所带的证书中没有证书“%1”的签发者";
    case kNoRevocationSource:
      return "证书“%1”没有可用 HTTP 访问的 OCSP 服务或 CRL 发布点，所给的 OCSP 响应和 CRL "
             "文件也不涵盖它";
    case kCertificateRevoked:
      return "证书“%1”已于 %2 被吊销（据 %3），不能签名";
    case kRevocationWithoutEventLoop:
      return "无法询问证书“%1”的吊销状态服务器“%2”：程序没有事件循环";
    case kRevocationUnreachable:
      return "无法连接证书“%1”的吊销状态服务器“%2”：%3";
    case kRevocationTimedOut:
      return "证书“%1”的吊销状态服务器“%2”在 %3 秒内没有应答";
    case kRevocationHttpStatus:
      return "证书“%1”的吊销状态服务器“%2”应答了 HTTP 状态 %3";
    case kRevocationReplyTooLarge:
      return "证书“%1”的吊销状态服务器“%2”的应答超过 %3 字节";
    case kRevocationUnusable:
      return "来自“%2”的证书“%1”的吊销数据不可用：%3";
    case kRevocationFileTooLarge:
      return "“%1”超过 %2 字节，不是吊销数据";
    case kNotOcspResponse:
      return "“%1”不是 OCSP 响应（DER 或 PEM）";
    case kNotCrl:
      return "“%1”不是 CRL（DER 或 PEM）";
    case kUriMalformed:
      return "“%1”不是 pkcs11:名称=值;名称=值 形式的 PKCS#11 URI";
    case kUriUnknownAttribute:
      return "PKCS#11 URI“%1”含有属性“%2”，它不指明任何令牌或对象";
    case kUriAttributeTwice:
      return "PKCS#11 URI“%1”两次给出“%2”";
    case kUriBadEscape:
      return "PKCS#11 URI“%1”的“%2”中有错误的百分号转义";
    case kUriBadSlotId:
      return "PKCS#11 URI“%1”的 slot-id“%2”不是数字";
    case kUriBadType:
      return "PKCS#11 URI“%1”的 type 为“%2”；签名者由其私钥（type=private）或证书（type=cert）指明";
    // The neighbouring texts quote the URI; this one does not, as that would print the PIN it
    // holds.
    case kUriHoldsPin:
      return "PKCS#11 URI 不得含有 PIN 码（%1）：其他用户能看到命令行。请把 PIN 码放在文件中、"
             "环境变量 SEALMAKER_PIN 中，或在询问时输入";
    // Loading a module runs its code, so its path is given apart from the URI, as the tab does
    // with moduleEdit_.
    case kUriNamesModule:
      return "PKCS#11 URI“%1”指明了要加载的模块（%2）；模块须另行给出（--pkcs11-module），"
             "从不取自 URI";
    case kNoPkcs11Module:
      return "未给出 PKCS#11 模块，且未安装 p11-kit 代理（%1）";
    case kNoSuchModule:
      return "PKCS#11 模块“%1”不存在";
    case kCannotLoadModule:
      return "无法加载 PKCS#11 模块“%1”（%2）";
    case kCannotListSlots:
      return "PKCS#11 模块“%1”无法列出其插槽（%2）";
    case kNoSuchToken:
      return "没有与“%1”相符的 USB Key（PKCS#11 模块“%2”）。USB Key 插好了吗？";
    case kSeveralTokens:
      return "有 %3 个 USB Key 与“%1”相符（PKCS#11 模块“%2”）；请指明其一，如 token=标签 或 "
             "serial=序列号";
    case kWrongPin:
      return "USB Key“%1”的 PIN 码错误";
    // Kept apart from a wrong PIN because typing it again no longer helps once the key is locked.
    case kPinLocked:
      return "USB Key“%1”的 PIN 码已锁定；请其管理员解锁";
    case kLoginFailed:
      return "无法登录 USB Key“%1”（%2）";
    case kCannotReadToken:
      return "无法读取 USB Key“%1”中的对象（%2）";
    case kNothingOnToken:
      return "USB Key“%1”中没有与“%2”相符的私钥或证书";
    // ReadTokenCertificates leaves out certificates known to have no key but lists those whose key
    // is not visible before login, so the lack may only come out at signing.
    case kCertificateWithoutKey:
      return "USB Key“%1”中的证书“%2”旁没有私钥，不能签章";
    case kKeyWithoutCertificate:
      return "USB Key“%1”中的私钥“%2”旁没有证书";
    case kSeveralKeys:
      return "USB Key“%1”中有 %3 个私钥与“%2”相符；请以其标签（object=）或标识（id=）指明其一";
  }
  // Every case returns, so only a value that no case names gets here. Running off the end of the
  // function would be undefined behaviour.
  return "";
}

}  // namespace sealmaker::sign

namespace sealmaker::pdf {
namespace {

// `error` in its code's Chinese wording when it is an `Error`, the English text after it: the
// document tab has always shown the detail the command line prints, for whoever reports it.
template <typename Error>
std::optional<QString> WordedWithDetail(const std::exception& error) {
  std::optional<QString> text = app::WordedAs<Error>(error);
  // The wordings leave off their closing full stop because it is added here. The detail is filled
  // into this suffix before it is appended, so a "%1" in a file name already worded is not
  // replaced.
  if (text) *text += QStringLiteral("。\n\n（详细信息：%1）").arg(QString::fromUtf8(error.what()));
  // An error of another type comes back empty, with no detail added.
  return text;
}

}  // namespace

// Registers pointers to two instances of one template, which is how code elsewhere reaches
// functions that are local to this file. Nothing is worded until an error is passed to them.
void AddDocumentErrorWordings() {
  app::AddLayerWording(&WordedWithDetail<document::DocumentError>);
  app::AddLayerWording(&WordedWithDetail<sign::SignError>);
}

}  // namespace sealmaker::pdf
